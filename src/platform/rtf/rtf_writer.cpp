#include "platform/rtf/rtf_writer.h"

#include "platform/rtf/code_page.h"
#include "platform/rtf/rtf_units.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <map>
#include <utility>
#include <vector>

namespace rtf {

namespace {

constexpr char16_t kSymbolFirst = 0xF020; // symbol fonts' characters as the reader keeps them
constexpr char16_t kSymbolLast = 0xF0FF;

// One character outside the range makes the whole run ordinary text. An empty run is not symbol
// text either, although the loop finds nothing against it.
bool isSymbolRun(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < kSymbolFirst || ch.unicode() > kSymbolLast)
            return false;
    }
    return !text.isEmpty();
}

// \uN takes a signed 16-bit number.
int signed16(char16_t unit)
{
    // U+FB01 is 64257, above 32767, so it becomes 64257 - 65536 = -1279; U+4E2D stays 20013.
    return unit > 0x7FFF ? int(unit) - 0x10000 : int(unit);
}

// Expects a byte from 0 to 255 and writes exactly two digits, as the \' escape requires: 0xE9
// gives \'e9.
void appendHexByte(QByteArray& out, int byte)
{
    static const char digits[] = "0123456789abcdef";
    out.append("\\'");
    out.append(digits[(byte >> 4) & 0xF]);
    out.append(digits[byte & 0xF]);
}

