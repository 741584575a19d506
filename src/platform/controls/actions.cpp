/*
 * Connects commands to the widgets that run them. A click on a TActionToolBar button triggers its
 * action, whose triggered signal runs OnExecute; the action's changed signal carries the enabled
 * and checked state back to the button. The file and printer commands fill OnExecute in their
 * constructors and report through OnAccept. TToolBar instead watches its child widgets and
 * reshapes its own mask whenever one comes, goes, moves or changes size.
 */
#include "platform/controls/actions.h"

#include <QShortcutEvent>

#include <QChildEvent>
#include <QFrame>
#include <QHBoxLayout>

#include "platform/services/application.h"

TAction::TAction(QObject* parent, const QString& caption) : QAction(caption, parent)
{
    // OnExecute is read at each trigger, not here, so it may be assigned or replaced after
    // construction; while it is empty a trigger does nothing.
    connect(this, &QAction::triggered, this, [this] {
        if (OnExecute)
            RunHandler(OnExecute);
    });
}

void TAction::setHint(const QString& hint)
{
    // Only the first bar splits: "Open|Opens a|b" gives "Open" and "Opens a|b", and "Open|" leaves
    // the long hint empty.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    m_shortHint = bar < 0 ? hint : hint.left(bar);
    m_longHint = bar < 0 ? hint : hint.mid(bar + 1);
    setStatusTip(m_longHint);
    setWhatsThis(m_longHint);
}

TFileOpen::TFileOpen(QObject* parent, const QString& caption) : TAction(parent, caption)
{
    // Assigning another OnExecute to this command replaces the dialog step, and OnAccept then no
    // longer runs by itself.
    OnExecute = [this] {
        if (Dialog.Execute() && OnAccept)
            OnAccept();
    };
}

TFilePrintSetup::TFilePrintSetup(QObject* parent, const QString& caption) : TAction(parent, caption)
{
    OnExecute = [this] {
        if (ExecutePrinterSetupDialog() && OnAccept)
            OnAccept();
    };
}

TFilePageSetup::TFilePageSetup(QObject* parent, const QString& caption) : TAction(parent, caption)
{
    OnExecute = [this] { Dialog.Execute(); };
}

TActionToolBar::TActionToolBar(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays the last layout item and pushes the buttons left. Items therefore go in at
    // count() - 1: index 0 for the first, 1 for the second.
    m_layout->addStretch(1);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
}

QToolButton* TActionToolBar::addItem(TAction* action, const QString& caption, bool showCaption)
{
    auto* button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(action->icon());
    button->setIconSize(QSize(16, 16));
    button->setCheckable(action->isCheckable());
    button->setObjectName(action->objectName() + QStringLiteral("Item"));
    // The button keeps the item's caption rather than the command's, with its "&" mnemonic.
    if (showCaption) {
        button->setText(caption);
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // Blanks that end a caption are no part of what a screen reader says.
    button->setAccessibleName(QString(caption).remove(QLatin1Char('&')).trimmed());
    // Copied once, like the icon, name and checkable flag above, so the action needs its hint and
    // picture before it is added here.
    button->setAccessibleDescription(action->statusTip());
    auto sync = [button, action] {
        button->setEnabled(action->isEnabled());
        button->setChecked(action->isChecked());
    };
    sync();
    connect(action, &QAction::changed, button, sync);
    // Listens to clicked, not toggled: setChecked in sync emits toggled, which would trigger the
    // command again.
    connect(button, &QToolButton::clicked, action, [action] { action->trigger(); });
    button->installEventFilter(this);
    m_layout->insertWidget(m_layout->count() - 1, button);
    return button;
}

bool TActionToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // Qt hands an ambiguous mnemonic to each of its controls in turn, but a button that takes no focus
    // does nothing with it.
    if (event->type() == QEvent::Shortcut && static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        // setFocus works despite the NoFocus policy, which only bars focus by Tab or click.
        // Returning true keeps the event from the button; an unambiguous mnemonic passes through
        // and clicks it.
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->isEnabled()) {
            button->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TActionToolBar::addSeparator()
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("separator"));
    line->setAccessibleName(QStringLiteral("Séparateur"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(6);
    m_layout->insertWidget(m_layout->count() - 1, line);
}

void TActionToolBar::setColorMap(const QColor& bar, const QColor& text, const QColor& disabledText)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, bar);
    p.setColor(QPalette::Button, bar);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::WindowText, text);
    // Must follow the calls without a group, which set the colour for every group, Disabled
    // included.
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Highlight, Qt::white);
    setPalette(p);
}

TToolBar::TToolBar(QWidget* parent) : QWidget(parent)
{
    fitMaskToButtons();
}

void TToolBar::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // The filter reports later geometry changes, since a child just added usually has no final
    // place yet.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    fitMaskToButtons();
}

bool TToolBar::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        fitMaskToButtons();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TToolBar::fitMaskToButtons()
{
    QRegion buttons;
    // Buttons spanning x 0 to 23 and 40 to 63 leave 24 to 39 to whatever lies beneath. isHidden,
    // unlike isVisible, still counts buttons while the bar itself is not shown.
    for (const QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            buttons += child->geometry();
    }
    // An empty mask would mean no mask at all: a bar with no button takes the mouse nowhere.
    setAttribute(Qt::WA_TransparentForMouseEvents, buttons.isEmpty());
    if (!buttons.isEmpty())
        setMask(buttons);
}

TToolButton::TToolButton(QWidget* parent, const QString& caption, const QIcon& picture) : QToolButton(parent)
{
    setText(caption);
    setIcon(picture);
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    // Tab reaches the button, but a click leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
}

void TToolButton::setDropdownMenu(QMenu* menu)
{
    // The button does not take ownership of the menu.
    setMenu(menu);
    setPopupMode(QToolButton::InstantPopup);
}

void TToolButton::setIndeterminate(bool indeterminate)
{
    QPalette p = palette();
    // WindowText is never altered here, so it serves as the source for restoring the normal text
    // colour.
    p.setColor(QPalette::ButtonText, indeterminate ? QColor(128, 128, 128) : p.color(QPalette::WindowText));
    setPalette(p);
}

TAction* TPopupMenu::addItem(const QString& caption, const QIcon& picture)
{
    // The menu is the item's parent and deletes it; addAction alone would not take ownership.
    auto* item = new TAction(this, caption);
    item->setIcon(picture);
    addAction(item);
    return item;
}
