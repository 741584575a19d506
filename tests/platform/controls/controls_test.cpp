/*
 * Drives the edit, up-down and form controls with synthetic keys, clipboard pastes and window
 * bounds, then checks the resulting text, the change notifications and the window positions. The
 * tests build their own controls, so they share nothing but the application's clipboard. Where
 * notifications are recorded, the handler is attached after the starting text is set, so the
 * record holds only the edits under test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "platform/controls/edit.h"
#include "platform/controls/form.h"
#include "platform/controls/up_down.h"

namespace {

struct SpinnerCase {
    const char* start;
    std::vector<Qt::Key> keys;
    const char* expected;
    int changes;
};

} // namespace

TEST(UpDown, StepsWithinItsRangeFromTheNumberInTheEdit)
{
    // The first row goes 16, 17, 18, 17 and so raises three changes. A key pressed at a limit
    // raises none, which is why three Up keys from 71 count once. From 100 or an empty text the
    // step starts at position 16, giving 17 or 15.
    const SpinnerCase cases[] = {
        {"16", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}, "17", 3},
        {"71", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "72", 1}, // stops at 72
        {"6", {Qt::Key_Down, Qt::Key_Down}, "5", 1},           // stops at 5
        {"100", {Qt::Key_Up}, "17", 1},                        // a number beyond the range: the spinner's own position
        {"", {Qt::Key_Down}, "15", 1},
    };
    for (const SpinnerCase& c : cases) {
        QWidget parent;
        TEdit edit(&parent);
        TUpDown spinner(&parent);
        spinner.setRange(5, 72);
        spinner.setPosition(16);
        edit.setText(QString::fromLatin1(c.start));
        spinner.setAssociate(&edit);
        int changes = 0;
        edit.OnChange = [&] { ++changes; };
        for (Qt::Key key : c.keys)
            QTest::keyClick(&edit, key);
        EXPECT_EQ(edit.Text(), QString::fromLatin1(c.expected)) << c.start;
        EXPECT_EQ(changes, c.changes) << c.start;
    }
}

TEST(Edit, NumbersOnlyRefusesOtherCharactersButRaisesChangeForEachEdit)
{
    TEdit edit(nullptr);
    edit.setNumbersOnly(true);
    edit.setText(QStringLiteral("16"));
    QStringList seen;
    edit.OnChange = [&] { seen.append(edit.Text()); };

    // The selected 16 gives way to 2, "a" is refused without an event, and 4 makes 24. The paste
    // of "1x" is refused whole, not trimmed to 1; pasting 8 makes 248, and undo takes back just
    // that.
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("2a4"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1x"));
    edit.paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("8"));
    edit.paste();
    edit.undo();

    EXPECT_EQ(seen, (QStringList{"2", "24", "248", "24"}));
}

TEST(Edit, TypedLengthLimitLeavesTextsSetByTheProgramWhole)
{
    TEdit edit(nullptr);
    edit.setNumbersOnly(true);
    edit.setMaxTypedLength(4);
    QTest::keyClicks(&edit, QStringLiteral("123456"));
    EXPECT_EQ(edit.Text(), QStringLiteral("1234"));
    edit.setText(QStringLiteral("123456"));
    EXPECT_EQ(edit.Text(), QStringLiteral("123456"));
}

TEST(Form, AWindowRunningOffItsScreenMovesJustEnoughToFit)
{
    const QRect screen(0, 0, 1280, 1024);
    // Only the axis that overhangs moves, and only by the overhang: 1280 - 697 = 583, 1280 - 701 =
    // 579 and 1024 - 600 = 424.
    const struct {
        const char* what;
        QRect frame;
        QPoint expected;
    } cases[] = {
        {"fits: stays where it is", {500, 131, 697, 686}, {500, 131}},
        {"the sample window's designed place on 1280 x 1024", {660, 131, 697, 686}, {583, 131}},
        {"the same with a frame", {660, 131, 701, 711}, {579, 131}},
        {"beyond the bottom", {100, 500, 400, 600}, {100, 424}},
        {"left of and above the area", {-50, -20, 300, 200}, {0, 0}},
        {"larger than the area: its top left on it", {0, 0, 1400, 1100}, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm::placeWithin(c.frame, screen), c.expected) << c.what;
    // A panel along the top of the screen: the available area begins below it.
    EXPECT_EQ(TForm::placeWithin({660, 0, 697, 686}, QRect(0, 32, 1280, 992)), QPoint(583, 32));

    // Shown on the test screen (1920 x 1080), a window that fits keeps its place; one that does not moves.
    TForm fits;
    fits.setBounds(660, 131, 697, 686);
    fits.show();
    EXPECT_EQ(fits.frameGeometry().topLeft(), QPoint(660, 131));
    TForm runsOff;
    runsOff.setBounds(1500, 600, 697, 686);
    runsOff.show();
    // Both axes overhang here. The expected place uses the real frame size, which window
    // decorations can make larger than the bounds set.
    const QRect frame = runsOff.frameGeometry();
    EXPECT_EQ(frame.topLeft(), QPoint(1920 - frame.width(), 1080 - frame.height()));
}
