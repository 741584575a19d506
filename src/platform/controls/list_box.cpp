#include "platform/controls/list_box.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QFontInfo>
#include <QKeyEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/faces/name_order.h"
#include "platform/services/application.h"
#include "platform/services/shell.h"
#include "platform/controls/palette.h"

namespace {

// Typed characters less than this many milliseconds apart form one search prefix. The list searches
// itself rather than through QAbstractItemView::keyboardSearch, which waits 400 ms, starts after the
// current entry and knows no Backspace.
constexpr qint64 kTypeAheadPauseMs = 500;
// The fewest fonts the canvas keeps alive; more when a screen holds many entries.
constexpr int kMinFontsKept = 100;
// The tallest row of the fixed-height styles, in pixels.
constexpr int kTallestRow = 32767;

class ListBoxDelegate : public QAbstractItemDelegate {
public:
    explicit ListBoxDelegate(TListBox* list) : QAbstractItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TOwnerDrawState state;
        state.selected = option.state.testFlag(QStyle::State_Selected);
        state.focused = option.state.testFlag(QStyle::State_HasFocus);
        m_list->paintEntry(painter, option.rect, index.row(), state);
    }

    // The heights were measured when the entries were added; the view only reads them back.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }

private:
    TListBox* m_list;
};

} // namespace

class ListBoxModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(texts.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= texts.size())
            return {};
        if (role == Qt::DisplayRole)
            return texts[index.row()];
        if (role == Qt::SizeHintRole)
            return QSize(width, heights[static_cast<size_t>(index.row())]);
        return {};
    }

    void insert(int row, const QString& text, const QVariant& object, int height, bool notify)
    {
        if (notify)
            beginInsertRows({}, row, row);
        texts.insert(row, text);
        objects.insert(row, object);
        heights.insert(heights.begin() + row, height);
        if (notify)
            endInsertRows();
    }

    void clear(bool notify)
    {
        if (notify)
            beginResetModel();
        texts.clear();
        objects.clear();
        heights.clear();
        if (notify)
            endResetModel();
    }

    void setAllHeights(int height)
    {
        std::fill(heights.begin(), heights.end(), height);
        if (!texts.isEmpty())
            Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::SizeHintRole});
    }

    void beginBatch() { beginResetModel(); }
    void endBatch() { endResetModel(); }

    QStringList texts;
    QVariantList objects;
    std::vector<int> heights;
    int width = 0;
};

TListBox::TListBox(QWidget* parent) : QListView(parent), m_model(new ListBoxModel(this))
{
    m_clock.start();
    setModel(m_model);
    setItemDelegate(new ListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setUniformItemSizes(false);
    // Files dragged from a file manager; the handlers take them only while OnDropFiles is set.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setAutoFillBackground(true);
    viewport()->setAutoFillBackground(true);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_programChange == 0)
            raiseClick();
    });
}

TListBox::~TListBox() = default;

void TListBox::setStyle(Style style)
{
    m_style = style;
}

void TListBox::setItemHeight(int pixels)
{
    if (pixels <= 0)
        return;
    // Qt lays the rows out in int pixels: rows no taller than this leave room for thousands of them.
    pixels = std::min(pixels, kTallestRow);
    if (pixels == m_itemHeight)
        return;
    m_itemHeight = pixels;
    if (m_style != Style::OwnerDrawVariable) {
        ++m_programChange;
        m_model->setAllHeights(pixels);
        scheduleDelayedItemsLayout();
        --m_programChange;
    }
}

void TListBox::setScrollWidth(int pixels)
{
    m_scrollWidth = pixels;
    m_model->width = pixels;
}

void TListBox::setColor(const QColor& colour)
{
    setRoleColour(this, {QPalette::Base, QPalette::Window}, colour);
}

int TListBox::Add(const QString& text)
{
    return AddObject(text, QVariant());
}

int TListBox::AddObject(const QString& text, const QVariant& object)
{
    int row = Count();
    // Our own insertion, in the order of names (SortsBefore): Qt's sorting of a model compares with letter case.
    // Entries most often come in order already, each after the last: looked for only when not.
    const auto& texts = m_model->texts;
    if (m_sorted && !texts.isEmpty() && SortsBefore(text, texts.last())) {
        const auto at = std::upper_bound(texts.begin(), texts.end(), text, SortsBefore);
        row = static_cast<int>(at - texts.begin());
    }
    int height = m_itemHeight;
    if (m_style == Style::OwnerDrawVariable && OnMeasureItem)
        OnMeasureItem(row, height);
    ++m_programChange;
    m_model->insert(row, text, object, height, m_updateDepth == 0);
    --m_programChange;
    return row;
}

