/*
 * Feeds RTF literals, byte strings built in code and fixture files to rtf::readRtf and checks the
 * QTextDocument it fills: text, character formats, pictures, lists and tables. Most tests mark
 * each run with one letter, so that a letter's index in the text is also the position whose format
 * is asked for; the text is therefore asserted before the formats. The helpers here walk the
 * blocks, fragments and frames of a document to gather its pictures and tables, or build RTF that
 * is too long or too deep to write by hand. Some tests hand the document on to rtf::writeRtf, to
 * see that what was read survives being written. The tests share no state but the folder of
 * fixtures, and each reads into documents of its own.
 */
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_table_reader.h"
#include "platform/document/rtf/rtf_writer.h"
#include "platform/document/hidden_text.h"
#include "platform/document/text_structure.h"
#include "rtf_test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QTextList>
#include <QTextTable>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QAbstractTextDocumentLayout>
#include <QUrl>

using namespace Qt::StringLiterals;
using rtftest::familyOf;
using rtftest::formatAt;
using rtftest::readText;

namespace {

// One row of the table of text rules. The rule is a label that serves the failure message alone,
// where it is printed beside the RTF that broke it.
struct TextCase {
    const char* rule;
    // Built from a string literal, so it ends at the first NUL: a row cannot hold a zero byte. RTF
    // with raw picture data is joined from QByteArrays instead, which keep their length.
    QByteArray rtf;
    QString text; // each paragraph ended by "\n"
};

// Encodes a red picture in memory, so that a test can compare the bytes the document keeps with
// the very bytes it put into the RTF.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    // The buffer writes straight into bytes, which must therefore be declared first and outlive
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The JPEG counterpart of pngBytes. The image has no alpha channel, since JPEG cannot store one.
QByteArray jpegBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Gathers the format of each picture in document order, one entry per picture, so that tests can
// count them and take them by index.
std::vector<QTextImageFormat> imagesOf(const QTextDocument& document)
{
    std::vector<QTextImageFormat> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                // Qt joins neighbouring characters of equal format into one fragment, so the same
                // picture twice in a row is a single fragment of length 2. Adding one entry per
                // character keeps the count right.
                for (qsizetype i = 0; i < it.fragment().length(); ++i)
                    images.push_back(it.fragment().charFormat().toImageFormat());
            }
        }
    }
    return images;
}

// A document that records every resource it is asked to fetch from outside.
class RecordingDocument : public QTextDocument {
public:
    // The names in the order they were asked for, repeats included; an empty list means that the
    // document found all it needed among its own resources.
    QList<QUrl> fetched;

protected:
    // QTextDocument::resource() comes here when the document does not already hold the name.
    // Pictures added as resources beforehand leave no trace, while a link to a file or an address
    // would. The base class still answers, so the document behaves as a plain one.
    QVariant loadResource(int type, const QUrl& name) override
    {
        fetched.append(name);
        return QTextDocument::loadResource(type, name);
    }
};

} // namespace

