#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

#include <memory>

struct FT_LibraryRec_;
struct FaceFile;

// Draws texts in a family's own face straight from its font file, with FreeType and HarfBuzz, the
// libraries under Qt's own text drawing, as font managers draw their previews. Qt makes a font engine
// per face and size, and for each one matches the face against every installed font: with thousands of
// families that costs milliseconds a face. Here a face is opened from its file, shaped and rasterised
// into a coverage mask, which is kept for the next paint; opening a face costs a fraction of that.
//
// Only the regular face at a pixel size is drawn this way; anything else is Qt's to draw.
class FaceRenderer {
public:
    FaceRenderer();
    ~FaceRenderer();
    FaceRenderer(const FaceRenderer&) = delete;
    FaceRenderer& operator=(const FaceRenderer&) = delete;

    // A text drawn in one face: its coverage (Format_Alpha8; the text's left edge at x = margin and
    // its baseline at y = margin + ascent), its advance, and the face's line metrics at that size,
    // rounded as Qt rounds them.
    struct Drawn {
        QImage coverage;
        int margin = 0;
        int ascent = 0;
        int descent = 0;
        int advance = 0;
    };

    // What becomes of texts in the family's face: drawn here; drawn by Qt (faces with embedded bitmaps
    // or colour glyphs, and every face when the font settings are not the ones drawn here); or broken,
    // when the face cannot be opened: unreadable, damaged or vanished.
    enum class Kind { Drawn, QtDraws, Broken };
    Kind kindOf(const QString& family);

    // The text cut where it passes between characters the face has and characters it lacks (a
    // surrogate pair stays whole); the whole text as lacking when the face cannot be opened.
    struct Run {
        QString text;
        bool covered = false;
    };
    QList<Run> runs(const QString& family, const QString& text);

    // Texts about to be drawn: the faces not opened yet are opened, shaped and rasterised on two
    // threads at once, each with a FreeType library of its own, and what drawing the texts will ask
    // (kind, runs, pictures) is kept, so that a screenful of new faces costs about half the time.
    struct Request {
        QString family;
        int pixelSize = 0;
        QString text;
    };
    void prepare(const QList<Request>& requests);

    // The text in the family's face at the pixel size; null when the face cannot be opened or the size
    // is out of the range this draws (1 to kLargestPixelSize).
    const Drawn* draw(const QString& family, int pixelSize, const QString& text);

    // Forgets the open faces and the drawn texts, when the fonts change.
    void clear();

    // Larger texts are few and their masks large: Qt draws them.
    static constexpr int kLargestPixelSize = 300;

private:
    struct Face;
    struct Prepared;
    Face* face(const QString& family);
    // These three touch nothing of the renderer: any thread may run them with a library of its own.
    static std::unique_ptr<Face> openFace(FT_LibraryRec_* library, const FaceFile& file);
    static std::unique_ptr<Drawn> render(Face& open, int pixelSize, const QString& text);
    static QList<Run> runsOf(const Face& open, const QString& text);
    static void readLineMetrics(Face& open);
    static QString drawnKey(const QString& family, int pixelSize, const QString& text);
    void keep(const QString& key, std::unique_ptr<Drawn> drawn);

    struct Library;
    std::unique_ptr<Library> m_library;
    std::unique_ptr<Library> m_helperLibrary; // the second thread's, while prepare() runs
    QCache<QString, Face> m_faces;  // open faces by family, the least recently used closed first
    QCache<QString, Drawn> m_drawn; // by family, size and text; the cost is the mask's bytes
    QCache<QString, QList<Run>> m_runs{20000}; // by family and text
    QHash<QString, Kind> m_kinds;             // by family, once known
};
