#include <gtest/gtest.h>

#include <functional>

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>
#include <QTextFragment>
#include <QScrollBar>
#include <QScreen>

#include "platform/errors/errors.h"
#include "platform/controls/rich_edit.h"
#include "platform/document/text_structure.h"

TEST(RichEdit, DefaultColourComesBackWithTheFontsNextChange)
{
    TRichEdit edit(nullptr);
    edit.setFontName(QStringLiteral("DejaVu Sans"));
    // The font's colour also becomes the default colour, as the next check shows.
    edit.setFontColor(Qt::red);
    EXPECT_EQ(edit.DefaultColor(), QColor(Qt::red));

    // This replaces the default colour alone: the font keeps red, and the two differ until the
    // font really changes.
    edit.setDefaultColor(Qt::black);
    EXPECT_EQ(edit.DefaultColor(), QColor(Qt::black));
    EXPECT_EQ(edit.Font().Color(), QColor(Qt::red));

    edit.setFontSize(edit.Font().Size());
    EXPECT_EQ(edit.DefaultColor(), QColor(Qt::black)) << "the same size again changes nothing";

    // A real change applies the whole font anew, its red included, over the black default.
    edit.setFontName(QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(edit.DefaultColor(), QColor(Qt::red));
    EXPECT_EQ(edit.document()->defaultFont().family(), QStringLiteral("DejaVu Serif"));
}

TEST(RichEdit, SizesAreSetAsPixelHeightsAt96Dpi)
{
    TRichEdit edit(nullptr);
    // The size is in points: 16 * 96 / 72 = 21.33, rounded to 21 pixels. Height gives the same
    // number negated.
    edit.setFontSize(16);
    EXPECT_EQ(edit.Font().Height(), -21);
    EXPECT_EQ(edit.document()->defaultFont().pixelSize(), 21);
}

TEST(RichEdit, ClearKeepsTheDefaultsAndTypingFollowsThem)
{
    TRichEdit edit(nullptr);
    edit.AppendLine(QStringLiteral("x"));
    edit.selectAll();
    edit.setSelectionStyle(TRichEdit::TextStyle::Bold, true);
    // The caret now stands after bold text, where typing would normally go on in bold.
    edit.moveCursor(QTextCursor::End);
    edit.setPlainTextMode(false);
    edit.setColor(Qt::yellow);

    edit.Clear();
    QTest::keyClicks(&edit, QStringLiteral("ab"));

    EXPECT_EQ(edit.toPlainText(), QStringLiteral("ab"));
    // The test is for a missing property, not for a normal weight: the typed text must have no
    // weight of its own, so that it follows the document's default font.
    EXPECT_FALSE(edit.document()->firstBlock().begin().fragment().charFormat().hasProperty(QTextFormat::FontWeight));
    EXPECT_FALSE(edit.PlainText());
    EXPECT_EQ(edit.Color(), QColor(Qt::yellow));
}

TEST(RichEdit, AppendedLinesAreParagraphsInTheDefaultFormat)
{
    TRichEdit edit(nullptr);
    edit.setTextColor(Qt::blue);
    edit.setFontWeight(QFont::Bold);
    // A lone space and a line that looks like markup must both arrive as literal text.
    for (const char* line : {"un", " ", "<b>trois</b>"})
        edit.AppendLine(QString::fromLatin1(line));

    EXPECT_EQ(edit.document()->blockCount(), 3);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("un\n \n<b>trois</b>"));
    // Blue and bold must come from the control's defaults; a format stored in a paragraph would
    // show up here as a property.
    for (QTextBlock block = edit.document()->firstBlock(); block.isValid(); block = block.next())
        EXPECT_TRUE(block.begin().fragment().charFormat().properties().isEmpty()) << block.text().toStdString();
}

TEST(RichEdit, StyleCountsAsSetOnlyWhenTheWholeSelectionHasIt)
{
    TRichEdit edit(nullptr);
    edit.AppendLine(QStringLiteral("abcdef"));
    QTextCursor cursor(edit.document());
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.setSelectionStyle(TRichEdit::TextStyle::Italic, true);
    EXPECT_TRUE(edit.selectionHasStyle(TRichEdit::TextStyle::Italic));

    cursor.setPosition(0);
    // Now "abc" is italic and "def" is not, so the mixed selection counts as not italic.
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    EXPECT_FALSE(edit.selectionHasStyle(TRichEdit::TextStyle::Italic));
    EXPECT_FALSE(edit.selectionHasStyle(TRichEdit::TextStyle::Underline));
}

