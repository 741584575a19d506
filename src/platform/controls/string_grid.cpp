#include "platform/controls/string_grid.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QStyledItemDelegate>

#include <algorithm>
#include <optional>

#include "platform/services/application.h"
#include "platform/controls/palette.h"
#include "platform/controls/canvas.h"
#include "platform/services/system_colors.h"

namespace {

constexpr int kGridLine = 1;
// How far from a grid line a press still takes the line.
constexpr int kLineGrip = 1;
// A drag held beyond an edge moves the current cell one step every this many milliseconds.
constexpr int kDragStepMs = 60;

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The focused cell's rectangle is the grid's own, drawn last, whatever the style draws.
        QStyleOptionViewItem cell = option;
        cell.state &= ~QStyle::State_HasFocus;
        if (paintInOwnFace(painter, cell, index))
            ; // drawn from the face's file
        else if (index.data(Qt::DisplayRole).toString() == QLatin1String("\n"))
            paintLineFeed(painter, cell, index);
        else
            QStyledItemDelegate::paint(painter, cell, index);
        m_grid->drawCellOver(painter, index.column(), index.row(), option.rect);
        if (option.state.testFlag(QStyle::State_HasFocus))
            DrawFocusRect(painter, option.rect.adjusted(1, 1, -1, -1));
    }

private:
    // A cell's text is drawn straight from the face's file (TCanvas::TextInOwnFace) where the grid's font is
    // drawn that way, placed where Qt's default drawing places it, every character as the face has it (one
    // the face lacks as its box for missing characters), on the style's ground and current-cell look. Qt
    // would load a font engine for each family the grid shows, matching it against every installed font,
    // and would take the characters the face lacks from other faces: the character grid would show a
    // glyph the chosen family does not have.
    bool paintInOwnFace(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QFont font = cell.font;
        if (font.pixelSize() <= 0)
            return false; // a size in points: Qt's
        m_canvas.setFaces(m_grid->Faces());
        TFont& drawing = m_canvas.Font();
        drawing.setName(m_grid->FontName());
        drawing.setHeight(-font.pixelSize());
        drawing.setStyle(m_grid->FontStyle());
        m_canvas.beginPaint(painter);
        if (!m_canvas.DrawsInOwnFace()) {
            m_canvas.endPaint();
            return false; // Qt draws the whole cell, its ground once
        }
        QPalette::ColorGroup group = cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !cell.state.testFlag(QStyle::State_Active))
            group = QPalette::Inactive;
        const bool selected = cell.state.testFlag(QStyle::State_Selected);
        drawing.setColor(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const QColor ground = selected ? cell.palette.color(group, QPalette::Highlight)
                              : cell.backgroundBrush.style() != Qt::NoBrush ? cell.backgroundBrush.color()
                                                                            : cell.palette.color(group, QPalette::Base);
        // The character itself: the style's text has a line feed made a line separator.
        const QString text = index.data(Qt::DisplayRole).toString();
        cell.text.clear();
        // The style still measures the empty text in the cell's font, which would load Qt's engine for the
        // face and its match over every installed font: it measures in the application's face instead,
        // whose engine is loaded, and the ground it draws is the same.
        cell.font = QApplication::font();
        cell.fontMetrics = QFontMetrics(cell.font);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const QRect room = textRoom(*style, cell);

        painter->save();
        // The ground and the current cell's look first, as the style draws them for a cell without text.
        // Qt's own styles draw nothing on a cell neither selected nor hovered, without a ground of its own,
        // a check box or an icon: most of the grid's cells, whose drawing is then skipped.
        if (!drawsNothing(*style, cell))
            style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
        painter->setClipRect(cell.rect, Qt::IntersectClip);
        const bool drawn = m_canvas.TextInOwnFace(room, text, ground);
        m_canvas.endPaint();
        painter->restore();
        return drawn;
    }

    // Where the style places a cell's text, less the focus frame's margins: the same in every cell of a size.
    QRect textRoom(const QStyle& style, const QStyleOptionViewItem& cell) const
    {
        const Placed placed{&style,         cell.rect.size(),        cell.features,       cell.displayAlignment,
                            cell.direction, cell.decorationPosition, cell.decorationSize, cell.font};
        if (m_placed != placed) {
            const int margin = style.pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
            m_placed = placed;
            m_room = style.subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget)
                         .adjusted(margin, 0, -margin, 0)
                         .translated(-cell.rect.topLeft());
        }
        return m_room.translated(cell.rect.topLeft());
    }

    static bool drawsNothing(const QStyle& style, const QStyleOptionViewItem& cell)
    {
        static const QStringList quietStyles{QStringLiteral("fusion"), QStringLiteral("windows")};
        constexpr auto kShown = QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus;
        constexpr auto kDrawn = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration;
        return !(cell.state & kShown) && !(cell.features & kDrawn) && cell.backgroundBrush.style() == Qt::NoBrush &&
               cell.text.isEmpty() && quietStyles.contains(style.name(), Qt::CaseInsensitive);
    }

    // Qt lays a line feed out as the end of a line, and the cell would show the ellipsis of a text cut
    // short: the cell shows the face's own glyph for U+000A instead, as for any other character, placed
    // as a one-character text would be.
    void paintLineFeed(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        const QRawFont face = QRawFont::fromFont(cell.font);
        const QList<quint32> glyphs = face.glyphIndexesForString(QStringLiteral("\n"));
        if (glyphs.isEmpty())
            return;
        const QRect room =
            style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                .adjusted(style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1, 0, 0, 0);
        // Centred in whole pixels, as the style centres a line of text.
        const QFontMetricsF metrics(cell.font);
        const int top = room.top() + (room.height() - int(metrics.height())) / 2;
        QGlyphRun run;
        run.setRawFont(face);
        run.setGlyphIndexes(glyphs);
        run.setPositions({QPointF(0, 0)});
        painter->save();
        painter->setPen(cell.palette.color(
            cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled,
            cell.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        painter->drawGlyphRun(QPointF(room.left(), top + metrics.ascent()), run);
        painter->restore();
    }

    TStringGrid* m_grid;
    mutable TCanvas m_canvas; // the grid's own is its cell-drawing handler's
    // What the place of a cell's text depends on, and that place for the last cell drawn (textRoom).
    struct Placed {
        const QStyle* style = nullptr;
        QSize size;
        QStyleOptionViewItem::ViewItemFeatures features;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QStyleOptionViewItem::Position decorationPosition = QStyleOptionViewItem::Left;
        QSize decorationSize;
        QFont font;
        bool operator==(const Placed&) const = default;
    };
    mutable std::optional<Placed> m_placed;
    mutable QRect m_room;
};

} // namespace

