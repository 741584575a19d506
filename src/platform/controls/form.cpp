/*
 * Gives a top-level QWidget show and close callbacks and keeps it on its screen. Each show made by
 * the program first passes through placeWithin; only the first goes on to OnShow. Closing runs
 * OnClose, accepts the event and, if the form is marked as ending the run, quits the application.
 */
#include "platform/controls/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "platform/services/application.h"
#include "platform/controls/palette.h"

#include <algorithm>

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
}

void TForm::setBounds(int left, int top, int width, int height)
{
    setFixedSize(width, height);
    move(left, top);
}

void TForm::setColor(const QColor& colour)
{
    setRoleColour(this, {QPalette::Window}, colour);
    setAutoFillBackground(true);
}

void TForm::setFontAndColor(const QFont& font, const QColor& colour)
{
    setFont(font);
    setTextColour(this, colour);
}

void TForm::setFontColor(const QColor& colour)
{
    setTextColour(this, colour);
}

QPoint TForm::placeWithin(const QRect& frame, const QRect& available)
{
    const auto along = [](int start, int length, int areaStart, int areaLength) {
        // On an area from 0 to 1920, a length of 400 starting at 1800 moves to 1520. A length of
        // 2000 gives -80, which the outer max raises to 0.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {along(frame.x(), frame.width(), available.x(), available.width()),
            along(frame.y(), frame.height(), available.y(), available.height())};
}

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore from minimised comes as a spontaneous show: the window's show event runs once.
    if (event->spontaneous())
        return;
    // No screen is found when the frame's centre lies off all of them; the widget's own screen
    // then serves.
    QScreen* onScreen = QGuiApplication::screenAt(frameGeometry().center());
    if (!onScreen)
        onScreen = screen();
    if (onScreen) {
        const QPoint fitted = placeWithin(frameGeometry(), onScreen->availableGeometry());
        if (fitted != frameGeometry().topLeft())
            move(fitted);
    }
    if (m_shownOnce)
        return;
    // Set before the handler runs, so a hide and show from within OnShow does not start it again.
    m_shownOnce = true;
    if (OnShow)
        RunHandler(OnShow);
}

void TForm::closeEvent(QCloseEvent* event)
{
    if (OnClose)
        RunHandler(OnClose);
    event->accept();
    // The sample window must never keep the run alive once the main window has closed.
    if (m_endsRun)
        QCoreApplication::quit();
}

void TForm::Show()
{
    show();
    raise();
    activateWindow();
}
