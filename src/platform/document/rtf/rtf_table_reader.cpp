#include "platform/document/rtf/rtf_table_reader.h"

#include "platform/document/rtf/rtf_units.h"
#include "platform/document/text_structure.h"

#include <QTextTable>

namespace rtf {

void TableReader::resetParagraph()
{
    m_inTable = false;
    m_tableDepth = 0;
}

void TableReader::enterParagraph(QTextCursor& cursor)
{
    const int depth = m_tableDepth > 0 ? m_tableDepth : (m_inTable ? 1 : 0);
    enterDepth(cursor, std::size_t(depth));
}

void TableReader::endCell(QTextCursor& cursor, bool nested)
{
    if (m_levels.empty())
        openTable(cursor);
    if (!nested) {
        while (m_levels.size() > 1)
            closeTable(cursor); // tables inside the cell end with it
    }
    m_levels.back().cellEnded = true;
}

void TableReader::endRow(QTextCursor& cursor, bool nested)
{
    const std::size_t depth = nested ? m_levels.size() : 1;
    // Rows of tables inside this one end with it.
    while (m_levels.size() > depth)
        closeTable(cursor);
    Level& level = m_levels.back();
    finishRow(level, nested && !m_nestedRow.cellEdges.empty() ? m_nestedRow : m_outerRow);
    level.rowEnded = true;
    level.cellEnded = false;
}

void TableReader::finish(QTextCursor& cursor)
{
    while (!m_levels.empty())
        closeTable(cursor);
}

void TableReader::enterDepth(QTextCursor& cursor, std::size_t depth)
{
    depth = std::min(depth, kMaxTableDepth);
    if (depth == m_levels.size() && depth == 0)
        return;
    if (!m_levels.empty() && outermostTableIsFull(cursor)) {
        while (!m_levels.empty())
            closeTable(cursor);
        // The paragraph between this table and the next, which goes on with it.
        QTextBlockFormat joins;
        joins.setProperty(kJoinsTablesProperty, true);
        cursor.mergeBlockFormat(joins);
    }
    while (m_levels.size() > depth)
        closeTable(cursor);
    while (true) {
        if (!m_levels.empty()) {
            // Move on to the cell or row the last \cell or \row asked for.
            Level& level = m_levels.back();
            if (level.rowEnded)
                moveToNextRow(cursor, level);
            else if (level.cellEnded)
                moveToNextCell(cursor, level);
            level.rowEnded = level.cellEnded = false;
        }
        if (m_levels.size() >= depth)
            return;
        openTable(cursor);
    }
}

bool TableReader::outermostTableIsFull(const QTextCursor& cursor) const
{
    const Level& outermost = m_levels.front();
    const int characters = cursor.position() - outermost.table->firstPosition();
    if (characters >= 4 * kMaxTableCharacters)
        return true;
    return m_levels.size() == 1 && outermost.rowEnded &&
           (outermost.row + 1 >= kMaxTableRows || characters >= kMaxTableCharacters);
}

// The cursor stands at the end of the cell it filled, and the cells follow one another in the document,
// row after row, each a paragraph of its own: the next cell begins one position further on.
void TableReader::moveToNextCell(QTextCursor& cursor, Level& level)
{
    if (level.column + 1 >= kMaxTableColumns)
        return;
    ++level.column;
    if (level.column < level.table->columns()) {
        cursor.setPosition(cursor.position() + 1);
        return;
    }
    // A new column, which Qt puts in every row: the cell is found again, as rarely as a table widens.
    appendColumn(level.table);
    cursor = level.table->cellAt(level.row, level.column).firstCursorPosition();
}

void TableReader::moveToNextRow(QTextCursor& cursor, Level& level)
{
    QTextTable* table = level.table;
    // Rows made go at the table's end, where the cursor may stand, and would take it along.
    const int end = cursor.position();
    const int rows = table->rows();
    if (level.row + 1 >= rows)
        table->appendRows(rows);
    // Past the cells the row left empty.
    cursor.setPosition(end + 1 + (table->columns() - 1 - level.column));
    ++level.row;
    level.column = 0;
}

void TableReader::appendColumn(QTextTable* table)
{
    // Qt 6.4 copies garbage into the widths of a table that has them when it adds a column: the
    // widths are taken off first and given back with one for the new column.
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty()) {
        format.clearColumnWidthConstraints();
        table->setFormat(format);
    }
    table->appendColumns(1);
    if (!widths.isEmpty()) {
        widths.resize(table->columns(), QTextLength());
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

void TableReader::openTable(QTextCursor& cursor)
{
    QTextTableFormat format;
    format.setBorder(0);
    // Borders are collapsed, one line between two cells as Word draws them, once a row draws one: Qt's
    // collapsing takes near half the time of a table's layout, for nothing where no cell has a border.
    format.setBorderCollapse(false);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // Qt keeps the paragraph the cursor is in before the table: an empty one, begun for the table,
    // is given back to the paragraph before it, unless that one lies in another frame.
    const QTextBlock current = cursor.block();
    const QTextBlock previous = current.previous();
    if (current.length() == 1 && previous.isValid() && QTextCursor(previous).currentFrame() == cursor.currentFrame())
        cursor.deletePreviousChar();
    QTextTable* table = cursor.insertTable(1, 1, format);
    m_levels.push_back(Level{table});
    cursor = table->cellAt(0, 0).firstCursorPosition();
}

void TableReader::closeTable(QTextCursor& cursor)
{
    QTextTable* table = m_levels.back().table;
    const int rows = m_levels.back().row + 1;
    m_levels.pop_back();
    if (table->rows() > rows)
        table->removeRows(rows, table->rows() - rows);
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

void TableReader::finishRow(Level& level, const RowDefinition& definition)
{
    QTextTable* table = level.table;
    // Column widths from the cells' right edges, for the columns the row defines.
    if (!definition.cellEdges.empty()) {
        QTextTableFormat format = table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        int left = 0;
        for (std::size_t i = 0; i < definition.cellEdges.size() && int(i) < table->columns(); ++i) {
            const int right = std::max(definition.cellEdges[i], left);
            const QTextLength width(QTextLength::FixedLength, pixelsFromTwips(right - left));
            if (qsizetype(i) < widths.size())
                widths[qsizetype(i)] = width;
            else
                widths.append(width);
            left = right;
        }
        if (widths != format.columnWidthConstraints()) {
            format.setColumnWidthConstraints(widths);
            table->setFormat(format);
        }
    }
    // Borders where the file draws them.
    const bool drawsBorders = std::any_of(definition.borders.begin(), definition.borders.end(), [](const auto& sides) {
        return std::any_of(sides.begin(), sides.end(), [](const BorderSide& side) { return side.drawn; });
    });
    if (drawsBorders && !table->format().borderCollapse()) {
        QTextTableFormat format = table->format();
        format.setBorderCollapse(true);
        table->setFormat(format);
    }
    for (std::size_t i = 0; i < definition.borders.size() && int(i) < table->columns(); ++i) {
        QTextTableCell cell = table->cellAt(level.row, int(i));
        if (!cell.isValid())
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto& sides = definition.borders[i];
        const auto width = [&](int side) {
            return sides[std::size_t(side)].drawn ? pixelsFromTwips(sides[std::size_t(side)].widthTwips) : 0.0;
        };
        format.setTopBorder(width(0));
        format.setLeftBorder(width(1));
        format.setBottomBorder(width(2));
        format.setRightBorder(width(3));
        format.setBorderBrush(QBrush(Qt::black));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(format);
    }
}

} // namespace rtf
