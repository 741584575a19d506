#pragma once

#include <QString>

// The title of the program's boxes: the executable's file name cut before its first full stop, every
// character after the first in lower case ("MyViewer.exe" gives "Myviewer").
QString ProgramTitleFromPath(const QString& executablePath);
QString ProgramTitle();
