#include "platform/form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QShowEvent>

#include "platform/application.h"
#include "platform/palette.h"

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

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

void TForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A restore from minimised comes as a spontaneous show: the window's show event runs once.
    if (event->spontaneous() || m_shownOnce)
        return;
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
