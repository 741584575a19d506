/*
 * Turns a face name, pixel height and style into a Qt font, and narrows fonts for captions that
 * are too wide. ApplyFace chooses the face, and toQFont adds size and glyph fallback to it.
 * FittedFont works on any finished QFont, and TFittedCaption remembers its last result.
 */
#include "platform/controls/font.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>

#include <cstdlib>

#include "platform/services/convert.h"
#include "platform/faces/font_faces.h"

TFont::TFont() : m_name(QGuiApplication::font().family())
{
}

TFont::TFont(const QString& name, int height, const QColor& colour) : m_name(name), m_colour(colour)
{
    setHeight(height);
}

void TFont::setHeight(int pixels)
{
    m_height = std::clamp(pixels, -kMaxFontPixels, kMaxFontPixels);
}

int TFont::Size() const
{
    return SizeFromHeight(m_height);
}

void TFont::setSize(int points)
{
    m_height = HeightFromSize(points);
}

void ApplyFace(QFont& font, FontFaces* faces, const QString& name, const TFontStyles& style)
{
    if (const std::optional<NamedFace> loaded =
            faces ? faces->loadedFace(name, style.bold, style.italic) : std::nullopt) {
        // The face by its style name. Counted bold from 600 on, as Windows counts it, but asked no
        // heavier: Qt makes a face it does not flag bold bolder still when asked for 700.
        font.setFamily(loaded->family);
        font.setStyleName(loaded->style);
        font.setWeight(style.bold ? QFont::DemiBold : QFont::Normal);
    } else {
        font.setFamily(faces ? faces->installedFamily(name) : name);
        // The font passed in may still carry the style name of a loaded face from an earlier call,
        // which would compete with the new family and weight.
        font.setStyleName(QString());
        font.setBold(style.bold);
    }
    font.setItalic(style.italic);
}

QFont TFont::toQFont(FontFaces* faces, bool ownGlyphsOnly) const
{
    QFont font;
    ApplyFace(font, faces, m_name, Style());
    if (m_height != 0)
        font.setPixelSize(std::abs(m_height));
    else
        font.setPixelSize(QFontInfo(QGuiApplication::font()).pixelSize());
    // The application font may be sized in points, in which case its own pixelSize() is -1;
    // QFontInfo gives the resolved pixels.
    font.setStyleStrategy(ownGlyphsOnly ? QFont::NoFontMerging : QFont::PreferDefault);
    return font;
}

QFont FittedFont(const QFont& font, const QString& text, int width)
{
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= width || natural <= 0)
        return font;
    constexpr int kNarrowest = 75;
    QFont fitted = font;
    const int base = font.stretch() == QFont::AnyStretch ? 100 : font.stretch();
    // Advances are rounded per glyph, so the first guess may be a little wide.
    for (int stretch = std::max(kNarrowest, int(base * width / natural)); stretch >= kNarrowest; --stretch) {
        fitted.setStretch(stretch);
        if (QFontMetricsF(fitted).horizontalAdvance(text) <= width)
            break;
    }
    return fitted;
}

// The reference is to the cached member, so a later call with other arguments changes the font it
// refers to.
const QFont& TFittedCaption::font(const QFont& font, const QString& text, int width)
{
    if (width != m_width || text != m_text || font != m_font) {
        m_font = font;
        m_text = text;
        m_width = width;
        m_fitted = FittedFont(font, text, width);
    }
    return m_fitted;
}