TStringGrid::TStringGrid(QWidget* parent, int columns, int rows) : QTableWidget(rows, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setItemDelegate(new GridDelegate(this));
    viewport()->setMouseTracking(true);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            setItem(row, column, new QTableWidgetItem);
    }
    setCurrentCellQuietly(0, 0);
    m_dragTimer.setTimerType(Qt::PreciseTimer);
    m_dragTimer.setInterval(kDragStepMs);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] { RunHandler([this] { stepTowardsPointer(); }); });
}

QString TStringGrid::Cells(int column, int row) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TStringGrid::setCells(int column, int row, const QString& text)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell)
        return;
    cell->setText(text);
    // A screen reader is not told the blanks around a text; a text it can say as it stands is its name.
    const QString spoken = text.trimmed();
    cell->setData(Qt::AccessibleTextRole, spoken != text ? QVariant(spoken) : QVariant());
}

void TStringGrid::setCellAccessibleName(int column, int row, const QString& name)
{
    if (QTableWidgetItem* cell = item(row, column))
        cell->setData(Qt::AccessibleTextRole, name);
}

void TStringGrid::setDefaultColWidth(int pixels)
{
    horizontalHeader()->setDefaultSectionSize(pixels + kGridLine);
    for (int column = 0; column < columnCount(); ++column)
        setColumnWidth(column, pixels + kGridLine);
}

void TStringGrid::setDefaultRowHeight(int pixels)
{
    verticalHeader()->setDefaultSectionSize(pixels + kGridLine);
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, pixels + kGridLine);
}

void TStringGrid::setColWidth(int column, int pixels)
{
    setColumnWidth(column, pixels + kGridLine);
}

int TStringGrid::ColWidth(int column) const
{
    return columnWidth(column) - kGridLine;
}

int TStringGrid::RowHeight(int row) const
{
    return rowHeight(row) - kGridLine;
}

void TStringGrid::setColor(const QColor& colour)
{
    setRoleColour(this, {QPalette::Base}, colour);
    // Qt draws the grid lines in a shade of the window colour: the button face's, not the parent's.
    setRoleColour(this, {QPalette::Window}, sysclr::buttonFace());
}

void TStringGrid::setFontStyle(const TFontStyles& style)
{
    m_faceStyle = style;
    setFontName(FontName());
}