// A French text with no-break spaces inside its quotes and a line separator, loaded from a file, then
// Ctrl+A and Ctrl+C, and Ctrl+X: the clipboard holds the text as it stands, in plain text and in HTML.
TEST(RichEdit, CopyAndCutKeepNoBreakSpacesAndLineSeparators)
{
    const QString first = QStringLiteral("Il dit\u00A0: «\u00A0Voilà\u00A0» et\u2028s'en va.");
    const QString second = QStringLiteral("Fin\u00A0!");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("texte.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file separates its paragraphs with CR LF, while the clipboard is expected to give a
    // single line feed.
    file.write((first + QStringLiteral("\r\n") + second).toUtf8());
    file.close();

    TRichEdit edit(nullptr);
    edit.show();
    edit.LoadFromFile(path, TextEncoding::None, TextEncoding::Utf8);
    edit.setFocus();
    const QString expected = first + u'\n' + second;
    // Cutting empties the control, so the copy has to come first.
    for (const Qt::Key key : {Qt::Key_C, Qt::Key_X}) {
        SCOPED_TRACE(key == Qt::Key_C ? "copy" : "cut");
        // Cleared on each pass, so the cut cannot succeed on what the copy left behind.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&edit, key, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->text(), expected);
        ASSERT_TRUE(copied->hasHtml());
        // toRawText keeps U+00A0 and U+2028, which toPlainText would turn into ordinary spaces and
        // line feeds. It also leaves paragraph separators in place, so these are replaced by hand.
        QString fromHtml = QTextDocumentFragment::fromHtml(copied->html()).toRawText();
        fromHtml.replace(QChar::ParagraphSeparator, u'\n');
        EXPECT_EQ(fromHtml, expected);
    }
    EXPECT_TRUE(edit.toPlainText().isEmpty()) << "cut";
}

// A long text file's lines, which the control holds joined in paragraphs of many lines, are copied as lines.
TEST(RichEdit, ACopyOfALongTextGivesItsLinesAsLines)
{
    QByteArray lines;
    for (int line = 0; lines.size() < 1200 * 1024; ++line)
        lines += "ligne " + QByteArray::number(line) + " d'un long fichier\n";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("long.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();

    TRichEdit edit(nullptr);
    edit.show();
    edit.LoadFromFile(path);
    ASSERT_LT(edit.document()->blockCount(), lines.count('\n') / 100) << "lines joined";
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(copied.contains(QChar::LineSeparator));
    EXPECT_EQ(copied, QString::fromLatin1(lines)) << "each line, ended as the file ends it";
}

// A copy of a table, whole or in part, gives its cells apart, a tab between those of a row, each row a line;
// no-break spaces stay, and the HTML holds the same cells as a table.
TEST(RichEdit, ACopyOfATableGivesATabBetweenCellsAndARowALine)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tableau.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 "
               "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell A2\\cell\\row "
               "\\trowd\\cellx2000\\cellx4000\\pard\\intbl B1\\cell B\\~2\\cell\\row "
               "\\pard Fin\\~!\\par}");
    file.close();

    TRichEdit edit(nullptr);
    edit.show();
    edit.setPlainTextMode(false);
    edit.LoadFromFile(path);
    QTextTable* table = QTextCursor(edit.document()->findBlock(edit.toPlainText().indexOf(u'A'))).currentTable();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows(), 2);
    ASSERT_EQ(table->columns(), 2);
    const auto select = [&](int anchor, int position) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        edit.setTextCursor(cursor);
    };
    const auto cellStart = [&](int row, int column) { return table->cellAt(row, column).firstPosition(); };
    const int fin = edit.toPlainText().indexOf(QStringLiteral("Fin"));

    struct Case {
        const char* what;
        std::function<void()> select;
        QString text;
        // The cells of the table in the HTML, row by row; none where the HTML holds no table.
        QList<QStringList> cells;
    };
    const QList<QStringList> wholeTable{{QStringLiteral("A1"), QStringLiteral("A2")},
                                        {QStringLiteral("B1"), QStringLiteral("B\u00A02")}};
    const Case cases[] = {
        {"all", [&] { QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier); },
         QStringLiteral("A1\tA2\nB1\tB\u00A02\nFin\u00A0!\n"), wholeTable},
        {"within a cell", [&] { select(cellStart(1, 1), cellStart(1, 1) + 2); }, QStringLiteral("B\u00A0"), {}},
        {"the cells of a row",
         [&] { select(cellStart(0, 0) + 1, cellStart(0, 1) + 1); },
         QStringLiteral("A1\tA2"),
         {wholeTable[0]}},
        {"the cells of a column",
         [&] { select(cellStart(1, 1) + 1, cellStart(0, 1)); },
         QStringLiteral("A2\nB\u00A02"),
         {{QStringLiteral("A2")}, {QStringLiteral("B\u00A02")}}},
        {"from a cell to the text after the table", [&] { select(cellStart(1, 0) + 1, fin + 2); },
         QStringLiteral("A1\tA2\nB1\tB\u00A02\nFi"), wholeTable},
    };
    edit.setFocus();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QGuiApplication::clipboard()->clear();
        c.select();
        QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->text(), c.text);

        ASSERT_TRUE(copied->hasHtml());
        QTextDocument html;
        html.setHtml(copied->html());
        QList<QStringList> cells;
        for (QTextFrame* frame : html.rootFrame()->childFrames()) {
            if (const auto* copiedTable = qobject_cast<QTextTable*>(frame)) {
                for (int row = 0; row < copiedTable->rows(); ++row) {
                    QStringList texts;
                    for (int column = 0; column < copiedTable->columns(); ++column) {
                        const QTextTableCell cell = copiedTable->cellAt(row, column);
                        QTextCursor inCell = cell.firstCursorPosition();
                        inCell.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                        texts.append(inCell.selectedText());
                    }
                    cells.append(texts);
                }
            }
        }
        EXPECT_EQ(cells, c.cells) << copied->html().toStdString();
        if (c.cells.isEmpty()) {
            EXPECT_EQ(QTextDocumentFragment(&html).toRawText(), c.text);
        }
    }
}