TEST(RtfReader, ReadsTheTextEachRuleGives)
{
    const TextCase cases[] = {
        {"header rtf1", R"({\rtf1 Hello})", "Hello\n"},
        {"header rtf0", R"({\rtf0 Hello})", "Hello\n"},
        {"bare header", R"({\rtf Hello})", "Hello\n"},
        {"ansi is 1252", R"({\rtf1\ansi \'e9\'80})", u"é€\n"_s},
        {"mac is Mac Roman", R"({\rtf1\mac \'8e})", u"é\n"_s},
        {"pc is 437", R"({\rtf1\pc \'82})", u"é\n"_s},
        {"pca is 850", R"({\rtf1\pca \'82\'9d})", u"éØ\n"_s},
        {"ansicpg", R"({\rtf1\ansi\ansicpg1251 \'c0})", u"А\n"_s},
        {"ansicpg0 keeps ansi", R"({\rtf1\ansi\ansicpg0 \'e9})", u"é\n"_s},
        {"unknown code page reads as 1252", R"({\rtf1\ansicpg99999 \'e9})", u"é\n"_s},
        {"code page of the font's charset",
         R"({\rtf1\ansi{\fonttbl{\f0\fcharset0 A;}{\f1\fcharset161 G;}}\f0\'80\f1\'d9})", u"€Ω\n"_s},
        {"unbraced font table", R"({\rtf1{\fonttbl\f0\fcharset204 A;\f1\fcharset0 B;}\f0\'c0\f1\'c0})", u"АÀ\n"_s},
        {"deff chooses the font", R"({\rtf1\deff1{\fonttbl{\f0 A;}{\f1\fcharset238 B;}}\'b9})", u"ą\n"_s},
        {"charset 1 uses ansicpg", R"({\rtf1\ansicpg1253{\fonttbl{\f0\fcharset1 A;}}\f0\'d9})", u"Ω\n"_s},
        {"double-byte pairs", R"({\rtf1\ansi\ansicpg936 \'d6\'d0\'ce\'c4})", u"中文\n"_s},
        {"double-byte charset", R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 J;}}\f0\'82\'a8})", u"お\n"_s},
        {"trail byte written as an escape", R"({\rtf1\ansicpg932 \'83\\})", u"ソ\n"_s},
        {"lead byte alone", R"({\rtf1\ansicpg936 \'d6\par})", u"\uFFFD\n"_s},
        {"symbol font's bytes as their characters", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0 a\'b7})",
         u"\u03B1\u2022\n"_s},
        {"symbol font's \\u as its characters", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\u-3999?\u61623?})",
         u"\u03B1\u2022\n"_s},
        {"unknown symbol font keeps U+F000 + byte", R"({\rtf1{\fonttbl{\f0\fcharset2 Marlett;}}\f0 a\'b7})",
         u"\uF061\uF0B7\n"_s},
        {"byte of no character keeps U+F000 + byte", R"({\rtf1{\fonttbl{\f0\fcharset2 Symbol;}}\f0\'e6})",
         u"\uF0E6\n"_s},
        {"Symbol as a text font", R"({\rtf1{\fonttbl{\f0\fcharset0 Symbol;}}\f0 a})", u"a\n"_s},
        {"u", R"({\rtf1 \u8364?})", u"€\n"_s},
        {"negative u", R"({\rtf1 \u-24667?})", u"\u9FA5\n"_s},
        {"uc1 by default", R"({\rtf1 a\u233 eb})", u"aéb\n"_s},
        {"uc0", R"({\rtf1\uc0 a\u233 eb})", u"aéeb\n"_s},
        {"uc2 skips two hex bytes", R"({\rtf1\uc2 \u20013\'d6\'d0x})", u"中x\n"_s},
        {"uc is group-scoped", R"({\rtf1{\uc0 \u233 e}\u233 e})", u"éeé\n"_s},
        {"a brace ends the fallback", R"({\rtf1\uc3 \u233{x}})", u"éx\n"_s},
        {"a hex byte counts as one", R"({\rtf1 \u233\'e9z})", u"éz\n"_s},
        {"a control word counts as one", R"({\rtf1 \u233\par z})", u"éz\n"_s},
        {"surrogate pair", R"({\rtf1 \u-10179?\u-8704?})", u"😀\n"_s},
        {"lone surrogate", R"({\rtf1 \u-10179?x\u-8704?})", u"\uFFFDx\uFFFD\n"_s},
        {"escaped characters", R"({\rtf1 a\~b\-c\_d\\e\{f\}})", u"a\u00A0b\u00ADc\u2011d\\e{f}\n"_s},
        {"named characters", R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote\enspace\emspace})",
         u"—–•‘’“”\u2002\u2003\n"_s},
        {"backslash before a line end", "{\\rtf1 a\\\nb\\\r\nc}", "a\nb\nc\n"},
        {"bare line ends", "{\\rtf1 a\r\nb\rc}", "abc\n"},
        {"literal tab", "{\\rtf1 a\tb}", "a\tb\n"},
        {"control characters", "{\\rtf1 a\x01\x1f b}", "a b\n"},
        {"bin data", R"({\rtf1 a\bin3 xyzb})", "ab\n"},
        {"bin without count", R"({\rtf1 a\bin b})", "ab\n"},
        {"bin beyond the end", R"({\rtf1 a\bin2147483647 bcd)", "a\n"},
        {"skipped destinations",
         R"({\rtf1{\stylesheet{\s0 N;}}{\info{\title T}}{\header H}{\footer F}{\footnote N}{\listtable L}{\*\x X}{\mmathPr M}a})",
         "a\n"},
        {"generator without its star", R"({\rtf1{*\generator G;}a})", "*a\n"},
        {"unknown word is no destination", R"({\rtf1 a{\unknownword b}c})", "abc\n"},
        {"field result kept, instruction dropped", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt shown}}})",
         "shown\n"},
        {"upr takes ud", R"({\rtf1{\upr{ansi}{\*\ud{uni}}}})", "uni\n"},
        {"formatting adds no text", R"({\rtf1\plain\pard\b\i\ul\ulnone\fs20\cf1\highlight1\cb1\chcbpat1 x})", "x\n"},
        {"breaks", R"({\rtf1 a\par b\line c\tab d\page e\sect f})", "a\nb\nc\td\ne\nf\n"},
        {"table cells, one per line", R"({\rtf1\trowd\cellx1\cellx2\intbl a\cell b\cell\row\intbl\cell c\cell\row})",
         "a\nb\n\nc\n"},
        {"other pictures skipped", R"({\rtf1 a{\pict\wmetafile8 0102}b})", "ab\n"},
        {"junk after the document", R"({\rtf1 a}junk)", "a\n"},
        {"extra closing brace", R"({\rtf1 a}}b)", "a\n"},
        {"missing final brace", R"({\rtf1 a{\b b)", "ab\n"},
        {"font table without semicolons", R"({\rtf1{\fonttbl{\f0\fcharset204 A}}\f0\'c0})", u"А\n"_s},
        {"broken hex", R"({\rtf1 \'4x\'})", "x\n"},
    };
    // A failed row does not stop the loop, so one run shows all the rules that a change breaks.
    for (const TextCase& c : cases)
        EXPECT_EQ(readText(c.rtf), c.text) << c.rule << ": " << c.rtf.constData();
}

// The header must stand at the very first byte: a blank or a byte order mark before it is enough
// to be refused, and so are a longer word (\rtfx) and one cut short (\rt). The caller may rely on
// a false return to mean that its document still holds what it held, so the header has to be
// judged before anything is cleared.
TEST(RtfReader, RefusesBytesThatAreNotRtfAndLeavesTheDocument)
{
    const QByteArray cases[] = {"", "hello", R"({\rtfx1 a})", R"({\rt)", R"( {\rtf1 a})", "\xEF\xBB\xBF{\\rtf1 a}"};
    for (const QByteArray& data : cases) {
        QTextDocument document;
        // The document must hold something beforehand, or a reader that cleared it before refusing
        // would pass unseen.
        document.setPlainText(QStringLiteral("kept"));
        EXPECT_FALSE(rtf::readRtf(data, document)) << data.constData();
        EXPECT_EQ(document.toPlainText(), u"kept");
    }
}

