#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <optional>

// The window system Qt is to use. The windows have designed places (the main window at 0,0, the
// sample window at 660,131), which a Wayland compositor does not let a program choose: on a Wayland
// session with XWayland at hand, Glyvarin runs through X ("xcb"), unless the user chose a platform
// with QT_QPA_PLATFORM. Nothing otherwise.
std::optional<QByteArray> windowSystemFor(const QProcessEnvironment& environment);

// Whether the command line asks only for the help or the version, which need no display.
bool asksForHelpOrVersion(int argc, char** argv);

// Prints the help or the version in French and gives the exit status. Files on the command line are
// ignored: Glyvarin reads none.
int answerCommandLine(int argc, char** argv);
