#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

namespace testsupport {

// Makes the widget's window the active one, as a click on it would, and waits until the application
// knows it (the window system tells it a moment later); false when it did not become active in time.
inline bool makeActive(QWidget* widget)
{
    widget->activateWindow();
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != widget->window() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return QApplication::activeWindow() == widget->window();
}

} // namespace testsupport