// The letters a to m stand at positions 0 to 12, one for each format. A group gives its format to
// its own letter and takes it back at the brace, so each letter shows one setting on top of the
// font and size set before a.
TEST(RtfReader, GivesEachRunItsFormat)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1\ansi\deff0{\fonttbl{\f0 Alpha;}{\f1 Beta;}})"
                             R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
                             R"(\f1\fs30 a{\b b}{\i c}{\ul d}{\uldash e}{\cf1 f}{\highlight2 g}{\cb1 h}{\chcbpat2 i})"
                             R"(\plain j{\b\b0 k}{\ul\ul0 l}{\cf1\cf0 m}})",
                             document));
    // The positions below mean nothing unless each letter stands where it is expected, so a wrong
    // text ends the test here.
    ASSERT_EQ(document.toPlainText(), u"abcdefghijklm");

    EXPECT_EQ(familyOf(formatAt(document, 0)), u"Beta");
    // \fs30 is 15 points, and 15 * 96 / 72 is 20 pixels.
    EXPECT_EQ(formatAt(document, 0).intProperty(QTextFormat::FontPixelSize), 20);
    EXPECT_EQ(formatAt(document, 0).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(document, 1).fontWeight(), QFont::Bold);
    // A group starts from the format around it: \b adds the weight and leaves the size as it was.
    EXPECT_EQ(formatAt(document, 1).intProperty(QTextFormat::FontPixelSize), 20);
    EXPECT_TRUE(formatAt(document, 2).fontItalic());
    EXPECT_EQ(formatAt(document, 3).underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(formatAt(document, 4).underlineStyle(), QTextCharFormat::DashUnderline);
    // The colour table opens with a bare semicolon, an empty entry 0. Red is therefore entry 1 and
    // blue entry 2.
    EXPECT_EQ(formatAt(document, 5).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(document, 6).background().color(), QColor(0, 0, 255));
    // \highlight, \cb and \chcbpat all end up as the background of the run.
    EXPECT_EQ(formatAt(document, 7).background().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(document, 8).background().color(), QColor(0, 0, 255));
    // \plain goes back to the default font and no size of its own.
    EXPECT_EQ(familyOf(formatAt(document, 9)), u"Alpha");
    EXPECT_FALSE(formatAt(document, 9).hasProperty(QTextFormat::FontPixelSize));
    EXPECT_EQ(formatAt(document, 10).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(document, 11).underlineStyle(), QTextCharFormat::NoUnderline);
    // \cf0 picks the empty entry, which leaves the text without a colour of its own. Black set
    // outright would not be the same: the property would then exist.
    EXPECT_FALSE(formatAt(document, 12).hasProperty(QTextFormat::ForegroundBrush));
}

// Strikeout, superscript and subscript, text raised or lowered by half-points and small capitals, each ended by
// its own word or by \plain.
TEST(RtfReader, ReadsStrikeOutScriptsRaisedTextAndSmallCapitals)
{
    // Here the settings mostly run on without groups, so each letter also shows that the word
    // before it ended the last setting. \super0 comes after \sub and ends it, since i is back on
    // the normal line.
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1\fs24 a\strike b\strike0 c\striked1 d\striked0 e\super f\nosupersub g\sub h)"
                             R"(\super0 i\up6 j\up0 k\dn9 l\dn0 m\scaps n\scaps0 o\strike\sub\up2\scaps p\plain q})",
                             document));
    ASSERT_EQ(document.toPlainText(), u"abcdefghijklmnopq");
    const auto struck = [&](int at) { return formatAt(document, at).fontStrikeOut(); };
    // Double strikeout has no place in Qt's format and is kept in a property of its own, beside
    // the ordinary strikeout: d has both, b only the latter.
    const auto doubled = [&](int at) { return formatAt(document, at).boolProperty(kDoubleStrikeProperty); };
    const auto alignment = [&](int at) { return formatAt(document, at).verticalAlignment(); };
    const auto raised = [&](int at) { return formatAt(document, at).intProperty(kRaiseProperty); };
    const auto smallCaps = [&](int at) { return formatAt(document, at).fontCapitalization() == QFont::SmallCaps; };
    const std::string letters = "abcdefghijklmnopq";
    // All five settings are checked on all letters, so one that leaks into the next letter is
    // caught. The letter p carries four of them at once (struck, subscript, raised by 2, small
    // capitals) and q, after \plain, none.
    for (int at = 0; at < int(letters.size()); ++at) {
        const char letter = letters[std::size_t(at)];
        EXPECT_EQ(struck(at), letter == 'b' || letter == 'd' || letter == 'p') << letter;
        EXPECT_EQ(doubled(at), letter == 'd') << letter;
        EXPECT_EQ(alignment(at), letter == 'f'                    ? QTextCharFormat::AlignSuperScript
                                 : letter == 'h' || letter == 'p' ? QTextCharFormat::AlignSubScript
                                                                  : QTextCharFormat::AlignNormal)
            << letter;
        EXPECT_EQ(raised(at), letter == 'j' ? 6 : letter == 'l' ? -9 : letter == 'p' ? 2 : 0) << letter;
        EXPECT_EQ(smallCaps(at), letter == 'n' || letter == 'p') << letter;
    }
    // Qt raises text by a share of its font's height: 6 half-points are 4 of the 16 pixels of 12 points.
    const QTextCharFormat up = formatAt(document, 9);
    QFont font;
    // The \fs24 of the text: 12 points are 16 pixels at 96 dpi.
    font.setPixelSize(16);
    const QFontMetricsF metrics(font);
    // baselineOffset is a percentage of the font's height, ascent plus descent. Multiplying it out
    // gives pixels again, whatever font the machine supplies; the tolerance covers rounding.
    EXPECT_NEAR(up.baselineOffset() * (metrics.ascent() + metrics.descent()) / 100, 4.0, 0.01);
    EXPECT_LT(formatAt(document, 11).baselineOffset(), 0.0);
}

// Hidden text, ended by \v0, its group's end or \plain, stands as one object character per run that holds it.
TEST(RtfReader, KeepsHiddenTextInObjectsOfItsOwn)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1 a{\v b}c\v d\line e\v0 f{\b\v g\par h}i\v j\plain k})", document));
    // The raw text shows the objects themselves. A \par inside hidden text still ends a real
    // paragraph, so g and h lie in two objects on either side of U+2029.
    EXPECT_EQ(document.toRawText(), u"a\uFFFCc\uFFFCf\uFFFC\u2029\uFFFCi\uFFFCk"_s);
    QStringList hidden;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            if (isHiddenText(fragment.fragment().charFormat()))
                hidden.append(hiddenText(fragment.fragment().charFormat()));
        }
    }
    // A \line, unlike a \par, stays inside the object, as U+2028 in its text.
    EXPECT_EQ(hidden, (QStringList{u"b"_s, u"d\u2028e"_s, u"g"_s, u"h"_s, u"j"_s}));
    EXPECT_EQ(rtftest::textOf(document), u"acf\nik\n"_s);

    // An item whose text begins hidden keeps its marker, which Qt cannot draw from 4.
    EXPECT_EQ(readText(R"({\rtf1{\pn\pnlvlbody\pndec\pnstart4{\pntxta .}}{\v x}y})"), u"4.\ty\n"_s);
}

