#pragma once

#include <QColor>

// The system colours the windows are described with, taken from the application's palette
// where Qt has a matching role.
namespace sysclr {
QColor window(); // background of text boxes and lists
QColor windowText();
QColor buttonFace();
QColor buttonShadow();
QColor highlight();
QColor highlightText();
QColor menuBar();
QColor activeBorder(); // Qt has no such role: the classic light grey
} // namespace sysclr
