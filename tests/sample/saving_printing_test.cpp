/*
 * Checks what leaves the program: the sample saved as RTF, the font lists saved as text, and both
 * printed to PDF, with the page set-up behind them. A test queues the path a dialog will return,
 * triggers the command, then judges the result from outside, by the bytes written or by what
 * pdfinfo, pdftotext and pdffonts report. A list command first puts its list into the sample and
 * saves or prints it from there, so the sample's text and font change with it. Printer() keeps its
 * settings from one test to the next, so a test that changes them puts them back.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QRawFont>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QTextLayout>
#include <QMimeData>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include "platform/faces/face_listing.h"
#include "platform/services/page_setup_dialog.h"
#include "platform/services/printer.h"
#include "support/program.h"
#include "support/small_file_system.h"

#include <QTextBlock>

using testsupport::ProgramTest;

namespace {

class SavingPrintingTest : public ProgramTest {
protected:
    QString path(const QString& name) const { return folder.filePath(name); }

    QByteArray bytesOf(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // The dialogs this command showed, by kind.
    QList<dialogs::Request> shown(dialogs::Kind kind) const
    {
        // Looks at everything shown since the last boxes.clear(), in order, so a count covers all
        // the commands run since then and not only the last.
        QList<dialogs::Request> requests;
        for (const dialogs::Request& request : boxes.shown()) {
            if (request.kind == kind)
                requests.append(request);
        }
        return requests;
    }

    void printTo(const QString& name) { boxes.queue(dialogs::Answer::withPaths({path(name)})); }

    QTemporaryDir folder;
};

// Every line is ended, the last one too: {"a", "b"} gives "a\r\nb\r\n", and an empty list gives no
// bytes.
QByteArray linesEndedByCrLf(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

// Returns the program's standard output. A program that is missing, takes over 20 seconds or ends
// with an error gives a text such as "<pdfinfo failed>", which then shows up in the failing
// comparison.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// What pdfinfo says of a field ("Pages", "Title", "Page size").
QString pdfInfo(const QString& pdf, const QString& field)
{
    // The multiline option lets ^ and $ match at each line of the output, so "Pages:   3" gives
    // "3". A field that is not there gives an empty text. The field goes into the pattern as it
    // is, so it must hold no special characters.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).trimmed();
}

// Page 0 stands for the whole document; any other number is passed as both first and last page.
// The final "-" sends the text to standard output, where run() reads it.
QString pdfText(const QString& pdf, int page = 0)
{
    QStringList arguments;
    if (page > 0)
        arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), arguments << pdf << QStringLiteral("-"));
}

// The top-left corner of the first word on the first page, in points.
QPointF firstWordCorner(const QString& pdf)
{
    // With -bbox the words come with their boxes, measured from the top-left corner of the page.
    // When no word is found the result is (-1, -1), a point off the page that no margin check
    // accepts.
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\""));
    const QRegularExpressionMatch first = word.match(html);
    return first.hasMatch() ? QPointF(first.captured(1).toDouble(), first.captured(2).toDouble()) : QPointF(-1, -1);
}

// The heights of the words on the first page, in points.
QList<double> wordHeights(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" "
                                                        "xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\""));
    QList<double> heights;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // Captures 1 and 2 are the top and the bottom. As y grows downwards, bottom minus top is
        // the height.
        heights.append(found.captured(2).toDouble() - found.captured(1).toDouble());
    }
    return heights;
}

// The text of each page, trimmed.
QStringList pageTexts(const QString& pdf)
{
    // Pages are numbered from 1. If pdfinfo fails, toInt() gives 0 and the list stays empty.
    // Trimming also removes the form feed that pdftotext puts after a page.
    QStringList pages;
    for (int page = 1; page <= pdfInfo(pdf, QStringLiteral("Pages")).toInt(); ++page)
        pages.append(pdfText(pdf, page).trimmed());
    return pages;
}

// Three paragraphs, each on a page of its own.
void fillThreePages()
{
    Form2->RE->setLines({QStringLiteral("premier"), QStringLiteral("deuxième"), QStringLiteral("troisième")});
    QTextCursor cursor(Form2->RE->document());
    // The break goes before the second and the third paragraph only. Merging this format changes
    // nothing else in the paragraphs' own formats.
    QTextBlockFormat breakBefore;
    breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    for (int block = 1; block < 3; ++block) {
        cursor.movePosition(QTextCursor::NextBlock);
        cursor.mergeBlockFormat(breakBefore);
    }
}

// Each word printed on the first page, with its box in points.
struct PrintedWord {
    QString text;
    QRectF box;
};
QList<PrintedWord> printedWords(const QString& pdf)
{
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                                           QStringLiteral("1"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" "
                                                        "xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    QList<PrintedWord> words;
    for (auto match = word.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
        words.append({found.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

// The box of the first word printed as `text`; a null box when none is.
QRectF printedBox(const QList<PrintedWord>& words, const QString& text)
{
    // The whole word has to match, letter case included; the check of small capitals relies on
    // that when it looks for "CAPS". The first match wins if a word is printed twice.
    for (const PrintedWord& word : words) {
        if (word.text == text)
            return word.box;
    }
    return QRectF();
}

// Loads one of the RTF fixtures into the sample, shown, in DejaVu Sans.
void loadFixture(const char* name)
{
    // Plain text mode must be off before the load, or the RTF source would come in as text. Events
    // are then processed so that the layout and the scroll bar have settled before a test measures
    // anything.
    Form2->Show();
    Form2->RE->setPlainTextMode(false);
    Form2->RE->setFontName(QStringLiteral("DejaVu Sans"));
    Form2->RE->LoadFromFile(QStringLiteral(GLYVARIN_RTF_FIXTURES "/") + QLatin1String(name));
    QCoreApplication::processEvents();
}

// The longest run of dark pixels along one row of the sample's text from `from` to `to` as the window shows
// it, as a share of that text's width: a line drawn through the text runs its whole width.
double longestDarkRowShare(int from, int to)
{
    // Both positions must lie on one line of text, `from` before `to`, and within the visible
    // part, because the pixels come from a grab of the viewport. Viewport coordinates serve
    // directly as image coordinates, so one image pixel per viewport pixel is assumed.
    TRichEdit* RE = Form2->RE;
    QTextCursor cursor(RE->document());
    cursor.setPosition(from);
    const QRect start = RE->cursorRect(cursor);
    cursor.setPosition(to);
    const QRect end = RE->cursorRect(cursor);
    const QImage shown = RE->viewport()->grab().toImage();
    const int left = start.right() + 1;
    const int right = end.left() - 1;
    int longest = 0;
    for (int y = start.top(); y <= start.bottom(); ++y) {
        int dark = 0;
        for (int x = left; x <= right; ++x) {
            // A light pixel sets the count back to 0, so only unbroken runs grow. A run of 38
            // pixels in a text 40 wide gives 0.95, whereas the gaps within and between letters
            // keep plain text well below that.
            dark = qGray(shown.pixel(x, y)) < 128 ? dark + 1 : 0;
            longest = std::max(longest, dark);
        }
    }
    return right > left ? double(longest) / (right - left + 1) : 0;
}

} // namespace

TEST_F(SavingPrintingTest, DropDownButtonsAreGreyedYetOpenTheirMenuOnAPressAndTakeTheKeyboard)
{
    // The buttons only look greyed: they are enabled, and just their text colour is the grey (128,
    // 128, 128).
    for (TToolButton* button : {Form1->ToolButton1, Form1->ToolButton2}) {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), QColor(128, 128, 128));
    }
    // The menu runs its own loop while it is open: look at it from a timer, then close it by the keyboard.
    QStringList seen;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu, Form1->PopupMenu1);
        EXPECT_GE(menu->geometry().top(), Form1->ToolButton1->mapToGlobal(QPoint(0, Form1->ToolButton1->height())).y())
            << "under the button";
        for (const QAction* item : menu->actions())
            seen.append(item->text());
        // The first Down selects the first item, so three of them reach the third, the list of
        // installed fonts. The name proposed in the save dialog below confirms which item ran.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return); // the third item
    });
    // The item's command runs before mousePress returns, so the answer to its save dialog has to
    // be queued before the press.
    boxes.queue(dialogs::Answer::refused());
    QTest::mousePress(Form1->ToolButton1, Qt::LeftButton);
    EXPECT_EQ(seen, (QStringList{"Sauvegarder l'Exemple au format RTF", "Sauve la liste des polices non installées",
                                 "Sauve la liste des polices installées"}));
    ASSERT_EQ(shown(dialogs::Kind::SaveFile).size(), 1);
    EXPECT_EQ(shown(dialogs::Kind::SaveFile)[0].text, QStringLiteral("ListePolicesSystem.txt"));

    QTimer::singleShot(50, [&] { QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape); });
    QTest::mousePress(Form1->ToolButton2, Qt::LeftButton);
    EXPECT_EQ(shown(dialogs::Kind::PrintSetup).size(), 0) << "Escape closes the menu and runs nothing";
}

TEST_F(SavingPrintingTest, SampleIsSavedAsRtfUnderTheChosenName)
{
    // A new cursor stands at the start of the document, so the bold word opens the first paragraph
    // and is easy to find in the RTF.
    QTextCursor cursor(Form2->RE->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Gras "), bold);
    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("Exemple.rtf"))}));
    Form1->N11->trigger();

    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form2->RE->PlainText());
    ASSERT_EQ(shown(dialogs::Kind::SaveFile).size(), 1);
    EXPECT_EQ(shown(dialogs::Kind::SaveFile)[0].text, QStringLiteral("Exemple.rtf"));
    // FilterIndex counts from 1, so 2 is the entry for RTF.
    EXPECT_EQ(Form1->STFD->FilterIndex, 2);
    const QByteArray rtf = bytesOf(QStringLiteral("Exemple.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << "no byte-order mark";
    EXPECT_TRUE(rtf.contains("\\b Gras")) << rtf.left(400).toStdString();
    // The family is written under the name the sample asks for, not that of an installed face that
    // stands in for it on this machine.
    EXPECT_TRUE(rtf.contains(Form2->RE->Font().Name().toLatin1())) << "the family the sample asks for";
}

TEST_F(SavingPrintingTest, SampleColoursChosenAreSavedInTheRtfAndTheTextColourComesBack)
{
    TRichEdit* sample = Form2->RE;
    sample->Clear();
    QTextCursor cursor(sample->document());
    // Two runs are needed: one without a colour, which follows the sample's text colour, and one
    // with its own green, which must never follow it.
    cursor.insertText(QStringLiteral("Sans couleur propre, "));
    QTextCharFormat green;
    green.setForeground(QColor(0, 128, 0));
    cursor.insertText(QStringLiteral("vert"), green);
    // Runs the real save command with the path queued and hands back the bytes written, so that
    // two states of the sample can be compared.
    const auto save = [&](const QString& name) {
        boxes.queue(dialogs::Answer::withPaths({path(name)}));
        Form1->N11->trigger();
        return bytesOf(name);
    };
    // The colours of the index \cfN names, from the file's colour table.
    const auto colourOf = [](const QByteArray& rtf, const QByteArray& word) {
        // The colour table begins with an empty entry, the lone semicolon after \colortbl, which
        // is index 0, the automatic colour. The capture holds the entries after it.
        const QRegularExpression table(QStringLiteral(R"(\{\\colortbl;((?:\\red\d+\\green\d+\\blue\d+;)*)\})"));
        const QRegularExpressionMatch tableMatch = table.match(QString::fromLatin1(rtf));
        // Finds a \cfN that is followed, with no brace between them, by white space and then the
        // word, so the number belongs to the word's own group.
        const QRegularExpressionMatch used = QRegularExpression(QStringLiteral(R"(\\cf(\d+)[^{}]*\s)") +
                                                                QRegularExpression::escape(QString::fromLatin1(word)))
                                                 .match(QString::fromLatin1(rtf));
        if (!tableMatch.hasMatch() || !used.hasMatch())
            return QColor();
        // With the empty entry 0 left out, \cf2 is entries[1]. An index of 0, an index beyond the
        // table or a word without \cf gives an invalid QColor, which the checks below read as "no
        // colour written".
        const QStringList entries = tableMatch.captured(1).split(u';', Qt::SkipEmptyParts);
        const int index = used.captured(1).toInt();
        if (index < 1 || index > entries.size())
            return QColor();
        const QRegularExpressionMatch rgb =
            QRegularExpression(QStringLiteral(R"(\\red(\d+)\\green(\d+)\\blue(\d+))")).match(entries[index - 1]);
        return QColor(rgb.captured(1).toInt(), rgb.captured(2).toInt(), rgb.captured(3).toInt());
    };

    // With the system's colours, the reader's own: no colour for the plain run, no page background.
    const QByteArray plain = save(QStringLiteral("systeme.rtf"));
    EXPECT_EQ(colourOf(plain, "Sans"), QColor());
    EXPECT_EQ(colourOf(plain, "vert"), QColor(0, 128, 0));
    EXPECT_FALSE(plain.contains("\\background"));

    boxes.queue(dialogs::Answer::withColour(Qt::red));
    Form2->Action3->trigger();
    boxes.queue(dialogs::Answer::withColour(QColor(255, 255, 200)));
    Form2->Action4->trigger();
    const QByteArray coloured = save(QStringLiteral("couleurs.rtf"));
    EXPECT_EQ(colourOf(coloured, "Sans"), QColor(Qt::red)) << coloured.toStdString();
    EXPECT_EQ(colourOf(coloured, "vert"), QColor(0, 128, 0)) << "a run's own colour stays";
    // Word's page background, 0x00BBGGRR.
    EXPECT_TRUE(coloured.contains("\\viewbksp1"));
    // Red is the lowest byte and blue the highest: 255 + 255 × 256 + 200 × 65536 = 13172735.
    // Writing the value in the usual red-first order would turn the pale yellow into pale blue.
    const QByteArray fill = "{\\sp{\\sn fillColor}{\\sv " + QByteArray::number(255 | 255 << 8 | 200 << 16) + "}}";
    EXPECT_TRUE(coloured.contains(fill));

    // Opened again with the system's text colour, the text is red by its own format.
    boxes.queue(dialogs::Answer::withColour(Qt::black));
    // With the sample's text colour back to black, the red found after loading can only come from
    // the saved file.
    Form2->Action3->trigger();
    sample->setPlainTextMode(false);
    sample->LoadFromFile(path(QStringLiteral("couleurs.rtf")));
    const QTextCharFormat first = sample->document()->firstBlock().begin().fragment().charFormat();
    EXPECT_EQ(first.foreground().color(), QColor(Qt::red));
}

TEST_F(SavingPrintingTest, SaveDialogHasTheFiltersAndAddsRtfToANameWithoutExtension)
{
    // The filter string is split as it stands; the space that opens the second entry is part of
    // its name.
    EXPECT_EQ(NameFilters(Form1->STFD->Filter),
              (QStringList{"Fichier texte *.* (*)", " Fichier texte formaté *.RTF (*.rtf)"}));
    const std::unique_ptr<QFileDialog> dialog = CreateSaveFileDialog(*Form1->STFD, nullptr);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("rtf"));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);

    // The entry the dialog shows is the one the handler chose: the second for the sample as RTF.
    for (const int index : {1, 2}) {
        // FilterIndex counts from 1 and the combo box from 0, hence the index - 1 in the checks.
        // The last turn leaves 2 behind, which the check after the loop relies on.
        Form1->STFD->FilterIndex = index;
        const std::unique_ptr<QFileDialog> shownDialog = CreateSaveFileDialog(*Form1->STFD, nullptr);
        const auto* types = shownDialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->currentIndex(), index - 1);
        EXPECT_EQ(shownDialog->selectedNameFilter(), shownDialog->nameFilters().value(index - 1));
    }
    EXPECT_EQ(CreateSaveFileDialog(*Form1->STFD, nullptr)->selectedNameFilter(),
              QStringLiteral("Fichier texte formaté *.RTF (*.rtf)"));

    // Saving a list sets the first filter entry, yet the default suffix does not depend on the
    // entry: "liste" becomes "liste.rtf" with plain lines inside.
    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("liste"))}));
    Form1->N31->trigger();
    EXPECT_EQ(bytesOf(QStringLiteral("liste.rtf")), linesEndedByCrLf(Form1->ListInstal->Items()))
        << "plain text in a file named .rtf, also under the first filter entry";
}

TEST_F(SavingPrintingTest, ListsAreSavedOneEntryPerLineInTheSampleEncoding)
{
    const QStringList installed = Form1->ListInstal->Items();
    // Right after start: no sample encoding, so the system's (UTF-8 here) with no mark.
    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("system.txt"))}));
    Form1->N31->trigger();
    // The expected bytes come from the list box and not from the sample, so an entry lost on the
    // way through the sample would show.
    EXPECT_EQ(bytesOf(QStringLiteral("system.txt")), linesEndedByCrLf(installed));
    EXPECT_EQ(shown(dialogs::Kind::SaveFile)[0].text, QStringLiteral("ListePolicesSystem.txt"));
    EXPECT_EQ(Form1->STFD->FilterIndex, 1);
    EXPECT_FALSE(Form2->RE->PlainText()) << "off again afterwards";
    EXPECT_TRUE(Form2->isVisible());
    // In the sample the entries are only separated by line ends, while in the file the last entry
    // is ended too.
    EXPECT_EQ(Form2->RE->toPlainText(), installed.join(QLatin1Char('\n')));
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(Form2->RE->Font().Size(), 10);

    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("vide.txt"))}));
    Form1->N21->trigger();
    EXPECT_EQ(bytesOf(QStringLiteral("vide.txt")), QByteArray()) << "no font loaded: an empty file";
    EXPECT_TRUE(Form2->RE->toPlainText().isEmpty());

    // After a UTF-16 little-endian text was opened, lists are written in it, after its mark.
    const QString utf16 = path(QStringLiteral("utf16.txt"));
    QFile in(utf16);
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    // A UTF-16 little-endian mark followed by "ok", six bytes with their zeros, hence the explicit
    // length. The file is closed before the command opens it, so that the bytes are really on
    // disk.
    in.write(QByteArray("\xFF\xFEo\0k\0", 6));
    in.close();
    boxes.queue(dialogs::Answer::withPaths({utf16}));
    Form2->Action1->trigger();
    // The list saves that follow take their encoding from the text opened last, so they mean
    // something only if this holds.
    ASSERT_EQ(Form2->RE->SampleEncoding(), TextEncoding::Utf16LE);

    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("wide.txt"))}));
    Form1->N31->trigger();
    // Without the flag that asks for it, this encoder writes no byte-order mark, so the two mark
    // bytes are put in front by hand. The last line is ended here as well.
    QStringEncoder utf16le(QStringConverter::Utf16LE);
    EXPECT_EQ(bytesOf(QStringLiteral("wide.txt")),
              QByteArray("\xFF\xFE", 2) + QByteArray(utf16le.encode(installed.join(u"\r\n") + u"\r\n")));
    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("vide16.txt"))}));
    Form1->N21->trigger();
    EXPECT_EQ(bytesOf(QStringLiteral("vide16.txt")), QByteArray("\xFF\xFE", 2)) << "an empty list: the mark alone";
}

TEST_F(SavingPrintingTest, ACancelledListSaveLeavesTheListInTheSampleAndAFailedOneLeavesPlainTextOn)
{
    // A size of 30 makes the later 10 the command's own doing: the list and its font go into the
    // sample before the dialog is answered, so a cancel does not undo them.
    Form2->RE->setFontSize(30);
    boxes.queue(dialogs::Answer::refused());
    Form1->N31->trigger();
    EXPECT_EQ(Form2->RE->toPlainText(), Form1->ListInstal->Items().join(QLatin1Char('\n')));
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(Form2->RE->Font().Size(), 10);
    EXPECT_FALSE(Form2->RE->PlainText());

    // An existing file is replaced without a question.
    QFile old(path(QStringLiteral("ancien.txt")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than what replaces it, so any of it left at the end would show. No
    // font is loaded, so the new content is empty.
    old.write("ancien contenu, plus long que la liste ne le sera peut-être jamais");
    old.close();
    boxes.clear();
    boxes.queue(dialogs::Answer::withPaths({old.fileName()}));
    Form1->N21->trigger();
    EXPECT_EQ(bytesOf(QStringLiteral("ancien.txt")), QByteArray());
    EXPECT_TRUE(shown(dialogs::Kind::Confirm).isEmpty());

    const QString nowhere = path(QStringLiteral("dossier absent/liste.txt"));
    boxes.clear();
    boxes.queue(dialogs::Answer::withPaths({nowhere}));
    Form1->N31->trigger();
    const QList<dialogs::Request> errors = shown(dialogs::Kind::Error);
    ASSERT_EQ(errors.size(), 1);
    // Only the beginning is compared, because the reason that follows comes from the system.
    EXPECT_TRUE(errors[0].text.startsWith(QStringLiteral("Impossible de créer le fichier \"%1\". ").arg(nowhere)))
        << errors[0].text.toStdString();
    EXPECT_TRUE(Form2->RE->PlainText()) << "the handler stopped before setting it off";
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A PDF file that cannot be made, or cannot be written whole, is said to be so, as a save that cannot create
// its file is; the file it was to replace stays as it was.
TEST_F(SavingPrintingTest, APdfFileThatCannotBeWrittenWholeIsReportedAndTheOldOneKept)
{
    // True only if there is exactly one error box, it names the file, and a reason follows the
    // fixed part. The boxes are cleared first because the check runs several times in one test.
    const auto printingFails = [&](const QString& pdf) {
        boxes.clear();
        boxes.queue(dialogs::Answer::withPaths({pdf}));
        Form1->ImprimerlExempleauformatRTF1->trigger();
        const QList<dialogs::Request> errors = shown(dialogs::Kind::Error);
        const QString prefix = QStringLiteral("Impossible de créer le fichier \"%1\". ").arg(pdf);
        return errors.size() == 1 && errors[0].text.startsWith(prefix) && errors[0].text.size() > prefix.size();
    };
    const QString nowhere = path(QStringLiteral("dossier absent/sortie.pdf"));
    EXPECT_TRUE(printingFails(nowhere));
    EXPECT_FALSE(QFile::exists(nowhere));

    SmallFileSystem small(64);
    // Where such a file system cannot be mounted the rest is skipped rather than failed, after the
    // missing folder has been checked.
    if (!small.mounted())
        GTEST_SKIP() << small.why().toStdString();
    const QByteArray old = "%PDF-1.4 l'ancien fichier";
    QFile file(small.path(QStringLiteral("sortie.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
    file.close();
    // The old PDF has to be written before the space is used up. From here on, a new one can be
    // started but not completed.
    small.fill();
    EXPECT_TRUE(printingFails(small.path(QStringLiteral("sortie.pdf"))));
    EXPECT_TRUE(printingFails(small.path(QStringLiteral("nouveau.pdf"))));
    EXPECT_EQ(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), old);
    // No "nouveau.pdf" and no temporary file may remain: a print that fails takes its partial
    // output away again.
    EXPECT_EQ(small.files(), (QStringList{QStringLiteral("filler"), QStringLiteral("sortie.pdf")}));
}

// An RTF file's page breaks begin pages on paper. On the screen the page is millions of pixels tall: a page
// break there took the text that far down, and in a table nested in another Qt's layout never ended.
// A file's struck, raised, lowered and small-capital text is shown and printed so: a line through struck words
// on the screen, superscripts and \up text above the line on paper, subscripts and \dn text below it, by the
// half-points asked for, small capitals as capitals.
TEST_F(SavingPrintingTest, StruckRaisedLoweredAndSmallCapitalTextShowsAndPrintsSo)
{
    loadFixture("character-effects.rtf");
    const QString text = Form2->RE->document()->firstBlock().text();
    // The first paragraph starts at document position 0, so an index in its text is also a cursor
    // position.
    const int struck = int(text.indexOf(QStringLiteral("struck")));
    const int twice = int(text.indexOf(QStringLiteral("twice")));
    ASSERT_GE(struck, 0) << text.toStdString();
    // 6 and 5 are the lengths of "struck" and "twice". A line through a word crosses nearly its
    // whole width, hence 0.9, while letters alone leave gaps.
    EXPECT_GT(longestDarkRowShare(struck, struck + 6), 0.9);
    EXPECT_GT(longestDarkRowShare(twice, twice + 5), 0.9);
    EXPECT_LT(longestDarkRowShare(0, 4), 0.5) << "no line through plain text";

    printTo(QStringLiteral("effets.pdf"));
    Form1->FilePrintSetup1->trigger();
    const QList<PrintedWord> words = printedWords(path(QStringLiteral("effets.pdf")));
    const QRectF base = printedBox(words, QStringLiteral("base"));
    ASSERT_FALSE(base.isNull()) << pdfText(path(QStringLiteral("effets.pdf"))).toStdString();
    const QRectF superscript = printedBox(words, QStringLiteral("sup"));
    const QRectF subscript = printedBox(words, QStringLiteral("sub"));
    // Boxes are measured from the top of the page, so a smaller value lies higher. The superscript
    // has to end more than 2 points above the base line's bottom.
    EXPECT_LT(superscript.bottom(), base.bottom() - 2);
    EXPECT_GE(subscript.bottom(), base.bottom());
    EXPECT_GT(subscript.top(), superscript.top() + 4) << "a subscript stands lower than a superscript of its size";
    // 12 half-points are 6 points, up and down.
    EXPECT_NEAR(base.bottom() - printedBox(words, QStringLiteral("up")).bottom(), 6, 0.6);
    EXPECT_NEAR(printedBox(words, QStringLiteral("down")).top() - base.top(), 6, 0.6);
    EXPECT_FALSE(printedBox(words, QStringLiteral("CAPS")).isNull()) << "small capitals print as capitals";
}

// A file's hidden text takes no room on the screen and is not printed, copied or saved in a plain-text save;
// an RTF save writes it back hidden.
TEST_F(SavingPrintingTest, HiddenTextIsNeitherShownPrintedCopiedNorSavedAsTextButSavedBackAsRtf)
{
    // In the document each hidden stretch is one object replacement character and not its words,
    // so layout, printing and copying meet only that character.
    loadFixture("hidden-text.rtf");
    TRichEdit* RE = Form2->RE;
    const QString visible = QStringLiteral("shown one, and bold kept, then  plain.");
    const QTextBlock block = RE->document()->firstBlock();
    RE->document()->documentLayout()->blockBoundingRect(block); // laid out
    const QTextLine line = block.layout()->lineAt(0);
    int objects = 0;
    // length() counts the paragraph separator too, hence the - 1. Equal x positions before and
    // after a character mean that it has no width.
    for (int at = 0; at < block.length() - 1; ++at) {
        if (block.text()[at] != QChar::ObjectReplacementCharacter)
            continue;
        ++objects;
        EXPECT_EQ(line.cursorToX(at + 1), line.cursorToX(at)) << "hidden text " << objects << " takes no room";
    }
    // Without this count the loop would also pass when no hidden text had been loaded at all.
    EXPECT_EQ(objects, 4);

    printTo(QStringLiteral("cache.pdf"));
    Form1->FilePrintSetup1->trigger();
    // Both sides are simplified because pdftotext lays out spaces its own way, and `visible` has
    // two spaces where hidden text stood between them.
    EXPECT_EQ(pdfText(path(QStringLiteral("cache.pdf"))).simplified(), visible.simplified());

    RE->setFocus();
    Form2->EditSelectAll1->trigger();
    Form2->EditCopy1->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), visible + u"\n"); // the empty paragraph after it too
    for (const char* hidden : {"secret", "hidden", "gone", "hid"})
        EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->html().contains(QLatin1String(hidden))) << hidden;

    RE->setPlainTextMode(true);
    RE->SaveToFile(path(QStringLiteral("cache.txt")));
    // The empty last paragraph adds no line of its own to the file, though it does add a line end
    // to the copied text above.
    EXPECT_EQ(bytesOf(QStringLiteral("cache.txt")), visible.toUtf8() + "\r\n");

    boxes.queue(dialogs::Answer::withPaths({path(QStringLiteral("cache.rtf"))}));
    Form1->N11->trigger();
    const QByteArray rtf = bytesOf(QStringLiteral("cache.rtf"));
    // \v marks hidden text in RTF. The words come back from the placeholder characters, and the
    // second stretch keeps its bold beside \v.
    EXPECT_TRUE(rtf.contains("\\v secret }")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\b\\v gone}")) << rtf.constData();
}

// A symbol font's characters show and print as the symbols they are, from the sample's family or, where it lacks
// them, another face: C059 has Greek letters, DejaVu Sans the rest.
TEST_F(SavingPrintingTest, SymbolFontCharactersShowAndPrintAsTheirSymbols)
{
    loadFixture("symbol-fonts.rtf");
    TRichEdit* RE = Form2->RE;
    // loadFixture has set DejaVu Sans, so the family is changed afterwards to one that lacks part
    // of the symbols.
    RE->setFontName(QStringLiteral("C059"));
    const QString symbols = QStringLiteral("\u03B1\u03B2\u03B3\u03C0\u2265\u221E\u00A9\u2022\u2713\u26AB\u2701");
    const QTextBlock block = RE->document()->firstBlock();
    RE->document()->documentLayout()->blockBoundingRect(block); // laid out
    int shown = 0;
    QStringList faces;
    for (int line = 0; line < block.layout()->lineCount(); ++line) {
        for (const QGlyphRun& run : block.layout()->lineAt(line).glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            const QString family = WithoutFoundry(run.rawFont().familyName());
            // Glyph 0 is the box a face draws for a character it lacks, so only real symbols are
            // counted.
            for (const quint32 glyph : glyphs)
                shown += glyph != 0 ? 1 : 0;
            if (!faces.contains(family))
                faces.append(family);
        }
    }
    // Every character but Symbol's \'e6, which stands for no character.
    EXPECT_EQ(shown, block.length() - 2) << block.text().toStdString();
    EXPECT_TRUE(faces.contains(QStringLiteral("C059")) && faces.contains(QStringLiteral("DejaVu Sans")))
        << faces.join(u", ").toStdString();

    printTo(QStringLiteral("symboles.pdf"));
    Form1->FilePrintSetup1->trigger();
    const QString printed = pdfText(path(QStringLiteral("symboles.pdf")));
    for (const QChar symbol : symbols)
        EXPECT_TRUE(printed.contains(symbol)) << QString(symbol).toStdString() << " in " << printed.toStdString();
}

TEST_F(SavingPrintingTest, AFilesPageBreaksBeginPagesOnPaperAndLeaveNoGapOnTheScreen)
{
    QFile rtf(path(QStringLiteral("pages.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    // Two page breaks: one between "un" and "deux" in ordinary text, one between "quatre" and
    // "cinq" in a table nested in a cell of another. Three printed pages are expected from them.
    rtf.write("{\\rtf1\\ansi un\\page deux\\par\\trowd\\cellx3000\\pard\\intbl\\itap1 trois\\par"
              "\\pard\\intbl\\itap2 quatre\\page cinq\\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}"
              "{\\nonesttables\\par}\\pard\\intbl\\itap1 six\\cell\\row\\pard fin}");
    rtf.close();
    Form2->Show();
    Form2->RE->setPlainTextMode(false);
    Form2->RE->setFontName(QStringLiteral("DejaVu Sans"));
    Form2->RE->LoadFromFile(rtf.fileName());
    QCoreApplication::processEvents(); // the page its height again, after the bar's coming
    ASSERT_GT(Form2->RE->document()->pageSize().height(), 0);
    // With the page on the screen so tall, a break that was obeyed there would push this height
    // far beyond 1000 pixels.
    EXPECT_LT(Form2->RE->document()->documentLayout()->documentSize().height(), 1000);

    printTo(QStringLiteral("pages.pdf"));
    Form1->FilePrintSetup1->trigger();
    const QStringList pages = pageTexts(path(QStringLiteral("pages.pdf")));
    ASSERT_EQ(pages.size(), 3) << pages.join(u'|').toStdString();
    EXPECT_EQ(pages[0], QStringLiteral("un"));
    EXPECT_TRUE(pages[1].startsWith(QStringLiteral("deux")) && pages[1].contains(QStringLiteral("quatre")));
    EXPECT_TRUE(pages[2].contains(QStringLiteral("cinq")) && pages[2].contains(QStringLiteral("six")));
}

TEST_F(SavingPrintingTest, SamplePrintsAsOneJobWithinThePageSetupMarginsOnAPdfFile)
{
    // The default sample in a face of ordinary line height (the first family of the list may be a math
    // face whose line rises far above its text) fits an A4 page within 25 mm margins.
    Form2->RE->setFontName(QStringLiteral("DejaVu Sans"));
    // Set outright, because the printer is shared and its orientation may come from elsewhere.
    Printer().setPageOrientation(QPageLayout::Portrait);
    printTo(QStringLiteral("un.pdf"));
    Form1->ImprimerlExempleauformatRTF1->trigger();
    const QString pdf = path(QStringLiteral("un.pdf"));
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_FALSE(Form2->RE->PlainText());
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("PrinterSetupDialog"));
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("IMPORTANT!")));

    // A PDF file has no hardware margins: the text keeps the page set-up's, 25 mm (70.9 points) at first,
    // then those chosen.
    for (const qreal millimetres : {25.0, 10.0}) {
        // The first turn leaves the margins alone, so that it tests the 25 mm the program starts
        // with; only the second sets its own.
        if (millimetres != 25.0)
            Printer().setPageMargins(QMarginsF(millimetres, millimetres, millimetres, millimetres),
                                     QPageLayout::Millimeter);
        printTo(QStringLiteral("marges.pdf"));
        Form1->FilePrintSetup1->trigger();
        const QPointF corner = firstWordCorner(path(QStringLiteral("marges.pdf")));
        // An inch is 25.4 mm or 72 points, so 25 mm are 70.9 points and 10 mm are 28.3.
        const qreal points = millimetres * 72 / 25.4;
        EXPECT_NEAR(corner.x(), points, 3) << millimetres << " mm: points from the left edge";
        EXPECT_GE(corner.y(), points - 1) << millimetres << " mm: points from the top edge";
        // The word's box may start a little below the margin, inside the height of its line, but
        // not a line or more below it.
        EXPECT_LT(corner.y(), points + 10) << millimetres << " mm";
    }
    Printer().setPageMargins(QMarginsF(), QPageLayout::Millimeter);

    // Three pages by the sample's own page breaks, each page's text on its own page.
    fillThreePages();
    printTo(QStringLiteral("trois.pdf"));
    Form1->FilePrintSetup1->trigger();
    const QString three = path(QStringLiteral("trois.pdf"));
    EXPECT_EQ(pdfInfo(three, QStringLiteral("Pages")), QStringLiteral("3"));
    EXPECT_EQ(pdfText(three, 2).trimmed(), QStringLiteral("deuxième"));

    // A long text runs on as many pages as it needs, each filled to its bottom edge.
    QStringList lines;
    for (int i = 1; i <= 400; ++i)
        lines.append(QStringLiteral("ligne %1").arg(i));
    Form2->RE->setLines(lines);
    Printer().setPageOrientation(QPageLayout::Landscape);
    printTo(QStringLiteral("long.pdf"));
    Form1->FilePrintSetup1->trigger();
    const QString longPdf = path(QStringLiteral("long.pdf"));
    const int pages = pdfInfo(longPdf, QStringLiteral("Pages")).toInt();
    EXPECT_GE(pages, 3);
    // A4 is 595 by 842 points, so the larger number first means landscape.
    EXPECT_TRUE(pdfInfo(longPdf, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << "landscape A4 as the printer was set";
    EXPECT_TRUE(pdfText(longPdf, pages).contains(QStringLiteral("ligne 400")));
    // "ligne " stands once in each of the 400 lines. A line cut in two or repeated at a page edge
    // would change the count.
    EXPECT_EQ(pdfText(longPdf).count(QStringLiteral("ligne ")), 400) << "every line printed once";
    Printer().setPageOrientation(QPageLayout::Portrait);
    Printer().setPageMargins(QMarginsF(), QPageLayout::Millimeter);
}

TEST_F(SavingPrintingTest, ListsPrintInArialTenAndACancelPrintsNothing)
{
    printTo(QStringLiteral("liste.pdf"));
    Form1->Imprimelalistedespolicesinstalles1->trigger();
    const QStringList printed = pdfText(path(QStringLiteral("liste.pdf"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList expected = Form1->ListInstal->Items();
    // Runs of spaces in a font name do not survive the way through the PDF, so the expected names
    // are reduced in the same manner.
    for (QString& line : expected)
        line = line.simplified();
    QStringList found;
    for (const QString& line : printed) {
        if (!line.trimmed().isEmpty() && line != QStringLiteral("\f"))
            found.append(line.trimmed());
    }
    EXPECT_EQ(found.mid(0, expected.size()), expected);
    EXPECT_TRUE(Form2->RE->PlainText()) << "a list print leaves PlainText as it was";
    // In the sample's Arial 10: Liberation Sans stands for Arial, and a word of it at 10 points is 10.9
    // points high (its ascent and descent).
    EXPECT_TRUE(run(QStringLiteral("pdffonts"), {path(QStringLiteral("liste.pdf"))}).contains(u"LiberationSans"))
        << run(QStringLiteral("pdffonts"), {path(QStringLiteral("liste.pdf"))}).toStdString();
    const QList<double> heights = wordHeights(path(QStringLiteral("liste.pdf")));
    ASSERT_FALSE(heights.isEmpty());
    for (const double height : heights)
        EXPECT_NEAR(height, 10.9, 0.4);

    boxes.queue(dialogs::Answer::refused());
    Form1->Imprimelalistedespolicesnoninstalles1->trigger();
    // The list is put into the sample before the dialog, so a cancel leaves it there, in size 10,
    // as with a cancelled save.
    EXPECT_TRUE(Form2->RE->toPlainText().isEmpty()) << "the (empty) list stays in the sample";
    EXPECT_EQ(Form2->RE->Font().Size(), 10);
}

TEST_F(SavingPrintingTest, PrintSetupButtonPrintsTheSampleAsItIsAndPageSetupKeepsItsValues)
{
    Form2->RE->setPlainTextMode(true);
    Form2->RE->setFontName(QStringLiteral("DejaVu Sans"));
    printTo(QStringLiteral("bouton.pdf"));
    // The button is found by its object name and really clicked, which also tests that the tool
    // bar carries the command.
    QTest::mouseClick(Form1->ActionToolBar2->findChild<QToolButton*>(QStringLiteral("FilePrintSetup1Item")),
                      Qt::LeftButton);
    EXPECT_EQ(pdfInfo(path(QStringLiteral("bouton.pdf")), QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_FALSE(Form2->isVisible()) << "the window is not shown";
    EXPECT_TRUE(Form2->RE->PlainText());

    const TPageSetupDialog& setup = Form1->FilePageSetup1->Dialog;
    // Sizes are in hundredths of a millimetre: 21000 by 29700 is A4, and 2500 is the 25 mm margin.
    EXPECT_EQ(setup.PageWidth, 21000);
    EXPECT_EQ(setup.PageHeight, 29700);
    for (int margin : {setup.MarginLeft, setup.MarginTop, setup.MarginRight, setup.MarginBottom})
        EXPECT_EQ(margin, 2500);
    EXPECT_EQ(setup.MinMarginLeft + setup.MinMarginTop + setup.MinMarginRight + setup.MinMarginBottom, 0);
    boxes.queue(dialogs::Answer::refused());
    Form1->FilePageSetup1->trigger();
    EXPECT_EQ(shown(dialogs::Kind::PageSetup).size(), 1);
    // The one print dialog is that of the button click above; the page set-up adds none.
    EXPECT_EQ(shown(dialogs::Kind::PrintSetup).size(), 1) << "page setup prints nothing";
}

// The pages and copies chosen in Qt's real print dialog reach the PDF: pages 2 to 3 of three, two copies,
// collated or not.
TEST_F(SavingPrintingTest, PagesAndCopiesChosenInThePrintDialogArePrinted)
{
    fillThreePages();
    // Two copies of pages 2 and 3: collated, the whole set comes twice; otherwise each page comes
    // twice before the next.
    const struct {
        bool collate;
        QStringList pages;
    } cases[] = {
        {true, {"deuxième", "troisième", "deuxième", "troisième"}},
        {false, {"deuxième", "deuxième", "troisième", "troisième"}},
    };
    for (const auto& printed : cases) {
        const bool collate = printed.collate; // a variable of its own: clang 14 takes no binding into a lambda
        SCOPED_TRACE(collate ? "collated" : "not collated");
        const QString pdf = path(collate ? QStringLiteral("assemblées.pdf") : QStringLiteral("non-assemblées.pdf"));
        // The first function works on the open dialog, the second runs the command that opens it.
        // The children are looked up by the object names Qt gives them, so a Qt that renames one
        // would make findChild return null.
        boxes.withRealDialog<QPrintDialog>(
            [&](QPrintDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("filename"))->setText(pdf);
                dialog->findChild<QRadioButton*>(QStringLiteral("printRange"))->setChecked(true);
                dialog->findChild<QSpinBox*>(QStringLiteral("from"))->setValue(2);
                dialog->findChild<QSpinBox*>(QStringLiteral("to"))->setValue(3);
                dialog->findChild<QSpinBox*>(QStringLiteral("copies"))->setValue(2);
                dialog->findChild<QCheckBox*>(QStringLiteral("collate"))->setChecked(collate);
                dialog->accept();
            },
            [] { Form1->FilePrintSetup1->trigger(); });
        EXPECT_EQ(pageTexts(pdf), printed.pages);
    }
    // The range and the copies stay on the shared printer and would otherwise carry over into the
    // next test's prints.
    Printer().setPrintRange(QPrinter::AllPages);
    Printer().setCopyCount(1);
}

// What the real page-setup dialog of a PDF file chose stays chosen: its values, the paper and orientation the PDF is
// printed on, and the margins the dialog opens on again after a print.
TEST_F(SavingPrintingTest, PageSetupChoicesReachThePdfAndStayAfterAPrint)
{
    const QStringList margins{"topMargin", "leftMargin", "rightMargin", "bottomMargin"};
    boxes.withRealDialog<PdfPageSetupDialog>(
        [&](PdfPageSetupDialog* dialog) {
            auto* sizes = dialog->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
            sizes->setCurrentIndex(sizes->findData(QVariant::fromValue(QPageSize(QPageSize::Letter))));
            // If the paper cannot be found by its stored value, it is looked up by the start of
            // its name instead.
            if (sizes->currentIndex() < 0)
                sizes->setCurrentIndex(sizes->findText(QStringLiteral("Letter"), Qt::MatchStartsWith));
            dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->click();
            for (const QString& name : margins)
                dialog->findChild<QDoubleSpinBox*>(name)->setValue(15);
            dialog->accept();
        },
        [] { Form1->FilePageSetup1->trigger(); });
    const TPageSetupDialog& setup = Form1->FilePageSetup1->Dialog;
    // Letter is 8.5 by 11 inches, 215.9 by 279.4 mm. In landscape the long side is the width,
    // hence 27940 by 21590 in hundredths of a millimetre.
    EXPECT_EQ(setup.PageWidth, 27940);
    EXPECT_EQ(setup.PageHeight, 21590);
    for (const int margin : {setup.MarginLeft, setup.MarginTop, setup.MarginRight, setup.MarginBottom})
        EXPECT_EQ(margin, 1500);

    printTo(QStringLiteral("lettre.pdf"));
    Form1->FilePrintSetup1->trigger();
    // In points, 11 × 72 = 792 wide and 8.5 × 72 = 612 high.
    EXPECT_TRUE(pdfInfo(path(QStringLiteral("lettre.pdf")), QStringLiteral("Page size")).startsWith(u"792 x 612"))
        << pdfInfo(path(QStringLiteral("lettre.pdf")), QStringLiteral("Page size")).toStdString();

    QList<double> shownAgain;
    bool landscape = false;
    // Opened again after the print, to see that printing did not reset the choices. The values are
    // only read, and reject() leaves the settings alone.
    boxes.withRealDialog<PdfPageSetupDialog>(
        [&](PdfPageSetupDialog* dialog) {
            for (const QString& name : margins)
                shownAgain.append(dialog->findChild<QDoubleSpinBox*>(name)->value());
            landscape = dialog->findChild<QRadioButton*>(QStringLiteral("landscape"))->isChecked();
            dialog->reject();
        },
        [] { Form1->FilePageSetup1->trigger(); });
    EXPECT_EQ(shownAgain, (QList<double>{15, 15, 15, 15}));
    EXPECT_TRUE(landscape);
    // Puts paper, orientation and margins of the shared printer back, since other tests expect A4.
    Printer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
}
