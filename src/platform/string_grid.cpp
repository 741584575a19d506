/*
 * Sets up a table widget as a grid of text cells without headers, which the user can select but
 * not edit. The constructor gives every cell an item, which Cells() and setCells() then read and
 * write. The size setters add the grid line, and ColWidth() takes it off again.
 */
#include "platform/string_grid.h"

#include <QHeaderView>

namespace {

constexpr int kGridLine = 1;

} // namespace

TStringGrid::TStringGrid(QWidget* parent, int columns, int rows) : QTableWidget(rows, columns, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Zero lets a section be narrower than the minimum the style would impose.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column)
            setItem(row, column, new QTableWidgetItem);
    }
}

QString TStringGrid::Cells(int column, int row) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TStringGrid::setCells(int column, int row, const QString& text)
{
    // Outside the grid item() gives null and the text is dropped; Cells() gives an empty string
    // there.
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(text);
}

void TStringGrid::setDefaultColWidth(int pixels)
{
    horizontalHeader()->setDefaultSectionSize(pixels + kGridLine);
    // Existing columns are set too, so widths given by setColWidth() before this call are lost.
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
    // A width of 64 makes a section of 65, and ColWidth() gives 64 back.
    setColumnWidth(column, pixels + kGridLine);
}

int TStringGrid::ColWidth(int column) const
{
    return columnWidth(column) - kGridLine;
}

void TStringGrid::setColor(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p);
}

void TStringGrid::setFontName(const QString& family)
{
    QFont own = font();
    own.setFamily(family);
    // Marks every font property as set here, so that none is taken from the parent.
    own.setResolveMask(QFont::AllPropertiesResolved);
    setFont(own);
    QPalette colours = palette();
    // With all bits set, the palette stops following the parent's too.
    colours.setResolveMask(~QPalette::ResolveMask(0));
    setPalette(colours);
}
