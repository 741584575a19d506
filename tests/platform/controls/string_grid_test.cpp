#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTest>

#include "platform/controls/string_grid.h"
#include "support/application_faces.h"
#include "support/active_window.h"
#include "support/googletest_printers.h"
#include "support/pictures.h"

namespace {

QPoint cellCentre(TStringGrid& grid, int column, int row)
{
    return grid.visualRect(grid.model()->index(row, column)).center();
}

QString cell(int column, int row)
{
    return QStringLiteral("(%1,%2)").arg(column).arg(row);
}

} // namespace

// The selection event is asked before a cell becomes current, so it sees the cell still current
// and may refuse the new one; mouse-down comes after it. Each step is logged with the current cell.
TEST(StringGrid, SelectionEventPrecedesTheMoveAndMouseDownAndMayRefuseTheCell)
{
    TStringGrid grid(nullptr, 4, 4);
    grid.setDefaultColWidth(28);
    grid.setDefaultRowHeight(28);
    grid.resize(200, 200);
    QStringList log;
    const auto current = [&] { return cell(grid.Col(), grid.Row()); };
    grid.OnSelectCell = [&](int column, int row, bool& canSelect) {
        log.append(QStringLiteral("select %1 while %2").arg(cell(column, row), current()));
        canSelect = !(column == 2 && row == 2);
    };
    grid.OnMouseDown = [&](Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        log.append(QStringLiteral("down while %1").arg(current()));
    };
    grid.show();
    QCoreApplication::processEvents();

    struct Step {
        int column;
        int row;
        QStringList expected;
    };
    const Step steps[] = {
        {3, 1, {"select (3,1) while (0,0)", "down while (3,1)"}},
        {3, 1, {"select (3,1) while (3,1)", "down while (3,1)"}}, // the current cell asks again
        {2, 2, {"select (2,2) while (3,1)", "down while (3,1)"}}, // refused: the cell stays
        {0, 3, {"select (0,3) while (3,1)", "down while (0,3)"}},
    };
    for (const Step& step : steps) {
        log.clear();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, step.column, step.row));
        EXPECT_EQ(log, step.expected) << cell(step.column, step.row).toStdString();
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, step.column, step.row));
    }

    // The keyboard asks too, and a refusal holds the cell: from (2,3) up to the refused (2,2).
    grid.setCurrentCellQuietly(2, 3);
    log.clear();
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(log, QStringList{"select (2,2) while (2,3)"});
    EXPECT_EQ(current(), QStringLiteral("(2,3)"));
}

// Qt's views copy the current cell's text on Ctrl+C; the grid copies nothing, so what the user copied
// elsewhere stays on the clipboard.
TEST(StringGrid, CtrlCLeavesTheClipboardAsItWas)
{
    TStringGrid grid(nullptr, 4, 4);
    grid.setCells(1, 1, QStringLiteral("A"));
    grid.show();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Right);
    QTest::keyClick(&grid, Qt::Key_Down);
    QGuiApplication::clipboard()->setText(QStringLiteral("ÆØ copied before"));
    QTest::keyClick(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ÆØ copied before"));
}

// The grid has no type-ahead: typing a letter leaves the current cell where it is, and asks no selection.
TEST(StringGrid, TypingALetterMovesNothing)
{
    TStringGrid grid(nullptr, 4, 4);
    grid.setCells(1, 1, QStringLiteral("A"));
    grid.setCells(1, 3, QStringLiteral("Q"));
    QStringList asked;
    grid.OnSelectCell = [&](int column, int row, bool&) { asked.append(cell(column, row)); };
    grid.show();
    grid.setFocus();
    grid.setCurrentCellQuietly(1, 1);
    QTest::keyClicks(&grid, QStringLiteral("qQ"));
    EXPECT_EQ(cell(grid.Col(), grid.Row()), QStringLiteral("(1,1)"));
    EXPECT_EQ(cell(grid.currentColumn(), grid.currentRow()), QStringLiteral("(1,1)")) << "the highlighted cell";
    EXPECT_TRUE(asked.isEmpty());
}

