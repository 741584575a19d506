#include "platform/faces/face_text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>

#include "platform/faces/font_faces.h"

namespace {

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

FaceText::Lender& FaceText::lending()
{
    const QFont application = QGuiApplication::font();
    const quint64 revision = m_faces->listing().revision();
    if (!m_lender || m_lender->revision != revision || m_lender->applicationFont != application)
        m_lender = Lender{application, revision, QFontInfo(application).family(), false, std::nullopt};
    return *m_lender;
}

QString FaceText::lenderName()
{
    return m_faces ? lending().name : QFontInfo(QGuiApplication::font()).family();
}

std::optional<QString> FaceText::lenderFromFaceFile()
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

bool FaceText::drawsFromFaceFile(const TextFont& font, qreal devicePixelRatio) const
{
    // The regular face at a pixel size, on a surface of one device pixel a pixel; bold, italic, the platform's
    // default size and scaled screens, where Qt draws glyphs at the device's resolution, go through Qt.
    return m_faces && !font.bold && !font.italic && font.height != 0 &&
           std::abs(font.height) <= kLargestDrawnPixelSize && devicePixelRatio == 1.0;
}

std::optional<QString> FaceText::familyFromFaceFile(const TextFont& font, qreal devicePixelRatio)
{
    if (!drawsFromFaceFile(font, devicePixelRatio))
        return std::nullopt;
    FaceListing& listing = m_faces->listing();
    if (!m_lastResolved || m_lastResolved->revision != listing.revision() || m_lastResolved->name != font.name) {
        const QString family = listing.installedFamily(font.name);
        // A face fontconfig lists no file for is Qt's to find.
        m_lastResolved =
            Resolved{font.name, listing.revision(), listing.faceFileOf(family) ? std::optional(family) : std::nullopt};
    }
    return m_lastResolved->family;
}

std::optional<QString> FaceText::ownFaceFamily(const TextFont& font, qreal devicePixelRatio)
{
    std::optional<QString> family = familyFromFaceFile(font, devicePixelRatio);
    if (!family || m_faces->drawer().kindOf(*family) != FaceKind::Drawn)
        return std::nullopt; // Qt draws it, broken faces included
    return family;
}

std::optional<FaceDrawer::Request> FaceText::requestFor(const TextFont& font, const QString& text,
                                                        qreal devicePixelRatio)
{
    if (!drawsFromFaceFile(font, devicePixelRatio))
        return std::nullopt;
    return FaceDrawer::Request{m_faces->listing().installedFamily(font.name), std::abs(font.height), text};
}

void FaceText::prepare(const QList<FaceDrawer::Request>& requests)
{
    if (!requests.isEmpty() && m_faces)
        m_faces->drawer().prepare(requests);
}

void FaceText::prepareInOwnFace(const TextFont& font, const QStringList& texts, qreal devicePixelRatio)
{
    const std::optional<QString> family = ownFaceFamily(font, devicePixelRatio);
    if (!family)
        return;
    FaceDrawer& drawer = m_faces->drawer();
    const int pixels = std::abs(font.height);
    if (!drawer.draw(*family, pixels, QString()))
        return;
    for (const QString& text : texts)
        drawer.draw(*family, pixels, text, Shaping::EveryCharacter);
}

bool FaceText::drawsInOwnFace(const TextFont& font, qreal devicePixelRatio)
{
    return ownFaceFamily(font, devicePixelRatio).has_value();
}

std::optional<OwnFaceText> FaceText::inOwnFace(const TextFont& font, const QString& text, qreal devicePixelRatio)
{
    const std::optional<QString> family = ownFaceFamily(font, devicePixelRatio);
    if (!family)
        return std::nullopt;
    FaceDrawer& drawer = m_faces->drawer();
    const int pixels = std::abs(font.height);
    const std::optional<DrawnText> line = drawer.draw(*family, pixels, QString());
    const std::optional<DrawnText> drawn =
        line ? drawer.draw(*family, pixels, text, Shaping::EveryCharacter) : std::nullopt;
    if (!drawn)
        return std::nullopt;
    return OwnFaceText{*line, *drawn};
}

LaidOutText FaceText::layOut(const TextFont& font, const QString& text, qreal devicePixelRatio)
{
    if (std::optional<LaidOutText> fromFile = layOutFromFaceFile(font, text, devicePixelRatio))
        return *std::move(fromFile);
    return layOutByQt(font, text);
}

std::optional<LaidOutText> FaceText::layOutFromFaceFile(const TextFont& font, const QString& text, qreal ratio)
{
    const std::optional<QString> drawnFamily = familyFromFaceFile(font, ratio);
    if (!drawnFamily)
        return std::nullopt;
    const QString& family = *drawnFamily;
    const int pixels = std::abs(font.height);
    FaceDrawer& drawer = m_faces->drawer();
    const FaceKind kind = drawer.kindOf(family);
    if (kind == FaceKind::QtDraws)
        return std::nullopt;
    const std::optional<DrawnText> lineMetrics =
        kind == FaceKind::Drawn ? drawer.draw(family, pixels, QString()) : std::nullopt;
    const QFontMetrics lenderMetrics(font.lender);
    // A broken, vanished or damaged file: the name in the application's face, never a crash.
    const auto inApplicationFace = [&] {
        const int width = lenderMetrics.horizontalAdvance(text);
        return LaidOutText{
            {TextPiece{text, std::nullopt, font.lender, width}}, width, lenderMetrics.ascent(), lenderMetrics.height()};
    };
    if (!lineMetrics)
        return inApplicationFace();
    const QList<TextRun> runs = drawer.runs(family, text);
    LaidOutText laidOut;
    // The characters the face lacks, in the application's face, drawn from its file too where it can be: Qt
    // would shape and lay each such run out anew every time it is drawn.
    const std::optional<QString> lending = lenderFromFaceFile();
    for (const auto& [run, covered] : runs) {
        std::optional<DrawnText> drawn = covered   ? drawer.draw(family, pixels, run)
                                         : lending ? drawer.draw(*lending, pixels, run)
                                                   : std::nullopt;
        if (covered && !drawn)
            return inApplicationFace(); // the face's glyphs do not load, or its metrics are absurd
        const int advance = drawn ? drawn->advance : lenderMetrics.horizontalAdvance(run);
        laidOut.pieces.append(TextPiece{run, std::move(drawn), font.lender, advance});
        laidOut.width += advance;
    }
    const bool ownInk =
        std::any_of(runs.begin(), runs.end(), [](const TextRun& run) { return run.covered && showsInk(run.text); });
    std::tie(laidOut.ascent, laidOut.height) =
        lineOf(ownInk, lineMetrics->ascent, lineMetrics->descent, pixels, lenderMetrics);
    return laidOut;
}

LaidOutText FaceText::layOutByQt(const TextFont& font, const QString& text)
{
    const QFontMetrics ownMetrics(font.own);
    const QFontMetrics lenderMetrics(font.lender);
    QList<std::pair<QString, bool>> runs; // text and whether the own face has it
    for (const QChar character : text) {
        const bool has = ownMetrics.inFont(character);
        if (runs.isEmpty() || runs.last().second != has)
            runs.append({QString(), has});
        runs.last().first.append(character);
    }
    LaidOutText laidOut;
    for (const auto& [run, has] : runs) {
        const int advance = (has ? ownMetrics : lenderMetrics).horizontalAdvance(run);
        laidOut.pieces.append(TextPiece{run, std::nullopt, has ? font.own : font.lender, advance});
        laidOut.width += advance;
    }
    const bool ownInk =
        std::any_of(runs.begin(), runs.end(), [](const auto& run) { return run.second && showsInk(run.first); });
    std::tie(laidOut.ascent, laidOut.height) =
        lineOf(ownInk, ownMetrics.ascent(), ownMetrics.descent(), font.own.pixelSize(), lenderMetrics);
    return laidOut;
}