// A table pasted from a web page, with cells that span columns and rows, copied again: each cell stays under
// its column, an empty place where another cell spans it.
TEST(RichEdit, ACopyOfMergedCellsKeepsEachCellUnderItsColumn)
{
    TRichEdit edit(nullptr);
    edit.show();
    edit.setFocus();
    auto* page = new QMimeData;
    page->setHtml(QStringLiteral("<table><tr><td colspan=2>AB</td><td rowspan=2>C</td></tr>"
                                 "<tr><td>D</td><td>E</td></tr><tr><td>G</td><td>H</td><td>I</td></tr></table>"));
    QGuiApplication::clipboard()->setMimeData(page);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AB\t\tC\nD\tE\t\nG\tH\tI\n"));
}

// Pasted HTML asks of its characters and paragraphs at most what an RTF file may: a style of 5,000-point
// characters, 10,000 % lines and huge margins made a text taller than Qt's positions hold, its size negative
// and its layout endless. Its page breaks are kept for paper only.
TEST(RichEdit, PastedHtmlIsBoundedAsAFileIs)
{
    class Sample : public TRichEdit {
    public:
        using TRichEdit::insertFromMimeData;
        using TRichEdit::TRichEdit;
    } edit(nullptr);
    edit.show();
    QMimeData pasted;
    pasted.setHtml(QStringLiteral("<style>p{margin:-62736px;font-size:4998pt;line-height:10005%}</style>"
                                  "<p>un</p><p style=\"page-break-before:always\">deux</p><pre>  trois</pre>"));
    edit.insertFromMimeData(&pasted);
    const QSizeF size = edit.document()->documentLayout()->documentSize();
    EXPECT_GT(size.height(), 0);
    EXPECT_LT(size.height(), 100'000);
    const QTextBlock deux = edit.document()->findBlock(edit.toPlainText().indexOf(QStringLiteral("deux")));
    EXPECT_EQ(deux.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_TRUE(deux.blockFormat().boolProperty(kPageBreakBeforeProperty));
    EXPECT_LE(deux.begin().fragment().charFormat().fontPointSize(), 1500);

    // Tables nested a dozen deep, as old web pages nest them, paste three deep, every cell's text kept.
    QString nested;
    for (int level = 1; level <= 12; ++level)
        nested += QStringLiteral("<table border=1><tr><td>cellule %1</td><td>").arg(level);
    for (int level = 12; level >= 1; --level)
        nested += QStringLiteral("fin %1</td></tr><tr><td>ligne %1</td></tr></table>").arg(level);
    edit.Clear();
    pasted.setHtml(nested);
    edit.insertFromMimeData(&pasted);
    int deepest = 0;
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame())
            depth += qobject_cast<QTextTable*>(frame) ? 1 : 0;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(deepest, 3);
    const QString text = edit.toPlainText();
    for (int level = 1; level <= 12; ++level) {
        for (const QString& piece :
             {QStringLiteral("cellule %1"), QStringLiteral("fin %1"), QStringLiteral("ligne %1")})
            EXPECT_TRUE(text.contains(piece.arg(level))) << piece.arg(level).toStdString();
    }
}

TEST(RichEdit, OnlyASuccessfulLoadSetsTheEncodingThatPlainTextSavesUse)
{
    QTemporaryDir folder;
    const QString utf16 = folder.filePath(QStringLiteral("utf16.txt"));
    QFile file(utf16);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A little-endian byte order mark, then a, CR and b as UTF-16: four units, eight bytes. The
    // length is passed because the text contains zero bytes, and the literal is split so that the
    // "a" is not read as part of the \xFE escape.
    file.write(QByteArray("\xFF\xFE"
                          "a\0\r\0b\0",
                          8));
    file.close();

    TRichEdit edit(nullptr);
    edit.resize(300, 200);
    edit.show();
    // The page size while shown, kept to compare with after each load.
    const QSizeF pageSize = edit.document()->pageSize();
    EXPECT_EQ(edit.SampleEncoding(), TextEncoding::None);
    edit.LoadFromFile(utf16);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(edit.SampleEncoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(edit.document()->pageSize(), pageSize) << "laid out at the control's width again";
    EXPECT_EQ(edit.textCursor().position(), 0) << "the caret at the start";

    // The failed load must leave text, encoding and page size as the successful one set them.
    EXPECT_THROW(edit.LoadFromFile(folder.filePath(QStringLiteral("absent.txt"))), EPlatformError);
    EXPECT_EQ(edit.SampleEncoding(), TextEncoding::Utf16LE);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(edit.document()->pageSize(), pageSize) << "also after a failed load";

    const QString copy = folder.filePath(QStringLiteral("copy.txt"));
    edit.AppendLine(QStringLiteral("c"));
    edit.SaveToFile(copy);
    QFile written(copy);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The lone CR from the file was taken as a paragraph break and is saved as CR LF, and the last
    // line gets one as well. The mark and nine characters make ten units, 20 bytes.
    EXPECT_EQ(written.readAll(), QByteArray("\xFF\xFE"
                                            "a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0",
                                            20));
}

TEST(RichEdit, RtfNamesTheFamilyAskedForNotTheFaceThatStandsForIt)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("exemple.rtf"));
    TRichEdit edit(nullptr);
    edit.setFontName(QStringLiteral("Arial"));
    // With plain text mode off, SaveToFile writes RTF.
    edit.setPlainTextMode(false);
    edit.AppendLine(QStringLiteral("x"));
    edit.SaveToFile(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // An RTF font table ends each name with a semicolon, so this finds the family in the table. On
    // a system without Arial, a Liberation face may do the drawing, but its name must not get into
    // the file.
    EXPECT_TRUE(rtf.contains("Arial;")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("Liberation")) << rtf.toStdString();
}

namespace {

// The control shown 600 × 400 pixels, its text in DejaVu Sans of that many pixels.
void showInDejaVuSans(TRichEdit& edit, int pixels)
{
    edit.resize(600, 400);
    edit.show();
    edit.setFontName(QStringLiteral("DejaVu Sans"));
    edit.setFontHeight(pixels);
}

// "Ligne 0 du texte", "Ligne 1 du texte" and so on.
QStringList numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(QStringLiteral("Ligne %1 du texte").arg(i));
    return lines;
}

} // namespace

