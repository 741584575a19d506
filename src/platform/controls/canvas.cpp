#include "platform/controls/canvas.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "platform/faces/font_faces.h"

TCanvas::TCanvas(FontFaces* faces) : m_text(faces), m_faces(faces)
{
}

void TCanvas::setFaces(FontFaces* faces)
{
    if (faces == m_faces)
        return;
    m_faces = faces;
    m_text.setFaces(m_fromFaceFiles ? faces : nullptr);
    m_fonts.clear();
}

void TCanvas::setDrawsFromFaceFiles(bool fromFiles)
{
    if (fromFiles == m_fromFaceFiles)
        return;
    m_fromFaceFiles = fromFiles;
    m_text.setFaces(fromFiles ? m_faces : nullptr);
}

const QFont& TCanvas::qfont(const QString& name)
{
    // A name may stand for another face once fonts come or go.
    if (const quint64 generation = m_faces ? m_faces->generation() : 0; generation != m_fontsGeneration) {
        m_fonts.clear();
        m_fontsGeneration = generation;
    }
    const Key key{name, m_font.Height() * 4 + (m_font.Bold() ? 2 : 0) + (m_font.Italic() ? 1 : 0)};
    if (const QFont* kept = m_fonts.object(key))
        return *kept;
    TFont font = m_font;
    font.setName(name);
    auto* made = new QFont(font.toQFont(m_faces, true));
    m_fonts.insert(key, made);
    return *made;
}

TextFont TCanvas::textFont(bool withLender)
{
    TextFont font{m_font.Name(), m_font.Height(), m_font.Bold(), m_font.Italic(), qfont(m_font.Name()), QFont()};
    if (withLender)
        font.lender = qfont(m_text.lenderName());
    return font;
}

qreal TCanvas::surfaceRatio() const
{
    return m_painter ? m_painter->device()->devicePixelRatioF() : 1.0;
}

void TCanvas::FillRect(const QRect& rect)
{
    if (m_painter)
        m_painter->fillRect(rect, m_brush);
}

namespace {

// A coverage mask in a colour.
QImage tinted(const QImage& coverage, const QColor& colour)
{
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = colour.rgb();
    const int alpha = colour.alpha();
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* from = coverage.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            to[x] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), from[x] * alpha / 255));
    }
    return image;
}

// A coverage mask in a colour, blended over the fill colour in linear light as Qt blends the glyphs of
// faces whose stems FreeType darkens, with the platform's font smoothing gamma (1.7, Qt's own, which no
// Linux platform of Qt's changes). The text's box is of the fill colour, so the blend is made here once.
QImage blendedInLinearLight(const QImage& coverage, const QColor& ink, const QColor& fill)
{
    // The blend of each coverage, for the last two colours: a grid blends 256 cells in the same two.
    struct Blend {
        QRgb ink = 0;
        QRgb fill = 0;
        std::array<QRgb, 256> table{};
    };
    static std::optional<Blend> last;
    if (!last || last->ink != ink.rgb() || last->fill != fill.rgb()) {
        constexpr double kGamma = 1.7;
        const auto linear = [](int channel) { return std::pow(channel / 255.0, kGamma); };
        Blend blend{ink.rgb(), fill.rgb(), {}};
        for (int a = 1; a < 256; ++a) {
            const auto mix = [&](int from, int over) {
                const double value = linear(from) * a / 255.0 + linear(over) * (255 - a) / 255.0;
                return int(std::lround(255 * std::pow(value, 1 / kGamma)));
            };
            blend.table[a] =
                qRgb(mix(ink.red(), fill.red()), mix(ink.green(), fill.green()), mix(ink.blue(), fill.blue()));
        }
        last = blend;
    }
    const std::array<QRgb, 256>& blended = last->table;
    QImage image(coverage.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < coverage.height(); ++y) {
        const uchar* from = coverage.constScanLine(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < coverage.width(); ++x)
            to[x] = blended[from[x]];
    }
    return image;
}

} // namespace

void TCanvas::beginGathering(qreal devicePixelRatio)
{
    m_gathering = true;
    m_gatheringRatio = devicePixelRatio;
    m_gathered.clear();
}

void TCanvas::prepareGathered()
{
    m_gathering = false;
    m_text.prepare(std::exchange(m_gathered, {}));
}

void TCanvas::paintCoverage(const QPoint& corner, const DrawnText& drawn, const QColor& ground)
{
    // An 8-bit alpha image is drawn as black of that alpha: black text needs no colouring.
    if (drawn.blendInLinearLight && ground.alpha() == 255 && m_font.Color().alpha() == 255)
        m_painter->drawImage(corner, blendedInLinearLight(drawn.coverage, m_font.Color(), ground));
    else if (m_font.Color() == QColor(Qt::black))
        m_painter->drawImage(corner, drawn.coverage);
    else
        m_painter->drawImage(corner, tinted(drawn.coverage, m_font.Color()));
}

void TCanvas::PrepareInOwnFace(const QStringList& texts, qreal devicePixelRatio)
{
    m_text.prepareInOwnFace(textFont(), texts, devicePixelRatio);
}

bool TCanvas::DrawsInOwnFace()
{
    return m_painter && m_text.drawsInOwnFace(textFont(), surfaceRatio());
}

