#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "platform/services/font_styles.h"

class FontFaces;

// A font object of the window library: a face name, a height in pixels (negative for the character
// height, as sizes give it), a colour and a style. Sizes are points at 96 dpi.
class TFont {
public:
    TFont();
    TFont(const QString& name, int height, const QColor& colour = Qt::black);

    QString Name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int Height() const { return m_height; }
    void setHeight(int pixels);
    int Size() const;
    void setSize(int points);
    QColor Color() const { return m_colour; }
    void setColor(const QColor& colour) { m_colour = colour; }
    bool Bold() const { return m_bold; }
    void setBold(bool bold) { m_bold = bold; }
    bool Italic() const { return m_italic; }
    void setItalic(bool italic) { m_italic = italic; }
    TFontStyles Style() const { return {m_bold, m_italic}; }
    void setStyle(const TFontStyles& style)
    {
        m_bold = style.bold;
        m_italic = style.italic;
    }

    // The Qt font for drawing and measuring, in the face the font faces give for the name (ApplyFace). A
    // height of 0 asks for the platform's default height. With `ownGlyphsOnly`, characters the face
    // lacks are not taken from other faces.
    QFont toQFont(FontFaces* faces, bool ownGlyphsOnly = false) const;

    bool operator==(const TFont& other) const = default;

private:
    QString m_name;
    int m_height = 0;
    QColor m_colour = Qt::black;
    bool m_bold = false;
    bool m_italic = false;
};

// Makes `font` show the face of that name and styles among the font faces: a face of a font file loaded for
// the run that bears the name as Windows names it, by the family and style Qt knows it by; otherwise the
// installed family that stands for the name, bold and italic as asked. Without font faces, the family of
// that name.
void ApplyFace(QFont& font, FontFaces* faces, const QString& name, const TFontStyles& style);

// The font condensed just enough for `text` to take no more than `width` pixels, as a narrower face
// would draw it, down to 75 % of its width; the font itself where the text fits. The faces standing
// in for those the windows were designed with are a few per cent wider: their captions are drawn so.
QFont FittedFont(const QFont& font, const QString& text, int width);

// FittedFont for one caption, made again only when the font, the text or the width changes: a control
// asks at each paint.
class TFittedCaption {
public:
    const QFont& font(const QFont& font, const QString& text, int width);

private:
    QFont m_font;
    QString m_text;
    int m_width = -1;
    QFont m_fitted;
};