// With the keyboard, the current cell has a dotted rectangle inside its edge, whatever the style.
TEST(StringGrid, TheCurrentCellHasADottedRectangleWithTheKeyboard)
{
    TStringGrid grid(nullptr, 4, 4);
    grid.resize(200, 200);
    grid.show();
    ASSERT_TRUE(testsupport::makeActive(&grid));
    grid.setCurrentCellQuietly(2, 1);
    const QRect current = grid.visualRect(grid.model()->index(1, 2)).adjusted(1, 1, -1, -1);
    const auto viewport = [&] { return grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    grid.clearFocus();
    const QImage without = viewport();
    grid.setFocus();
    ASSERT_TRUE(grid.hasFocus());
    const QImage with = viewport();
    int inverted = 0;
    for (int y = current.top(); y < current.bottom(); ++y)
        inverted += with.pixel(current.left(), y) == (without.pixel(current.left(), y) ^ 0x00FFFFFF) ? 1 : 0;
    EXPECT_NEAR(inverted, current.height() / 2, 1) << "every other pixel of the left edge inverted";
    const QRect other = grid.visualRect(grid.model()->index(0, 0));
    EXPECT_EQ(with.copy(other), without.copy(other));
}

namespace {

// A grid of the first 256 codes in a family at 13 pixels, 28-pixel cells, the current cell at (1,4).
void fillCharacterGrid(TStringGrid& grid, const QString& family)
{
    grid.setDefaultColWidth(28);
    grid.setDefaultRowHeight(28);
    grid.resize(467, 465);
    grid.setColor(Qt::white);
    grid.setFaces(&testsupport::ApplicationFaces());
    QFont font = grid.font();
    font.setPixelSize(13);
    grid.setFont(font);
    grid.setFontName(family);
    for (int code = 0; code < 256; ++code)
        grid.setCells(code % 16, code / 16, QString(QChar(code)));
    grid.setCurrentCellQuietly(1, 4);
}

// The same cells drawn by Qt's own table in the face alone, no other face lending.
QImage drawnByQtsTable(const TStringGrid& grid)
{
    QTableWidget table(16, 16);
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    for (int i = 0; i < 16; ++i) {
        table.setColumnWidth(i, grid.columnWidth(i));
        table.setRowHeight(i, grid.rowHeight(i));
    }
    table.resize(grid.size());
    table.setPalette(grid.palette());
    QFont own = grid.font();
    own.setStyleStrategy(QFont::NoFontMerging);
    table.setFont(own);
    for (int code = 0; code < 256; ++code)
        table.setItem(code / 16, code % 16, new QTableWidgetItem(grid.Cells(code % 16, code / 16)));
    table.setCurrentCell(grid.Row(), grid.Col());
    table.show();
    return table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each cell shows its character in the grid's face as Qt's own table draws it in that face alone, placed
// where Qt places it: faces whose line metrics fall between whole pixels (Liberation Mono, C059), with a
// negative line gap (Z003), TrueType and CFF outlines, and the current cell white on the highlight. The
// soft hyphen shows the face's glyph, as Qt shows it at a line's end. Tab, form feed and carriage return,
// which Qt lays out as blank space, show what the face has for them as the line feed does: here the box
// of a face that lacks them, the same as for U+0001.
TEST(StringGrid, EachCellShowsItsCharacterInTheFaceAsQtsTableDrawsIt)
{
    const QList<int> layoutControls{0x09, 0x0A, 0x0C, 0x0D};
    for (const QString family : {"DejaVu Sans", "Liberation Mono", "URW Gothic", "C059", "Z003"}) {
        SCOPED_TRACE(family.toStdString());
        TStringGrid grid(nullptr, 16, 16);
        fillCharacterGrid(grid, family);
        grid.show();
        const QImage shown = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage expected = drawnByQtsTable(grid);
        const auto cell = [&](const QImage& picture, int code) {
            // Inside the grid lines.
            return picture.copy(
                QRect(grid.visualRect(grid.model()->index(code / 16, code % 16)).topLeft(), QSize(27, 27)));
        };
        double allInk = 0;
        for (int code = 0; code < 256; ++code) {
            if (layoutControls.contains(code))
                continue;
            const QImage reference = cell(expected, code);
            const double ink = testsupport::ink(reference);
            allInk += ink;
            EXPECT_LE(testsupport::difference(cell(shown, code), reference), 0.1 * ink + 1.0)
                << "U+" << QString::number(code, 16).toStdString();
        }
        EXPECT_GT(allInk, 2000.0) << "the face is drawn";
        if (family == QLatin1String("DejaVu Sans")) {
            const QImage box = cell(shown, 0x01);
            ASSERT_GT(testsupport::ink(box), 5.0) << "DejaVu Sans has a box for characters it lacks";
            for (const int code : layoutControls)
                EXPECT_LE(testsupport::difference(cell(shown, code), box), 1.0) << code;
        }
    }
}
