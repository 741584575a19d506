/*
 * Turns a QTextDocument into RTF bytes: a header of tables followed by the text. The body is
 * written first, by walking frames, tables, blocks and fragments in order; the fonts, colours and
 * lists met on the way get numbers that go straight into it. The header is put together afterwards
 * from what was collected, because RTF wants the tables ahead of the text that refers to them. The
 * numbers are positions in those collections, so entries may be appended during the walk but not
 * reordered or removed.
 */
#include "platform/document/rtf/rtf_writer.h"

#include "platform/document/code_page.h"
#include "platform/document/hidden_text.h"
#include "platform/document/symbol_fonts.h"
#include "platform/document/rtf/rtf_lists.h"
#include "platform/document/rtf/rtf_units.h"
#include "platform/document/text_structure.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

namespace rtf {

namespace {

constexpr char16_t kSymbolFirst = 0xF020; // symbol fonts' bytes the reader keeps as they are, U+F000 + byte
constexpr char16_t kSymbolLast = 0xF0FF;

// \uN takes a signed 16-bit number.
int signed16(char16_t unit)
{
    // Units above 0x7FFF wrap to negative numbers: U+F0B7 is 61623, written as 61623 - 65536 =
    // -3913.
    return unit > 0x7FFF ? int(unit) - 0x10000 : int(unit);
}

// Writes two lower-case digits, so 0xE9 becomes \'e9. Only the low eight bits count; callers keep
// the value within 0 to 255.
void appendHexByte(QByteArray& out, int byte)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\'");
    out.append(digits[(byte >> 4) & 0xF]);
    out.append(digits[byte & 0xF]);
}

// The text of a run or a font name, escaped. The caller has already opened a group or written a
// control word ended by a space. A line break is written as `lineBreak`.
void appendEscaped(QByteArray& out, QStringView text, const char* lineBreak = "\\line ")
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // These three characters are RTF syntax; written bare they would open or close a group or
        // start a control word.
        if (ch == '\\' || ch == '{' || ch == '}') {
            out.append('\\');
            out.append(char(ch));
        } else if (ch >= 0x20 && ch < 0x7F) {
            out.append(char(ch));
        } else if (ch == '\t') {
            out.append("\\tab ");
        } else if (ch == QChar::LineSeparator) {
            out.append(lineBreak);
        } else if (ch == 0x00A0) {
            out.append("\\~");
        } else if (ch == 0x00AD) {
            out.append("\\-");
        } else if (ch == 0x2011) {
            out.append("\\_");
        } else if (ch < 0x20 || ch == QChar::ObjectReplacementCharacter) {
            continue; // control characters are not text; a lone U+FFFC has no object
        } else if (const int byte = cp1252Byte(ch); byte >= 0) {
            appendHexByte(out, byte);
        } else {
            char16_t unit = ch;
            if (QChar::isHighSurrogate(ch) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out.append("\\u").append(QByteArray::number(signed16(ch))).append('?');
                unit = text[++i].unicode();
            } else if (QChar::isSurrogate(ch)) {
                unit = QChar::ReplacementCharacter;
            }
            out.append("\\u").append(QByteArray::number(signed16(unit))).append('?');
        }
    }
}

// A null `kind` means that there is no picture to write. `pixels` is the image's own size, not the
// size it is shown at.
struct PictureData {
    QByteArray bytes;
    const char* kind = nullptr; // "pngblip" or "jpegblip"
    QSize pixels;
};

// The picture's own bytes when it was read as PNG or JPEG, otherwise the image encoded as PNG.
PictureData pictureData(const QVariant& resource)
{
    PictureData picture;
    if (resource.userType() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        // The kind is told from the leading signature bytes, since the resource carries no other
        // sign of its format.
        const char* kind = bytes.startsWith("\x89PNG\r\n\x1a\n") ? "pngblip"
                           : bytes.startsWith("\xFF\xD8\xFF")    ? "jpegblip"
                                                                 : nullptr;
        if (kind != nullptr) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            // Bytes whose header gives no size can't fill \picw and \pich, so they aren't passed
            // through; they go on to the decoding below.
            if (size.isValid())
                return {bytes, kind, size};
        }
    }
    QImage image;
    if (resource.userType() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.userType() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    else if (resource.userType() == QMetaType::QByteArray)
        image = QImage::fromData(resource.toByteArray());
    // `kind` is still null here, which makes writePicture leave the picture out.
    if (image.isNull())
        return picture;
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.kind = "pngblip";
    picture.pixels = image.size();
    return picture;
}

