/*
 * Drives the installed-font list through the program's own widgets and checks what follows in the
 * size globals, the grids, the sample and the dialog boxes. A text set in the size edit passes
 * through its handler into InstalledSize, and the list is refilled with rows measured at that
 * size. Choosing an entry by mouse or key applies its family to SG1 and Form2's sample, whereas
 * setting the index from code leaves both alone. Row height depends on the font the last paint
 * left on the list's canvas, so the order of drawing and resizing matters in these tests.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>

#include "font_renamer.h"
#include "platform/services/convert.h"
#include "support/program.h"
#include "support/size_texts.h"

using testsupport::ProgramTest;

namespace {

int rowHeight(TListBox* list, int index)
{
    // Reads the height stored for the entry in the model, so no layout or scrolling of the view is
    // involved.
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
    // A failed ASSERT leaves this helper only; the calling test runs on. An empty list passes
    // without any check.
    for (int i = 0; i < list->Count(); ++i)
        ASSERT_EQ(rowHeight(list, i), height) << list->Item(i).toStdString();
}

} // namespace

TEST_F(ProgramTest, EntriesOfOneFillShareTheHeightOfTheFaceDrawnLast)
{
    TListBox* list = Form1->ListInstal;
    // Nothing has been drawn by the test yet, so the rows are measured in the application's own
    // family, at the starting size of 16.
    expectAllRowsOfHeight(list, measuredHeight(QGuiApplication::font().family(), 16));

    // Grabbing forces a paint, which leaves the canvas font on the last entry drawn. The refill at
    // 24 then measures every row in that face, not in each entry's own.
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

    // With the old text selected, the first key replaces it: the edit goes from "2" to "24", and
    // each keystroke takes effect at once.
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
    // The height is negative, in pixels: 24 points × 96 / 72 = 32, hence -32.
    EXPECT_EQ(Form1->SG2->Cells(1, 6), QStringLiteral("-32"));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size())) << "the count stays";
}

TEST_F(ProgramTest, SpinnerStepsTheInstalledSize)
{
    Form1->EdFInst->setFocus();
    QTest::keyClick(Form1->EdFInst, Qt::Key_Up);
    EXPECT_EQ(Form1->EdFInst->Text(), QStringLiteral("17"));
    EXPECT_EQ(InstalledSize, 17);
    // The spinner's buttons are told apart by child order: index 1 is the one that steps down,
    // here from 17 back to 16.
    QTest::mouseClick(Form1->UpDown1->findChildren<QToolButton*>().at(1), Qt::LeftButton);
    EXPECT_EQ(InstalledSize, 16);
}

TEST_F(ProgramTest, SizeTextsGiveTheErrorBoxOrTheListAtThatSize)
{
    TListBox* list = Form1->ListInstal;
    const int count = list->Count();
    for (const SizeText& c : kSizeTexts) {
        // Emptied for every case, so that the count of one box below belongs to this text alone.
        boxes.clear();
        Form1->EdFInst->setText(QString::fromLatin1(c.text));
        list->grab(); // drawing at any size must neither crash nor hang
        if (c.error) {
            // Must be an ASSERT, since the next lines index the first box shown.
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

    // visualRect depends on the scroll position, so the list goes to its top before the third
    // row's place is taken for the click.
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
    // The last entry lends its first three letters but need not be the match: if an earlier name
    // shares them, that one is expected. The search cannot run off the end, because the last entry
    // itself matches.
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
    // Setting the index applies nothing by itself, so the click handler is called directly.
    Form1->ListInstalClick();
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Default"));
    // The grid reports the real family that the application font resolves to, while the sample
    // keeps the entry's name "Default".
    EXPECT_EQ(Form1->SG1->font().family(), QFontInfo(QGuiApplication::font()).family()) << "the default face";
}

TEST_F(ProgramTest, SelectionByTheProgramAppliesNothing)
{
    TListBox* list = Form1->ListInstal;
    const QString applied = Form1->SG1->font().family();
    list->setItemIndex(list->Count() - 1);
    EXPECT_EQ(Form1->SG1->font().family(), applied);
}

// The list in French order, letter case ignored: a name beginning with "É" among those beginning with "E", before
// "F", and saved in that order; a name is found there whatever its case, to be applied; the type-ahead's prefix
// ignores letter case, not accents.
TEST_F(ProgramTest, TheListIsInFrenchOrderAndSavedSo)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const fontcopies::FontRenamer renamer(
        fontcopies::readFile(QString(testsupport::testFontsFolder() + "/glyvarin-test-sans.ttf").toStdString()));
    const QStringList families{"Fable Glyvarin", "Émeraude Glyvarin", "Eagle Glyvarin", "Ecume Glyvarin"};
    QStringList files;
    for (const QString& family : families) {
        // The size is read before the append, so the files are named 0.ttf to 3.ttf. They are
        // opened in an order unlike the one expected, so the list has to sort them.
        files.append(folder.filePath(QString::number(files.size()) + QStringLiteral(".ttf")));
        renamer.writeRenamed(files.last().toStdString(), family.toStdU16String());
    }
    Form1->OpenFontFiles(files);
    TListBox* list = Form1->ListInstal;
    const QStringList names = list->Items();
    const auto at = [&](const char* name) { return names.indexOf(QString::fromUtf8(name)); };
    // This check covers the other names too: a missing one gives index -1, which would break the
    // rising chain that follows. Plain code-point order would fail as well, since "É" (U+00C9)
    // comes after "F".
    ASSERT_GE(at("Eagle Glyvarin"), 0);
    EXPECT_LT(at("Eagle Glyvarin"), at("Ecume Glyvarin"));
    EXPECT_LT(at("Ecume Glyvarin"), at("Émeraude Glyvarin"));
    EXPECT_LT(at("Émeraude Glyvarin"), at("Fable Glyvarin"));
    EXPECT_EQ(InstalledFamily(QStringLiteral("éMERAUDE glyvarin")), QStringLiteral("Émeraude Glyvarin"));

    // The answer has to be queued before the command is triggered, because the save dialog takes
    // its path from it.
    boxes.queue(dialogs::Answer::withPaths({folder.filePath(QStringLiteral("liste.txt"))}));
    Form1->N31->trigger();
    QFile saved(folder.filePath(QStringLiteral("liste.txt")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Skipping empty parts drops the piece that a closing line break would leave.
    EXPECT_EQ(QString::fromUtf8(saved.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts), names);

    list->setFocus();
    for (const QChar typed : QStringLiteral("éme")) {
        // The key code is 0, so the letter travels only in the event's text. "é" must pass over
        // "Eagle" and "Ecume", which an accent-blind match would stop at.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(list, &press);
    }
    EXPECT_EQ(list->Item(list->ItemIndex()), QStringLiteral("Émeraude Glyvarin"));
    EXPECT_EQ(Form1->SG1->font().family(), QStringLiteral("Émeraude Glyvarin"));
}