void TStringGrid::setFontName(const QString& family)
{
    m_faceName = family;
    QFont own = font();
    ApplyFace(own, m_faces, m_faceName, m_faceStyle);
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    QPalette colours = palette();
    colours.setResolveMask(~QPalette::ResolveMask(0));
    setPalette(colours);
}

void TStringGrid::setFaces(FontFaces* faces)
{
    m_faces = faces;
    m_canvas.setFaces(faces);
    if (!m_faceName.isEmpty())
        setFontName(m_faceName);
}

void TStringGrid::prepareFace(const QString& family)
{
    // The font its cells would be drawn in (GridDelegate::paintInOwnFace): the grid's size, that face.
    const int pixels = font().pixelSize();
    if (pixels <= 0)
        return;
    TFont& drawing = m_canvas.Font();
    const TFont kept = drawing; // the canvas's font stays as the last drawing left it
    drawing.setName(family);
    drawing.setHeight(-pixels);
    drawing.setStyle(m_faceStyle);
    QStringList texts;
    texts.reserve(rowCount() * columnCount());
    for (int row = 0; row < rowCount(); ++row) {
        for (int column = 0; column < columnCount(); ++column)
            texts.append(Cells(column, row));
    }
    m_canvas.PrepareInOwnFace(texts, viewport()->devicePixelRatioF());
    drawing = kept;
}

void TStringGrid::setBevelEdges(Qt::Edges edges)
{
    m_bevel = edges;
    updateGeometries();
}

void TStringGrid::updateGeometries()
{
    // The table sets the margins for its headers, which the grid hides: the bevel takes their place.
    QTableWidget::updateGeometries();
    setViewportMargins(m_bevel.testFlag(Qt::LeftEdge) ? 1 : 0, m_bevel.testFlag(Qt::TopEdge) ? 1 : 0,
                       m_bevel.testFlag(Qt::RightEdge) ? 1 : 0, m_bevel.testFlag(Qt::BottomEdge) ? 1 : 0);
}

bool TStringGrid::event(QEvent* event)
{
    const bool handled = QTableWidget::event(event);
    // The grid's own paint events (not its viewport's) draw its frame, and the bevel with it.
    if (event->type() == QEvent::Paint && m_bevel) {
        QPainter painter(this);
        painter.setPen(sysclr::buttonShadow());
        const QRect r = rect();
        if (m_bevel.testFlag(Qt::LeftEdge))
            painter.drawLine(r.topLeft(), r.bottomLeft());
        if (m_bevel.testFlag(Qt::TopEdge))
            painter.drawLine(r.topLeft(), r.topRight());
        if (m_bevel.testFlag(Qt::RightEdge))
            painter.drawLine(r.topRight(), r.bottomRight());
        if (m_bevel.testFlag(Qt::BottomEdge))
            painter.drawLine(r.bottomLeft(), r.bottomRight());
    }
    return handled;
}

void TStringGrid::initViewItemOption(QStyleOptionViewItem* option) const
{
    QTableWidget::initViewItemOption(option);
    if (m_normalWhenDisabled && !isEnabled()) {
        option->state |= QStyle::State_Enabled;
        option->palette.setCurrentColorGroup(QPalette::Active);
    }
}

void TStringGrid::setCurrentCellQuietly(int column, int row)
{
    setCurrentCell(row, column);
}

void TStringGrid::drawCellOver(QPainter* painter, int column, int row, const QRect& rect)
{
    if (!OnDrawCell)
        return;
    TFont& drawing = m_canvas.Font();
    drawing.setName(font().family());
    drawing.setHeight(-QFontInfo(font()).pixelSize());
    drawing.setBold(font().bold());
    drawing.setColor(palette().color(QPalette::Active, QPalette::Text));
    m_canvas.setBrushColor(palette().color(QPalette::Base));
    painter->save();
    m_canvas.beginPaint(painter);
    RunHandler([&] { OnDrawCell(column, row, rect); });
    m_canvas.endPaint();
    painter->restore();
}

TStringGrid::GridLine TStringGrid::gridLineAt(const QPoint& point) const
{
    if (!m_sizing)
        return {};
    // A section's grid line is its last pixel.
    for (int column = 0; column < columnCount(); ++column) {
        const int line = columnViewportPosition(column) + columnWidth(column) - 1;
        if (std::abs(point.x() - line) <= kLineGrip &&
            point.y() < rowViewportPosition(rowCount() - 1) + rowHeight(rowCount() - 1))
            return {Qt::Horizontal, column};
    }
    for (int row = 0; row < rowCount(); ++row) {
        const int line = rowViewportPosition(row) + rowHeight(row) - 1;
        if (std::abs(point.y() - line) <= kLineGrip &&
            point.x() < columnViewportPosition(columnCount() - 1) + columnWidth(columnCount() - 1))
            return {Qt::Vertical, row};
    }
    return {};
}