// Keeps a reference to the document, which must outlive it. write() appends to the body and the
// collections without clearing them, so an object is good for one call.
class Writer {
public:
    Writer(const QTextDocument& document, const RtfDefaults& defaults)
        : m_document(document), m_defaultFont(document.defaultFont()),
          m_defaultFamily(defaults.family.isEmpty() ? m_defaultFont.family() : defaults.family),
          m_defaultText(defaults.text), m_background(defaults.background)
    {
        // The first font asked for gets number 0. This has to happen before any text is written,
        // or \deff0 would name whichever font the first run uses.
        fontIndex(m_defaultFamily, false); // \deff0
    }

    QByteArray write();

private:
    // A frame's paragraphs and tables, in order; in a table cell the last paragraph ends with the
    // cell's own end (\cell, or \nestcell in a nested table) instead of \par.
    void writeFrameContent(QTextFrame::iterator it, int tableDepth, const char* lastEnd);
    void writeBlock(const QTextBlock& block, int tableDepth);
    void writeTable(const QTextTable* table, int tableDepth);
    QByteArray rowDefinition(const QTextTable* table, int row) const;
    int listNumber(const QTextList* list);
    QByteArray listTable() const;
    // A run's text: the characters of a symbol font as its bytes, the others as text.
    void writeRun(const QTextCharFormat& format, QStringView text, bool hidden = false);
    // A piece of a run in its format: as text, or as the bytes of its symbol font when `symbolBytes` is given.
    void writePiece(const QTextCharFormat& format, QStringView text, bool hidden, const QByteArray* symbolBytes);
    void writePicture(const QTextImageFormat& format);
    int fontIndex(const QString& family, bool symbol);
    int colorIndex(const QColor& color);
    QString family(const QTextCharFormat& format) const;
    int halfPoints(const QTextCharFormat& format) const;

    const QTextDocument& m_document;
    // Declared ahead of m_defaultFamily because members are initialised in this order and the
    // family may be taken from this font.
    const QFont m_defaultFont;
    const QString m_defaultFamily;
    const QColor m_defaultText;
    const QColor m_background;
    QByteArray m_body;
    const char* m_lineBreak = "\\line ";             // how the block written writes a line break
    std::map<std::pair<QString, bool>, int> m_fonts; // family and whether it is a symbol font
    // A font's place here is its \f number, the same number that m_fonts stores for it. The map
    // finds a font quickly; this list keeps the order in which the font table has to be written.
    std::vector<std::pair<QString, bool>> m_fontOrder;
    std::vector<QColor> m_colors;                  // \colortbl entries after the first, "auto", one
    std::map<const QTextList*, int> m_listNumbers; // each list written as \ls of its number
    std::vector<QTextListFormat> m_listFormats;    // by number - 1
};

// The level definition of a list in \listtable: the marker Qt draws, as Word describes one.
QByteArray levelDefinition(const QTextListFormat* format, int level)
{
    int numberFormat = Decimal;
    // The number's place in the marker is held by a character whose code is the level itself, as
    // \leveltext wants it. A level without a format gets that number and a full stop.
    QString text = QString(QChar(char16_t(level))) + u'.';
    if (format) {
        switch (format->style()) {
        case QTextListFormat::ListDisc:
            numberFormat = Bullet;
            text = QStringLiteral("\u2022");
            break;
        case QTextListFormat::ListCircle:
            numberFormat = Bullet;
            text = QStringLiteral("\u25E6");
            break;
        case QTextListFormat::ListSquare:
            numberFormat = Bullet;
            text = QStringLiteral("\u25AA");
            break;
        case QTextListFormat::ListStyleUndefined:
            // The item's text holds its marker already.
            numberFormat = NoNumber;
            text.clear();
            break;
        default: {
            // Finds the \levelnfc number that the reader's own table pairs with this Qt style; a
            // style that isn't in it is written as decimal.
            const auto drawn = std::find_if(std::begin(kQtNumberStyles), std::end(kQtNumberStyles),
                                            [&](const auto& known) { return known.second == format->style(); });
            numberFormat = drawn != std::end(kQtNumberStyles) ? drawn->first : Decimal;
            text = format->numberPrefix() + QChar(char16_t(level)) + format->numberSuffix();
            break;
        }
        }
    }
    QByteArray out = "{\\listlevel\\levelnfc" + QByteArray::number(numberFormat) + "\\levelnfcn" +
                     QByteArray::number(numberFormat) +
                     "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1{\\leveltext";
    // \leveltext starts with the length of the text. For level 0 in decimal the text is the
    // characters 0 and '.', so the result is {\leveltext\'02\'00.;} with {\levelnumbers\'01;}.
    appendHexByte(out, int(std::min<qsizetype>(text.size(), 255)));
    QByteArray numbers;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The number's place is caught here because appendEscaped drops characters below 0x20, and
        // the marker would lose its number.
        if (text[i].unicode() < kListLevels) {
            appendHexByte(out, text[i].unicode());
            appendHexByte(numbers, int(i + 1)); // offsets from the length byte
        } else {
            appendEscaped(out, QStringView(text).mid(i, 1));
        }
    }
    // The indents repeat what writeBlock puts on the paragraph: the text starts 720 twips further
    // right for each level, and the marker hangs 360 to its left. Level 2 gives \li2160.
    out += ";}{\\levelnumbers" + numbers + ";}\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "}";
    return out;
}

