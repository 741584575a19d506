// fontconfig's FcFontSort and FcConfigSubstitute, which the program's binary puts before fontconfig's for every
// library the program loads.
//
// When a text names a family that is not installed, or holds characters its family lacks, Qt asks fontconfig
// to sort every installed face against the family, the style and the script's language, and makes of the answer
// a list of families, each once, in fontconfig's order (QFontconfigDatabase::fallbacksForFamily). It then checks
// each name of that list against every family of its database, one by one, and may try each of them for the
// script: a number of comparisons that grows with the square of the number of families, for each family, style and
// script a text holds; with thousands of families, seconds before the first page of a file whose runs name a few
// fonts and hold a few scripts.
//
// Qt reads that list in three ways only:
//   - a font that merges others draws a character its own face lacks with the first of the list's first 255
//     families that has it (QFontEngineMulti: the family's index is kept in a glyph's top byte); that list is
//     asked for the family the font found, always one of Qt's database;
//   - a text in a family Qt's database does not have is drawn in the first family of the list that Qt can open,
//     or, for a font that does not merge others, in the first that writes the script, as Qt's database tells
//     writing systems from the faces' languages and OpenType scripts; none, and Qt looks through its database;
//   - QFont::defaultFamily is the first family of the list for no family.
// So the list keeps its head whatever the families write: 255 families, or four where the family asked for is
// one Qt's database cannot have (no face bears its name); then, for each writing system, its first four families
// that may write it. A family none of those ways can reach is left out; the families kept stay in fontconfig's
// order. A list for a script Qt draws only with a face that has the script's own shaping tables is left whole
// (mayAskForScriptShapedByTables). A face the program has not seen in fontconfig's sets, or one registered for the run,
// is always kept and never counted among those: Qt may not know its name. Which family Qt asked for is the first family
// of the pattern as Qt gave it to FcConfigSubstitute, just before it sorts.
//
// Only Qt's own question is answered so (every face, no character set, asked from Qt's library), and only on the
// versions proven (FontconfigPatchEngaged); anyone else gets fontconfig's list as it is, and so does Qt whenever
// the shortening fails.

#include "platform/fontconfig/face_sort.h"

#include <QFontDatabase>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fontconfig/fontconfig_patches.h"

namespace {

using SortFunction = FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*);

SortFunction nextSort()
{
    static const auto next = reinterpret_cast<SortFunction>(dlsym(RTLD_NEXT, "FcFontSort"));
    return next;
}

using SubstituteFunction = FcBool (*)(FcConfig*, FcPattern*, FcMatchKind);

SubstituteFunction nextSubstitute()
{
    static const auto next = reinterpret_cast<SubstituteFunction>(dlsym(RTLD_NEXT, "FcConfigSubstitute"));
    return next;
}

// The first family of the last pattern this thread asked fontconfig to substitute, as it was before.
struct AskedFamily {
    const FcPattern* pattern = nullptr;
    bool named = false;
    std::string family;
};

thread_local AskedFamily lastAsked;

using WritingSystems = std::uint64_t;
constexpr int kWritingSystems = QFontDatabase::WritingSystemsCount;
static_assert(kWritingSystems <= 64);

constexpr WritingSystems bit(int writingSystem)
{
    return WritingSystems(1) << writingSystem;
}

// How Qt tells a face's writing systems (QFontconfigDatabase's populateFromPattern): each writing system by
// one language of the face's languages, which for some scripts counts only where the face has the script's
// OpenType tables; a face with none of those languages, or with no languages, is "Other".
struct WritingSystemTest {
    const char* language;
    const char* openTypeScript; // empty where none is needed
};

