#pragma once

#include <QTableWidget>

// A grid of text cells, addressed (column, row) as the window library does. Every section is one
// pixel wider than its cell: Qt counts the grid line in the section.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(QWidget* parent, int columns, int rows);

    QString Cells(int column, int row) const;
    void setCells(int column, int row, const QString& text);
    void setDefaultColWidth(int pixels);
    void setDefaultRowHeight(int pixels);
    void setColWidth(int column, int pixels);
    int ColWidth(int column) const;
    void setColor(const QColor& colour);
    // The grid holds a font of its own from now on: changes of its parent's font no longer reach it.
    void setFontName(const QString& family);
};
