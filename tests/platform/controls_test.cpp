/*
 * Simulates key presses and clipboard pastes on the edit and spinner controls, and checks the text
 * they leave. Where OnChange is watched, its handler is attached after the starting text is set,
 * so what it records comes from the simulated input.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "platform/edit.h"
#include "platform/up_down.h"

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
    // From 16, Up, Up, Down goes 17, 18, 17 and counts three changes; from 71 the second and third
    // Up find 72 already reached and count none.
    const SpinnerCase cases[] = {
        {"16", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Down}, "17", 3},
        {"71", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, "72", 1},   // stops at 72
        {"6", {Qt::Key_Down, Qt::Key_Down}, "5", 1},             // stops at 5
        {"100", {Qt::Key_Up}, "17", 1},  // a number beyond the range: the spinner's own position
        {"", {Qt::Key_Down}, "15", 1},
    };
    for (const SpinnerCase& c : cases) {
        QWidget parent;
        TEdit edit(&parent);
        TUpDown spinner(&parent);
        spinner.setRange(5, 72);
        // The last two cases step from this 16: "100" lies beyond 72, so Up gives 17, and an empty
        // edit gives 15 on Down.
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

    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("2a4"));
    QGuiApplication::clipboard()->setText(QStringLiteral("1x"));
    edit.paste();
    QGuiApplication::clipboard()->setText(QStringLiteral("8"));
    edit.paste();
    edit.undo();

    // The typed a and the paste of "1x" are refused whole and fire nothing; the 2 replaces the
    // selected 16.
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
