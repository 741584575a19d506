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
#include "platform/services/screen_fonts.h"

TCanvas::TCanvas() : m_faces(ApplicationFaces())
{
}

TCanvas::Lender& TCanvas::lending()
{
    const QFont application = QGuiApplication::font();
    const quint64 revision = m_faces->listing().revision();
    if (!m_lender || m_lender->revision != revision || m_lender->applicationFont != application)
        m_lender = Lender{application, revision, QFontInfo(application).family(), false, std::nullopt};
    return *m_lender;
}

QFont TCanvas::lenderFont()
{
    TFont lender = m_font;
    lender.setName(m_faces ? lending().name : QFontInfo(QGuiApplication::font()).family());
    return lender.toQFont(true);
}

std::optional<QString> TCanvas::lenderFromFaceFile()
{
    Lender& lender = lending();
    if (!lender.checked) {
        FaceListing& listing = m_faces->listing();
        const QString family = listing.installedFamily(lender.name);
        if (listing.faceFileOf(family) && m_faces->drawer().kindOf(family) == FaceKind::Drawn)
            lender.family = family;
        lender.checked = true;
    }
    return lender.family;
}

const QFont& TCanvas::qfont()
{
    const Key key{m_font.Name(), m_font.Height() * 2 + (m_font.Bold() ? 1 : 0)};
    if (const QFont* kept = m_fonts.object(key))
        return *kept;
    auto* font = new QFont(m_font.toQFont(true));
    m_fonts.insert(key, font);
    return *font;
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

// Whether a piece of text shows anything: not only blanks.
bool showsInk(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar character) { return !character.isSpace(); });
}

// The line a text stands on, as its ascent and height in pixels: its face's own, or the application face's
// where the face gives none of the text's visible characters (the text is then all the application face's),
// or where its line rises more than 1.35 ems above the baseline. The faces made for text rise 1.3 ems at
// most; math faces, their size variants, symbol faces and some faces of tall scripts rise further, for the
// few glyphs that need it, and on such a line a name falls below its row.
std::pair<int, int> lineOf(bool ownInk, int ascent, int descent, int pixels, const QFontMetrics& applicationFace)
{
    if (ownInk && 20 * ascent <= 27 * pixels)
        return {ascent, ascent + descent};
    return {applicationFace.ascent(), applicationFace.height()};
}

} // namespace

bool TCanvas::drawsFromFaceFile(qreal devicePixelRatio) const
{
    // The regular face at a pixel size, on a surface of one device pixel a pixel; bold, italic, the platform's
    // default size and scaled screens, where Qt draws glyphs at the device's resolution, go through Qt.
    return m_faces && !m_font.Bold() && !m_font.Italic() && m_font.Height() != 0 &&
           std::abs(m_font.Height()) <= kLargestDrawnPixelSize && devicePixelRatio == 1.0;
}

void TCanvas::beginGathering(qreal devicePixelRatio)
{
    m_gathering = true;
    m_gatheringRatio = devicePixelRatio;
    m_gathered.clear();
}

void TCanvas::prepareGathered()
{
    m_gathering = false;
    const QList<FaceDrawer::Request> gathered = std::exchange(m_gathered, {});
    if (!gathered.isEmpty() && m_faces)
        m_faces->drawer().prepare(gathered);
}

std::optional<QString> TCanvas::familyFromFaceFile()
{
    return familyFromFaceFile(m_painter->device()->devicePixelRatioF());
}

