#pragma once

#include <QElapsedTimer>
#include <QListView>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "platform/controls/canvas.h"

class ListBoxModel;

// State of an entry handed to the draw step.
struct TOwnerDrawState {
    bool selected = false;
    bool focused = false;
};

// A list box of the window library on QListView: entries of text, at most one selected, sorted on
// request in the order of names (SortsBefore), drawn by the program's draw step with heights from its measure step.
//
// - The measure step is asked once per entry, at the moment the entry is added, and never again.
// - Before each entry is drawn the canvas font is reset to the list's font and colour, and the fill
//   colour prepared (the highlight colours for the selected entry); the focus frame follows.
// - OnClick comes only for a selection the user made: left button, arrow keys or type-ahead; a left click on
//   the entry already chosen raises it too, as the window library's list tells a selection at every release
//   over an entry. Other buttons select nothing, and Ctrl+C copies nothing.
class TListBox : public QListView {
    Q_OBJECT
public:
    enum class Style { Standard, OwnerDrawFixed, OwnerDrawVariable };

    explicit TListBox(QWidget* parent);
    ~TListBox() override;

    void setStyle(Style style);
    void setSorted(bool sorted) { m_sorted = sorted; }
    // Height of every entry in the standard and fixed styles; zero or less changes nothing, and no row is
    // taller than 32,767 pixels.
    int ItemHeight() const { return m_itemHeight; }
    void setItemHeight(int pixels);
    // Width of the scrollable area in pixels.
    void setScrollWidth(int pixels);
    void setColor(const QColor& colour);

    // Adds an entry (at its sorted place in a sorted list) and returns its index.
    int Add(const QString& text);
    // Adds an entry that carries a value of the program's own.
    int AddObject(const QString& text, const QVariant& object);
    // The value an entry carries; an invalid QVariant for none.
    QVariant Objects(int index) const;
    void setObjects(int index, const QVariant& object);
    void Clear();
    int Count() const;
    QString Item(int index) const;
    QStringList Items() const;
    // Between these two, the list repaints nothing and tells its view only once.
    void BeginUpdate();
    void EndUpdate();

    // The selected entry, -1 for none. Setting it raises no click.
    int ItemIndex() const;
    void setItemIndex(int index);

    TCanvas* Canvas() { return &m_canvas; }
    // The font faces the list's canvas draws by.
    void setFaces(FontFaces* faces) { m_canvas.setFaces(faces); }

    std::function<void()> OnClick;
    // A double-click of the left button anywhere in the list, over an entry or not. On an entry that
    // was not selected, the click of its first press comes before.
    std::function<void()> OnDblClick;
    std::function<void(int index, const QRect& rect, TOwnerDrawState state)> OnDrawItem;
    std::function<void(int index, int& height)> OnMeasureItem;
    // Files dropped on the list, as dragged from a file manager: local files by their paths, anything
    // else by its address. The list takes drops only while this is set.
    std::function<void(const QStringList& files)> OnDropFiles;
    // Draws one entry as the list does; called by the list's item delegate.
    void paintEntry(QPainter* painter, const QRect& rect, int index, TOwnerDrawState state);

    // What drawing ahead needs of the list (ListWarmUp). Whether the program draws the entries.
    bool DrawsOwnEntries() const { return m_style != Style::Standard && OnDrawItem != nullptr; }
    // The first and last entries in view; -1 for both when none is.
    std::pair<int, int> VisibleRows() const;
    // Runs the draw step for the entries on a scratch line, leaving the canvas's font as it was.
    void DrawOffScreen(const QList<int>& rows);
    // The entry the last move with the keyboard (a line or a page up or down) would choose if made again;
    // none after any other move or a click, or where it would choose the entry chosen now.
    std::optional<int> LikelyNext();
    // Grows each time the list is emptied.
    quint64 Contents() const { return m_contents; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    void raiseClick();
    // The faces of the entries about to be painted, made ready together.
    void prepareFaces(const QRect& area);
    // Scrolling back and forth over three screenfuls finds every face it needs still alive.
    void keepFontsForThreeScreens();
    void selectFromTyping(int index);
    int findPrefix(const QString& prefix) const;

    ListBoxModel* m_model;
    TCanvas m_canvas;
    Style m_style = Style::Standard;
    bool m_sorted = false;
    int m_itemHeight = 17;
    int m_scrollWidth = 0;
    int m_updateDepth = 0;
    int m_programChange = 0;                // selection changes made by the program raise no click
    std::optional<CursorAction> m_lastMove; // the last move with the keyboard, none after a click
    quint64 m_contents = 0;
    int m_pressedOnChosen = -1; // the entry a left press fell on while it was the chosen one
    QString m_typed;
    std::optional<qint64> m_lastTyped; // when the last key was typed, in the keys' own milliseconds
    QElapsedTimer m_clock;
};
