#pragma once

#include <QString>

// Opens a file with the program the desktop associates with its type (xdg-open on Linux), as a
// file: URL so that no character of the path is read by a shell. Returns false when no program
// could be started.
bool OpenWithDefaultProgram(const QString& path);