// A symbol font's characters keep the font's name and, where another byte stands for the same character, the
// byte they came from; they show in the text's own family or any face that has them.
TEST(RtfReader, KeepsTheSymbolFontAndByteOfEachSymbolCharacter)
{
    QFile file(QStringLiteral(GLYVARIN_RTF_FIXTURES "/symbol-fonts.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(file.readAll(), document));
    const QString text = document.firstBlock().text();
    // Takes the first occurrence of the character. The first block begins at position 0, so an
    // index in its text is a position in the document.
    const auto formatOf = [&](const QString& character) { return formatAt(document, int(text.indexOf(character))); };
    const struct {
        QString character;
        QString font;
        int byte; // -1: none kept
    } cases[] = {
        {u"\u03B1"_s, u"Symbol"_s, -1},    {u"\u221E"_s, u"Symbol"_s, -1},        {u"\u2022"_s, u"Symbol"_s, -1},
        {u"\u2713"_s, u"Wingdings"_s, -1}, {u"\u2701"_s, u"Zapf Dingbats"_s, -1},
    };
    for (const auto& [character, font, byte] : cases) {
        ASSERT_GE(text.indexOf(character), 0) << character.toStdString();
        const QTextCharFormat format = formatOf(character);
        EXPECT_EQ(format.stringProperty(kSymbolFontProperty), font) << character.toStdString();
        EXPECT_FALSE(format.hasProperty(kSymbolByteProperty)) << character.toStdString();
        // No family may be set from the symbol font: the character is already the Unicode one, and
        // the symbol face would show another glyph or none at its code.
        EXPECT_TRUE(familyOf(format).isEmpty()) << character.toStdString();
        // The default strategy lets Qt take the glyph from another face where the text's own
        // family lacks it.
        EXPECT_EQ(format.fontStyleStrategy(), QFont::PreferDefault) << character.toStdString();
    }
    // Symbol's \'d3 and \'e3 are both ©: the second keeps its byte.
    const int copyright = int(text.indexOf(u"\u00A9\u00A9"_s));
    // indexOf gives -1 when the pair is missing, and the formats below would then be read at the
    // wrong places.
    ASSERT_GE(copyright, 0);
    EXPECT_FALSE(formatAt(document, copyright).hasProperty(kSymbolByteProperty));
    // Without the byte, nothing would tell this sign from the one before it, as both have the same
    // character and the same font.
    EXPECT_EQ(formatAt(document, copyright + 1).intProperty(kSymbolByteProperty), 0xE3);
    EXPECT_EQ(familyOf(formatAt(document, 0)), u"DejaVu Sans") << "the text around them keeps its family";
}

TEST(RtfReader, TurnsHalfPointsIntoPixelsAt96Dpi)
{
    // \fsN is N/2 points; a point is 96/72 pixels, rounded half away from zero.
    const std::pair<int, int> cases[] = {{24, 16}, {20, 13}, {22, 15}, {32, 21}, {144, 96},       {21, 14},
                                         {10, 7},  {1, 1},   {0, 16},  {-4, 16}, {99999999, 2000}};
    // N half-points come to N * 2 / 3 pixels: 20 gives 13.33 and so 13, 22 gives 14.67 and so 15.
    // Zero and negative sizes fall back to 16 pixels, and a huge one is held to 2000.
    for (const auto& [halfPoints, pixels] : cases) {
        QTextDocument document;
        ASSERT_TRUE(rtf::readRtf(QByteArray("{\\rtf1\\fs" + QByteArray::number(halfPoints) + " x}"), document));
        EXPECT_EQ(formatAt(document, 0).intProperty(QTextFormat::FontPixelSize), pixels) << halfPoints;
    }
}

// Three ways of writing a picture: hexadecimal with a goal size, hexadecimal with a scale, and raw
// bytes after \bin. In the raw form the blank after the count ends the control word and is not one
// of the counted bytes.
TEST(RtfReader, ShowsPngAndJpegPicturesAndKeepsTheirBytes)
{
    const QByteArray png = pngBytes(4, 2);
    const QByteArray jpeg = jpegBytes(3, 3);
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal1500\\pichgoal750 " + png.toHex() +
                                        "}b{\\pict\\jpegblip\\picscalex200 " + jpeg.toHex() +
                                        "}{\\*\\shppict{\\pict\\pngblip\\bin" + QByteArray::number(png.size()) + " " +
                                        png + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}}"),
                             document));

    const std::vector<QTextImageFormat> images = imagesOf(document);
    // Three and not four: the \nonshppict copy that follows \shppict shows the same picture again
    // for other readers and must be skipped.
    ASSERT_EQ(images.size(), 3u);
    // Goal sizes are twips: 1500 twips are 100 pixels at 96 dpi.
    EXPECT_DOUBLE_EQ(images[0].width(), 100.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 50.0);
    // With no goal size the picture's own pixels count: 3 wide, scaled by 200 per cent, are 6, and
    // the height, with no scale, stays 3.
    EXPECT_DOUBLE_EQ(images[1].width(), 6.0);
    EXPECT_DOUBLE_EQ(images[1].height(), 3.0);
    // The resource is the encoded file as it stood in the RTF and not a decoded image. Storing the
    // decoded picture would make it impossible to give the same bytes back, above all for JPEG,
    // which loses detail each time it is encoded.
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray(), png);
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[1].name())).toByteArray(), jpeg);
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[2].name())).toByteArray(), png);
    EXPECT_EQ(rtftest::textOf(document), u"ab\n");
}

