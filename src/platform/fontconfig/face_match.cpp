// Qt asks fontconfig for the rendering settings of each face it makes a font engine for (hinting,
// antialiasing, sub-pixel order, LCD filter): FcFontMatch on a pattern that names the face's file and
// index. fontconfig answers by scoring every installed face against that pattern, for each new family the
// sample, a label or a style needs: a cost that grows with every face installed. A face's file comes first in
// fontconfig's order of what counts in a match (an equal file scores 0, any other file more), so the
// best face is always among the faces of that file, and fontconfig's choice among them depends only on
// them and on their order. This FcFontMatch, which the program's binary puts before fontconfig's for every
// library the program loads, scores those faces alone, with fontconfig's own FcFontSetMatch; a pattern
// that names no file, or a file no face has, goes to fontconfig's FcFontMatch. That order of fontconfig's is
// its own, not a promise: the faces alone are scored only on the versions proven (FontconfigPatchEngaged),
// and any failure on the way gives the call to fontconfig's FcFontMatch.

#include "platform/fontconfig/face_match.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fontconfig/fontconfig_patches.h"

namespace {

using MatchFunction = FcPattern* (*)(FcConfig*, FcPattern*, FcResult*);

MatchFunction nextMatch()
{
    static const auto next = reinterpret_cast<MatchFunction>(dlsym(RTLD_NEXT, "FcFontMatch"));
    return next;
}

std::string_view fileOf(FcPattern* face)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file)
        return {};
    return reinterpret_cast<const char*>(file);
}

// The installed faces (fontconfig's system set) by file, for one configuration and one state of its set.
// The faces registered for the run (the application set) are few and change as the program registers
// and drops files: they are looked through at each match instead.
class SystemFacesByFile {
public:
    // The faces of `set` whose file is `file`, in the set's order; false when a face of the set has no
    // file (it would score as well as the faces of any file: only fontconfig's own match is right then).
    bool collect(FcConfig* config, FcFontSet* set, std::string_view file, std::vector<FcPattern*>& faces)
    {
        if (config != m_config || set != m_set || (set && set->nfont != m_count))
            index(config, set);
        if (m_faceWithoutFile)
            return false;
        const auto found = m_byFile.find(file);
        if (found != m_byFile.end()) {
            for (const int position : found->second)
                faces.push_back(set->fonts[position]);
        }
        return true;
    }

private:
    void index(FcConfig* config, FcFontSet* set)
    {
        release();
        try {
            fill(config, set);
        } catch (...) {
            release(); // never half an index
            throw;
        }
    }

    void fill(FcConfig* config, FcFontSet* set)
    {
        // Held so that the file names the index points into outlive any change of configuration.
        m_config = FcConfigReference(config);
        m_set = set;
        m_count = set ? set->nfont : 0;
        for (int position = 0; position < m_count; ++position) {
            const std::string_view file = fileOf(set->fonts[position]);
            if (file.empty())
                m_faceWithoutFile = true;
            m_byFile[file].push_back(position);
        }
    }

    void release()
    {
        m_byFile.clear();
        m_faceWithoutFile = false;
        if (m_config)
            FcConfigDestroy(m_config);
        m_config = nullptr;
    }

    FcConfig* m_config = nullptr;
    FcFontSet* m_set = nullptr;
    int m_count = 0;
    bool m_faceWithoutFile = false;
    std::unordered_map<std::string_view, std::vector<int>> m_byFile;
};

// fontconfig's FcFontSetMatch over the faces of the pattern's file; null when the answer must be
// fontconfig's FcFontMatch.
FcPattern* matchAmongFacesOfFile(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    FcChar8* named = nullptr;
    FcChar8* second = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &named) != FcResultMatch || !named ||
        FcPatternGetString(pattern, FC_FILE, 1, &second) == FcResultMatch)
        return nullptr;
    const std::string_view file = reinterpret_cast<const char*>(named);

    static std::mutex guard;
    // Never destroyed: fontconfig's configuration may be gone by the time static objects are.
    static auto* const systemFaces = new SystemFacesByFile;
    std::vector<FcPattern*> installed;
    std::vector<FcPattern*> registered;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (!systemFaces->collect(config, FcConfigGetFonts(config, FcSetSystem), file, installed))
            return nullptr;
    }
    if (FcFontSet* application = FcConfigGetFonts(config, FcSetApplication)) {
        for (int position = 0; position < application->nfont; ++position) {
            const std::string_view faceFile = fileOf(application->fonts[position]);
            if (faceFile.empty())
                return nullptr;
            if (faceFile == file)
                registered.push_back(application->fonts[position]);
        }
    }
    if (installed.empty() && registered.empty())
        return nullptr;

    // Two sets in fontconfig's order, holding references of their own to the faces they list.
    FcFontSet* sets[] = {FcFontSetCreate(), FcFontSetCreate()};
    bool made = sets[0] && sets[1];
    for (int which = 0; which < 2 && made; ++which) {
        for (FcPattern* face : which == 0 ? installed : registered) {
            FcPatternReference(face);
            if (!FcFontSetAdd(sets[which], face)) {
                FcPatternDestroy(face);
                made = false;
                break;
            }
        }
    }
    FcPattern* best = made ? FcFontSetMatch(config, sets, 2, pattern, result) : nullptr;
    for (FcFontSet* set : sets) {
        if (set)
            FcFontSetDestroy(set);
    }
    return best;
}

} // namespace

FcPattern* FontconfigsOwnMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    const MatchFunction next = nextMatch();
    if (!next) {
        *result = FcResultNoMatch;
        return nullptr;
    }
    return next(config, pattern, result);
}

// What the program's FcFontMatch does; nothing of it may throw into fontconfig's caller.
static FcPattern* matchFace(FcConfig* config, FcPattern* pattern, FcResult* result) noexcept
{
    if (FontconfigPatchEngaged(FontconfigPatch::FaceMatch) && nextMatch()) {
        try {
            const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> current(FcConfigReference(config),
                                                                                &FcConfigDestroy);
            if (current) {
                ThrowIfFontconfigPatchFailureAsked(FontconfigPatch::FaceMatch);
                if (FcPattern* best = matchAmongFacesOfFile(current.get(), pattern, result))
                    return best;
            }
        } catch (...) {
            RecordFontconfigPatchFallback(FontconfigPatch::FaceMatch);
        }
    }
    return FontconfigsOwnMatch(config, pattern, result);
}

extern "C" FcPattern* FcFontMatch(FcConfig* config, FcPattern* pattern, FcResult* result)
{
    return matchFace(config, pattern, result);
}
