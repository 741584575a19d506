#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include "platform/services/convert.h"
#include "support/program.h"
#include "support/size_texts.h"

using testsupport::ProgramTest;

namespace {

int rowHeight(TListBox* list, int index)
{
    return list->model()->index(index, 0).data(Qt::SizeHintRole).toSize().height();
}

// Height of "ÂÇ" in a face at a point size, as the measure step finds it.
int measuredHeight(const QString& face, int points)
{
    TFont font(face, HeightFromSize(points));
    return QFontMetrics(font.toQFont(&testsupport::ApplicationFaces()))
        .size(Qt::TextSingleLine, QStringLiteral("ÂÇ"))
        .height();
}

void expectAllRowsOfHeight(TListBox* list, int height)
{
    for (int i = 0; i < list->Count(); ++i)
        ASSERT_EQ(rowHeight(list, i), height) << list->Item(i).toStdString();
}

} // namespace

TEST_F(ProgramTest, EntriesOfOneFillShareTheHeightOfTheFaceDrawnLast)
{
    TListBox* list = Form1->ListInstal;
    expectAllRowsOfHeight(list, measuredHeight(QGuiApplication::font().family(), 16));

    list->grab();
    const QString lastDrawn = list->Canvas()->Font().Name();
    EXPECT_TRUE(list->Items().contains(lastDrawn));

    Form1->EdFInst->setText(QStringLiteral("24"));
    expectAllRowsOfHeight(list, measuredHeight(lastDrawn, 24));
}

TEST_F(ProgramTest, TypingASizeRefillsTheListAtEachNumberAndKeepsThePosition)
{
    TListBox* list = Form1->ListInstal;
    const QString applied = Form2->RE->Font().Name();
    list->setItemIndex(2);

    Form1->EdFInst->selectAll();
    QTest::keyClicks(Form1->EdFInst, QStringLiteral("2"));
    EXPECT_EQ(InstalledSize, 2);
    QTest::keyClicks(Form1->EdFInst, QStringLiteral("4"));

    EXPECT_EQ(InstalledSize, 24);
    EXPECT_EQ(list->Count(), ScreenFonts().size());
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(Form2->RE->Font().Name(), applied) << "a size change applies no family";
    EXPECT_EQ(Form2->RE->Font().Size(), 24);
    EXPECT_EQ(Form1->SG2->Cells(1, 5), QStringLiteral("24"));
    EXPECT_EQ(Form1->SG2->Cells(1, 6), QStringLiteral("-32"));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size())) << "the count stays";
}

TEST_F(ProgramTest, SpinnerStepsTheInstalledSize)
{
    Form1->EdFInst->setFocus();
    QTest::keyClick(Form1->EdFInst, Qt::Key_Up);
    EXPECT_EQ(Form1->EdFInst->Text(), QStringLiteral("17"));
    EXPECT_EQ(InstalledSize, 17);
    QTest::mouseClick(Form1->UpDown1->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    EXPECT_EQ(InstalledSize, 16);
}

TEST_F(ProgramTest, SizeTextsGiveTheErrorBoxOrTheListAtThatSize)
{
    TListBox* list = Form1->ListInstal;
    const int count = list->Count();
    for (const SizeText& c : kSizeTexts) {
        boxes.clear();
        Form1->EdFInst->setText(QString::fromLatin1(c.text));
        list->grab(); // drawing at any size must neither crash nor hang
        if (c.error) {
            ASSERT_EQ(boxes.shown().size(), 1) << c.text;
            EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Error);
            EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty()) << c.text;
        }
        EXPECT_EQ(InstalledSize, c.size) << c.text;
        EXPECT_EQ(list->Count(), count) << c.text;
        EXPECT_EQ(Form1->EdFInst->Text(), QString::fromLatin1(c.text)) << "the edit keeps what the user left";
        EXPECT_EQ(Form1->SG2->Cells(1, 5), QString::fromLatin1(c.row5)) << c.text;
        EXPECT_EQ(Form1->SG2->Cells(1, 6), QString::fromLatin1(c.row6)) << c.text;
    }
}

TEST_F(ProgramTest, ChoosingAnEntryAppliesItsFamilyToGridAndSampleAtTheInstalledSize)
{
    TListBox* list = Form1->ListInstal;
    Form1->EdFInst->setText(QStringLiteral("30"));
    ASSERT_GE(list->Count(), 3);

    list->scrollToTop();
    const QRect third = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(list->ItemIndex(), 2);
    EXPECT_EQ(Form1->SG1->font().family(), InstalledFamily(list->Item(2)));
    EXPECT_EQ(Form2->RE->Font().Name(), list->Item(2));
    EXPECT_EQ(Form2->RE->Font().Size(), 30);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(Form2->RE->Font().Name(), list->Item(3));

    // Type-ahead: the first entry from the top beginning with the typed letters.
    const QString target = list->Item(list->Count() - 1);
    QTest::keyClicks(list, target.left(3));
    const QStringList names = list->Items();
    const int expected = static_cast<int>(
        std::find_if(names.begin(), names.end(),
                     [&](const QString& name) { return name.startsWith(target.left(3), Qt::CaseInsensitive); }) -
        names.begin());
    EXPECT_EQ(list->ItemIndex(), expected);
    EXPECT_EQ(Form1->SG1->font().family(), InstalledFamily(list->Item(expected)));

    // "Default" is an entry of its own, applied like any other.
    const int defaultEntry = list->Items().indexOf(QStringLiteral("Default"));
    ASSERT_GE(defaultEntry, 0);
    list->setItemIndex(defaultEntry);
    Form1->ListInstalClick();
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Default"));
    EXPECT_EQ(Form1->SG1->font().family(), QFontInfo(QGuiApplication::font()).family()) << "the default face";
}

TEST_F(ProgramTest, SelectionByTheProgramAppliesNothing)
{
    TListBox* list = Form1->ListInstal;
    const QString applied = Form1->SG1->font().family();
    list->setItemIndex(list->Count() - 1);
    EXPECT_EQ(Form1->SG1->font().family(), applied);
}
