#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "platform/controls/string_grid.h"
#include "support/googletest_printers.h"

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

// With the keyboard, the current cell has a dotted rectangle inside its edge, whatever the style.
TEST(StringGrid, TheCurrentCellHasADottedRectangleWithTheKeyboard)
{
    TStringGrid grid(nullptr, 4, 4);
    grid.resize(200, 200);
    grid.show();
    QApplication::setActiveWindow(&grid);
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
