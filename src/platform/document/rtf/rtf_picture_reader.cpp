/*
 * Turns the hex digits of an RTF picture into an image resource of the document and a format that
 * shows it. begin clears the reader for one picture, the keyword handlers and appendHexDigits fill
 * it in, and finish stores the bytes and returns the format, or nothing when there is no picture
 * to show. Only the picture's size is read from the bytes here.
 */
#include "platform/document/rtf/rtf_picture_reader.h"

#include "platform/document/rtf/rtf_units.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace rtf {

namespace {

// Pictures are shown at most this many pixels wide or high, whatever size the file asks for.
constexpr double kMaxPicturePixels = 16384;

// A picture Qt cannot draw keeps its place: one transparent pixel shown at the picture's goal size.
constexpr char kEmptyFrame[] = "rtf-picture:empty.png";

} // namespace

void PictureReader::begin(std::size_t depth)
{
    // The count outlives the reset because finish builds resource names from it; starting over
    // would give two pictures one name, and the later would replace the earlier.
    const int count = m_count;
    *this = PictureReader{};
    m_count = count;
    m_depth = depth;
}

void PictureReader::onKind(const Token&, int kind)
{
    m_kind = Kind(kind);
}

// Zero stands for "no goal given", and negative goals are treated the same way.
void PictureReader::onGoal(const Token& token, int vertical)
{
    (vertical ? m_height : m_width) = std::max(token.parameter, 0);
}

void PictureReader::onScale(const Token& token, int vertical)
{
    (vertical ? m_scaleY : m_scaleX) = std::clamp(token.parameter, 1, 10000);
}

void PictureReader::appendHexDigits(QByteArrayView text)
{
    for (const char c : text) {
        const int value = hexValue(c);
        // Line breaks and spaces between the digits are skipped.
        if (value < 0)
            continue;
        // The first digit of a pair waits in the member, so a pair split between two calls still
        // joins: "4" then "D" gives 4 * 16 + 13 = 77.
        if (m_pendingNibble < 0) {
            m_pendingNibble = value;
        } else {
            m_data.append(char(m_pendingNibble * 16 + value));
            m_pendingNibble = -1;
        }
    }
}

std::optional<QTextImageFormat> PictureReader::finish(QTextDocument& document)
{
    m_depth = 0;
    const QByteArray data = std::exchange(m_data, {});
    if (m_kind == Unsupported)
        return emptyFrame(document);
    if (m_kind == Other || data.isEmpty())
        return std::nullopt;

    // The bytes are kept as they came, so that saving writes the same picture back.
    QBuffer buffer;
    buffer.setData(data);
    QImageReader imageReader(&buffer, m_kind == Png ? "png" : "jpeg");
    const QSize size = imageReader.size();
    // Bytes without a readable size add no resource and use up no number.
    if (!size.isValid())
        return std::nullopt;

    auto shown = [](int goalTwips, int pixels, int scale) {
        // Without a goal, the picture's own pixels count: 200 pixels at a scale of 50 are shown as
        // 100.
        const double base = goalTwips > 0 ? pixelsFromTwips(goalTwips) : double(pixels);
        return std::clamp(base * scale / 100.0, 1.0, kMaxPicturePixels);
    };
    const QString name = QStringLiteral("rtf-picture:%1.%2")
                             .arg(++m_count)
                             .arg(m_kind == Png ? QLatin1String("png") : QLatin1String("jpg"));
    document.addResource(QTextDocument::ImageResource, QUrl(name), data);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(shown(m_width, size.width(), m_scaleX));
    format.setHeight(shown(m_height, size.height(), m_scaleY));
    return format;
}

std::optional<QTextImageFormat> PictureReader::emptyFrame(QTextDocument& document) const
{
    // With no goal size there is no place to keep, as the picture's real size is unknown.
    if (m_width <= 0 || m_height <= 0)
        return std::nullopt;
    const QUrl name(QString::fromLatin1(kEmptyFrame));
    // All such pictures share one resource, added the first time; each format carries its own
    // size.
    if (!document.resource(QTextDocument::ImageResource, name).isValid()) {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        document.addResource(QTextDocument::ImageResource, name, pixel);
    }
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(std::min(pixelsFromTwips(m_width) * m_scaleX / 100.0, kMaxPicturePixels));
    format.setHeight(std::min(pixelsFromTwips(m_height) * m_scaleY / 100.0, kMaxPicturePixels));
    return format;
}

} // namespace rtf
