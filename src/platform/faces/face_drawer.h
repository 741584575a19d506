#pragma once

#include <QCache>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include "platform/faces/face_types.h"
#include "platform/faces/two_threads.h"

class FaceListing;
class FreeTypeLibrary;
struct OpenFace;
struct OpenFaceCloser;

// Draws texts in a family's own face straight from its font file, with FreeType and HarfBuzz, the
// libraries under Qt's own text drawing, as font managers draw their previews. Qt makes a font engine
// per face and size, and for each one matches the face against every installed font: with thousands of
// families that costs milliseconds a face. Here a face is opened from its file, shaped and rasterised
// into a coverage mask, which is kept for the next paint; opening a face costs a fraction of that.
//
// Only a family's regular face at a pixel size is drawn this way; anything else is Qt's to draw. What the
// drawer keeps (open faces, drawn texts, runs, kinds) is kept in bounded caches until forget().
class FaceDrawer {
public:
    // The listing says where each family's face lies; it must outlive the drawer.
    explicit FaceDrawer(FaceListing& listing);
    ~FaceDrawer();
    FaceDrawer(const FaceDrawer&) = delete;
    FaceDrawer& operator=(const FaceDrawer&) = delete;

    FaceKind kindOf(const QString& family);

    // The text cut where it passes between characters the face has and characters it lacks; the whole
    // text as lacking when the face cannot be opened.
    QList<TextRun> runs(const QString& family, const QString& text);

    // The text in the family's face at the pixel size; none when the face cannot be opened or the size
    // is out of the range drawn here (1 to kLargestDrawnPixelSize).
    std::optional<DrawnText> draw(const QString& family, int pixelSize, const QString& text,
                                  Shaping shaping = Shaping::AsText);

    // Texts about to be drawn. Those whose drawings are not kept yet are made on two threads at once,
    // each opening the faces with a FreeType library of its own, and kept: their kind, their runs, and
    // the drawings of their line metrics (an empty text) and of each run the face has. So a screenful of
    // new faces costs about half the time.
    struct Request {
        QString family;
        int pixelSize = 0;
        QString text;
    };
    void prepare(const QList<Request>& requests);

    // Forgets the open faces and the drawn texts, when the fonts change.
    void forget();

private:
    OpenFace* face(const QString& family);
    static QString drawnKey(const QString& family, int pixelSize, const QString& text,
                            Shaping shaping = Shaping::AsText);
    static QString runsKey(const QString& family, const QString& text);
    void keep(const QString& key, const DrawnText& drawn);
    // Whether what drawing the text will ask for is kept: its runs and their drawings, or the face's kind
    // when Qt draws it.
    bool isReady(const Request& request);

    FaceListing& m_listing;
    std::unique_ptr<FreeTypeLibrary> m_library;
    std::unique_ptr<FreeTypeLibrary> m_helperLibrary; // the second thread's, while prepare() runs
    TwoThreads m_threads;
    struct KeptFace;
    QCache<QString, KeptFace> m_faces;      // open faces by family, the least recently used closed first
    QCache<QString, DrawnText> m_drawn;     // by family, size and text; the cost is the mask's bytes
    QCache<QString, QList<TextRun>> m_runs; // by family and text
    QHash<QString, FaceKind> m_kinds;       // by family, once known
};
