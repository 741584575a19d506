#pragma once

#include <QCache>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRect>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/faces/face_text.h"
#include "platform/controls/font.h"

class FontFaces;
class QPainter;

// The focus rectangle of a list entry or a grid cell, as the window library draws it: every other
// pixel of the rectangle's edge inverted, so that it shows on any colour, whatever the style.
void DrawFocusRect(QPainter* painter, const QRect& rect);

// A drawing surface with one drawing font and one fill colour, as list boxes hand it to their
// draw and measure steps. The font stays as the last step left it.
//
// Where each text comes from, its face's file or Qt, and how its pieces lie, the faces say (FaceText);
// the canvas paints them.
class TCanvas {
public:
    // The font faces give the face of each name (TFont::toQFont) and draw texts from their faces' files;
    // without them, Qt draws every text and takes every name for a family as it stands.
    explicit TCanvas(FontFaces* faces = nullptr);

    void setFaces(FontFaces* faces);
    // Whether texts are drawn from their faces' files where the font faces draw them (the default), or every
    // text by Qt, in the face the font faces give.
    void setDrawsFromFaceFiles(bool fromFiles);

    TFont& Font() { return m_font; }
    QColor BrushColor() const { return m_brush; }
    void setBrushColor(const QColor& colour) { m_brush = colour; }

    void FillRect(const QRect& rect);
    // Draws text with its top-left corner at (x, y) in the drawing font, on the fill colour.
    void TextOut(int x, int y, const QString& text);
    // Draws text with its top-left corner at (x, y), clipped to rect, on the fill colour.
    void TextRect(const QRect& rect, int x, int y, const QString& text);
    // TextOut for a line of a list, the row it stands in: where the text's ink, within the row's height, would
    // reach below the row from (x, y) (a face whose line rises high above its letters, for stacked accents), the
    // text is drawn higher, just enough for the ink to end at the row's foot; a text whose ink is taller than the
    // row stands on the baseline the application's face has from (x, y), so that its descenders are cut first.
    void TextOutInRow(const QRect& row, int x, int y, const QString& text);
    int TextHeight(const QString& text);
    // Draws a line of text as a character map shows it: in the drawing font's own face straight from its
    // file, a character the face lacks as the face shows one (its box for missing characters), never from
    // another face; left-aligned in rect and centred in its height as Qt centres a line, over ground, the
    // colour under it, which is not filled; not clipped. False, with nothing drawn, where Qt is to draw
    // the text (see TextOut).
    bool TextInOwnFace(const QRect& rect, const QString& text, const QColor& ground);
    // Whether TextInOwnFace draws the drawing font's texts on the painter's surface (it may still fail for a
    // face whose glyphs do not load).
    bool DrawsInOwnFace();
    // Draws the texts ahead as TextInOwnFace would draw them in the drawing font, on a surface of that device
    // pixel ratio, and keeps them for it; nothing where Qt is to draw them. Needs no painter.
    void PrepareInOwnFace(const QStringList& texts, qreal devicePixelRatio);

    // How many fonts stay alive: a few screenfuls' worth.
    void setFontsKept(int count) { m_fonts.setMaxCost(std::max(count, 1)); }

    // Drawing happens only between these two; the painter is the list's.
    void beginPaint(QPainter* painter) { m_painter = painter; }
    void endPaint() { m_painter = nullptr; }

    // Between these two, TextOut draws nothing and notes the texts it would draw from their faces'
    // files on a surface of that device pixel ratio; then those faces are made ready at once, on two
    // threads, before the texts are drawn.
    void beginGathering(qreal devicePixelRatio);
    void prepareGathered();

private:
    // The drawing font as the faces take it; with the lending face only where a line is laid out, since a
    // grid's cells in their own face never need it.
    TextFont textFont(bool withLender = false);
    // A drawing of the face drawer in the drawing font's colour, over ground.
    void paintCoverage(const QPoint& corner, const DrawnText& drawn, const QColor& ground);
    // Paints a laid-out text with its top-left corner at (x, y).
    void paintLaidOut(const LaidOutText& laidOut, int x, int y);
    // The drawing font, in its own face only, or in another face of the same size and style.
    const QFont& qfont(const QString& name);
    qreal surfaceRatio() const;

    FaceText m_text;
    TFont m_font;
    QColor m_brush = Qt::white;
    QPainter* m_painter = nullptr;

    bool m_gathering = false;
    qreal m_gatheringRatio = 1.0;
    QList<FaceDrawer::Request> m_gathered;

    // Qt drops the engines of fonts nobody holds, and building one again costs as much as the
    // first time: the fonts used last stay alive here, the least recently used leaving first.
    // Keyed by face name and height, with bold and italic in the lowest bits; the drawing font's and the
    // lending face's.
    using Key = std::pair<QString, int>;
    QCache<Key, QFont> m_fonts{100};
    quint64 m_fontsGeneration = 0; // FontFaces::generation of the fonts kept
    FontFaces* m_faces = nullptr;
    bool m_fromFaceFiles = true;

    // The last text measured by TextHeight.
    struct Measured {
        QFont font;
        QString text;
        quint64 generation = 0; // FontFaces::generation
        int height = 0;
    };
    std::optional<Measured> m_lastHeight;
};