QByteArray Writer::write()
{
    // Room for two bytes a character saves most of the regrowing; the body may still grow past it.
    m_body.reserve(m_document.characterCount() * 2);
    // The last paragraph of the document gets no end of its own, since the closing brace ends it.
    // A \par there would come back as an extra empty paragraph.
    writeFrameContent(m_document.rootFrame()->begin(), 0, "");

    QByteArray out;
    out.reserve(m_body.size() + 1024);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (std::size_t i = 0; i < m_fontOrder.size(); ++i) {
        const auto& [name, symbol] = m_fontOrder[i];
        out.append("{\\f").append(QByteArray::number(qulonglong(i)));
        out.append(symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
        QString cleanName = name;
        // A semicolon ends a font's entry, so one inside the name would cut the name short.
        appendEscaped(out, cleanName.remove(u';'));
        out.append(";}");
    }
    out.append("}\n{\\colortbl;");
    for (const QColor& color : m_colors) {
        out.append("\\red").append(QByteArray::number(color.red()));
        out.append("\\green").append(QByteArray::number(color.green()));
        out.append("\\blue").append(QByteArray::number(color.blue()));
        out.append(';');
    }
    out.append("}\n");
    if (m_background.isValid()) {
        // Word's page background: a shape filled with the colour as 0x00BBGGRR, shown by \viewbksp.
        const QRgb rgb = m_background.rgb();
        out.append("\\viewbksp1{\\*\\background{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright0\\shpbottom0\\shpfhdr0"
                   "\\shpbxmargin\\shpbxignore\\shpbymargin\\shpbyignore\\shpwr0\\shpwrk0\\shpfblwtxt1\\shplid1025"
                   "{\\sp{\\sn shapeType}{\\sv 1}}{\\sp{\\sn fillColor}{\\sv ");
        // Red sits in the lowest byte, the reverse of QRgb: red 255, green 128 and blue 0 give 255
        // + 128 * 256 = 33023.
        out.append(QByteArray::number(qRed(rgb) | qGreen(rgb) << 8 | qBlue(rgb) << 16));
        out.append("}}{\\sp{\\sn fFilled}{\\sv 1}}}}}\n");
    }
    out.append(listTable());
    out.append("\\pard\\plain\n");
    out.append(m_body);
    out.append("}");
    return out;
}

// Ends are written late: a paragraph's \par comes only once something follows it, so that the last
// one can take `lastEnd` instead. Blocks A, B and C in a cell come out as A\par B\par C\cell.
// Table cells and nested frames come back here, with `tableDepth` counting the tables around the
// content, 0 outside any.
void Writer::writeFrameContent(QTextFrame::iterator it, int tableDepth, const char* lastEnd)
{
    bool paragraphOpen = false; // a paragraph was written that no end has closed yet
    for (; !it.atEnd(); ++it) {
        if (QTextFrame* frame = it.currentFrame()) {
            // The open paragraph has to end before the table's first row, or its text would run on
            // into the first cell. With the flag cleared, the block after the table doesn't write
            // a second end.
            if (paragraphOpen)
                m_body.append("\\par\n");
            paragraphOpen = false;
            if (const auto* table = qobject_cast<QTextTable*>(frame))
                writeTable(table, tableDepth + 1);
            else
                writeFrameContent(frame->begin(), tableDepth, "\\par\n");
            continue;
        }
        const QTextBlock block = it.currentBlock();
        // Such a block is passed over without touching `paragraphOpen`, so the paragraph before it
        // stays open until real content or the end of the frame.
        if (holdsOnlyATablePlace(block))
            continue;
        if (paragraphOpen) {
            m_body.append(breaksPageBefore(block) ? "\\page\n" : "\\par\n");
        }
        writeBlock(block, tableDepth);
        paragraphOpen = true;
    }
    if (paragraphOpen)
        m_body.append(lastEnd);
}

void Writer::writeBlock(const QTextBlock& block, int tableDepth)
{
    // Paragraph properties last until \pard, so without it a paragraph after a table would still
    // be marked \intbl, and one after a list would keep its indents.
    m_body.append("\\pard");
    if (tableDepth > 0)
        m_body.append("\\intbl\\itap").append(QByteArray::number(tableDepth));
    const QTextList* list = block.textList();
    if (list) {
        // Qt counts indents from 1 and RTF levels from 0: indent 3 is level 2, and an indent of 0
        // is held at level 0. listTable works out the level in the same way; if the two differed,
        // \ilvl would point to a level without this list's marker.
        const int level = std::clamp(list->format().indent() - 1, 0, kListLevels - 1);
        m_body.append("\\ls").append(QByteArray::number(listNumber(list)));
        m_body.append("\\ilvl").append(QByteArray::number(level));
        m_body.append("\\fi-360\\li").append(QByteArray::number(720 * (level + 1)));
    }
    m_body.append(' ');
    // The marker again, for readers without lists.
    if (const QString marker = listItemMarker(block); !marker.isEmpty()) {
        // Readers that know lists skip the \listtext group and draw the marker from the list
        // table, so it doesn't show twice.
        m_body.append("{\\listtext ");
        appendEscaped(m_body, marker);
        m_body.append("\\tab}");
    }
    // The lines of a long text file, joined in one paragraph, are paragraphs of their own.
    m_lineBreak = joinsLines(block) ? "\\par " : "\\line ";
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        const QTextCharFormat format = piece.charFormat();
        const QString text = piece.text();
        if (isHiddenText(format)) {
            // Adjacent runs of the same hidden text in the same format share one fragment: one U+FFFC each.
            for (qsizetype i = 0; i < text.size(); ++i)
                writeRun(format, hiddenText(format), true);
            continue;
        }
        if (!format.isImageFormat()) {
            writeRun(format, text);
            continue;
        }
        // Adjacent equal pictures share one fragment: one U+FFFC each.
        for (const QChar ch : text) {
            if (ch == QChar::ObjectReplacementCharacter)
                writePicture(format.toImageFormat());
        }
    }
}