constexpr std::array<WritingSystemTest, kWritingSystems> kWritingSystemTests = {{
    {"", ""},        // Any
    {"en", ""},      // Latin
    {"el", ""},      // Greek
    {"ru", ""},      // Cyrillic
    {"hy", ""},      // Armenian
    {"he", ""},      // Hebrew
    {"ar", ""},      // Arabic
    {"syr", "syrc"}, // Syriac
    {"div", "thaa"}, // Thaana
    {"hi", "deva"},  // Devanagari
    {"bn", "beng"},  // Bengali
    {"pa", "guru"},  // Gurmukhi
    {"gu", "gujr"},  // Gujarati
    {"or", "orya"},  // Oriya
    {"ta", "taml"},  // Tamil
    {"te", "telu"},  // Telugu
    {"kn", "knda"},  // Kannada
    {"ml", "mlym"},  // Malayalam
    {"si", "sinh"},  // Sinhala
    {"th", ""},      // Thai
    {"lo", ""},      // Lao
    {"bo", ""},      // Tibetan: Qt asks for no tables
    {"my", ""},      // Myanmar: Qt asks for no tables
    {"ka", ""},      // Georgian
    {"km", "khmr"},  // Khmer
    {"zh-cn", ""},   // SimplifiedChinese
    {"zh-tw", ""},   // TraditionalChinese
    {"ja", ""},      // Japanese
    {"ko", ""},      // Korean
    {"vi", ""},      // Vietnamese
    {"", ""},        // Symbol, also Other
    {"sga", ""},     // Ogham
    {"non", ""},     // Runic
    {"man", "nko "}, // N'Ko
}};

WritingSystems writingSystemsOf(FcPattern* face)
{
    FcLangSet* languages = nullptr;
    if (FcPatternGetLangSet(face, FC_LANG, 0, &languages) != FcResultMatch)
        return bit(QFontDatabase::Other);
    WritingSystems found = 0;
    FcChar8* capability = nullptr;
    FcResult capabilityRead = FcResultNoMatch;
    bool capabilityAsked = false;
    for (int system = 1; system < kWritingSystems; ++system) {
        const WritingSystemTest& test = kWritingSystemTests[system];
        if (FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(test.language)) == FcLangDifferentLang)
            continue;
        if (*test.openTypeScript) {
            if (!capabilityAsked) {
                capabilityRead = FcPatternGetString(face, FC_CAPABILITY, 0, &capability);
                capabilityAsked = true;
            }
            if (capabilityRead == FcResultMatch &&
                !std::strstr(reinterpret_cast<const char*>(capability), test.openTypeScript))
                continue;
        }
        found |= bit(system);
    }
    return found ? found : bit(QFontDatabase::Other);
}

// The writing systems a family Qt asks for in a script's writing system may write it in: Qt takes a family of
// Japanese for simplified or traditional Chinese, and one of traditional Chinese for simplified.
WritingSystems answeringFamiliesWrite(int writingSystem)
{
    WritingSystems answering = bit(writingSystem);
    if (writingSystem >= QFontDatabase::SimplifiedChinese && writingSystem <= QFontDatabase::Japanese) {
        for (int other = writingSystem + 1; other <= QFontDatabase::Japanese; ++other)
            answering |= bit(other);
    }
    return answering;
}

// A family name as Qt compares names, ignoring case.
QString folded(const char* family)
{
    return QString::fromUtf8(family).toCaseFolded();
}

QString folded(const FcChar8* family)
{
    return folded(reinterpret_cast<const char*>(family));
}

// Every face of one configuration's two sets, by family name as Qt compares them (case folded), with what each
// name's faces write.
class FamilyWritingSystems {
public:
    struct Face {
        int name; // of its first family, the one fontconfig's sort names it by
        bool installed;
    };

    bool isFor(FcConfig* config, FcFontSet* installed, FcFontSet* registered) const
    {
        return config == m_config && installed == m_installed && count(installed) == m_installedCount &&
               sameFaces(registered);
    }