std::optional<QString> TCanvas::familyFromFaceFile(qreal devicePixelRatio)
{
    if (!drawsFromFaceFile(devicePixelRatio))
        return std::nullopt;
    FaceListing& listing = m_faces->listing();
    if (!m_lastResolved || m_lastResolved->revision != listing.revision() || m_lastResolved->name != m_font.Name()) {
        const QString family = listing.installedFamily(m_font.Name());
        // A face fontconfig lists no file for is Qt's to find.
        m_lastResolved = Resolved{m_font.Name(), listing.revision(),
                                  listing.faceFileOf(family) ? std::optional(family) : std::nullopt};
    }
    return m_lastResolved->family;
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

std::optional<QString> TCanvas::ownFaceFamily()
{
    if (!m_painter)
        return std::nullopt;
    return ownFaceFamily(m_painter->device()->devicePixelRatioF());
}

std::optional<QString> TCanvas::ownFaceFamily(qreal devicePixelRatio)
{
    std::optional<QString> family = familyFromFaceFile(devicePixelRatio);
    if (!family || m_faces->drawer().kindOf(*family) != FaceKind::Drawn)
        return std::nullopt; // Qt draws it, broken faces included
    return family;
}

void TCanvas::PrepareInOwnFace(const QStringList& texts, qreal devicePixelRatio)
{
    const std::optional<QString> family = ownFaceFamily(devicePixelRatio);
    if (!family)
        return;
    FaceDrawer& drawer = m_faces->drawer();
    const int pixels = std::abs(m_font.Height());
    if (!drawer.draw(*family, pixels, QString()))
        return;
    for (const QString& text : texts)
        drawer.draw(*family, pixels, text, Shaping::EveryCharacter);
}

bool TCanvas::DrawsInOwnFace()
{
    return ownFaceFamily().has_value();
}

bool TCanvas::TextInOwnFace(const QRect& rect, const QString& text, const QColor& ground)
{
    const std::optional<QString> family = ownFaceFamily();
    if (!family)
        return false;
    FaceDrawer& drawer = m_faces->drawer();
    const int pixels = std::abs(m_font.Height());
    const std::optional<DrawnText> line = drawer.draw(*family, pixels, QString());
    const std::optional<DrawnText> drawn =
        line ? drawer.draw(*family, pixels, text, Shaping::EveryCharacter) : std::nullopt;
    if (!drawn)
        return false;
    // Centred as Qt centres a line in a cell: the line as high as its exact ascent and descent rounded up,
    // its top where half of it falls below the cell's middle (each half in whole pixels), its baseline
    // the nearest whole pixel to the top and the exact ascent.
    const int lineHeight = (line->exactAscent + line->exactDescent + 63) / 64;
    const int top = rect.top() + rect.height() / 2 - lineHeight / 2;
    const int baseline = top + (line->exactAscent + 32) / 64;
    if (!drawn->coverage.isNull())
        paintCoverage(QPoint(rect.left(), baseline) - drawn->origin, *drawn, ground);
    return true;
}

bool TCanvas::drawFromFaceFile(int x, int y, const QString& text)
{
    const std::optional<QString> drawnFamily = familyFromFaceFile();
    if (!drawnFamily)
        return false;
    const QString& family = *drawnFamily;
    const int pixels = std::abs(m_font.Height());
    FaceDrawer& drawer = m_faces->drawer();
    const FaceKind kind = drawer.kindOf(family);
    if (kind == FaceKind::QtDraws)
        return false;
    const std::optional<DrawnText> lineMetrics =
        kind == FaceKind::Drawn ? drawer.draw(family, pixels, QString()) : std::nullopt;
    const QFont lender = lenderFont();
    const QFontMetrics lenderMetrics(lender);
    // A broken, vanished or damaged file: the name in the application's face, never a crash.
    const auto inApplicationFace = [&] {
        m_painter->fillRect(QRect(x, y, lenderMetrics.horizontalAdvance(text), lenderMetrics.height()), m_brush);
        m_painter->setPen(m_font.Color());
        m_painter->setFont(lender);
        m_painter->drawText(QPoint(x, y + lenderMetrics.ascent()), text);
        return true;
    };
    if (!lineMetrics)
        return inApplicationFace();
    const int ascent = lineMetrics->ascent;
    const int descent = lineMetrics->descent;
    const QList<TextRun> runs = drawer.runs(family, text);
    QList<std::optional<DrawnText>> pictures;
    QList<int> advances;
    int width = 0;
    // The characters the face lacks, in the application's face, drawn from its file too where it can be: Qt
    // would shape and lay each such run out anew every time it is drawn.
    const std::optional<QString> lending = lenderFromFaceFile();
    for (const auto& [run, covered] : runs) {
        pictures.append(covered   ? drawer.draw(family, pixels, run)
                        : lending ? drawer.draw(*lending, pixels, run)
                                  : std::nullopt);
        const std::optional<DrawnText>& drawn = pictures.last();
        if (covered && !drawn)
            return inApplicationFace(); // the face's glyphs do not load, or its metrics are absurd
        advances.append(drawn ? drawn->advance : lenderMetrics.horizontalAdvance(run));
        width += advances.last();
    }

    // The text sits on its own box of the fill colour, as wide as the text and as high as its line.
    const bool ownInk =
        std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.covered && showsInk(run.text); });
    const auto [lineAscent, lineHeight] = lineOf(ownInk, ascent, descent, pixels, lenderMetrics);
    m_painter->fillRect(QRect(x, y, width, lineHeight), m_brush);
    const int baseline = y + lineAscent;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const std::optional<DrawnText>& drawn = pictures[i];
        if (drawn) {
            paintCoverage(QPoint(x, baseline) - drawn->origin, *drawn, m_brush);
        } else {
            m_painter->setPen(m_font.Color());
            m_painter->setFont(lender);
            m_painter->drawText(QPoint(x, baseline), runs[i].text);
        }
        x += advances[i];
    }
    return true;
}

void TCanvas::TextOut(int x, int y, const QString& text)
{
    if (m_gathering) {
        if (drawsFromFaceFile(m_gatheringRatio))
            m_gathered.append({m_faces->listing().installedFamily(m_font.Name()), std::abs(m_font.Height()), text});
        return;
    }
    if (!m_painter)
        return;
    if (drawFromFaceFile(x, y, text))
        return;
    // A text is drawn in its own face: a font viewer shows what the face has. Characters the face
    // lacks (a face made for another script) come from the application's face, so that the text
    // stays readable. Qt's own search for a lending face is far too slow with thousands of families.
    const QFont own = qfont();
    const QFontMetrics ownMetrics(own);
    QList<std::pair<QString, bool>> runs; // text and whether the own face has it
    for (const QChar character : text) {
        const bool has = ownMetrics.inFont(character);
        if (runs.isEmpty() || runs.last().second != has)
            runs.append({QString(), has});
        runs.last().first.append(character);
    }
    const QFont lender = lenderFont();
    const QFontMetrics lenderMetrics(lender);
    int width = 0;
    for (const auto& [run, has] : runs)
        width += (has ? ownMetrics : lenderMetrics).horizontalAdvance(run);

    const bool ownInk =
        std::any_of(runs.begin(), runs.end(), [](const auto& run) { return run.second && showsInk(run.first); });
    const auto [lineAscent, lineHeight] =
        lineOf(ownInk, ownMetrics.ascent(), ownMetrics.descent(), own.pixelSize(), lenderMetrics);

    // The text sits on its own box of the fill colour, as wide as the text and as high as its line.
    m_painter->fillRect(QRect(x, y, width, lineHeight), m_brush);
    m_painter->setPen(m_font.Color());
    const int baseline = y + lineAscent;
    for (const auto& [run, has] : runs) {
        m_painter->setFont(has ? own : lender);
        m_painter->drawText(QPoint(x, baseline), run);
        x += (has ? ownMetrics : lenderMetrics).horizontalAdvance(run);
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
    const QFont& font = qfont();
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