// Builds the row's definition column by column. For each cell the borders come first and \cellx
// last, because \cellx closes the cell's description and border words after it would count for the
// next cell.
QByteArray Writer::rowDefinition(const QTextTable* table, int row) const
{
    QByteArray out = "\\trowd\\trgaph30";
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    const qreal tableBorder = table->format().border();
    int right = 0;
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
        const auto side = [&](const char* word, qreal width) {
            // A side without a width of its own takes the table's border; if that is 0 as well,
            // nothing is written and the side stays undrawn. A border of 1 pixel is 15 twips, and
            // a very thin one is kept at 1 rather than rounded away to 0.
            const qreal drawn = width > 0 ? width : tableBorder;
            if (drawn > 0)
                out.append(word)
                    .append("\\brdrs\\brdrw")
                    .append(QByteArray::number(std::max(1, twipsFromPixels(drawn))));
        };
        side("\\clbrdrt", cell.topBorder());
        side("\\clbrdrl", cell.leftBorder());
        side("\\clbrdrb", cell.bottomBorder());
        side("\\clbrdrr", cell.rightBorder());
        // Only fixed widths can be given in twips. Other columns share 9000 twips equally: four of
        // them are 2250 wide each, with edges at 2250, 4500, 6750 and 9000.
        const bool fixed = column < widths.size() && widths[column].type() == QTextLength::FixedLength;
        // A column wider than 200 inches is written as 200 inches, as it would be read.
        right += fixed ? std::clamp(twipsFromPixels(widths[column].rawValue()), 0, 200 * 1440)
                       : 9000 / std::max(table->columns(), 1);
        // \cellx takes the cell's right edge measured from the start of the row, not its width,
        // which is why `right` adds up over the columns.
        out.append("\\cellx").append(QByteArray::number(right));
    }
    return out;
}