    void index(FcConfig* config, FcFontSet* installed, FcFontSet* registered)
    {
        release();
        try {
            fill(config, installed, registered);
        } catch (...) {
            release(); // never half an index
            throw;
        }
    }

private:
    void fill(FcConfig* config, FcFontSet* installed, FcFontSet* registered)
    {
        m_config = FcConfigReference(config);
        m_installed = installed;
        m_installedCount = count(installed);
        if (registered)
            m_registered.assign(registered->fonts, registered->fonts + registered->nfont);

        std::vector<std::vector<int>> namesOfFace;
        for (FcFontSet* set : {installed, registered}) {
            for (int position = 0; position < count(set); ++position) {
                FcPattern* face = set->fonts[position];
                std::vector<int> names;
                FcChar8* family = nullptr;
                for (int which = 0; FcPatternGetString(face, FC_FAMILY, which, &family) == FcResultMatch; ++which)
                    names.push_back(nameOf(family));
                if (names.empty())
                    continue; // Qt passes over a face without a family, in its database and in the list
                const WritingSystems written = writingSystemsOf(face);
                for (const int name : names) {
                    m_writtenByAny[name] |= written;
                    if (set == installed)
                        m_writtenByInstalled[name] |= written;
                }
                m_faces.emplace(face, Face{names.front(), set == installed});
                namesOfFace.push_back(std::move(names));
            }
        }
        // A name in Qt's database is a family of its own or another name of a family (its name in another
        // language): a family it names is one of the faces that bear it, or of the faces that bear another name
        // of a face that bears it.
        m_reachable.assign(m_writtenByAny.size(), 0);
        for (const std::vector<int>& names : namesOfFace) {
            WritingSystems together = 0;
            for (const int name : names)
                together |= m_writtenByAny[name];
            for (const int name : names)
                m_reachable[name] |= together;
        }
    }

public:
    const Face* find(FcPattern* face) const
    {
        const auto found = m_faces.find(face);
        return found == m_faces.end() ? nullptr : &found->second;
    }

    // -1 for a name no face of the configuration bears.
    int knownName(const FcChar8* family) const { return m_names.value(folded(family), -1); }

    int nameCount() const { return int(m_writtenByAny.size()); }

    // Whether Qt's database may have a family of the name: as a name a face bears, as one of Qt's own three
    // generic families, or as a family and its foundry ("Family [Foundry]").
    bool mayBeQtsFamily(const char* family) const
    {
        const QString name = folded(family);
        return m_names.contains(name) || name == QLatin1String("serif") || name == QLatin1String("sans serif") ||
               name == QLatin1String("monospace") || name.contains(QLatin1Char('['));
    }

    // What the installed faces that bear the name write: a family of that name in Qt's database writes them all.
    WritingSystems surelyWritten(int name) const { return m_writtenByInstalled[name]; }

    // What a family Qt's database finds by the name may write, at most.
    WritingSystems mayWrite(int name) const { return m_reachable[name]; }

private:
    static int count(FcFontSet* set) { return set ? set->nfont : 0; }

    bool sameFaces(FcFontSet* registered) const
    {
        const int faces = count(registered);
        return faces == int(m_registered.size()) &&
               (faces == 0 || std::equal(m_registered.begin(), m_registered.end(), registered->fonts));
    }

    int nameOf(const FcChar8* family)
    {
        const QString key = folded(family);
        const auto found = m_names.constFind(key);
        if (found != m_names.cend())
            return found.value();
        const int name = int(m_writtenByAny.size());
        m_names.insert(key, name);
        m_writtenByAny.push_back(0);
        m_writtenByInstalled.push_back(0);
        return name;
    }

    void release()
    {
        if (m_config)
            FcConfigDestroy(m_config);
        m_config = nullptr;
        m_installed = nullptr;
        m_installedCount = 0;
        m_registered.clear();
        m_faces.clear();
        m_names.clear();
        m_writtenByAny.clear();
        m_writtenByInstalled.clear();
        m_reachable.clear();
    }

    FcConfig* m_config = nullptr;
    FcFontSet* m_installed = nullptr;
    int m_installedCount = 0;
    std::vector<FcPattern*> m_registered;
    std::unordered_map<FcPattern*, Face> m_faces;
    QHash<QString, int> m_names;
    std::vector<WritingSystems> m_writtenByAny;
    std::vector<WritingSystems> m_writtenByInstalled;
    std::vector<WritingSystems> m_reachable;
};

