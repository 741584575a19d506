/*
 * Implements a top-level window that keeps itself on its screen, runs show and close handlers, and
 * presents itself to screen readers as a window. The constructor registers one accessibility
 * factory for the whole process. Controls marked by setNeverShown carry a property that the
 * accessible interface reads to leave them out. Showing the window first corrects its place and
 * then, the first time only, runs OnShow.
 */
#include "platform/controls/form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>

#include "platform/services/application.h"
#include "platform/controls/palette.h"

#include <algorithm>

namespace {

constexpr char kNeverShown[] = "glyvarinNeverShown";

// A form as screen readers see it: a window, whose controls are its children but for those never shown.
// Qt's own interface for a plain widget calls it a part of a window (a filler), and counts hidden controls.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}

    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QAccessibleInterface*> shown = children();
        return index >= 0 && index < shown.size() ? shown[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return static_cast<int>(children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    // The single source for the count, lookup and index overrides, so their numbering agrees. If
    // the second of three controls is never shown, child(1) is the third. The calls name the base
    // class because the overrides themselves come back here and would recurse without end.
    QList<QAccessibleInterface*> children() const
    {
        QList<QAccessibleInterface*> shown;
        for (int i = 0, count = QAccessibleWidget::childCount(); i < count; ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !(child->object() && child->object()->property(kNeverShown).toBool()))
                shown.append(child);
        }
        return shown;
    }
};

QAccessibleInterface* formAccessible(const QString& className, QObject* object)
{
    // Qt asks with each class name up the inheritance chain, so a class derived from TForm is
    // matched when its base is reached. Returning null lets Qt go on to other interfaces.
    if (className == QLatin1String("TForm") && object && object->isWidgetType())
        return new FormAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

TForm::TForm(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // A function-local static runs its initialiser once, so creating more forms does not install
    // the factory again.
    static const bool accessibleAsWindows = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    Q_UNUSED(accessibleAsWindows);
}

void TForm::setNeverShown(QWidget* control)
{
    // Hiding alone would not be enough, as the accessible interface still counts controls that are
    // merely hidden.
    control->setProperty(kNeverShown, true);
    control->setVisible(false);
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
        // On an area from 0 to 1920, a frame 400 wide at 1800 moves to 1520. One 2500 wide gives
        // -580, which the outer max raises to 0, so the top left wins when both edges cannot fit.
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
    QScreen* onScreen = QGuiApplication::screenAt(frameGeometry().center());
    // screenAt gives null when the window's centre lies on no screen; the screen Qt associates
    // with the widget is used then.
    if (!onScreen)
        onScreen = screen();
    if (onScreen) {
        const QPoint fitted = placeWithin(frameGeometry(), onScreen->availableGeometry());
        if (fitted != frameGeometry().topLeft())
            move(fitted);
    }
    if (m_shownOnce)
        return;
    // Set before the handler runs, so a hide and show from inside OnShow does not start it again.
    m_shownOnce = true;
    if (OnShow)
        RunHandler(OnShow);
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The handler runs before the event is accepted and is not given the event, so it cannot keep
    // the window open. It also finishes before the run is asked to quit.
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