void TStringGrid::selectCell(int column, int row)
{
    bool canSelect = true;
    if (OnSelectCell)
        RunHandler([&] { OnSelectCell(column, row, canSelect); });
    if (canSelect)
        setCurrentCell(row, column);
}

void TStringGrid::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_lastPointer = at;
    if (event->button() == Qt::LeftButton) {
        const GridLine line = gridLineAt(at);
        if (line.section >= 0) {
            m_resizing = line;
            m_resizeOrigin = line.orientation == Qt::Horizontal ? at.x() : at.y();
            m_resizeStartSize =
                line.orientation == Qt::Horizontal ? columnWidth(line.section) : rowHeight(line.section);
            return;
        }
        const QModelIndex cell = indexAt(at);
        if (cell.isValid())
            selectCell(cell.column(), cell.row());
        m_dragging = true;
        m_dragTimer.start();
    }
    if (OnMouseDown)
        RunHandler([&] { OnMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    m_lastPointer = at;
    if (m_resizing.section >= 0) {
        const int delta = (m_resizing.orientation == Qt::Horizontal ? at.x() : at.y()) - m_resizeOrigin;
        const int size = std::max(kGridLine, m_resizeStartSize + delta);
        if (m_resizing.orientation == Qt::Horizontal)
            setColumnWidth(m_resizing.section, size);
        else
            setRowHeight(m_resizing.section, size);
        return;
    }
    if (m_dragging && event->buttons().testFlag(Qt::LeftButton)) {
        const QModelIndex cell = indexAt(at);
        if (cell.isValid() && viewport()->rect().contains(at) &&
            (cell.row() != currentRow() || cell.column() != currentColumn()))
            selectCell(cell.column(), cell.row());
    }
    if (OnMouseMove)
        RunHandler([&] { OnMouseMove(event->modifiers(), at.x(), at.y()); });
}

void TStringGrid::stepTowardsPointer()
{
    if (!m_dragging)
        return;
    const int right = columnViewportPosition(columnCount() - 1) + columnWidth(columnCount() - 1);
    const int bottom = rowViewportPosition(rowCount() - 1) + rowHeight(rowCount() - 1);
    const int outsideRight = std::min(right, viewport()->width());
    const int outsideBottom = std::min(bottom, viewport()->height());
    const int columnStep = m_lastPointer.x() < 0 ? -1 : (m_lastPointer.x() >= outsideRight ? 1 : 0);
    const int rowStep = m_lastPointer.y() < 0 ? -1 : (m_lastPointer.y() >= outsideBottom ? 1 : 0);
    if (columnStep == 0 && rowStep == 0)
        return;
    const int column = std::clamp(currentColumn() + columnStep, 0, columnCount() - 1);
    const int row = std::clamp(currentRow() + rowStep, 0, rowCount() - 1);
    if (column != currentColumn() || row != currentRow()) {
        selectCell(column, row);
        scrollTo(model()->index(currentRow(), currentColumn()));
    }
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        m_dragTimer.stop();
        if (m_resizing.section >= 0) {
            m_resizing = {};
            return;
        }
    }
    if (OnMouseUp)
        RunHandler([&] { OnMouseUp(event->button(), event->modifiers(), at.x(), at.y()); });
}

void TStringGrid::keyPressEvent(QKeyEvent* event)
{
    // Qt's views copy the current cell's text on Ctrl+C; a grid of the window library has no copy
    // command, and the clipboard keeps what the user put there.
    if (event->matches(QKeySequence::Copy)) {
        event->ignore();
        return;
    }
    CursorAction action;
    switch (event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_Left:
        action = MoveLeft;
        break;
    case Qt::Key_Right:
        action = MoveRight;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    default:
        QTableWidget::keyPressEvent(event);
        return;
    }
    const QModelIndex target = moveCursor(action, event->modifiers());
    if (target.isValid() && (target.row() != currentRow() || target.column() != currentColumn()))
        selectCell(target.column(), target.row());
    event->accept();
}

void TStringGrid::focusInEvent(QFocusEvent* event)
{
    // Qt would make a cell current on focus-in; the grid's current cell is already set.
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}
