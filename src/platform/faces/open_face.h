#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

#include "platform/faces/face_types.h"

struct FT_LibraryRec_;

// Opening a face from its file, and shaping and rasterising texts in it, with FreeType and HarfBuzz, the
// libraries under Qt's own text drawing. These functions keep nothing of their own: each works only on the
// objects it is handed, so any thread may run them, each thread with a FreeType library of its own.

struct FaceMemory;

// A FreeType library: a face opened with it belongs to it, and both to one thread at a time.
//
// What FreeType holds for it is bounded: kFaceMemoryAllowance for the library and the drawing, plus
// kFaceMemoryPerFileByte times the size of each file a face of it is open on. A file that declares more
// than that (a Type 1 segment of 3.5 GB in a file of 20 bytes, a compressed face that would unpack to
// gigabytes) fails to open, or to draw, as a damaged file does.
class FreeTypeLibrary {
public:
    static constexpr std::size_t kFaceMemoryAllowance = 64 * 1024 * 1024;
    static constexpr std::size_t kFaceMemoryPerFileByte = 32;

    FreeTypeLibrary();
    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_LibraryRec_* handle() const { return m_library; }
    FaceMemory* memory() const { return m_memory.get(); }
    // The most FreeType has held at once for this library, in bytes.
    std::size_t peakBytes() const;

private:
    std::unique_ptr<FaceMemory> m_memory;
    FT_LibraryRec_* m_library = nullptr;
};

// A face open for drawing: its file stays open until the face is closed, so a file removed or replaced
// meanwhile still reads as it was.
struct OpenFace;
struct OpenFaceCloser {
    void operator()(OpenFace* face) const;
};
using OpenFacePtr = std::unique_ptr<OpenFace, OpenFaceCloser>;

// Things HarfBuzz sets up once for the whole process: done before a second thread draws.
void PrepareShapingForThreads();

// The face, or null when the file cannot be read or has no face at that index.
OpenFacePtr OpenFaceFile(const FreeTypeLibrary& library, const FaceFile& file);

// The names the face bears (NamedFace), for the face at `file`.
NamedFace NamesOf(const OpenFace& face, const FaceFile& file);

// The bytes of the face's table `tag` ("head", say), as Qt's QRawFont::fontTable gives them; empty for a
// face without such a table, Type 1 faces among them.
QByteArray TableOf(const OpenFace& face, const char tag[4]);

// Drawn here, or Qt's to draw (bitmap faces, embedded bitmaps or colour glyphs, or font settings other than
// those drawn here).
FaceKind KindOf(const OpenFace& face);

// The text cut where it passes between characters the face has and characters it lacks; a surrogate
// pair stays whole. A symbol face has the characters its own encoding places at their codes.
QList<TextRun> RunsOf(const OpenFace& face, const QString& text);

// The text drawn in the face at the pixel size (the em square), as Qt draws it: Qt's line metrics, light
// hinting, glyphs placed on quarter pixels, greyscale antialiasing. None when the size is outside 1 to
// kLargestDrawnPixelSize, when the face is Qt's to draw, when a glyph does not load, or when the face's
// metrics would need an absurdly large picture. Characters the face lacks show as its box for them.
std::optional<DrawnText> Render(OpenFace& face, int pixelSize, const QString& text, Shaping shaping = Shaping::AsText);
