/*
 * Answers questions about a block from its list, its format properties and its place among frames
 * and tables, without changing the document.
 */
#include "platform/document/text_structure.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

QString listItemMarker(const QTextBlock& block)
{
    const QTextList* list = block.textList();
    if (!list)
        return QString();
    switch (list->format().style()) {
    case QTextListFormat::ListStyleUndefined:
        return QString();
    case QTextListFormat::ListDisc:
        return QStringLiteral("\u2022");
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    // The text of the other styles depends on the item's place in the list, so Qt builds it.
    default:
        return list->itemText(block);
    }
}

bool holdsOnlyATablePlace(const QTextBlock& block)
{
    // The length counts the paragraph separator, so 1 means empty; the last block has no table
    // after it.
    if (block.length() != 1 || !block.next().isValid())
        return false;
    if (block.blockFormat().boolProperty(kJoinsTablesProperty))
        return true;
    QTextCursor at(block);
    const QTextFrame* frame = at.currentFrame();
    const bool firstInFrame = frame->firstPosition() == block.position();
    const QTextTable* next = QTextCursor(block.next()).currentTable();
    // The table must lie directly in this block's frame; where the next block is merely another
    // paragraph or cell of the same table, next equals the current table and the answer is no.
    return firstInFrame && next && next != at.currentTable() && next->parentFrame() == frame;
}

bool joinsLines(const QTextBlock& block)
{
    return block.blockFormat().boolProperty(kJoinsLinesProperty);
}

bool breaksPageBefore(const QTextBlock& block)
{
    const QTextBlockFormat format = block.blockFormat();
    return format.boolProperty(kPageBreakBeforeProperty) ||
           (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}