bool TCanvas::TextInOwnFace(const QRect& rect, const QString& text, const QColor& ground)
{
    if (!m_painter)
        return false;
    const std::optional<OwnFaceText> drawn = m_text.inOwnFace(textFont(), text, surfaceRatio());
    if (!drawn)
        return false;
    // Centred as Qt centres a line in a cell: the line as high as its exact ascent and descent rounded up,
    // its top where half of it falls below the cell's middle (each half in whole pixels), its baseline
    // the nearest whole pixel to the top and the exact ascent.
    const int lineHeight = (drawn->line.exactAscent + drawn->line.exactDescent + 63) / 64;
    const int top = rect.top() + rect.height() / 2 - lineHeight / 2;
    const int baseline = top + (drawn->line.exactAscent + 32) / 64;
    if (!drawn->text.coverage.isNull())
        paintCoverage(QPoint(rect.left(), baseline) - drawn->text.origin, drawn->text, ground);
    return true;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (m_gathering) {
        if (std::optional<FaceDrawer::Request> request = m_text.requestFor(textFont(), text, m_gatheringRatio))
            m_gathered.append(*std::move(request));
        return;
    }
    if (!m_painter)
        return;
    paintLaidOut(m_text.layOut(textFont(true), text, surfaceRatio()), x, y);
}

namespace {

// The rows the ink of a laid-out text covers, from its baseline: the first (negative above it) and the one
// after the last; none for a text without ink.
std::optional<std::pair<int, int>> inkRows(const LaidOutText& laidOut)
{
    std::optional<std::pair<int, int>> rows;
    const auto add = [&](int top, int bottom) {
        if (top >= bottom)
            return;
        rows = rows ? std::pair(std::min(rows->first, top), std::max(rows->second, bottom)) : std::pair(top, bottom);
    };
    for (const TextPiece& piece : laidOut.pieces) {
        if (piece.drawn) {
            if (!piece.drawn->coverage.isNull())
                add(-piece.drawn->origin.y(), piece.drawn->coverage.height() - piece.drawn->origin.y());
        } else {
            const QRect ink = QFontMetrics(piece.font).tightBoundingRect(piece.text);
            add(ink.top(), ink.bottom() + 1);
        }
    }
    return rows;
}

} // namespace

void TCanvas::TextOutInRow(const QRect& row, int x, int y, const QString& text)
{
    if (m_gathering || !m_painter) {
        TextOut(x, y, text);
        return;
    }
    const TextFont font = textFont(true);
    const LaidOutText laidOut = m_text.layOut(font, text, surfaceRatio());
    int baseline = y + laidOut.ascent;
    if (const std::optional<std::pair<int, int>> ink = inkRows(laidOut)) {
        const auto [inkTop, inkBottom] = *ink;
        if (inkBottom - inkTop > row.height())
            baseline = y + QFontMetrics(font.lender).ascent();
        else if (baseline + inkBottom > row.bottom() + 1)
            baseline = std::max(row.bottom() + 1 - inkBottom, row.top() - inkTop);
    }
    paintLaidOut(laidOut, x, baseline - laidOut.ascent);
}

void TCanvas::paintLaidOut(const LaidOutText& laidOut, int x, int y)
{
    // The text sits on its own box of the fill colour, as wide as the text and as high as its line.
    m_painter->fillRect(QRect(x, y, laidOut.width, laidOut.height), m_brush);
    const int baseline = y + laidOut.ascent;
    for (const TextPiece& piece : laidOut.pieces) {
        if (piece.drawn) {
            paintCoverage(QPoint(x, baseline) - piece.drawn->origin, *piece.drawn, m_brush);
        } else {
            m_painter->setPen(m_font.Color());
            m_painter->setFont(piece.font);
            m_painter->drawText(QPoint(x, baseline), piece.text);
        }
        x += piece.advance;
    }
}

void TCanvas::TextRect(const QRect& rect, int x, int y, const QString& text)
{
    if (!m_painter)
        return;
    m_painter->save();
    m_painter->setClipRect(rect, Qt::IntersectClip);
    TextOut(x, y, text);
    m_painter->restore();
}

int TCanvas::TextHeight(const QString& text)
{
    // A list measures each entry as it is added, most often the same text in the same font: measured once
    // until the font, the text or the fonts installed change.
    const QFont& font = qfont(m_font.Name());
    const quint64 generation = m_faces ? m_faces->generation() : 0;
    if (!m_lastHeight || m_lastHeight->font != font || m_lastHeight->text != text ||
        m_lastHeight->generation != generation)
        m_lastHeight = Measured{font, text, generation, QFontMetrics(font).size(Qt::TextSingleLine, text).height()};
    return m_lastHeight->height;
}

void DrawFocusRect(QPainter* painter, const QRect& rect)
{
    if (rect.width() < 1 || rect.height() < 1)
        return;
    QList<QPoint> dots;
    dots.reserve(rect.width() + rect.height() + 2);
    // Round the edge, one pixel in two, each pixel once.
    int step = 0;
    const auto dot = [&](int x, int y) {
        if (step++ % 2 == 0)
            dots.append(QPoint(x, y));
    };
    for (int x = rect.left(); x < rect.right(); ++x)
        dot(x, rect.top());
    for (int y = rect.top(); y < rect.bottom(); ++y)
        dot(rect.right(), y);
    for (int x = rect.right(); x > rect.left(); --x)
        dot(x, rect.bottom());
    for (int y = rect.bottom(); y > rect.top(); --y)
        dot(rect.left(), y);
    painter->save();
    painter->setClipping(false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter->setPen(QPen(Qt::white, 0));
    painter->drawPoints(dots.constData(), int(dots.size()));
    painter->restore();
}
