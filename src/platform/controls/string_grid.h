#pragma once

#include <QTableWidget>
#include <QTimer>

#include <functional>

#include "platform/controls/canvas.h"

// A grid of text cells, addressed (column, row) as the window library does, with its events:
//
// - OnSelectCell comes before a cell becomes current, and may refuse it: on every press of the left
//   button on a cell (the current one too), on each cell a drag with the left button enters, on each
//   step of a drag held beyond an edge (one every 60 ms), and on keyboard moves. Never for the
//   program's own moves.
// - OnMouseDown, OnMouseMove and OnMouseUp come for every button, in client coordinates; after a
//   left-button press the grid keeps the mouse until the release, so moves outside it still come.
//   Moves come with no button held too.
// - A press on a grid line, when sizing is allowed, resizes that column or row, with no event.
// - OnDrawCell comes after the default drawing of each cell, with the grid's canvas.
//
// Every section is one pixel wider than its cell: Qt counts the grid line in the section.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    TStringGrid(QWidget* parent, int columns, int rows);

    int ColCount() const { return columnCount(); }
    int RowCount() const { return rowCount(); }
    QString Cells(int column, int row) const;
    void setCells(int column, int row, const QString& text);
    // What a screen reader says of a cell, where its text would not tell (a control character), until its
    // text is set again; by default it says the text without the blanks around it.
    void setCellAccessibleName(int column, int row, const QString& name);
    void setDefaultColWidth(int pixels);
    void setDefaultRowHeight(int pixels);
    void setColWidth(int column, int pixels);
    int ColWidth(int column) const;
    int RowHeight(int row) const;
    void setColor(const QColor& colour);
    // The font faces the grid takes its faces from (ApplyFace) and draws its cells' texts by.
    void setFaces(FontFaces* faces);
    FontFaces* Faces() const { return m_faces; }
    // The grid holds a font of its own from now on: changes of its parent's font no longer reach it.
    // The face is the one of that name and styles (ApplyFace).
    void setFontName(const QString& family);
    void setFontStyle(const TFontStyles& style);
    QString FontName() const { return m_faceName.isEmpty() ? font().family() : m_faceName; }
    // Draws the cells' texts ahead in the face of that name, with the grid's size and styles, so that the grid
    // shown in it next draws them from what is kept.
    void prepareFace(const QString& family);
    TFontStyles FontStyle() const { return m_faceStyle; }
    // Rows and columns resizable by dragging their grid lines.
    void setSizing(bool allowed) { m_sizing = allowed; }
    // A flat lowered bevel on the given edges: one pixel of the button-shadow colour, inside which
    // the cells start.
    void setBevelEdges(Qt::Edges edges);
    // A disabled grid still draws its texts in its font colour, as it follows its parent's.
    void setDisabledLook(bool normal) { m_normalWhenDisabled = normal; }
    // Makes a cell current without raising OnSelectCell.
    void setCurrentCellQuietly(int column, int row);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }

    TCanvas* Canvas() { return &m_canvas; }

    std::function<void(int column, int row, bool& canSelect)> OnSelectCell;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseUp;
    std::function<void(int column, int row, const QRect& rect)> OnDrawCell;

    // Draws a cell's own part after the default drawing; called by the grid's item delegate.
    void drawCellOver(QPainter* painter, int column, int row, const QRect& rect);

protected:
    bool event(QEvent* event) override;
    void initViewItemOption(QStyleOptionViewItem* option) const override;
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A grid of the window library has no type-ahead: a typed letter moves nothing.
    void keyboardSearch(const QString&) override {}
    void focusInEvent(QFocusEvent* event) override;

private:
    struct GridLine {
        Qt::Orientation orientation = Qt::Horizontal;
        int section = -1;
    };
    GridLine gridLineAt(const QPoint& point) const;
    // Raises OnSelectCell and, unless refused, makes the cell current.
    void selectCell(int column, int row);
    void stepTowardsPointer();

    FontFaces* m_faces = nullptr;
    TCanvas m_canvas;
    QString m_faceName;
    TFontStyles m_faceStyle;
    Qt::Edges m_bevel;
    bool m_sizing = false;
    bool m_normalWhenDisabled = false;
    bool m_dragging = false;
    GridLine m_resizing;
    int m_resizeOrigin = 0;
    int m_resizeStartSize = 0;
    QPoint m_lastPointer;
    QTimer m_dragTimer;
};