void TListBox::Clear()
{
    ++m_contents;
    ++m_programChange;
    m_model->clear(m_updateDepth == 0);
    --m_programChange;
}

void TListBox::keepFontsForThreeScreens()
{
    const auto& heights = m_model->heights;
    const int smallest = heights.empty() ? m_itemHeight : *std::min_element(heights.begin(), heights.end());
    const int rowsPerScreen = std::max(viewport()->height(), height()) / std::max(smallest, 1) + 1;
    m_canvas.setFontsKept(std::max(kMinFontsKept, 3 * rowsPerScreen));
}

int TListBox::Count() const
{
    return static_cast<int>(m_model->texts.size());
}

QString TListBox::Item(int index) const
{
    return m_model->texts.value(index);
}

QVariant TListBox::Objects(int index) const
{
    return m_model->objects.value(index);
}

void TListBox::setObjects(int index, const QVariant& object)
{
    if (index >= 0 && index < Count())
        m_model->objects[index] = object;
}

QStringList TListBox::Items() const
{
    return m_model->texts;
}

void TListBox::BeginUpdate()
{
    if (m_updateDepth++ == 0) {
        ++m_programChange;
        m_model->beginBatch();
    }
}

void TListBox::EndUpdate()
{
    if (m_updateDepth == 0 || --m_updateDepth > 0)
        return;
    m_model->endBatch();
    --m_programChange;
    keepFontsForThreeScreens();
}

int TListBox::ItemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void TListBox::setItemIndex(int index)
{
    ++m_programChange;
    if (index >= 0 && index < Count()) {
        const QModelIndex at = m_model->index(index);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        scrollTo(at);
    } else {
        selectionModel()->clearSelection();
    }
    --m_programChange;
}

void TListBox::paintEvent(QPaintEvent* event)
{
    prepareFaces(event->rect());
    QListView::paintEvent(event);
}

void TListBox::prepareFaces(const QRect& area)
{
    // The draw step is run once without drawing, to learn the faces of the entries about to be
    // painted; those new to the canvas are then made ready together, on two threads.
    if (m_style == Style::Standard || !OnDrawItem || Count() == 0)
        return;
    const QModelIndex top = indexAt(QPoint(1, area.top()));
    if (!top.isValid())
        return;
    const QModelIndex bottom = indexAt(QPoint(1, area.bottom()));
    QList<int> rows;
    for (int row = top.row(); row <= (bottom.isValid() ? bottom.row() : Count() - 1); ++row)
        rows.append(row);
    m_canvas.beginGathering(viewport()->devicePixelRatioF());
    DrawOffScreen(rows);
    RunHandler([this] { m_canvas.prepareGathered(); });
}

