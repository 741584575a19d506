#include "platform/document/selection_text.h"

#include <algorithm>
#include <climits>

#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "platform/document/hidden_text.h"
#include "platform/document/text_structure.h"

namespace {

// Positions of the document, `to` not included.
struct Range {
    int from;
    int to;
};

QString frameText(const QTextFrame& frame, int first, int last, Range range);

// The characters of the block in the range.
QString blockText(const QTextBlock& block, Range range)
{
    QString text;
    for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece) {
        const QTextFragment fragment = piece.fragment();
        if (isHiddenText(fragment.charFormat()))
            continue;
        const int from = std::max(fragment.position(), range.from);
        const int to = std::min(fragment.position() + fragment.length(), range.to);
        if (from < to)
            text += fragment.text().mid(from - fragment.position(), to - from);
    }
    if (joinsLines(block))
        text.replace(QChar::LineSeparator, u'\n');
    return text;
}

QString cellText(const QTextTable& table, const QTextTableCell& cell, Range range)
{
    return frameText(table, cell.firstPosition(), cell.lastPosition(), range);
}

// The cells of `rows` rows and `columns` columns from the one at firstRow, firstColumn: a tab between the
// cells of a row, a line feed between rows. A cell that spans several is given at its first row and column,
// and the other places it covers are empty, so that each cell stays under its column.
QString gridText(const QTextTable& table, int firstRow, int rows, int firstColumn, int columns, Range range)
{
    QStringList lines;
    for (int row = firstRow; row < firstRow + rows; ++row) {
        QStringList cells;
        for (int column = firstColumn; column < firstColumn + columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            cells.append(cell.row() == row && cell.column() == column ? cellText(table, cell, range) : QString());
        }
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

// Qt makes a selection that reaches into a table hold the whole table, or lie in one of its cells.
QString tableText(const QTextTable& table, Range range)
{
    if (const QTextTableCell cell = table.cellAt(range.from); cell.isValid() && range.to <= cell.lastPosition())
        return cellText(table, cell, range);
    return gridText(table, 0, table.rows(), 0, table.columns(), range);
}

// What of the range lies in `frame` between its positions `first` and `last` (the frame's own, or those of
// one of its cells): the paragraphs, and the tables and frames in it, a line feed between them.
QString frameText(const QTextFrame& frame, int first, int last, Range range)
{
    const QTextDocument& document = *frame.document();
    const int start = std::max(first, range.from);
    const int end = std::min(last, range.to);
    // The frames within, in the order of the text: the next one to meet, the first that reaches the start.
    const QList<QTextFrame*> frames = frame.childFrames();
    auto next = std::lower_bound(frames.begin(), frames.end(), start,
                                 [](const QTextFrame* inner, int at) { return inner->lastPosition() < at; });
    QString text;
    bool any = false;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() <= end;) {
        QString part;
        if (next != frames.end() && (*next)->firstPosition() <= block.position()) {
            const QTextFrame& inner = **next++;
            const auto* table = qobject_cast<const QTextTable*>(&inner);
            part =
                table ? tableText(*table, range) : frameText(inner, inner.firstPosition(), inner.lastPosition(), range);
            block = document.findBlock(inner.lastPosition() + 1);
        } else {
            const bool placeOfATable = holdsOnlyATablePlace(block);
            if (!placeOfATable)
                part = blockText(block, range);
            block = block.next();
            if (placeOfATable)
                continue;
        }
        if (any)
            text += u'\n';
        text += part;
        any = true;
    }
    return text;
}

} // namespace

QString selectionPlainText(const QTextCursor& selection)
{
    if (!selection.hasSelection())
        return QString();
    if (selection.hasComplexSelection()) {
        int firstRow = 0;
        int rows = 0;
        int firstColumn = 0;
        int columns = 0;
        selection.selectedTableCells(&firstRow, &rows, &firstColumn, &columns);
        return gridText(*selection.currentTable(), firstRow, rows, firstColumn, columns, {0, INT_MAX});
    }
    const QTextFrame& root = *selection.document()->rootFrame();
    return frameText(root, root.firstPosition(), root.lastPosition(),
                     {selection.selectionStart(), selection.selectionEnd()});
}