// The outermost table has depth 1. Its rows are defined before their cells and end with \row; a
// nested row's definition comes after its cells, inside the group that also holds \nestrow.
void Writer::writeTable(const QTextTable* table, int tableDepth)
{
    const bool nested = tableDepth > 1;
    for (int row = 0; row < table->rows(); ++row) {
        const QByteArray definition = rowDefinition(table, row);
        if (!nested)
            m_body.append(definition).append('\n');
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            const char* end = nested ? "\\nestcell\n" : "\\cell\n";
            // A cell spanned by another is written empty, so that every row keeps its cells.
            if (cell.row() != row || cell.column() != column) {
                m_body.append("\\pard\\intbl\\itap").append(QByteArray::number(tableDepth)).append(' ').append(end);
                continue;
            }
            writeFrameContent(cell.begin(), tableDepth, end);
        }
        // Readers without nested tables ignore the starred group and take the \par from
        // \nonesttables instead, so that rows still end up on separate lines; readers that know
        // them skip the second group.
        if (nested)
            m_body.append("{\\*\\nesttableprops").append(definition).append("\\nestrow}{\\nonesttables\\par}\n");
        else
            m_body.append("\\row\n");
    }
}

// Lists are told apart by their object, not by their format, so two lists that look the same count
// separately. Numbers start at 1 in the order of first use, and the format is stored at number - 1
// for listTable.
int Writer::listNumber(const QTextList* list)
{
    const auto found = m_listNumbers.find(list);
    if (found != m_listNumbers.end())
        return found->second;
    m_listFormats.push_back(list->format());
    const int number = int(m_listFormats.size());
    m_listNumbers.emplace(list, number);
    return number;
}

// Complete only after the body is written, as the formats are collected there. Without lists both
// tables are left out.
QByteArray Writer::listTable() const
{
    if (m_listFormats.empty())
        return {};
    QByteArray out = "{\\*\\listtable\n";
    for (std::size_t i = 0; i < m_listFormats.size(); ++i) {
        const QTextListFormat& format = m_listFormats[i];
        const int own = std::clamp(format.indent() - 1, 0, kListLevels - 1);
        out.append("{\\list\\listtemplateid").append(QByteArray::number(qulonglong(i + 1)));
        // Every level has to be defined, though a QTextList has just one. Only the list's own
        // level gets its marker; the others get the plain decimal one.
        for (int level = 0; level < kListLevels; ++level)
            out.append(levelDefinition(level == own ? &format : nullptr, level));
        out.append("\\listid").append(QByteArray::number(qulonglong(i + 1))).append("}\n");
    }
    out.append("}\n{\\*\\listoverridetable");
    for (std::size_t i = 0; i < m_listFormats.size(); ++i) {
        const QByteArray number = QByteArray::number(qulonglong(i + 1));
        // Paragraphs refer to the override by \ls, and the override to the list by \listid. Both
        // carry the same number, so list 2 is \ls2 and \listid2.
        out.append("{\\listoverride\\listid" + number + "\\listoverridecount0\\ls" + number + "}");
    }
    out.append("}\n");
    return out;
}

