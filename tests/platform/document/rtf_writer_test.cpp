/*
 * Checks the RTF writer by writing small documents, looking for exact control words in the bytes,
 * and reading the result back with the RTF reader. The broadest test builds seeded random
 * documents, flattens the source and the re-read copy into one record per UTF-16 unit, compares
 * the two, then writes the copy again and expects identical bytes. Fixture files cover lists,
 * tables and symbol fonts, compared as paragraph structure or as the bytes gathered for each font.
 * Each test owns its documents, so no state passes between tests.
 */
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_writer.h"
#include "rtf_test_support.h"
#include "platform/document/hidden_text.h"
#include "platform/document/text_structure.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <random>

using namespace Qt::StringLiterals;

namespace {

// Sizes are set in pixels, while RTF counts half-points. At 96 pixels to 72 points, the 16 used in
// many tests is 12 points, hence the `\fs24` they look for.
QTextCharFormat runFormat(const QString& family, int pixels)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setProperty(QTextFormat::FontPixelSize, pixels);
    return format;
}

// The image is encoded through a buffer that writes straight into `bytes`, so it must be open
// before `save`. Tests compare these file bytes exactly, not just the decoded pixels.
QByteArray pngBytes(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// What a reader sees of one character: its text and every format the writer carries.
struct Cell {
    QString text;
    QString family;
    int pixels = 0;
    bool bold = false, italic = false;
    int underline = 0;
    bool struck = false, struckTwice = false, smallCapitals = false;
    int scripts = 0;                     // QTextCharFormat::VerticalAlignment
    int raised = 0;                      // half-points
    // A hidden run and a picture both show as an object replacement character in `text`; this
    // field and `picture` tell them apart.
    QString hidden;                      // the text a hidden run's object holds
    // `rgb()` of an opaque colour has alpha 0xFF, so black is 0xFF000000 and can't be mistaken for
    // the 0 that means no brush.
    QRgb foreground = 0, background = 0; // 0: none
    QByteArray picture;
    bool operator==(const Cell&) const = default;
};

// Flattens the document so that two of them can be compared by index, however their runs are split
// into fragments. A fragment's format is repeated for each of its characters.
std::vector<Cell> cellsOf(const QTextDocument& document)
{
    std::vector<Cell> cells;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // This walks UTF-16 units, so a surrogate pair such as 😀 gives two cells with the same
            // format.
            for (const QChar ch : it.fragment().text()) {
                Cell cell;
                cell.text = ch;
                cell.family = rtftest::familyOf(format);
                cell.pixels = format.intProperty(QTextFormat::FontPixelSize);
                // Weight is reduced to yes or no here: DemiBold and Bold compare as equal.
                cell.bold = format.fontWeight() >= QFont::DemiBold;
                cell.italic = format.fontItalic();
                cell.underline = format.underlineStyle();
                cell.struck = format.fontStrikeOut();
                cell.struckTwice = format.boolProperty(kDoubleStrikeProperty);
                cell.smallCapitals = format.fontCapitalization() == QFont::SmallCaps;
                cell.scripts = format.verticalAlignment();
                cell.raised = format.intProperty(kRaiseProperty);
                cell.hidden = hiddenText(format);
                cell.foreground =
                    format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color().rgb() : 0;
                cell.background =
                    format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color().rgb() : 0;
                if (format.isImageFormat())
                    cell.picture = document.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                                       .toByteArray();
                cells.push_back(cell);
            }
        }
        // Each paragraph, even an empty one, adds this cell. It makes a lost or extra paragraph
        // break show in the comparison; its format fields keep their defaults, so the format of
        // the paragraph's end is not compared.
        Cell end;
        end.text = u"\n"_s;
        cells.push_back(end);
    }
    return cells;
}

