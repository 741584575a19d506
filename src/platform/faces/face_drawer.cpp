#include "platform/faces/face_drawer.h"

#include <QSet>

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/faces/face_listing.h"
#include "platform/faces/open_face.h"

namespace {

// Open faces kept, the bytes of coverage masks kept, and the texts whose runs are kept. A face is
// opened again only for a text or size not drawn yet, since what it drew is kept: the three faces drawn
// last will do, the character grid's, the face that lends characters and the last name's (each holds some
// a face's worth of FreeType's and HarfBuzz's tables, which more faces kept would add to the memory of a
// long list's start);
// masks and runs for a few screenfuls of names.
constexpr int kFacesKept = 3;
constexpr int kMaskBytesKept = 24 * 1024 * 1024;
constexpr int kRunsKept = 20000;

// What a text in a face will need when it is drawn, made on any thread from the face's file alone: the
// face's kind, the text's runs, and the drawings of its line metrics (an empty text) and of each run the
// face has. Nothing here reaches the drawer's caches.
struct Prepared {
    FaceDrawer::Request request;
    FaceFile file;
    FaceKind kind = FaceKind::Broken;
    QList<TextRun> runs;
    std::vector<std::pair<QString, DrawnText>> drawn;

    void make(const FreeTypeLibrary& library)
    {
        OpenFacePtr open = OpenFaceFile(library, file);
        if (!open)
            return;
        kind = KindOf(*open);
        if (kind != FaceKind::Drawn)
            return;
        runs = RunsOf(*open, request.text);
        QStringList texts{QString()};
        for (const TextRun& run : runs)
            if (run.covered)
                texts.append(run.text);
        for (const QString& part : texts) {
            std::optional<DrawnText> picture = Render(*open, request.pixelSize, part);
            if (!picture)
                return; // its glyphs do not load: drawing it again will say so
            drawn.emplace_back(part, std::move(*picture));
        }
    }
};

} // namespace

struct FaceDrawer::KeptFace {
    OpenFacePtr face;
};

FaceDrawer::FaceDrawer(FaceListing& listing)
    : m_listing(listing), m_library(std::make_unique<FreeTypeLibrary>()), m_faces(kFacesKept), m_drawn(kMaskBytesKept),
      m_runs(kRunsKept)
{
    PrepareShapingForThreads();
}

FaceDrawer::~FaceDrawer()
{
    // The faces belong to the library: they close first.
    m_faces.clear();
}

void FaceDrawer::forget()
{
    m_drawn.clear();
    m_runs.clear();
    m_kinds.clear();
    m_faces.clear();
}

OpenFace* FaceDrawer::face(const QString& family)
{
    if (KeptFace* kept = m_faces.object(family))
        return kept->face.get();
    const std::optional<FaceFile> file = m_listing.faceFileOf(family);
    if (!file)
        return nullptr;
    OpenFacePtr opened = OpenFaceFile(*m_library, *file);
    if (!opened)
        return nullptr;
    OpenFace* open = opened.get();
    m_faces.insert(family, new KeptFace{std::move(opened)});
    return open;
}

FaceKind FaceDrawer::kindOf(const QString& family)
{
    if (const auto known = m_kinds.constFind(family); known != m_kinds.constEnd())
        return *known;
    const OpenFace* open = face(family);
    if (!open)
        return FaceKind::Broken;
    const FaceKind kind = KindOf(*open);
    m_kinds.insert(family, kind);
    return kind;
}

QList<TextRun> FaceDrawer::runs(const QString& family, const QString& text)
{
    const QString key = runsKey(family, text);
    if (const QList<TextRun>* known = m_runs.object(key))
        return *known;
    const OpenFace* open = face(family);
    if (!open) // nothing of a face that cannot be opened
        return {{text, false}};
    QList<TextRun> found = RunsOf(*open, text);
    m_runs.insert(key, new QList<TextRun>(found));
    return found;
}

std::optional<DrawnText> FaceDrawer::draw(const QString& family, int pixelSize, const QString& text, Shaping shaping)
{
    if (pixelSize < 1 || pixelSize > kLargestDrawnPixelSize)
        return std::nullopt;
    const QString key = drawnKey(family, pixelSize, text, shaping);
    if (const DrawnText* kept = m_drawn.object(key))
        return *kept;
    OpenFace* open = face(family);
    if (!open)
        return std::nullopt;
    std::optional<DrawnText> drawn = Render(*open, pixelSize, text, shaping);
    if (drawn)
        keep(key, *drawn);
    return drawn;
}

bool FaceDrawer::isReady(const Request& request)
{
    if (const auto known = m_kinds.constFind(request.family); known != m_kinds.constEnd() && *known != FaceKind::Drawn)
        return true;
    if (!m_drawn.contains(drawnKey(request.family, request.pixelSize, QString())))
        return false;
    const QList<TextRun>* known = m_runs.object(runsKey(request.family, request.text));
    if (!known)
        return false;
    return std::all_of(known->begin(), known->end(), [&](const TextRun& run) {
        return !run.covered || m_drawn.contains(drawnKey(request.family, request.pixelSize, run.text));
    });
}

void FaceDrawer::prepare(const QList<Request>& requests)
{
    std::vector<Prepared> work;
    QSet<QString> asked;
    for (const Request& request : requests) {
        if (request.pixelSize < 1 || request.pixelSize > kLargestDrawnPixelSize)
            continue;
        const QString key = drawnKey(request.family, request.pixelSize, request.text);
        if (asked.contains(key) || isReady(request))
            continue;
        asked.insert(key);
        const std::optional<FaceFile> file = m_listing.faceFileOf(request.family);
        if (!file)
            continue;
        Prepared& entry = work.emplace_back();
        entry.request = request;
        entry.file = *file;
    }
    if (work.empty())
        return;

    // Half the faces on a second thread with a FreeType library of its own, half on this one.
    if (!m_helperLibrary)
        m_helperLibrary = std::make_unique<FreeTypeLibrary>();
    const FreeTypeLibrary* libraries[] = {m_library.get(), m_helperLibrary.get()};
    std::exception_ptr failure;
    try {
        m_threads.run(work.size(), [&](std::size_t index, int worker) { work[index].make(*libraries[worker]); });
    } catch (...) {
        // What either thread made before it failed is kept; the failure is the caller's to report.
        failure = std::current_exception();
    }

    for (Prepared& done : work) {
        if (done.kind == FaceKind::Broken)
            continue; // asked again when drawn
        m_kinds.insert(done.request.family, done.kind);
        if (done.kind != FaceKind::Drawn)
            continue;
        m_runs.insert(runsKey(done.request.family, done.request.text), new QList<TextRun>(done.runs));
        for (const auto& [part, picture] : done.drawn)
            keep(drawnKey(done.request.family, done.request.pixelSize, part), picture);
    }
    if (failure)
        std::rethrow_exception(failure);
}

QString FaceDrawer::drawnKey(const QString& family, int pixelSize, const QString& text, Shaping shaping)
{
    const char16_t kind = shaping == Shaping::AsText ? u'\x1f' : u'\x1e';
    return family + u'\x1f' + QString::number(pixelSize) + kind + text;
}

QString FaceDrawer::runsKey(const QString& family, const QString& text)
{
    return family + u'\x1f' + text;
}

void FaceDrawer::keep(const QString& key, const DrawnText& drawn)
{
    const int cost = int(std::min<qsizetype>(drawn.coverage.sizeInBytes(), kMaskBytesKept));
    m_drawn.insert(key, new DrawnText(drawn), std::max(cost, 1));
}
