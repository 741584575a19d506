#pragma once

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "platform/services/file_dialogs.h"
#include "platform/services/printer.h"

class QHBoxLayout;

// A command: caption, picture, shortcut, hint and category; OnExecute runs from every place the
// command is put.
class TAction : public QAction {
    Q_OBJECT
public:
    TAction(QObject* parent, const QString& caption);

    // A hint is a short description, then after a vertical bar a long one; without a bar the two are
    // the same. It is never shown as a tooltip: the long one is the command's status tip and the
    // description its buttons give screen readers.
    void setHint(const QString& hint);
    QString ShortHint() const { return m_shortHint; }
    QString LongHint() const { return m_longHint; }
    void setCategory(const QString& category) { m_category = category; }
    QString Category() const { return m_category; }
    void setImageIndex(int index) { m_imageIndex = index; }
    int ImageIndex() const { return m_imageIndex; }

    // Runs the command from a handler: an error it throws goes on to that handler.
    void Execute()
    {
        if (OnExecute)
            OnExecute();
    }

    std::function<void()> OnExecute;

private:
    QString m_shortHint;
    QString m_longHint;
    QString m_category;
    int m_imageIndex = -1;
};

// The standard file-open command: running it opens its dialog, and OnAccept runs when the user
// closes the dialog with OK; nothing happens on cancel.
class TFileOpen : public TAction {
    Q_OBJECT
public:
    TFileOpen(QObject* parent, const QString& caption);

    TOpenDialog Dialog;
    std::function<void()> OnAccept;
};

// The standard print-setup command: running it opens the printer-setup dialog on the current printer,
// and OnAccept runs when the user closes it with OK; nothing happens on cancel.
class TFilePrintSetup : public TAction {
    Q_OBJECT
public:
    TFilePrintSetup(QObject* parent, const QString& caption);

    std::function<void()> OnAccept;
};

// The standard page-setup command: running it opens its page-setup dialog.
class TFilePageSetup : public TAction {
    Q_OBJECT
public:
    TFilePageSetup(QObject* parent, const QString& caption);

    TPageSetupDialog Dialog;
};

// A bar of command buttons laid side by side with no spacing. Each item shows its own caption
// (an "&" underlines the next letter) and the command's picture.
class TActionToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TActionToolBar(QWidget* parent);

    QToolButton* addItem(TAction* action, const QString& caption, bool showCaption = true);
    void addSeparator();
    void setColorMap(const QColor& bar, const QColor& text, const QColor& disabledText);

protected:
    // An "&" letter that several controls share gives each, press after press, the keyboard instead
    // of a click; Space then clicks it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* m_layout;
};

// A plain tool bar whose buttons are placed by the program. It paints nothing of its own and takes
// the mouse only over its buttons, so that a control it overlaps stays clickable beside them.
class TToolBar : public QWidget {
    Q_OBJECT
public:
    explicit TToolBar(QWidget* parent);

protected:
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitMaskToButtons();
};

// A tool button of a TToolBar that drops down its menu when pressed.
class TToolButton : public QToolButton {
    Q_OBJECT
public:
    TToolButton(QWidget* parent, const QString& caption, const QIcon& picture);
    void setDropdownMenu(QMenu* menu);
    // Drawn greyed, yet still working.
    void setIndeterminate(bool indeterminate);
};

// A separator between tool buttons.
class TToolSeparator : public QWidget {
    Q_OBJECT
public:
    explicit TToolSeparator(QWidget* parent) : QWidget(parent) { setAccessibleName(QStringLiteral("Séparateur")); }
};

// A drop-down menu; its items are commands with a caption and a picture.
class TPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TPopupMenu(QWidget* parent) : QMenu(parent) {}
    TAction* addItem(const QString& caption, const QIcon& picture);
};
