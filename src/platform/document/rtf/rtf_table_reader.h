#pragma once

#include "platform/document/rtf/rtf_tokenizer.h"

#include <QTextCursor>

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

class QTextTable;

namespace rtf {

// Tables as RTF writes them: paragraphs marked \intbl (or \itapN for nested tables) that \cell and
// \nestcell end, rows that \row and \nestrow end, and the row definitions (\trowd, \cellx, cell
// borders) that give the columns their widths and the cells their borders. Word writes a nested
// row's definition inside \nesttableprops; the handlers with Nested set read those.
class TableReader {
public:
    // Qt lays a table out twice for each table around it, once to learn its columns' widths and once
    // at its width, so that each level of nesting doubles the time its text takes: a file of tables 16
    // deep held the window for half a minute. Real documents nest tables two or three deep. A table
    // deeper than this is laid out flat: its cells are paragraphs of the cell that holds it.
    static constexpr std::size_t kMaxTableDepth = 3;
    // Rows with more cells than Word allows are cut there: the rest of the text stays in the last cell.
    static constexpr int kMaxTableColumns = 64;
    // Qt lays out a table whole before it shows any of it: a table of thousands of rows held the
    // first page back for seconds. A longer table goes on in a new one, after a row that ends it at
    // this many rows or characters, or at its next paragraph at kMaxTableCharacters * 4 within a row.
    static constexpr int kMaxTableRows = 500;
    static constexpr int kMaxTableCharacters = 50'000;
    // A cell edge further right than this (200 inches) is damage, not a table.
    static constexpr int kMaxCellEdgeTwips = 200 * 1440;

    // Paragraph properties, kept until \pard.
    void onInTable(const Token&, int) { m_inTable = true; }
    void onTableDepth(const Token& token, int) { m_tableDepth = std::max(token.parameter, 0); }
    void resetParagraph();

    // Row definitions.
    template <bool Nested> void onRowDefaults(const Token&, int) { row<Nested>() = RowDefinition{}; }
    template <bool Nested> void onCellEdge(const Token& token, int)
    {
        RowDefinition& row = this->row<Nested>();
        if (row.cellEdges.size() >= std::size_t(kMaxTableColumns))
            return;
        row.cellEdges.push_back(std::clamp(token.parameter, 0, kMaxCellEdgeTwips));
        row.borders.push_back(row.nextBorders);
        row.nextBorders = {};
        row.side = -1;
    }
    // side: 0 top, 1 left, 2 bottom, 3 right.
    template <bool Nested> void onCellBorderSide(const Token&, int side)
    {
        RowDefinition& row = this->row<Nested>();
        row.side = side;
        row.nextBorders[std::size_t(side)].drawn = true;
    }
    template <bool Nested> void onBorderStyle(const Token&, int drawn)
    {
        RowDefinition& row = this->row<Nested>();
        if (row.side >= 0)
            row.nextBorders[std::size_t(row.side)].drawn = drawn != 0;
    }
    template <bool Nested> void onBorderWidth(const Token& token, int)
    {
        RowDefinition& row = this->row<Nested>();
        if (row.side >= 0)
            row.nextBorders[std::size_t(row.side)].widthTwips = std::clamp(token.parameter, 1, 255);
    }

    bool inTable() const { return !m_levels.empty(); }
    // Whether the paragraph read is in a table deeper than kMaxTableDepth, whose cell and row ends are
    // only paragraph ends.
    bool beyondDeepest() const { return m_tableDepth > int(kMaxTableDepth); }
    // Puts the cursor where a paragraph with the properties read goes: into the next cell or a new
    // row, into a table made for it, or after the tables it has left.
    void enterParagraph(QTextCursor& cursor);
    // \cell ends a cell of the outermost table, \nestcell (nested) one of the innermost; a cell of
    // a file that never said \intbl opens a table.
    void endCell(QTextCursor& cursor, bool nested);
    // \row and \nestrow; the row takes the widths and borders of its definition. Only in a table.
    void endRow(QTextCursor& cursor, bool nested);
    // The document's end: the tables still open end there.
    void finish(QTextCursor& cursor);

private:
    // One side of a cell's border, as \clbrdrt, \clbrdrl, \clbrdrb and \clbrdrr describe it.
    struct BorderSide {
        bool drawn = false;
        int widthTwips = 15; // \brdrw; Word's default hairline when none is given
    };

    // What \trowd and the words after it say of a row: the right edge of each cell in twips, and
    // the cells' borders (top, left, bottom, right).
    struct RowDefinition {
        std::vector<int> cellEdges;
        std::vector<std::array<BorderSide, 4>> borders;
        std::array<BorderSide, 4> nextBorders; // of the cell whose \cellx comes next
        int side = -1;                         // the side the border words describe; -1 for none
    };

    // A table being filled, and where in it. Its rows are made ahead, twice as many each time more are
    // needed, and those left over go when it closes: Qt finds its way through a table's cells again after
    // each change of their number, which row by row grew with the square of a table's length.
    struct Level {
        QTextTable* table = nullptr;
        int row = 0;
        int column = 0;
        bool cellEnded = false; // a \cell came: the next content goes into the next cell
        bool rowEnded = false;  // a \row came: the next content goes into a new row
    };

    template <bool Nested> RowDefinition& row() { return Nested ? m_nestedRow : m_outerRow; }
    void enterDepth(QTextCursor& cursor, std::size_t depth);
    void openTable(QTextCursor& cursor);
    void closeTable(QTextCursor& cursor);
    void moveToNextCell(QTextCursor& cursor, Level& level);
    void moveToNextRow(QTextCursor& cursor, Level& level);
    bool outermostTableIsFull(const QTextCursor& cursor) const;
    static void appendColumn(QTextTable* table);
    static void finishRow(Level& level, const RowDefinition& definition);

    bool m_inTable = false; // \intbl
    int m_tableDepth = 0;   // \itapN; 0 when not given

    std::vector<Level> m_levels; // the tables the cursor is in, outermost first
    RowDefinition m_outerRow;    // the last \trowd outside \nesttableprops
    RowDefinition m_nestedRow;   // the last \trowd inside it
};

} // namespace rtf