// Qt shapes some scripts only with a face's own tables (OpenType's for the script, or Apple's), and passes over a
// family whose face has none, for a font that merges others as for one that does not, whether the family was
// installed or not. fontconfig does not tell those tables, so a list for such a script is left whole: whether its
// question is for one tells the language Qt gives it, the script's own (Qt's QFontEngine::scriptRequiresOpenType
// and specialLanguages), or the user's for a script that has none.
bool mayAskForScriptShapedByTables(FcPattern* asked)
{
    static constexpr const char* kLanguages[] = {"syr", "dv", "hi", "bn", "pa", "gu", "or",
                                                 "ta",  "te", "kn", "ml", "si", "km", "man"};
    const auto isOneOfThem = [](const FcChar8* language) {
        const std::string_view code = reinterpret_cast<const char*>(language);
        const std::string_view primary = code.substr(0, code.find_first_of("-_"));
        return std::any_of(std::begin(kLanguages), std::end(kLanguages), [primary](const char* one) {
            return primary.size() == std::strlen(one) && strncasecmp(primary.data(), one, primary.size()) == 0;
        });
    };
    FcValue value;
    for (int which = 0; FcPatternGet(asked, FC_LANG, which, &value) == FcResultMatch; ++which) {
        if (value.type == FcTypeString && isOneOfThem(value.u.s))
            return true;
        if (value.type == FcTypeLangSet) {
            FcStrSet* languages = FcLangSetGetLangs(value.u.l);
            FcStrList* each = languages ? FcStrListCreate(languages) : nullptr;
            bool found = false;
            for (FcChar8* language = each ? FcStrListNext(each) : nullptr; language && !found;
                 language = FcStrListNext(each))
                found = isOneOfThem(language);
            if (each)
                FcStrListDone(each);
            if (languages)
                FcStrSetDestroy(languages);
            if (found)
                return true;
        }
    }
    return false;
}

// Leaves out of fontconfig's sorted faces those whose family Qt's fallback list would never reach (see the top
// of the file); the faces kept stay in order.
void leaveOutUnreachedFamilies(FcFontSet* sorted, FcPattern* asked, int headLength,
                               const FamilyWritingSystems& families)
{
    // Qt leaves the asked family out of its list; fontconfig's substitutions may have put others before it.
    std::vector<int> askedNames;
    FcChar8* family = nullptr;
    for (int which = 0; FcPatternGetString(asked, FC_FAMILY, which, &family) == FcResultMatch; ++which) {
        const int name = families.knownName(family);
        if (name >= 0)
            askedNames.push_back(name);
    }

    enum class Decision : unsigned char { Open, Kept, LeftOut };
    std::vector<Decision> decided(size_t(families.nameCount()), Decision::Open);
    std::array<int, kWritingSystems> writers{};
    int headNames = 0;
    int kept = 0;
    for (int position = 0; position < sorted->nfont; ++position) {
        FcPattern* face = sorted->fonts[position];
        const FamilyWritingSystems::Face* known = families.find(face);
        bool keep = true;
        if (known) {
            const int name = known->name;
            if (decided[name] != Decision::Open) {
                keep = false; // Qt lists a family once, where it first comes
            } else {
                const bool inHead = headNames < headLength;
                if (!inHead) {
                    keep = false;
                    for (int system = 1; system < kWritingSystems && !keep; ++system)
                        keep = writers[system] < kFallbackFamiliesTried &&
                               (families.mayWrite(name) & answeringFamiliesWrite(system));
                }
                decided[name] = keep ? Decision::Kept : Decision::LeftOut;
                const bool counts =
                    known->installed && std::find(askedNames.begin(), askedNames.end(), name) == askedNames.end();
                if (keep && counts) {
                    for (int system = 1; system < kWritingSystems; ++system) {
                        if (families.surelyWritten(name) & answeringFamiliesWrite(system))
                            ++writers[system];
                    }
                    if (inHead)
                        ++headNames;
                }
            }
        }
        if (keep)
            sorted->fonts[kept++] = face;
        else
            FcPatternDestroy(face);
    }
    sorted->nfont = kept;
}

bool isQtsFallbackQuestion(const void* caller, FcBool trim, FcCharSet** coverage)
{
    if (trim || coverage || !FontconfigPatchEngaged(FontconfigPatch::FallbackSort))
        return false;
    Dl_info where{};
    if (!dladdr(caller, &where) || !where.dli_fname)
        return false;
    const char* file = std::strrchr(where.dli_fname, '/');
    return std::strncmp(file ? file + 1 : where.dli_fname, "libQt6Gui.so", 12) == 0;
}

} // namespace

