/*
 * Checks the sample window as the user meets it: the default text and font, the glyphs really
 * drawn, showing and hiding, and the style and edit commands. The tests work on the Form1 and
 * Form2 that ProgramTest provides; Form1->Action1 toggles the window, so the same call shows it or
 * hides it according to its state. Text is compared paragraph by paragraph against kDefaultSample,
 * also after cutting, pasting and undoing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QTextBlock>
#include <QTextLayout>

#include "platform/faces/face_listing.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

// The blank lines are paragraphs holding one space, not empty ones, which makes eight paragraphs
// with text in each. The format check reads the first fragment of each paragraph, and an empty
// paragraph has none.
const QStringList kDefaultSample{
    QStringLiteral("Voix ambiguë d'un cœur qui au zéphyr préfère les jattes de kiwis, au litchi des chaudes iles "
                   "tropicales."),
    QStringLiteral(" "),
    QStringLiteral("IMPORTANT!"),
    QStringLiteral(" "),
    QStringLiteral("N'utilisez les Options Gras, Italique, Souligné, couleur de texte et couleur de fond,"),
    QStringLiteral("qu'une fois la Police choisie."),
    QStringLiteral(" "),
    QStringLiteral("Vous pouvez utiliser les autres options à n'importe quel moment."),
};

QStringList paragraphs(const QTextDocument* document)
{
    QStringList texts;
    for (QTextBlock block = document->firstBlock(); block.isValid(); block = block.next())
        texts.append(block.text());
    return texts;
}

} // namespace

TEST_F(ProgramTest, SampleHoldsTheDefaultTextInTheFirstFamilyAtTheStartSize)
{
    TRichEdit* RE = Form2->RE;
    EXPECT_EQ(paragraphs(RE->document()), kDefaultSample);
    // A fragment without properties has no font or colour of its own and so follows the document's
    // defaults; otherwise choosing another family or size would leave it unchanged.
    for (QTextBlock block = RE->document()->firstBlock(); block.isValid(); block = block.next())
        EXPECT_TRUE(block.begin().fragment().charFormat().properties().isEmpty()) << "default format";
    // The font object names the family as the list does, "Default" included; the document shows
    // the installed face that stands for that name.
    const QString first = Form1->ListInstal->Item(0);
    EXPECT_EQ(RE->Font().Name(), first);
    EXPECT_EQ(RE->Font().Size(), 16);
    EXPECT_EQ(RE->document()->defaultFont().family(), InstalledFamily(first));
    // 16 points at 96 dots per inch are 16 × 96 / 72 = 21.3 pixels, held as 21.
    EXPECT_EQ(RE->document()->defaultFont().pixelSize(), 21);
    EXPECT_TRUE(RE->PlainText());
}

// The sample shows the chosen family's own glyphs: a character the family lacks is its own box for missing
// characters, not another face's glyph (C059 has no Hebrew, DejaVu Sans has), and such a character costs no
// search of every installed face for one that has it.
TEST_F(ProgramTest, SampleShowsOnlyTheChosenFamilysGlyphs)
{
    TRichEdit* RE = Form2->RE;
    RE->setFontName(QStringLiteral("C059"));
    RE->setLines({QStringLiteral("A\u05D0 b")});
    Form1->Action1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    const QTextBlock block = RE->document()->firstBlock();
    ASSERT_EQ(block.text(), QStringLiteral("A\u05D0 b"));
    RE->document()->documentLayout()->blockBoundingRect(block); // laid out
    const QList<QGlyphRun> runs = block.layout()->lineAt(0).glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    int glyphs = 0;
    for (const QGlyphRun& run : runs) {
        // Asks the face that was really used to draw the run, not the family requested; a
        // substituted glyph would show up as a run of another family.
        EXPECT_EQ(WithoutFoundry(run.rawFont().familyName()), QStringLiteral("C059"));
        glyphs += int(run.glyphIndexes().size());
    }
    // Four characters, the space and the missing letter included, give four glyphs: the letter
    // C059 lacks is drawn as a box and not dropped.
    EXPECT_EQ(glyphs, 4);
}

TEST_F(ProgramTest, SampleWindowIsAToolWindowShownAndHiddenByItsCommand)
{
    EXPECT_TRUE(Form2->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Form2->windowTitle(),
              QStringLiteral("Vous pouvez sauvegarder cet exemple au format RTF (Donc... Couleurs et Taille)"));
    EXPECT_EQ(Form2->RE->geometry(), QRect(0, 26, 695, 660));

    Form1->Action1->trigger();
    ASSERT_TRUE(Form2->isVisible());
    EXPECT_EQ(Form2->frameGeometry().topLeft(), QPoint(660, 131));
    EXPECT_EQ(Form2->size(), QSize(697, 686));
    Form1->Action1->trigger();
    EXPECT_FALSE(Form2->isVisible());

    // The close button only hides the window; its text stays.
    Form1->Action1->trigger();
    // The added line marks this very text, so finding it after the window is shown again proves
    // that closing neither destroyed nor refilled the sample.
    Form2->RE->AppendLine(QStringLiteral("ajout"));
    Form2->close();
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    Form1->Action1->trigger();
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(paragraphs(Form2->RE->document()).last(), QStringLiteral("ajout"));
}

TEST_F(ProgramTest, StyleCommandsToggleTheSelectionAndShowItsState)
{
    Form1->Action1->trigger();
    TRichEdit* RE = Form2->RE;
    RE->setFocus();
    // This cursor is a separate object: its selection counts for the commands only once
    // setTextCursor hands it to the sample. NextWord from the start selects the first word, which
    // is the fragment read below.
    QTextCursor cursor(RE->document());
    cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    RE->setTextCursor(cursor);

    ASSERT_TRUE(Form2->FormatRichEditBold1->isEnabled());
    Form2->FormatRichEditBold1->trigger();
    EXPECT_EQ(RE->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(Form2->FormatRichEditBold1->isChecked());
    Form2->FormatRichEditBold1->trigger();
    EXPECT_NE(RE->document()->firstBlock().begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(Form2->FormatRichEditBold1->isChecked());

    Form2->FormatRichEditUnderline1->trigger();
    EXPECT_TRUE(RE->document()->firstBlock().begin().fragment().charFormat().fontUnderline());
}

TEST_F(ProgramTest, EditCommandsActOnTheSample)
{
    Form1->Action1->trigger();
    TRichEdit* RE = Form2->RE;
    RE->setFocus();

    Form2->EditSelectAll1->trigger();
    ASSERT_TRUE(Form2->EditCopy1->isEnabled());
    Form2->EditCopy1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), RE->toPlainText());

    Form2->EditCut1->trigger();
    EXPECT_TRUE(RE->document()->isEmpty());
    EXPECT_FALSE(Form2->EditCut1->isEnabled()) << "nothing selected any more";

    ASSERT_TRUE(Form2->EditPaste1->isEnabled());
    Form2->EditPaste1->trigger();
    Form2->EditPaste1->trigger();
    // The second paste begins where the first ended, so the last paragraph of one and the first of
    // the other join: 8 + 8 − 1 = 15.
    EXPECT_EQ(paragraphs(RE->document()).size(), 2 * kDefaultSample.size() - 1);
    // Pasting follows what the clipboard holds.
    const QString copied = QGuiApplication::clipboard()->text();
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(Form2->EditPaste1->isEnabled()) << "nothing to paste";
    QGuiApplication::clipboard()->setText(copied);
    EXPECT_TRUE(Form2->EditPaste1->isEnabled());

    // One undo takes back one paste, the second. The clipboard changes in between are no part of
    // the document's history.
    Form2->EditUndo1->trigger();
    EXPECT_EQ(paragraphs(RE->document()), kDefaultSample);
}