TEST(RichEdit, ATextTallerThanEightMillionPixelsIsLaidOutToItsEndAtAnyWidth)
{
    // 2,100 paragraphs of a 400-pixel face stand some 8.8 million pixels high: Qt's layout of a page with
    // no height stops for good at 8,388,607 pixels.
    TRichEdit edit(nullptr);
    showInDejaVuSans(edit, 400);
    // At this width a paragraph wraps over several lines, about 4,190 pixels in all, and 2,100 of
    // them pass the limit.
    edit.setLines(numberedLines(2100));
    QCoreApplication::processEvents(); // back in the event loop, as after a file is opened

    QAbstractTextDocumentLayout* layout = edit.document()->documentLayout();
    EXPECT_GT(layout->documentSize().height(), 8'388'607);
    const QTextBlock last = edit.document()->lastBlock();
    // Paragraphs beyond a stopped layout would not be placed under the ones before them. The one
    // pixel of slack lets the two touch.
    EXPECT_GT(layout->blockBoundingRect(last).top(), layout->blockBoundingRect(last.previous()).bottom() - 1)
        << "the last paragraph below the one before it";

    // Shown at the end, then made narrower: laid out again to the new width, the same paragraph at the top.
    edit.moveCursor(QTextCursor::End);
    edit.ensureCursorVisible();
    // Narrowing the control makes paragraphs wrap into more lines, so the scroll offset has to
    // change for the same paragraph to stay at the top.
    const int topBlock = edit.cursorForPosition(QPoint(0, 0)).blockNumber();
    EXPECT_GT(topBlock, 2000);
    edit.resize(500, 400);
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.document()->pageSize().width(), edit.viewport()->width());
    EXPECT_EQ(edit.cursorForPosition(QPoint(0, 0)).blockNumber(), topBlock);
    EXPECT_GT(layout->documentSize().height(), 8'388'607);
}