// A document of random paragraphs and runs: families, whole point sizes, colours, bold, italic,
// underline kinds, strikeouts, superscripts and subscripts, raised and lowered text, small capitals, hidden runs
// (never two side by side, which read back as one), text from ASCII,
// code page 1252, other scripts, surrogate pairs, escapes, tabs, line breaks, symbol-font characters and pictures.
void generateDocument(QTextDocument& document, unsigned seed)
{
    // The failure messages print the seed, so a failing document can be built again from that
    // number alone.
    std::mt19937 random(seed);
    // Gives a number from 0 to n - 1; `n` must be above 0.
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // The list lengths are repeated as numbers in the calls below: `pick(4)` for families,
    // `pick(12)` for pieces, `pick(7)` for underlines. Change a list and its number together, or
    // entries are left out or read past the end.
    const QString families[] = {u"Arial"_s, u"Times New Roman"_s, u"Dé Jà Vu"_s, u"Ωmega Sans"_s};
    // Escaped, so that every version of clang-format aligns the list alike: é€œ, Ωλ, 中文, 😀𝄞.
    const QString pieces[] = {u"plain "_s,
                              u"\u00E9\u20AC\u0153"_s,
                              u"\u03A9\u03BB"_s,
                              u"\u4E2D\u6587"_s,
                              u"\U0001F600\U0001D11E"_s,
                              u"\\{}"_s,
                              u"a\tb"_s,
                              u"\u2028"_s,
                              u"\u00A0"_s,
                              u"\u00AD"_s,
                              u"\u2011"_s,
                              u"\uF061\uF0B7"_s};
    const QTextCharFormat::UnderlineStyle underlines[] = {
        QTextCharFormat::NoUnderline,   QTextCharFormat::SingleUnderline, QTextCharFormat::DashUnderline,
        QTextCharFormat::DotLine,       QTextCharFormat::DashDotLine,     QTextCharFormat::DashDotDotLine,
        QTextCharFormat::WaveUnderline,
    };
    QTextCursor cursor(&document);
    const int paragraphs = 1 + pick(5);
    for (int p = 0; p < paragraphs; ++p) {
        // A new QTextDocument already holds one empty paragraph, so a block is inserted from the
        // second paragraph on.
        if (p > 0) {
            QTextBlockFormat block;
            if (pick(4) == 0)
                block.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(block);
        }
        // Gives 0 to 5 runs; with 0 the paragraph stays empty, a case the round trip must keep as
        // well.
        const int runs = pick(6);
        bool hiddenBefore = false;
        for (int r = 0; r < runs; ++r) {
            if (pick(10) == 0) {
                // Seed, paragraph and run together make the name unique in the document, so no
                // picture replaces another's resource.
                const QString name = u"picture:%1-%2-%3"_s.arg(seed).arg(p).arg(r);
                document.addResource(QTextDocument::ImageResource, QUrl(name),
                                     pngBytes(1 + pick(8), 1 + pick(8), QColor::fromRgb(random())));
                QTextImageFormat image;
                image.setName(name);
                // Width and height are each 3 to 120, in steps of 3. `Cell` has no size fields, so
                // the round trip sees sizes only through the bytes of the second write.
                image.setWidth(3 * (1 + pick(40)));
                image.setHeight(3 * (1 + pick(40)));
                cursor.insertImage(image);
                // `hiddenBefore` is left as it was, so a text run that follows a hidden run and a
                // picture is still visible.
                continue;
            }
            // Whole sizes from 5 to 72 points, rounded to whole pixels on the next line. 5 points
            // are 6.67 pixels, set as 7; 7 pixels are 5.25 points, whose nearest whole size is
            // again 5.
            const int points = 5 + pick(68);
            QTextCharFormat format = runFormat(families[pick(4)], int(std::lround(points * 96.0 / 72.0)));
            format.setFontWeight(pick(2) ? QFont::Bold : QFont::Normal);
            format.setFontItalic(pick(2));
            format.setUnderlineStyle(underlines[pick(7)]);
            if (pick(4) == 0) {
                format.setFontStrikeOut(true);
                if (pick(2))
                    format.setProperty(kDoubleStrikeProperty, true);
            }
            if (pick(4) == 0)
                format.setVerticalAlignment(pick(2) ? QTextCharFormat::AlignSuperScript
                                                    : QTextCharFormat::AlignSubScript);
            if (pick(4) == 0)
                format.setProperty(kRaiseProperty, pick(2) ? 1 + pick(20) : -1 - pick(20));
            if (pick(4) == 0)
                format.setFontCapitalization(QFont::SmallCaps);
            if (pick(2))
                format.setForeground(QColor::fromRgb(random() & 0xFFFFFF));
            if (pick(3) == 0)
                format.setBackground(QColor::fromRgb(random() & 0xFFFFFF));
            const QString text = pieces[pick(12)] + pieces[pick(12)];
            if (!hiddenBefore && pick(6) == 0) {
                // The document's text gets a single replacement character; the real text travels
                // inside the format, where `cellsOf` finds it through `hiddenText`.
                cursor.insertText(QString(QChar::ObjectReplacementCharacter), hiddenTextFormat(format, text));
                hiddenBefore = true;
                continue;
            }
            cursor.insertText(text, format);
            hiddenBefore = false;
        }
    }
}

} // namespace