// The text of a run or a font name, escaped. The caller has already opened a group or written a
// control word ended by a space.
void appendEscaped(QByteArray& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == '\\' || ch == '{' || ch == '}') {
            out.append('\\');
            out.append(char(ch));
        } else if (ch >= 0x20 && ch < 0x7F) {
            out.append(char(ch));
        } else if (ch == '\t') {
            out.append("\\tab ");
        } else if (ch == QChar::LineSeparator) {
            out.append("\\line ");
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

// A null kind means there is nothing to write. It points at string literals, so nobody has to free
// it.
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
        const char* kind = bytes.startsWith("\x89PNG\r\n\x1a\n") ? "pngblip"
                           : bytes.startsWith("\xFF\xD8\xFF")    ? "jpegblip"
                                                                 : nullptr;
        if (kind != nullptr) {
            QBuffer buffer;
            buffer.setData(bytes);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            // The signature alone is not enough: if the reader finds no size in the header, the
            // bytes go on to the full decoding below.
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
    // Covers a missing resource, one of another type and bytes that do not decode; the result
    // still has its null kind, which makes writePicture skip the picture.
    if (image.isNull())
        return picture;
    QBuffer buffer(&picture.bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    picture.kind = "pngblip";
    picture.pixels = image.size();
    return picture;
}

class Writer {
public:
    Writer(const QTextDocument& document, const QString& defaultFamily)
        : m_document(document), m_defaultFont(document.defaultFont()),
          m_defaultFamily(defaultFamily.isEmpty() ? m_defaultFont.family() : defaultFamily)
    {
        // Must come before any run is written, so that the default family takes index 0, the one
        // \deff0 names.
        fontIndex(m_defaultFamily, false); // \deff0
    }

    QByteArray write();

private:
    void writeRun(const QTextCharFormat& format, QStringView text);
    void writePicture(const QTextImageFormat& format);
    int fontIndex(const QString& family, bool symbol);
    int colorIndex(const QColor& color);
    QString family(const QTextCharFormat& format) const;
    int halfPoints(const QTextCharFormat& format) const;

    const QTextDocument& m_document;
    // Declared before m_defaultFamily because members are initialised in this order and an empty
    // family name falls back to this font's.
    const QFont m_defaultFont;
    const QString m_defaultFamily;
    QByteArray m_body;
    std::map<std::pair<QString, bool>, int> m_fonts; // family and whether it is a symbol font
    // The same keys as m_fonts in order of first use; a key's position here is its \f number, so
    // both must grow together.
    std::vector<std::pair<QString, bool>> m_fontOrder;
    std::vector<QColor> m_colors; // \colortbl entries after the first, "auto", one
};

QByteArray Writer::write()
{
    m_body.reserve(m_document.characterCount() * 2);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // The break stands between paragraphs, not after each: three blocks give two breaks, and
        // none follows the last. An empty block has no fragments and adds only its break.
        if (block != m_document.begin()) {
            const bool pageBreak = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
            m_body.append(pageBreak ? "\\page\n" : "\\par\n");
        }
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            const QString text = piece.text();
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

    QByteArray out;
    out.reserve(m_body.size() + 1024);
    out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl");
    for (std::size_t i = 0; i < m_fontOrder.size(); ++i) {
        const auto& [name, symbol] = m_fontOrder[i];
        out.append("{\\f").append(QByteArray::number(qulonglong(i)));
        out.append(symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
        QString cleanName = name;
        // A semicolon ends a font table entry, so one inside a name would cut the entry short.
        appendEscaped(out, cleanName.remove(u';'));
        out.append(";}");
    }
    // The semicolon right after \colortbl is the empty entry 0, the automatic colour; m_colors[0]
    // is therefore colour 1.
    out.append("}\n{\\colortbl;");
    for (const QColor& color : m_colors) {
        out.append("\\red").append(QByteArray::number(color.red()));
        out.append("\\green").append(QByteArray::number(color.green()));
        out.append("\\blue").append(QByteArray::number(color.blue()));
        out.append(';');
    }
    out.append("}\n\\pard\\plain\n");
    out.append(m_body);
    out.append("}");
    return out;
}

void Writer::writeRun(const QTextCharFormat& format, QStringView text)
{
    const bool symbol = isSymbolRun(text);
    // The group keeps this run's settings from reaching the next, so nothing has to be switched
    // off afterwards. The symbol flag is part of the font key: a family used for both kinds of
    // text gets two entries with different charsets.
    m_body.append("{\\f").append(QByteArray::number(fontIndex(family(format), symbol)));
    m_body.append("\\fs").append(QByteArray::number(halfPoints(format)));

    const QBrush foreground = format.foreground();
    if (format.hasProperty(QTextFormat::ForegroundBrush) && foreground.style() != Qt::NoBrush)
        m_body.append("\\cf").append(QByteArray::number(colorIndex(foreground.color())));
    const QBrush background = format.background();
    if (format.hasProperty(QTextFormat::BackgroundBrush) && background.style() != Qt::NoBrush)
        m_body.append("\\highlight").append(QByteArray::number(colorIndex(background.color())));

    // A property set on the format wins even when it turns the effect off: normal weight in a
    // document whose default font is bold writes no \b. Only an unset property falls back to the
    // default font. Italic and underline follow the same rule.
    const bool bold =
        format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() >= QFont::DemiBold : m_defaultFont.bold();
    const bool italic = format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic() : m_defaultFont.italic();
    if (bold)
        m_body.append("\\b");
    if (italic)
        m_body.append("\\i");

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
    default:
        m_body.append("\\ul");
        break;
    }
    // This space ends the last control word and is not part of the text. Without it, the text "12"
    // after \fs24 would read as \fs2412.
    m_body.append(' ');

    if (symbol) {
        // Takes the character back to its byte in the symbol font: U+F0B7 becomes \'b7.
        // isSymbolRun has limited the result to 0x20 to 0xFF, so it fits two digits.
        for (const QChar ch : text)
            appendHexByte(m_body, ch.unicode() - 0xF000);
    } else {
        appendEscaped(m_body, text);
    }
    m_body.append("}");
}

void Writer::writePicture(const QTextImageFormat& format)
{
    const QVariant resource = m_document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    const PictureData picture = pictureData(resource);
    if (picture.kind == nullptr)
        return;
    // The format's size is the one shown, and each side left unset falls back to the picture's own
    // pixels separately. \picw and \pich keep the true pixel size; the goal values carry the shown
    // size in twips.
    const double width = format.width() > 0 ? format.width() : picture.pixels.width();
    const double height = format.height() > 0 ? format.height() : picture.pixels.height();
    m_body.append("{\\pict\\").append(picture.kind);
    m_body.append("\\picw").append(QByteArray::number(picture.pixels.width()));
    m_body.append("\\pich").append(QByteArray::number(picture.pixels.height()));
    m_body.append("\\picwgoal").append(QByteArray::number(twipsFromPixels(width)));
    m_body.append("\\pichgoal").append(QByteArray::number(twipsFromPixels(height)));
    // Hex in lines of 64 bytes, as word processors write it.
    const QByteArray hex = picture.bytes.toHex();
    // 128 digits are 64 bytes; 100 bytes give a line of 128 digits and one of 72. The line break
    // before the first one is needed too: it keeps the data's leading digits from joining the
    // \pichgoal number.
    for (qsizetype i = 0; i < hex.size(); i += 128)
        m_body.append('\n').append(hex.mid(i, 128));
    m_body.append("}");
}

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

// Returns a number from 1 up, as 0 is the automatic colour. Alpha is left out of the comparison,
// so colours differing only in transparency share an entry. A first new colour goes to position 0
// and the size after adding it, 1, is its number.
int Writer::colorIndex(const QColor& color)
{
    const QRgb rgb = color.rgb();
    for (std::size_t i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i].rgb() == rgb)
            return int(i) + 1;
    }
    m_colors.push_back(color);
    return int(m_colors.size());
}

// The list of families comes before the single-family property, and only its first name is used,
// since a run names one font. Without either, the run takes the default family.
QString Writer::family(const QTextCharFormat& format) const
{
    const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    const QString family = format.property(QTextFormat::FontFamily).toString();
    return family.isEmpty() ? m_defaultFamily : family;
}

// A pixel size on the format wins over a point size there, and both over the default font. QFont
// reports a pixel size of -1 when it was set in points, hence the test for a positive one.
int Writer::halfPoints(const QTextCharFormat& format) const
{
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return halfPointsFromPixels(format.intProperty(QTextFormat::FontPixelSize));
    if (format.hasProperty(QTextFormat::FontPointSize))
        return halfPointsFromPoints(format.doubleProperty(QTextFormat::FontPointSize));
    if (m_defaultFont.pixelSize() > 0)
        return halfPointsFromPixels(m_defaultFont.pixelSize());
    return halfPointsFromPoints(m_defaultFont.pointSizeF());
}

} // namespace

QByteArray writeRtf(const QTextDocument& document, const QString& defaultFamily)
{
    return Writer(document, defaultFamily).write();
}

} // namespace rtf
