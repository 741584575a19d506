#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QMimeData;

// The file: URL of an absolute path, every character of it encoded so that nothing splits or
// reinterprets it: blanks, quotes, "#", "%" and non-ASCII letters included. A path beginning with
// two separators keeps them ("file:////x"), where Qt's fromLocalFile would read a host there.
QUrl FileUrl(const QString& path);

// Opens a file with the program the desktop associates with its type (xdg-open on Linux), given
// as its file: URL, so that no shell reads the path. Returns false when no program could be started.
bool OpenWithDefaultProgram(const QString& path);

// Opens a web address with the user's default browser. Returns false when none could be started.
bool OpenAddress(const QUrl& address);

// The files a drop names: a local file (a file: URL, as desktops give them) by its path; anything else
// (a web address) by its text, which no file bears.
QStringList DroppedFiles(const QMimeData& data);