TEST(RtfWriter, StartsWithTheHeaderAndTablesAndHasNoByteOrderMark)
{
    QTextDocument document;
    // Sets the font expected as `\f0`, the one `\deff0` points to; otherwise it would depend on
    // the platform's default. The run's own font then follows as `\f1`.
    document.setDefaultFont(QFont(u"Arial"_s, 10));
    QTextCursor(&document).insertText(u"x"_s, runFormat(u"Courier New"_s, 16));
    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_TRUE(rtf.startsWith(R"({\rtf1\ansi\ansicpg1252\deff0\uc1)")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"({\fonttbl{\f0\fnil\fcharset0 Arial;}{\f1\fnil\fcharset0 Courier New;}})"))
        << rtf.constData();
    // No run has a colour, so the table holds just its empty first entry.
    EXPECT_TRUE(rtf.contains(R"({\colortbl;})")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"({\f1\fs24 x})")) << rtf.constData();
    EXPECT_TRUE(rtf.endsWith('}'));
}

TEST(RtfWriter, EscapesEveryCharacterThatIsNotPlainAscii)
{
    const std::pair<QString, QByteArray> cases[] = {
        {u"a\\b{c}"_s, R"(a\\b\{c\})"},
        {u"é"_s, R"(\'e9)"},
        {u"€œ"_s, R"(\'80\'9c)"},
        {u"Ω"_s, R"(\u937?)"},
        {u"\u9FA5"_s, R"(\u-24667?)"},
        {u"😀"_s, R"(\u-10179?\u-8704?)"},
        {u"a\tb"_s, R"(a\tab b)"},
        {u"a\u2028b"_s, R"(a\line b)"},
        {u"\u00A0\u00AD\u2011"_s, R"(\~\-\_)"},
    };
    for (const auto& [text, escaped] : cases) {
        QTextDocument document;
        QTextCursor(&document).insertText(text, runFormat(u"Arial"_s, 16));
        const QByteArray rtf = rtf::writeRtf(document);
        // The size before and the brace after pin the whole run, so an extra character on either
        // side fails too.
        EXPECT_TRUE(rtf.contains(QByteArray(R"(\fs24 )" + escaped + "}"))) << rtf.constData();
        QTextDocument again;
        ASSERT_TRUE(rtf::readRtf(rtf, again));
        // `toRawText` is needed here: `toPlainText` would turn the no-break space into a space and
        // U+2028 into a newline.
        EXPECT_EQ(again.toRawText(), text);
    }
}

TEST(RtfWriter, WritesSymbolFontCharactersAsBytesOfASymbolFont)
{
    QTextDocument document;
    QTextCursor(&document).insertText(u"\uF061\uF0B7"_s, runFormat(u"Symbol"_s, 16));
    const QByteArray rtf = rtf::writeRtf(document);
    EXPECT_TRUE(rtf.contains(R"(\fcharset2 Symbol;})")) << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"(\fs24 \'61\'b7})")) << rtf.constData();
}

TEST(RtfWriter, KeepsWholePointSizesThroughLoadAndSave)
{
    for (int points = 1; points <= 150; ++points) {
        // The closing space ends the control word in the input and keeps the search exact: without
        // it, `\fs2` would also be found inside `\fs24`.
        const QByteArray fs = QByteArray("\\fs" + QByteArray::number(points * 2) + " ");
        QTextDocument document;
        ASSERT_TRUE(rtf::readRtf(QByteArray("{\\rtf1" + fs + "x}"), document));
        // Whole pixels must not shift the size: 11 points are 14.67 pixels, and 15 pixels are
        // 11.25 points, yet `\fs22` has to come back.
        EXPECT_TRUE(rtf::writeRtf(document).contains(fs)) << points;
    }
}