void TListBox::DrawOffScreen(const QList<int>& rows)
{
    const TFont lastDrawn = m_canvas.Font();
    QImage scratch(std::max(m_scrollWidth, viewport()->width()), 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    for (const int row : rows) {
        if (row >= Count())
            continue;
        const QRect rect(0, 0, scratch.width(), m_model->heights[static_cast<size_t>(row)]);
        paintEntry(&painter, rect, row, TOwnerDrawState{});
    }
    painter.end();
    m_canvas.Font() = lastDrawn;
}

std::pair<int, int> TListBox::VisibleRows() const
{
    const QModelIndex top = indexAt(QPoint(1, 1));
    if (!top.isValid())
        return {-1, -1};
    const QModelIndex bottom = indexAt(QPoint(1, viewport()->height() - 1));
    return {top.row(), bottom.isValid() ? bottom.row() : Count() - 1};
}

std::optional<int> TListBox::LikelyNext()
{
    if (!m_lastMove)
        return std::nullopt;
    const QModelIndex next = QListView::moveCursor(*m_lastMove, Qt::NoModifier);
    if (!next.isValid() || next == currentIndex())
        return std::nullopt;
    return next.row();
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const bool repeatable = action == MoveUp || action == MoveDown || action == MovePageUp || action == MovePageDown;
    m_lastMove = repeatable ? std::optional(action) : std::nullopt;
    return QListView::moveCursor(action, modifiers);
}

void TListBox::raiseClick()
{
    if (OnClick)
        RunHandler(OnClick);
}

void TListBox::paintEntry(QPainter* painter, const QRect& rect, int index, TOwnerDrawState state)
{
    const QFont listFont = font();
    TFont& drawing = m_canvas.Font();
    drawing.setName(listFont.family());
    drawing.setHeight(-QFontInfo(listFont).pixelSize());
    drawing.setBold(listFont.bold());
    const QPalette& colours = palette();
    drawing.setColor(state.selected ? colours.color(QPalette::Active, QPalette::HighlightedText)
                                    : colours.color(QPalette::Text));
    m_canvas.setBrushColor(state.selected ? colours.color(QPalette::Active, QPalette::Highlight)
                                          : colours.color(QPalette::Base));

    m_canvas.beginPaint(painter);
    painter->save();
    // An entry stays in its row: the text of a face whose line is taller than the row, or the box of
    // fill colour under it, would otherwise cover the neighbours painted before it. Qt paints the old
    // selected entry after the new one, so that covering would blank rows at each move.
    painter->setClipRect(rect, Qt::IntersectClip);
    if (m_style != Style::Standard && OnDrawItem) {
        RunHandler([&] { OnDrawItem(index, rect, state); });
    } else {
        m_canvas.FillRect(rect);
        m_canvas.TextOut(rect.left() + 2, rect.top(), Item(index));
    }
    painter->restore();
    m_canvas.endPaint();

    if (state.focused)
        DrawFocusRect(painter, rect);
}

QItemSelectionModel::SelectionFlags TListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // A click beside the entries keeps the selection, and Ctrl+click never leaves the list without one.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    const auto command = QListView::selectionCommand(index, event);
    if (command.testFlag(QItemSelectionModel::Deselect) || command.testFlag(QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect;
    return command;
}

int TListBox::findPrefix(const QString& prefix) const
{
    const QStringList& texts = m_model->texts;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].startsWith(prefix, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void TListBox::selectFromTyping(int index)
{
    if (index < 0 || index >= Count())
        return;
    setItemIndex(index);
    raiseClick();
}

void TListBox::mousePressEvent(QMouseEvent* event)
{
    m_lastMove.reset();
    // Only the left button selects: Qt's views select with any button.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex pressed = indexAt(event->position().toPoint());
    m_pressedOnChosen = pressed.isValid() && pressed.row() == ItemIndex() ? pressed.row() : -1;
    QListView::mousePressEvent(event);
}

void TListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
    // The window library's list tells a selection on every release of a click over an entry: a click on the
    // entry already chosen raises the click too (a press that chose another entry has raised it already), once,
    // and the release that ends a double-click raises none.
    const int chosen = std::exchange(m_pressedOnChosen, -1);
    const QModelIndex released = indexAt(event->position().toPoint());
    if (chosen >= 0 && released.isValid() && released.row() == chosen && ItemIndex() == chosen)
        raiseClick();
}

void TListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // Qt reports a double-click only over an entry; the list's own event comes anywhere.
    m_pressedOnChosen = -1;
    QListView::mouseDoubleClickEvent(event);
    if (OnDblClick)
        RunHandler(OnDblClick);
}

void TListBox::keyPressEvent(QKeyEvent* event)
{
    // Qt's views copy the current entry's text on Ctrl+C; a list box of the window library has no copy
    // command, and the clipboard keeps what the user put there.
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    // The pause is measured between the keys' own times, as the window system stamped them; an event
    // without a time (made by the program itself) is stamped with the list's clock.
    const qint64 now = event->timestamp() != 0 ? qint64(event->timestamp()) : m_clock.elapsed();
    const bool paused = !m_lastTyped || now - *m_lastTyped >= kTypeAheadPauseMs || now < *m_lastTyped;
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->key() == Qt::Key_Backspace && !(event->modifiers() & commandKeys)) {
        if (paused)
            m_typed.clear();
        m_typed.chop(1);
        m_lastTyped = now;
        selectFromTyping(m_typed.isEmpty() ? 0 : findPrefix(m_typed));
        event->accept();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & commandKeys)) {
        if (paused)
            m_typed.clear();
        m_typed += text;
        m_lastTyped = now;
        selectFromTyping(findPrefix(m_typed));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void TListBox::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void TListBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (OnDropFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TListBox::dropEvent(QDropEvent* event)
{
    if (!OnDropFiles || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QStringList files = DroppedFiles(*event->mimeData());
    RunHandler([&] { OnDropFiles(files); });
}