// Cuts the run into stretches that are wholly symbol bytes or wholly text and hands each to
// writePiece, because the two need different font entries. In a symbol font, text the font has no
// byte for is thus still written, as ordinary characters.
void Writer::writeRun(const QTextCharFormat& format, QStringView text, bool hidden)
{
    const QString symbolFamily = format.stringProperty(kSymbolFontProperty);
    const SymbolFontTable* font = symbolFamily.isEmpty() ? nullptr : symbolFontNamed(symbolFamily);
    const int readFrom = format.hasProperty(kSymbolByteProperty) ? format.intProperty(kSymbolByteProperty) : -1;
    // The byte of the symbol font that the character at `i` stands for, and its length; -1 for other text.
    const auto byteAt = [&](qsizetype i, qsizetype& length) {
        length = 1;
        const char16_t unit = text[i].unicode();
        // Characters in this range carry their byte in the low half, so U+F041 is byte 0x41. This
        // holds even when the format names no known symbol font.
        if (unit >= kSymbolFirst && unit <= kSymbolLast)
            return int(unit - 0xF000);
        if (!font)
            return -1;
        char32_t character = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            character = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            length = 2;
        }
        // A font may show the same character at more than one byte. The byte it was read from wins
        // as long as it still gives this character; after an edit it may not, and the font is
        // searched instead.
        if (readFrom >= 0 && symbolCharacter(*font, readFrom) == character)
            return readFrom;
        return symbolByte(*font, character);
    };
    qsizetype i = 0;
    while (i < text.size()) {
        QByteArray bytes;
        qsizetype length = 0;
        qsizetype end = i;
        // `byte` keeps its last value at the end of the text, so the test of `end` is what stops
        // the loop there. The text isn't read past its end because byteAt is called only while
        // characters remain.
        for (int byte = byteAt(end, length); byte >= 0 && end < text.size();) {
            bytes.append(char(byte));
            end += length;
            if (end < text.size())
                byte = byteAt(end, length);
        }
        if (!bytes.isEmpty()) {
            writePiece(format, {}, hidden, &bytes);
            i = end;
            continue;
        }
        // The step is the length that the call in the condition has just set, so a surrogate pair
        // looked up as one character isn't split between pieces.
        while (end < text.size() && byteAt(end, length) < 0)
            end += length;
        writePiece(format, text.sliced(i, end - i), hidden, nullptr);
        i = end;
    }
}

// Each piece is a group of its own, so its properties end at the closing brace and nothing has to
// be switched off for the next one. A property the format doesn't set is taken from the document's
// default font or text colour.
void Writer::writePiece(const QTextCharFormat& format, QStringView text, bool hidden, const QByteArray* symbolBytes)
{
    const bool symbol = symbolBytes != nullptr;
    const QString symbolFamily = format.stringProperty(kSymbolFontProperty);
    // A symbol piece without a named symbol font falls back on the run's family, still entered as
    // a symbol font. One family can therefore have two entries in the font table, one for each
    // character set.
    const QString written = symbol && !symbolFamily.isEmpty() ? symbolFamily : family(format);
    m_body.append("{\\f").append(QByteArray::number(fontIndex(written, symbol)));
    m_body.append("\\fs").append(QByteArray::number(halfPoints(format)));

    const QBrush foreground = format.foreground();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && foreground.style() != Qt::NoBrush)
        m_body.append("\\cf").append(QByteArray::number(colorIndex(foreground.color())));
    else if (m_defaultText.isValid())
        m_body.append("\\cf").append(QByteArray::number(colorIndex(m_defaultText)));
    const QBrush background = format.background();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && background.style() != Qt::NoBrush)
        m_body.append("\\highlight").append(QByteArray::number(colorIndex(background.color())));

    const bool bold =
        format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : m_defaultFont.bold();
    const bool italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : m_defaultFont.italic();
    if (bold)
        m_body.append("\\b");
    if (italic)
        m_body.append("\\i");

    // What the format says wins even when it says no underline, so a run can be plain in a
    // document whose default font is underlined.
    const bool underlineSet =
        format.hasProperty(QTextFormat::TextUnderlineStyle) || format.hasProperty(QTextFormat::FontUnderline);
    const auto underline = underlineSet                ? format.underlineStyle()
                           : m_defaultFont.underline() ? QTextCharFormat::SingleUnderline
                                                       : QTextCharFormat::NoUnderline;
    switch (underline) {
    case QTextCharFormat::NoUnderline:
        break;
    case QTextCharFormat::DotLine:
        m_body.append("\\uld");
        break;
    case QTextCharFormat::DashUnderline:
        m_body.append("\\uldash");
        break;
    case QTextCharFormat::DashDotLine:
        m_body.append("\\uldashd");
        break;
    case QTextCharFormat::DashDotDotLine:
        m_body.append("\\uldashdd");
        break;
    case QTextCharFormat::WaveUnderline:
        m_body.append("\\ulwave");
        break;
    // Single lines end up here, and so does the spell-check underline, which RTF has no word for.
    default:
        m_body.append("\\ul");
        break;
    }

    const bool strikeOut =
        format.hasProperty(QTextFormat::FontStrikeOut) ? format.fontStrikeOut() : m_defaultFont.strikeOut();
    if (strikeOut)
        m_body.append(format.boolProperty(kDoubleStrikeProperty) ? "\\striked1" : "\\strike");
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        m_body.append("\\super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        m_body.append("\\sub");
    // The sign picks the word and the number itself is written positive: -6 becomes \dn6.
    if (const int raised = format.intProperty(kRaiseProperty); raised != 0)
        m_body.append(raised > 0 ? "\\up" : "\\dn").append(QByteArray::number(std::abs(raised)));
    if (format.fontCapitalization() == QFont::SmallCaps)
        m_body.append("\\scaps");
    if (hidden)
        m_body.append("\\v");
    // The space ends the last control word and is not text. Without it, \fs24 followed by the text
    // "5" would be read as \fs245.
    m_body.append(' ');

    if (symbol) {
        // All bytes go out in hex, as in a symbol font a byte such as 0x5C or 0x7B is a picture,
        // while written plain it would be read as a backslash or a brace.
        for (const char byte : *symbolBytes)
            appendHexByte(m_body, uchar(byte));
    } else {
        appendEscaped(m_body, text, m_lineBreak);
    }
    m_body.append("}");
}