TEST(RtfWriter, WritesPicturesBackWithTheirOwnBytes)
{
    const QByteArray png = pngBytes(5, 7, Qt::green);
    QTextDocument document;
    ASSERT_TRUE(
        rtf::readRtf(QByteArray("{\\rtf1{\\pict\\pngblip\\picwgoal300\\pichgoal450 " + png.toHex() + "}}"), document));
    const QByteArray rtf = rtf::writeRtf(document);
    // `\picw5\pich7` is the PNG's own size, which the input did not state; the goal sizes are the
    // input's, in twips (300 is 20 pixels at 96 to the inch).
    EXPECT_TRUE(rtf.contains(R"({\pict\pngblip\picw5\pich7\picwgoal300\pichgoal450)")) << rtf.constData();
    // Line breaks within the hex digits are allowed, so they are taken out before the search.
    // `replace` changes its object, hence the copy.
    EXPECT_TRUE(QByteArray(rtf).replace('\n', "").contains(png.toHex()));

    // A picture held as an image, not as file bytes, goes out as PNG.
    QTextDocument pasted;
    QImage image(2, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    pasted.addResource(QTextDocument::ImageResource, QUrl(u"pasted:1"_s), image);
    QTextImageFormat format;
    format.setName(u"pasted:1"_s);
    QTextCursor(&pasted).insertImage(format);
    QTextDocument again;
    ASSERT_TRUE(rtf::readRtf(rtf::writeRtf(pasted), again));
    // The picture is the first fragment of the first paragraph. Its resource name is taken from
    // the format, so the test does not rely on the reader keeping `pasted:1`.
    const QString name = QTextCursor(again.begin()).block().begin().fragment().charFormat().toImageFormat().name();
    const QImage read = QImage::fromData(again.resource(QTextDocument::ImageResource, QUrl(name)).toByteArray());
    EXPECT_EQ(read.size(), QSize(2, 3));
    EXPECT_EQ(read.pixelColor(1, 1), QColor(Qt::blue));
}

TEST(RtfWriter, WhatItWritesReadsBackWithTheSameTextAndFormats)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        QTextDocument document;
        generateDocument(document, seed);
        const QByteArray written = rtf::writeRtf(document);
        QTextDocument read;
        ASSERT_TRUE(rtf::readRtf(written, read)) << seed;
        const std::vector<Cell> expected = cellsOf(document);
        const std::vector<Cell> actual = cellsOf(read);
        // Must come before the loop, which indexes `actual` by the length of `expected`.
        ASSERT_EQ(actual.size(), expected.size()) << seed << "\n" << written.constData();
        for (std::size_t i = 0; i < expected.size(); ++i)
            ASSERT_TRUE(actual[i] == expected[i])
                << "seed " << seed << ", character " << i << " '" << expected[i].text.toStdString() << "'\n"
                << written.constData();
        // Page breaks belong to the paragraph, not to a character, so the cells don't show them.
        // The equal cells above already prove that both documents have the same number of
        // paragraphs.
        for (QTextBlock a = document.begin(), b = read.begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
            EXPECT_EQ(breaksPageBefore(a), breaksPageBefore(b)) << seed;
        // Saving what was loaded writes the same bytes again.
        EXPECT_EQ(rtf::writeRtf(read), written) << seed;
    }
}

namespace {

// Each paragraph with the list it belongs to (style, level) and the depth of tables it stands in.
QStringList structureOf(const QTextDocument& document)
{
    // A paragraph "x" in a first-level disc list inside one table gives `x|list -1 1|table 1`.
    // Qt's list styles are negative numbers, so 0 stands for no list.
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        int depth = 0;
        // Climbs from the innermost frame to the root and counts the tables on the way; other
        // frames add nothing. A cell of a nested table gives 2.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame())
            depth += qobject_cast<QTextTable*>(frame) ? 1 : 0;
        const QTextList* list = block.textList();
        lines.append(QStringLiteral("%1|list %2 %3|table %4")
                         .arg(block.text())
                         .arg(list ? int(list->format().style()) : 0)
                         .arg(list ? list->format().indent() : 0)
                         .arg(depth));
    }
    return lines;
}

