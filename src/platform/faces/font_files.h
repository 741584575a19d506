#pragma once

#include <QString>
#include <QStringList>

// Font files registered with the program's font table for the run (Qt's application fonts): the
// program can use their faces until the registration is removed or the run ends. Nothing is copied
// or installed, and on Linux no other program sees them. Qt announces each change of its font
// database (fontDatabaseChanged) before these calls return.

// Registers the fonts of the file at `path`, by that path whatever letters it holds, and returns the
// registration; -1 when the platform takes no font from the file (not a font, unreadable, missing).
int AddFontFile(const QString& path);

// The families a registration brought, its file's first face first.
QStringList FontFileFamilies(int registration);

// Removes a registration; false when there is no such registration.
bool RemoveFontFile(int registration);
