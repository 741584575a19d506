#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

// Where a face lies: a font file and the face's index in it (0 but in a collection).
struct FaceFile {
    QByteArray path;
    int index = 0;
    bool operator==(const FaceFile&) const = default;
};

// A face of a font file registered for the run, by the names it bears: the name Windows gives it (the
// legacy family of its name table, which holds the style of a face beyond regular, bold and italic, as
// "DejaVu Sans Light" does), whether Windows counts it bold (a weight of 600 or more) and italic, and the
// family and style Qt and fontconfig know it by ("DejaVu Sans", "ExtraLight").
struct NamedFace {
    QString name;
    bool bold = false;
    bool italic = false;
    QString family;
    QString style;
    FaceFile file;
    bool operator==(const NamedFace&) const = default;
};

// A text drawn in one face: its coverage (Format_Alpha8, as large as its glyphs' ink, null for a text
// without ink), where in that picture the text starts on its baseline, its advance, and the face's line
// metrics at that size, rounded as Qt rounds them. All in pixels.
struct DrawnText {
    QImage coverage;
    QPoint origin;
    int ascent = 0;
    int descent = 0;
    // The same line metrics unrounded, in 64ths of a pixel, as Qt holds them to lay a line out.
    int exactAscent = 0;
    int exactDescent = 0;
    int advance = 0;
    // Qt blends the glyphs of faces whose stems FreeType darkens (CFF outlines) with what lies under them
    // in linear light: so must whoever paints this coverage.
    bool blendInLinearLight = false;
    bool operator==(const DrawnText&) const = default;
};

// A piece of a text that the face has (covered) or lacks throughout.
struct TextRun {
    QString text;
    bool covered = false;
    bool operator==(const TextRun&) const = default;
};

// How a text is shaped: as a line of text, where the characters that only steer the layout (a soft
// hyphen, joiners, variation selectors) show nothing, as Qt shows them; or each character shown as the face
// has it, as a character map shows one.
enum class Shaping { AsText, EveryCharacter };

// What becomes of texts in a face: drawn from its file; drawn by Qt (faces with embedded bitmaps or
// colour glyphs, and every face when the font settings are not the ones drawn here); or broken, when the
// face cannot be opened: unreadable, damaged or vanished.
enum class FaceKind { Drawn, QtDraws, Broken };

// Larger texts (sizes beyond 75 points; the spinners stop at 72) are few and their pictures large: Qt
// draws them.
constexpr int kLargestDrawnPixelSize = 100;

// The most pixels a text drawn at a pixel size may cover: 160 ems, as much as a name of 64 letters 0.6 em
// wide with glyphs four ems tall. The metrics of a damaged face can ask for gigabytes.
constexpr qint64 largestCoverage(int pixelSize)
{
    return 160 * qint64(pixelSize) * pixelSize;
}
