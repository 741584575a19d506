#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>

#include <optional>

// The window system Qt is to use. The windows have designed places (the main window at 0,0, the
// sample window at 660,131), which a Wayland compositor does not let a program choose: on a Wayland
// session with XWayland at hand, Glyvarin runs through X ("xcb"), unless the user chose a platform
// with QT_QPA_PLATFORM. Nothing otherwise.
std::optional<QByteArray> windowSystemFor(const QProcessEnvironment& environment);

// Whether the command line asks only for the help or the version, which need no display.
bool asksForHelpOrVersion(int argc, char** argv);

// Prints the help or the version in French and gives the exit status.
int answerCommandLine(int argc, char** argv);

// The font files the command line names (the arguments without the program's name), to be loaded as a
// search choosing them would: a path, absolute or from `currentFolder`, or a file: URL as desktops
// pass them, each given back as an absolute path. Anything after "--" is a file, even "-x". An
// unknown option gives its French message in `error` and no files.
struct CommandLineFiles {
    QStringList files;
    QString error;
};
CommandLineFiles filesOnCommandLine(const QStringList& arguments, const QString& currentFolder);