// Data that no decoder accepts, or no data at all, leaves nothing behind, not even an object
// character: toPlainText would show one between a and b. Neither picture gives a goal size, so
// there is no place to keep either.
TEST(RtfReader, DropsPicturesThatAreNotImages)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1 a{\pict\pngblip 0102030405}{\pict\jpegblip}b})", document));
    EXPECT_TRUE(imagesOf(document).empty());
    EXPECT_EQ(document.toPlainText(), u"ab");
}

// Formats that are known but not drawn keep the room they would take, so that the text around them
// does not close up. The size comes from the goal words and the scale; \picw and \pich, in units
// of the format's own, do not enter into it.
TEST(RtfReader, KeepsThePlaceOfPicturesQtCannotDrawAsEmptyFrames)
{
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1 a{\pict\wmetafile8\picw2000\pich1000\picwgoal1440\pichgoal720 0100090000}b)"
                             R"({\pict\emfblip\picwgoal720\pichgoal720\picscalex50 01000000}c)"
                             R"({\pict\macpict\picwgoal360\pichgoal360 00ff}d{\pict\dibitmap0 0102}e})",
                             document));
    const std::vector<QTextImageFormat> images = imagesOf(document);
    ASSERT_EQ(images.size(), 3u) << "a picture with no goal size has no place to keep";
    // 1440 twips are one inch, 96 pixels. The second picture has 720 twips, 48 pixels, which
    // \picscalex50 halves to 24.
    EXPECT_DOUBLE_EQ(images[0].width(), 96.0);
    EXPECT_DOUBLE_EQ(images[0].height(), 48.0);
    EXPECT_DOUBLE_EQ(images[1].width(), 24.0);
    EXPECT_DOUBLE_EQ(images[2].height(), 24.0);
    // The resource is an image here and not the picture's bytes, because the frame is made by the
    // reader.
    const QImage frame = document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).value<QImage>();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixelColor(0, 0).alpha(), 0) << "empty: nothing drawn inside";
    EXPECT_EQ(rtftest::textOf(document), u"abcde\n");
}

// A \bin without a number takes no raw bytes, and the digits after it are still read as
// hexadecimal. Were they taken as raw data, the stored bytes would be the digits themselves, twice
// as long as the picture.
TEST(RtfReader, ReadsHexadecimalDataAfterABinWithoutCount)
{
    const QByteArray png = pngBytes(4, 3);
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(
        QByteArray("{\\rtf1 a{\\pict\\pngblip\\picwgoal600\\pichgoal450\\bin " + png.toHex() + "}b}"), document));
    const std::vector<QTextImageFormat> images = imagesOf(document);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(document.resource(QTextDocument::ImageResource, QUrl(images[0].name())).toByteArray(), png);
    EXPECT_EQ(rtftest::textOf(document), u"ab\n");
}

// Damaged or hostile sizes must end in a plain result: no stack exhausted by nesting, no count
// that overflows, no wait for bytes that are not there.
TEST(RtfReader, SurvivesDeepNestingHugeCountsAndLongNumbers)
{
    // A reader that called itself once per group would be 100,000 calls deep here.
    const QByteArray deep = QByteArray("{\\rtf1 a" + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "b}");
    EXPECT_EQ(readText(deep), u"adeepb\n");
    EXPECT_EQ(readText(QByteArray("{\\rtf1 a" + QByteArray(100000, '{') + "b")), u"ab\n");
    EXPECT_EQ(readText(R"({\rtf1 a\bin2147483647)"), u"a\n");
    EXPECT_EQ(readText(R"({\rtf1 a\u99999999999999999999 b\uc99999999999999 \u233 cdefghijklmn})"), u"aéklmn\n");

    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1\fs99999999999999999999\cf99999999999\f-99999999999 x})", document));
    EXPECT_EQ(formatAt(document, 0).intProperty(QTextFormat::FontPixelSize), 2000);
    // Entry 99999999999 is not in the colour table, so no colour is set.
    EXPECT_FALSE(formatAt(document, 0).hasProperty(QTextFormat::ForegroundBrush));
}

// Text in groups nested thousands deep is kept, as LibreOffice keeps it, in the format they give it; what
// such a group sends elsewhere (a field's instruction, a picture's bytes) stays out of the text.
TEST(RtfReader, KeepsTextNestedThousandsOfGroupsDeep)
{
    QByteArray rtf = "{\\rtf1 a";
    for (int level = 0; level < 5000; ++level)
        rtf += "{\\i";
    // The side groups stand in the middle of the word, at the deepest level, so the text must go
    // on after them. A reader that gave up keeping track of destinations at some depth would let
    // HYPERLINK or Arial into it.
    rtf += " pro{\\*\\fldinst HYPERLINK x}{\\pict\\pngblip 0102}{\\fonttbl{\\f0 Arial;}}fond";
    rtf += QByteArray(5000, '}') + "b}";
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(rtf, document));
    EXPECT_EQ(rtftest::textOf(document), u"aprofondb\n");
    // In "aprofondb" position 2 is the r, before the side groups, 6 is the n, after them, and 8 is
    // the b, outside the 5000 italic groups.
    EXPECT_TRUE(formatAt(document, 2).fontItalic());
    EXPECT_TRUE(formatAt(document, 6).fontItalic());
    EXPECT_FALSE(formatAt(document, 8).fontItalic());
}

// Four things that name or hold something beyond the text: a linked picture, a hyperlink, a linked
// object and an embedded picture. The first three leave their result text alone, and the last must
// be served from the document's own resources.
TEST(RtfReader, NeverFetchesAnythingFromOutside)
{
    RecordingDocument document;
    const QByteArray rtf =
        QByteArray("{\\rtf1{\\field{\\*\\fldinst INCLUDEPICTURE \"file:///etc/hostname\" \\\\d}{\\fldrslt x}}"
                   "{\\field{\\*\\fldinst HYPERLINK \"http://example.invalid/\"}{\\fldrslt link}}"
                   "{\\object\\objautlink{\\*\\objclass Package}{\\*\\objdata 0102}{\\result r}}"
                   "{\\pict\\pngblip " +
                   pngBytes(2, 2).toHex() + "}}");
    ASSERT_TRUE(rtf::readRtf(rtf, document));
    document.documentLayout()->documentSize(); // lays out, which asks for the pictures
    // The result is not needed: the call is here because the writer, too, handles the pictures and
    // must not ask for one from outside.
    rtf::writeRtf(document);
    EXPECT_EQ(document.toPlainText(), u"xlinkr\uFFFC"_s);
    // The message is evaluated only when the check fails, which is why first() may be called: on a
    // pass the list is empty and has no first element.
    EXPECT_TRUE(document.fetched.isEmpty()) << document.fetched.first().toString().toStdString();
}

