/*
 * Clicks through the collector of Form1: a chosen code is inserted into the MemSel box by BtSel,
 * the box's selection goes to the clipboard by BEdSel, and BTEffac empties the box. Choosing a
 * code adds nothing until BtSel is clicked. The steps of the insertion test build on each other,
 * as the box's text, cursor and selection carry over.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "platform/services/application.h"
#include "platform/services/program_title.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

void choose(int code)
{
    // The grid holds 16 codes a row, so 'A' (65) is column 1, row 4, and 0xE9 (233) is column 9,
    // row 14.
    bool canSelect = true;
    Form1->SG1SelectCell(code % 16, code / 16, canSelect);
}

} // namespace

TEST_F(ProgramTest, CollectorInsertsTheChosenCharacterAfterTheSelection)
{
    TEdit* box = Form1->MemSel;
    QTest::mouseClick(Form1->BtSel, Qt::LeftButton);
    EXPECT_EQ(box->Text(), QString()) << "code 0 is never added";

    choose('A');
    QTest::mouseClick(Form1->BtSel, Qt::LeftButton);
    choose('B');
    QTest::mouseClick(Form1->BtSel, Qt::LeftButton);
    EXPECT_EQ(box->Text(), QStringLiteral("AB"));

    box->setText(QStringLiteral("abc"));
    box->setFocus();
    box->selectAll();
    Form1->SG1->setFocus(); // the box keeps its selection while the grid has the focus
    choose(0xE9);
    QTest::mouseClick(Form1->BtSel, Qt::LeftButton);
    EXPECT_EQ(box->Text(), QStringLiteral("abcé"));
    // The selected "abc" is kept, not replaced; the cursor ends behind the new character, ready
    // for the next one.
    EXPECT_EQ(box->cursorPosition(), 4);
    EXPECT_FALSE(box->hasSelectedText());

    // With nothing selected, the character goes in at the cursor, here before the whole text.
    box->setCursorPosition(0);
    choose('Z');
    QTest::mouseClick(Form1->BtSel, Qt::LeftButton);
    EXPECT_EQ(box->Text(), QStringLiteral("Zabcé"));
}

TEST_F(ProgramTest, CopyPutsTheSelectionOnTheClipboardOrAsksForText)
{
    TEdit* box = Form1->MemSel;
    // A known text on the clipboard shows that a click without a selection leaves it alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("avant"));
    QTest::mouseClick(Form1->BEdSel, Qt::LeftButton);
    EXPECT_EQ(boxes.shownTexts(),
              QStringList{QStringLiteral("Sélectionner dans la case text, le ou les caractères à mémoriser")});
    EXPECT_EQ(boxes.shown().at(0).title, ProgramTitle());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));

    box->setText(QStringLiteral("AB"));
    box->setSelection(1, 1);
    QTest::mouseClick(Form1->BEdSel, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("B"));
    // Still the one box from the first click, so a successful copy shows none.
    EXPECT_EQ(boxes.shown().size(), 1);
}

TEST_F(ProgramTest, ClearEmptiesTheWholeBoxAndButtonsNeverTakeTheFocus)
{
    TEdit* box = Form1->MemSel;
    box->setText(QStringLiteral("ABC"));
    box->setFocus();
    // Just "A" is selected, to prove that clearing ignores the selection.
    box->setSelection(0, 1);
    QTest::mouseClick(Form1->BTEffac, Qt::LeftButton);
    EXPECT_EQ(box->Text(), QString());
    for (QWidget* button : {static_cast<QWidget*>(Form1->BtSel), static_cast<QWidget*>(Form1->BEdSel),
                            static_cast<QWidget*>(Form1->BTEffac)})
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
}

TEST_F(ProgramTest, CollectorTakesAPasteOfAnyLength)
{
    // 40000 characters is above 32767, the default maximum length of a Qt line edit, which would
    // cut the paste.
    const QString longText(40000, QLatin1Char('x'));
    QGuiApplication::clipboard()->setText(longText);
    Form1->MemSel->setFocus();
    QTest::keyClick(Form1->MemSel, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Form1->MemSel->Text().size(), longText.size());
}
