#include "platform/services/system_colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace sysclr {

// One line each: the table reads as the list of colours it is.
// clang-format off
QColor window() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Base); }
QColor windowText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Text); }
QColor buttonFace() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Button); }
QColor buttonShadow() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Dark); }
QColor highlight() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Highlight); }
QColor highlightText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::HighlightedText); }
QColor menuBar() { return QGuiApplication::palette().color(QPalette::Active, QPalette::Window); }
QColor activeBorder() { return QColor(180, 180, 180); }
// clang-format on

} // namespace sysclr