namespace {

// Finds the first block that begins with the text, or returns an invalid block, which callers must
// test for. Where one item's text begins another's, as "Alpha" does "Alpha one", the one that
// comes first in the document is found.
QTextBlock blockStartingWith(const QTextDocument& document, const QString& text)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(text))
            return block;
    }
    return {};
}

} // namespace

// Lists become QTextLists nested by level, drawn by Qt where it can draw the marker; markers it cannot
// draw (a start other than 1, several levels' numbers) stand as the item's text.
TEST(RtfReader, ReadsListsAsListsNestedByLevel)
{
    QFile file(QStringLiteral(GLYVARIN_RTF_FIXTURES "/word-lists.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(file.readAll(), document));

    const struct {
        const char* item;
        QTextListFormat::Style style;
        int indent;
        const char* prefix;
        const char* suffix;
    } drawn[] = {
        {"Alpha", QTextListFormat::ListDisc, 1, "", "."},
        {"Alpha one", QTextListFormat::ListCircle, 2, "", "."},
        {"Alpha one deep", QTextListFormat::ListSquare, 3, "", "."},
        {"First", QTextListFormat::ListDecimal, 1, "", "."},
        {"First a", QTextListFormat::ListLowerAlpha, 2, "", ")"},
        {"Deep i", QTextListFormat::ListLowerRoman, 3, "", "."},
    };
    for (const auto& d : drawn) {
        const QTextBlock block = blockStartingWith(document, QString::fromUtf8(d.item));
        ASSERT_TRUE(block.isValid()) << d.item;
        const QTextList* list = block.textList();
        ASSERT_NE(list, nullptr) << d.item;
        EXPECT_EQ(list->format().style(), d.style) << d.item;
        // Indents count from 1 for the outermost level.
        EXPECT_EQ(list->format().indent(), d.indent) << d.item;
        const bool bullet = d.style == QTextListFormat::ListDisc || d.style == QTextListFormat::ListCircle ||
                            d.style == QTextListFormat::ListSquare;
        // The prefix and suffix surround a number, so they are compared for numbered styles alone.
        if (!bullet) {
            EXPECT_EQ(list->format().numberPrefix(), QString::fromUtf8(d.prefix)) << d.item;
            EXPECT_EQ(list->format().numberSuffix(), QString::fromUtf8(d.suffix)) << d.item;
        }
    }
    // A lower level starts again after each item of the level above.
    EXPECT_NE(blockStartingWith(document, u"First a"_s).textList(),
              blockStartingWith(document, u"Second a"_s).textList());
    // Qt numbers the items of one QTextList on from each other, so "Second" is 2 only if it shares
    // the list object of "First", although deeper items stand between them in the file.
    EXPECT_EQ(blockStartingWith(document, u"First"_s).textList(), blockStartingWith(document, u"Second"_s).textList());

    for (const char* written : {"(IV)\tFour", "1.1.\tSection", "7.\tSeven"}) {
        const QTextBlock block = blockStartingWith(document, QString::fromUtf8(written));
        ASSERT_TRUE(block.isValid()) << written;
        ASSERT_NE(block.textList(), nullptr) << written;
        // The marker is already in the text, before the tab. The block still belongs to a list,
        // but one of undefined style, so that Qt draws no second marker beside it.
        EXPECT_EQ(block.textList()->format().style(), QTextListFormat::ListStyleUndefined) << written;
    }
}

// Word 6 and WordPad's numbering (\pn) stands as each item's text, counted from its start; a numbering that
// starts at the largest number a file can give goes no further, never running over into the negatives (a
// fuzzing finding).
TEST(RtfReader, OldNumberingCountsFromItsStartAndStopsAtTheLargestNumber)
{
    const struct {
        const char* start;
        // The \par before a ends an empty paragraph, which is numbered as well: with a start of 5,
        // the empty line has 5, a has 6 and b has 7.
        QStringList lines;
    } cases[] = {
        {"5", {u"5)\t"_s, u"6)\ta"_s, u"7)\tb"_s}},
        {"3000000000", {u"2147483647)\t"_s, u"2147483647)\ta"_s, u"2147483647)\tb"_s}},
    };
    for (const auto& [start, lines] : cases) {
        QTextDocument document;
        const QByteArray rtf =
            QByteArray("{\\rtf1{\\pn\\pnlvlbody\\pndec\\pnstart") + start + "\\pntxta )}\\par a\\par b}";
        // 3000000000 does not fit an int and is read as 2147483647. Adding one to that would
        // overflow, so the count stands still and all three lines carry the same number.
        ASSERT_TRUE(rtf::readRtf(rtf, document));
        EXPECT_EQ(document.toPlainText().split(u'\n'), lines) << start;
    }
}

// Tables become QTextTables, nested tables inside their cell, with the widths of \cellx and the
// borders the file draws.
TEST(RtfReader, ReadsTablesAsTablesNestedInTheirCells)
{
    QFile file(QStringLiteral(GLYVARIN_RTF_FIXTURES "/word-nested-table.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(file.readAll(), document));

    QList<QTextTable*> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // currentTable() gives the innermost table around a block. The outer table is met first,
        // through the blocks of its own that come before the nested one, and so takes index 0.
        QTextTable* table = QTextCursor(block).currentTable();
        if (table && !tables.contains(table))
            tables.append(table);
    }
    ASSERT_EQ(tables.size(), 2);
    QTextTable* outer = tables[0];
    QTextTable* inner = tables[1];
    EXPECT_EQ(outer->rows(), 2);
    EXPECT_EQ(outer->columns(), 2);
    EXPECT_EQ(inner->rows(), 1);
    EXPECT_EQ(inner->columns(), 2);
    EXPECT_EQ(inner->parentFrame(), outer) << "nested in the outer table";
    EXPECT_EQ(QTextCursor(outer->cellAt(0, 1).firstCursorPosition()).block().text(), u"Outer B");
    EXPECT_EQ(outer->cellAt(1, 1).firstCursorPosition().block().text(), u"Row two B");

    // 3000 and 4000 twips are 200 and about 267 pixels.
    const QList<QTextLength> widths = outer->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    EXPECT_DOUBLE_EQ(widths[0].rawValue(), 200.0);
    EXPECT_NEAR(widths[1].rawValue(), 266.7, 0.1);
    const QTextTableCellFormat bordered = outer->cellAt(0, 0).format().toTableCellFormat();
    EXPECT_GT(bordered.topBorder(), 0.0);
    EXPECT_GT(bordered.rightBorder(), 0.0);
    // A border must come from the file: the inner cell, given none, must not take over that of the
    // cell around it.
    EXPECT_EQ(inner->cellAt(0, 0).format().toTableCellFormat().topBorder(), 0.0) << "no border given";
}

namespace {

// Every table of the document, in the order they begin.
QList<QTextTable*> tablesOf(const QTextDocument& document)
{
    QList<QTextTable*> tables;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The walk goes outward from the innermost frame to the root, whose parent is null, so a
        // table is found from a block of a nested one too. A table has many blocks, hence the
        // check against adding it twice.
        for (QTextFrame* frame = QTextCursor(block).currentFrame(); frame; frame = frame->parentFrame()) {
            auto* table = qobject_cast<QTextTable*>(frame);
            if (table && !tables.contains(table))
                tables.append(table);
        }
    }
    return tables;
}

// Counts the table itself and those around it, so an outermost table has depth 1. The root frame
// is no table and adds nothing.
int depthOf(const QTextTable* table)
{
    int depth = 0;
    for (const QTextFrame* frame = table; frame; frame = frame->parentFrame())
        depth += qobject_cast<const QTextTable*>(frame) ? 1 : 0;
    return depth;
}

// Word's way of writing a table `depth` deep, each level's first cell holding the next level.
QByteArray nestedTables(int depth, int level = 1)
{
    // \itap gives the nesting level of a paragraph and is repeated after the inner table, because
    // the inner level's own \itap would otherwise stay in force.
    const QByteArray itap = "\\pard\\intbl\\itap" + QByteArray::number(level) + " ";
    const QByteArray end = level == 1 ? "\\cell " : "\\nestcell ";
    QByteArray rtf = itap + "avant" + QByteArray::number(level) + "\\par ";
    // The inner table goes between the two paragraphs of the first cell. For a depth of 2 the
    // texts come in the order avant1, avant2, apres2, seconde2, apres1, seconde1.
    if (level < depth)
        rtf += nestedTables(depth, level + 1);
    rtf += itap + "apres" + QByteArray::number(level) + end + itap + "seconde" + QByteArray::number(level) + end;
    // The row's definition follows its cells. An inner row has it in \nesttableprops and ends with
    // \nestrow; the \nonesttables group holds a \par for readers without nested tables and must
    // add no paragraph here.
    rtf += level == 1
               ? QByteArray("\\trowd\\cellx3000\\cellx6000\\row\n")
               : QByteArray("{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}\n");
    return rtf;
}

} // namespace

// Each level of nesting doubles Qt's layout of what it holds: tables deeper than three are laid out flat,
// their cells paragraphs of the deepest cell, and no text is lost.
TEST(RtfReader, TablesNestedDeeperThanThreeAreLaidOutFlatWithAllTheirText)
{
    QTextDocument document;
    const QByteArray rtf = "{\\rtf1 " + nestedTables(8) + "\\pard fin\\par}";
    ASSERT_TRUE(rtf::readRtf(rtf, document));
    const QList<QTextTable*> tables = tablesOf(document);
    ASSERT_EQ(tables.size(), 3);
    // tables[2] is the innermost of the three; the fourth to eighth levels make no table.
    EXPECT_EQ(depthOf(tables[2]), 3);
    QString expected;
    for (int level = 1; level <= 3; ++level)
        expected += u"avant%1\n"_s.arg(level);
    for (int level = 4; level <= 8; ++level)
        expected += u"avant%1\n"_s.arg(level);
    // The way down gives avant1 to avant8; the way back closes the levels from the deepest out,
    // each with its apres and seconde. The change from flat to real tables at level 3 must not
    // disturb that order.
    for (int level = 8; level >= 4; --level)
        expected += u"apres%1\nseconde%1\n"_s.arg(level);
    for (int level = 3; level >= 1; --level)
        expected += u"apres%1\nseconde%1\n"_s.arg(level);
    expected += u"fin\n"_s;
    EXPECT_EQ(rtftest::textOf(document), expected);
    // The flat levels stand in the first cell of the deepest table, one paragraph each.
    const QTextTableCell deepest = tables[2]->cellAt(0, 0);
    // The cells of the flat levels must not turn into rows of the table that holds them.
    EXPECT_EQ(tables[2]->rows(), 1);
    // The cell's last paragraph is its own closing text, so the flat paragraphs stand before it,
    // between avant3 and apres3, and have not run on into the second cell.
    EXPECT_EQ(QTextCursor(document.findBlock(deepest.lastPosition())).block().text(), u"apres3");
}

// Qt lays a table out whole before it shows any of it: a long table goes on in new tables of at most
// kMaxTableRows rows, every row whole in one of them, and a row that holds a book goes on in a new table
// too. Read row by row, the tables take time in proportion to their length.
TEST(RtfReader, ALongTableGoesOnInNewTablesWithEveryRowWhole)
{
    QByteArray rtf = "{\\rtf1 ";
    constexpr int kRows = 1234;
    for (int row = 0; row < kRows; ++row) {
        rtf += "\\trowd\\clbrdrt\\brdrs\\cellx2000\\cellx4000\\pard\\intbl r" + QByteArray::number(row) +
               "a\\cell\\pard\\intbl r" + QByteArray::number(row) + "b\\cell\\row\n";
    }
    rtf += "\\pard fin\\par}";
    QTextDocument document;
    ASSERT_TRUE(rtf::readRtf(rtf, document));
    const QList<QTextTable*> tables = tablesOf(document);
    ASSERT_EQ(tables.size(), 3);
    // Counts rows over all the tables, while r starts again in each. The row's name must match
    // this count, so a row lost, doubled or split at the seam between two tables is noticed at
    // once.
    int row = 0;
    for (QTextTable* table : tables) {
        EXPECT_LE(table->rows(), rtf::TableReader::kMaxTableRows);
        EXPECT_EQ(table->columns(), 2);
        EXPECT_TRUE(table->format().borderCollapse()) << "its rows draw borders";
        for (int r = 0; r < table->rows(); ++r, ++row) {
            EXPECT_EQ(table->cellAt(r, 0).firstCursorPosition().block().text(), u"r%1a"_s.arg(row));
            EXPECT_EQ(table->cellAt(r, 1).firstCursorPosition().block().text(), u"r%1b"_s.arg(row));
            // The file gives \clbrdrt to the first cell alone, so column 0 is the one to look at.
            // Rows of the later tables must have the border as well.
            EXPECT_GT(table->cellAt(r, 0).format().toTableCellFormat().topBorder(), 0.0);
        }
    }
    EXPECT_EQ(row, kRows);
    // Its text, written back, is one table's: no paragraph between the parts.
    const QString text = rtftest::textOf(document);
    EXPECT_TRUE(text.startsWith(u"r0a\nr0b\nr1a\n"_s) && text.endsWith(u"r1233b\nfin\n"_s));
    // Two cells to a row and the closing paragraph: 2 * 1234 + 1 lines. An empty paragraph at a
    // seam would add one.
    EXPECT_EQ(text.count(u'\n'), 2 * kRows + 1);
    const QByteArray written = rtf::writeRtf(document);
    // One \row for each row of the file, however many tables the rows were shared out among.
    EXPECT_EQ(written.count("\\row"), kRows);
    QTextDocument again;
    ASSERT_TRUE(rtf::readRtf(written, again));
    EXPECT_EQ(rtftest::textOf(again), text);

    // One cell of 300,000 characters, in paragraphs: its text whole, in tables of a bounded size.
    QByteArray book = "{\\rtf1\\trowd\\cellx2000\\pard\\intbl ";
    for (int paragraph = 0; paragraph < 6000; ++paragraph)
        book += "Cinquante caract\\'e8res pour chaque paragraphe du livre.\\par ";
    book += "dernier\\cell\\row}";
    // The same document is read into again. The pointers in tables belong to the first reading and
    // are not used past this point; tablesOf gathers those of the second.
    ASSERT_TRUE(rtf::readRtf(book, document));
    const QString bookText = rtftest::textOf(document);
    EXPECT_EQ(bookText.count(u"Cinquante caractères"_s), 6000);
    EXPECT_TRUE(bookText.endsWith(u"dernier\n"_s));
    // A single row holds the whole book, so a limit on rows cannot bound it and the number of
    // characters must. The check allows several times the limit: it asks that size be bounded, not
    // where exactly the text is cut.
    for (QTextTable* table : tablesOf(document))
        EXPECT_LT(table->lastPosition() - table->firstPosition(), 5 * rtf::TableReader::kMaxTableCharacters);
}

TEST(RtfReader, ARowWiderThanItsDefinitionKeepsValidColumnWidths)
{
    QTextDocument document;
    // The first row gives the table its width; the second has more cells than the first defined.
    ASSERT_TRUE(rtf::readRtf(R"({\rtf1\trowd\cellx1000\intbl a\cell\row\intbl b\cell c\cell d\cell\row})", document));
    // An empty paragraph may stand before a table at the start of a document, so the second block
    // is tried when the first is in no table.
    QTextTable* table = QTextCursor(document.firstBlock()).currentTable();
    if (!table)
        table = QTextCursor(document.firstBlock().next()).currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columns(), 3);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    // Qt matches widths to columns by index, so the list must grow along with the columns that the
    // second row adds.
    ASSERT_EQ(widths.size(), 3);
    EXPECT_EQ(widths[0].type(), QTextLength::FixedLength);
    for (const QTextLength& width : widths.mid(1))
        EXPECT_EQ(width.type(), QTextLength::VariableLength) << "the added columns take the width they need";
    // The table is widened to three columns for both rows, so the first row ends with two empty
    // cells, each an empty line.
    EXPECT_EQ(rtftest::textOf(document), u"a\n\n\nb\nc\nd\n");
}

TEST(RtfReader, ACellEdgeBeyondAnyPageIsHeldToTwoHundredInchesAndWrittenBack)
{
    QTextDocument document;
    ASSERT_TRUE(
        rtf::readRtf(R"({\rtf1\trowd\cellx1000\cellx2007777777777777777777777\intbl a\cell b\cell\row})", document));
    QTextTable* table = QTextCursor(document.firstBlock()).currentTable();
    if (!table)
        table = QTextCursor(document.firstBlock().next()).currentTable();
    ASSERT_NE(table, nullptr);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 2);
    // The edge is held to 200 inches, 200 * 96 or 19200 pixels. The column runs from the first
    // edge, 1000 twips or about 66.7 pixels, to there, which makes it about 19133.3 wide.
    EXPECT_DOUBLE_EQ(widths[1].rawValue(), 200 * 96.0 - widths[0].rawValue());
    const QByteArray written = rtf::writeRtf(document);
    // 200 inches of 1440 twips are 288000. The writer adds the widths up into edges again, so the
    // limited edge comes back whole and not one twip off through rounding.
    EXPECT_TRUE(written.contains("\\cellx288000")) << written.constData();
}