void Writer::writePicture(const QTextImageFormat& format)
{
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    const PictureData picture = pictureData(resource);
    if (picture.kind == nullptr)
        return;
    // \picw and \pich give the image's own pixels, the goal words the size it is shown at. An
    // image 192 pixels wide shown at 96 is \picw192 with \picwgoal1440. A side the format leaves
    // unset takes the image's own.
    const double width = format.width() > 0 ? format.width() : picture.pixels.width();
    const double height = format.height() > 0 ? format.height() : picture.pixels.height();
    m_body.append("{\\pict\\").append(picture.kind);
    m_body.append("\\picw").append(QByteArray::number(picture.pixels.width()));
    m_body.append("\\pich").append(QByteArray::number(picture.pixels.height()));
    m_body.append("\\picwgoal").append(QByteArray::number(twipsFromPixels(width)));
    m_body.append("\\pichgoal").append(QByteArray::number(twipsFromPixels(height)));
    // Hex in lines of 64 bytes, as word processors write it.
    const QByteArray hex = picture.bytes.toHex();
    // The line end comes before the digits, so the first one also closes \pichgoal. Otherwise the
    // leading 8 of a PNG's first byte, 89, would be read as part of its number.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        m_body.append('\n').append(hex.mid(i, 128));
    m_body.append("}");
}

// The symbol flag is part of the key because it decides the character set written for the entry.
int Writer::fontIndex(const QString& family, bool symbol)
{
    const auto key = std::make_pair(family, symbol);
    const auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    const int index = int(m_fontOrder.size());
    m_fonts.emplace(key, index);
    m_fontOrder.push_back(key);
    return index;
}

int Writer::colorIndex(const QColor& color)
{
    // rgb() leaves transparency out, which \colortbl can't express, so colours that differ only in
    // that share an entry.
    const QRgb rgb = color.rgb();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        // Entry 0 is the automatic colour, so the first colour collected is number 1.
        if (m_colors[i].rgb() == rgb)
            return int(i) + 1;
    }
    m_colors.push_back(color);
    return int(m_colors.size());
}

// The list of families comes first, since Qt 6 sets that one, then the single name, then the
// document's default. An empty name counts as none.
QString Writer::family(const QTextCharFormat& format) const
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = format.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? m_defaultFamily : family;
}

// A size set on the run wins over the default font's, and pixels win over points. 16 pixels are 12
// points, written as 24; 10.5 points are written as 21.
int Writer::halfPoints(const QTextCharFormat& format) const
{
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return halfPointsFromPixels(format.intProperty(QTextFormat::FontPixelSize));
    if (format.hasProperty(QTextFormat::FontPointSize))
        return halfPointsFromPoints(format.doubleProperty(QTextFormat::FontPointSize));
    // QFont gives -1 as the pixel size of a font that was set in points, and the point size is
    // used then.
    if (m_defaultFont.pixelSize() > 0)
        return halfPointsFromPixels(m_defaultFont.pixelSize());
    return halfPointsFromPoints(m_defaultFont.pointSizeF());
}

} // namespace

QByteArray writeRtf(const QTextDocument& document, const RtfDefaults& defaults)
{
    return Writer(document, defaults).write();
}

} // namespace rtf