FcFontSet* SortForQtsFallbackFamilies(FcConfig* config, FcPattern* pattern, const char* askedFamily, FcResult* result)
{
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> current(FcConfigReference(config), &FcConfigDestroy);
    if (!current)
        return FontconfigsOwnSort(config, pattern, FcFalse, nullptr, result);
    FcFontSet* sorted = FontconfigsOwnSort(current.get(), pattern, FcFalse, nullptr, result);
    if (!sorted || mayAskForScriptShapedByTables(pattern))
        return sorted;
    try {
        ThrowIfFontconfigPatchFailureAsked(FontconfigPatch::FallbackSort);
        static std::mutex guard;
        // Never destroyed: fontconfig's configuration may be gone by the time static objects are.
        static auto* const families = new FamilyWritingSystems;
        const std::lock_guard<std::mutex> lock(guard);
        FcFontSet* installed = FcConfigGetFonts(current.get(), FcSetSystem);
        FcFontSet* registered = FcConfigGetFonts(current.get(), FcSetApplication);
        if (!families->isFor(current.get(), installed, registered))
            families->index(current.get(), installed, registered);
        const bool mayBeQtsFamily = !askedFamily || families->mayBeQtsFamily(askedFamily);
        leaveOutUnreachedFamilies(sorted, pattern, mayBeQtsFamily ? kFallbackFamiliesMerged : kFallbackFamiliesTried,
                                  *families);
    } catch (...) {
        // The sort is left whole, as fontconfig made it: nothing is left out before every decision is taken.
        RecordFontconfigPatchFallback(FontconfigPatch::FallbackSort);
    }
    return sorted;
}

FcFontSet* FontconfigsOwnSort(FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** coverage, FcResult* result)
{
    const SortFunction next = nextSort();
    if (!next) {
        *result = FcResultNoMatch;
        return nullptr;
    }
    return next(config, pattern, trim, coverage, result);
}

FcBool FontconfigsOwnSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind)
{
    const SubstituteFunction next = nextSubstitute();
    return next ? next(config, pattern, kind) : FcFalse;
}

// What the program's FcConfigSubstitute and FcFontSort do; nothing of them may throw into fontconfig's caller.
static FcBool substitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind) noexcept
{
    if (kind == FcMatchPattern && pattern && FontconfigPatchEngaged(FontconfigPatch::FallbackSort)) {
        try {
            FcChar8* family = nullptr;
            lastAsked.pattern = pattern;
            lastAsked.named = FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch && family;
            lastAsked.family.assign(lastAsked.named ? reinterpret_cast<const char*>(family) : "");
        } catch (...) {
            lastAsked = AskedFamily{}; // the sort then keeps the head a family of Qt's has
            RecordFontconfigPatchFallback(FontconfigPatch::FallbackSort);
        }
    }
    return FontconfigsOwnSubstitute(config, pattern, kind);
}

static FcFontSet* sort(const void* caller, FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** coverage,
                       FcResult* result) noexcept
{
    if (!isQtsFallbackQuestion(caller, trim, coverage))
        return FontconfigsOwnSort(config, pattern, trim, coverage, result);
    try {
        const AskedFamily asked = lastAsked.pattern == pattern ? std::move(lastAsked) : AskedFamily{};
        lastAsked = AskedFamily{};
        return SortForQtsFallbackFamilies(config, pattern, asked.named ? asked.family.c_str() : nullptr, result);
    } catch (...) {
        RecordFontconfigPatchFallback(FontconfigPatch::FallbackSort);
        return FontconfigsOwnSort(config, pattern, trim, coverage, result);
    }
}

extern "C" FcBool FcConfigSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind)
{
    return substitute(config, pattern, kind);
}

extern "C" FcFontSet* FcFontSort(FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** coverage,
                                 FcResult* result)
{
    return sort(__builtin_return_address(0), config, pattern, trim, coverage, result);
}