// `GLYVARIN_RTF_FIXTURES` must be a string literal, since it is joined to "/" at compile time. A
// file that can't be opened gives empty bytes and no failure here, so callers assert on what
// `readRtf` returns.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(GLYVARIN_RTF_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RtfWriter, ListsAndTablesComeBackAsListsAndTables)
{
    // Both sides of the comparison come from the reader: the test shows that writing loses nothing
    // the first reading found, not that this reading matches the file.
    for (const char* name :
         {"word-lists.rtf", "wordpad-numbering.rtf", "word-nested-table.rtf", "libreoffice-tables.rtf"}) {
        QTextDocument read;
        ASSERT_TRUE(rtf::readRtf(fixture(name), read)) << name;
        const QByteArray written = rtf::writeRtf(read);
        QTextDocument again;
        ASSERT_TRUE(rtf::readRtf(written, again)) << name;
        EXPECT_EQ(structureOf(again), structureOf(read)) << name;
        EXPECT_EQ(rtftest::textOf(again), rtftest::textOf(read)) << name;
    }

    // For readers without lists, each drawn marker is written again in \listtext.
    QTextDocument lists;
    ASSERT_TRUE(rtf::readRtf(fixture("word-lists.rtf"), lists));
    const QByteArray rtf = rtf::writeRtf(lists);
    EXPECT_TRUE(rtf.contains("{\\listtext a)\\tab}")) << rtf.constData();
}

// A symbol font's characters go back as the bytes they came from, in that font; a character typed among them
// that the font has not is written as text.
TEST(RtfWriter, WritesSymbolCharactersBackAsTheBytesTheyCameFrom)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(fixture("symbol-fonts.rtf"), document));
    QTextCursor typed(&document);
    // Places the cursor just after the first α. Text inserted without a format takes that of the
    // character before it, so the x arrives in the symbol font's format.
    typed.setPosition(int(document.firstBlock().text().indexOf(u"\u03B1"_s)) + 1);
    typed.insertText(u"x"_s);
    const QByteArray rtf = rtf::writeRtf(document);

    // The bytes of each font, in order, from the runs that name it.
    QMap<QString, QByteArray> bytes;
    // Maps font numbers to names for the `\fcharset2` entries alone, as runs refer to a font by
    // number.
    const QRegularExpression font(R"(\{\\f(\d+)\\fnil\\fcharset2 ([^;]*);\})");
    QMap<QString, QString> names;
    for (auto match = font.globalMatch(QString::fromLatin1(rtf)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        names[found.captured(1)] = found.captured(2);
    }
    // Matches runs made up wholly of `\'hh` escapes, with nothing but the size between font and
    // text.
    const QRegularExpression run(R"(\{\\f(\d+)\\fs\d+ ((?:\\'[0-9a-f]{2})+)\})");
    for (auto match = run.globalMatch(QString::fromLatin1(rtf)); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        // `\'61\'62` becomes "6162" and then two bytes. A font's runs are joined in document
        // order; a run whose font is not in `names` is gathered under "?".
        bytes[names.value(found.captured(1), u"?"_s)] +=
            QByteArray::fromHex(found.captured(2).remove(u"\\'"_s).toLatin1());
    }
    // The literal is split after 61, the byte for α, because the typed x cuts the run there;
    // joining the runs hides that cut.
    EXPECT_EQ(bytes.value(u"Symbol"_s).toHex(), QByteArray("61"
                                                           "62672070b3a520d3e320e6b7"))
        << rtf.constData();
    EXPECT_EQ(bytes.value(u"Wingdings"_s).toHex(), QByteArray("fc6c"));
    EXPECT_EQ(bytes.value(u"Zapf Dingbats"_s).toHex(), QByteArray("2133"));
    // No run of byte escapes may stand in a font that the table doesn't declare as a symbol font.
    EXPECT_FALSE(bytes.contains(u"?"_s)) << rtf.constData();
    EXPECT_TRUE(rtf.contains(R"(\fs24 x})")) << "typed text is text: " << rtf.constData();

    QTextDocument again;
    ASSERT_TRUE(rtf::readRtf(rtf, again));
    EXPECT_EQ(again.toRawText(), document.toRawText());
    // The typed x must survive too: writing the re-read document gives the same bytes.
    EXPECT_EQ(rtf::writeRtf(again), rtf);
}