TEST(RichEdit, ATextTallerThanTwentyOneMillionPixelsLeavesTheWindowIdle)
{
    // 24,000 paragraphs of a 200-pixel face stand some 22 million pixels high, where Qt's sizing of the
    // scroll bar overflows: the bar went and came back, each time laying the text out anew, forever.
    TRichEdit edit(nullptr);
    showInDejaVuSans(edit, 200);
    int layouts = 0;
    // Connected before the text is set, so the first layout is counted too.
    QObject::connect(edit.document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, &edit,
                     [&] { ++layouts; });
    edit.setLines(numberedLines(24000));

    // The layout in the background ends: a second passes with no change of size.
    QElapsedTimer waited;
    waited.start();
    // Differs from any count, so the loop waits at least once.
    int before = -1;
    // Each round notes the count and waits a second; the loop ends once a second brings no new
    // layout, or gives up after 30 seconds with the two numbers still unequal.
    while (before != layouts && waited.elapsed() < 30'000) {
        before = layouts;
        QTest::qWait(1000);
    }
    EXPECT_EQ(before, layouts) << "still laying out after " << waited.elapsed() << " ms";
    // Without this, the test would also pass if no layout had ever been reported.
    EXPECT_GT(layouts, 0);
}

namespace {

// Counts the paints of a widget.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }

    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// What a widget shows on the screen: the pixels its window last put there.
QImage onScreen(QWidget& widget)
{
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    return widget.screen()
        ->grabWindow(widget.window()->winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage();
}

} // namespace

TEST(RichEdit, ALongFileShowsItsFirstPageWhileTheRestIsReadAndTheSamePageAfter)
{
    // Paragraphs that wrap, some 1.5 MB of them: the first page comes from the file's beginning, and
    // must be the page the whole text shows, its lines broken at the same places.
    const QByteArray paragraph = "Le vif z\xC3\xA9phyr jubile sur les kumquats du clown gracieux, "
                                 "portez ce vieux whisky au juge blond qui fume, ";
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs24 ";
    QByteArray text;
    for (int i = 0; text.size() < 1536 * 1024; ++i) {
        const QByteArray number = QByteArray::number(i);
        text += number + ' ' + paragraph + paragraph + "\n";
        rtf += number + " {\\b Le vif} z\\'e9phyr {\\i jubile} sur les kumquats du clown gracieux, portez ce vieux "
                        "whisky au juge blond qui fume, le vif z\\'e9phyr jubile sur les kumquats.\\par\n";
    }
    rtf += '}';
    const struct {
        const char* name;
        QByteArray bytes;
        bool plainText;
    } files[] = {{"exemple.rtf", rtf, false}, {"exemple.txt", text, true}};

    QTemporaryDir folder;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        out.close();

        TRichEdit edit(nullptr);
        showInDejaVuSans(edit, 16);
        // Cleared first, as "Ouvrir" does: the empty sample shows no scroll bar.
        edit.Clear();
        edit.setPlainTextMode(file.plainText);
        QCoreApplication::processEvents();
        const QImage empty = onScreen(*edit.viewport());
        PaintCount painted(edit.viewport());
        edit.LoadFromFile(path);
        // Nothing has been painted since the file's beginning was.
        const QImage beginning = onScreen(*edit.viewport());
        EXPECT_EQ(painted.paints, 1) << "the first page painted once while the file was read";
        EXPECT_NE(beginning, empty);

        QCoreApplication::processEvents();
        EXPECT_EQ(edit.document()->pageSize().width(), edit.viewport()->width()) << "the page as wide as the view";
        EXPECT_TRUE(edit.verticalScrollBar()->isVisible());
        EXPECT_GT(painted.paints, 1);
        EXPECT_EQ(onScreen(*edit.viewport()), beginning) << "the whole text shows the same first page";
    }
}
