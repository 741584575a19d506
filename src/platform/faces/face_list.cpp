// fontconfig's FcFontList and FcFontSetDestroy, which the program's binary puts before fontconfig's for every
// library the program loads.
//
// Qt fills its font database from one FcFontList of every installed face, registers each face of the list and
// frees the list again. At 10,000 families the list is some 150,000 small blocks, about 1.5 kB a face, and takes
// 40 to 60 ms to make and 25 to 30 ms to free, on the thread that starts the program. Made on that thread, its
// blocks lie among what Qt keeps for its database: freed, they leave one hole of about 1.5 kB per face among
// blocks that stay, 12 MB at 10,000 families of which no page could be given back.
//
// Here every list is made on one thread of the program's own, in the heap the C library gives that thread, and a
// list made there is freed there too, without the caller waiting for it; its heap is then free as a whole, and
// its pages can be given back (ReturnFreeMemory). Qt's own list, for an empty pattern and the values Qt reads of
// each face, is begun as the program starts (PrepareQtsFontList), while Qt connects to the display, and handed
// over when Qt asks for it; it is fontconfig's list, in fontconfig's order, but most of its faces are read in place
// in fontconfig's caches rather than copied (QtsList): at 10,000 families 32 to 60 ms where fontconfig's own took 52
// to 99 ms made right after it, and nothing to free.

#include "platform/faces/face_list.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using ListFunction = FcFontSet* (*)(FcConfig*, FcPattern*, FcObjectSet*);
using DestroyFunction = void (*)(FcFontSet*);

ListFunction ownList()
{
    static const auto next = reinterpret_cast<ListFunction>(dlsym(RTLD_NEXT, "FcFontList"));
    return next;
}

DestroyFunction ownDestroy()
{
    static const auto next = reinterpret_cast<DestroyFunction>(dlsym(RTLD_NEXT, "FcFontSetDestroy"));
    return next;
}

// The values of every face Qt 6.4 fills its font database from (QFontconfigDatabase::populateFontDatabase), asked
// with an empty pattern.
constexpr const char* kQtsValues[] = {FC_FAMILY,   FC_STYLE,      FC_WEIGHT, FC_SLANT,      FC_SPACING,
                                      FC_FILE,     FC_INDEX,      FC_LANG,   FC_CHARSET,    FC_FOUNDRY,
                                      FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,  FC_FAMILYLANG, FC_CAPABILITY};

bool isQtsQuestion(FcPattern* pattern, FcObjectSet* values)
{
    if (!pattern || !values || FcPatternObjectCount(pattern) != 0 || values->nobject != int(std::size(kQtsValues)))
        return false;
    // fontconfig keeps each object once in a set.
    for (const char* asked : kQtsValues) {
        bool found = false;
        for (int i = 0; i < values->nobject && !found; ++i)
            found = std::strcmp(values->objects[i], asked) == 0;
        if (!found)
            return false;
    }
    return true;
}

FcObjectSet* qtsValues()
{
    FcObjectSet* values = FcObjectSetCreate();
    for (const char* value : kQtsValues)
        FcObjectSetAdd(values, value);
    return values;
}

// What Qt reads of each face of its list besides the values it asks for: a face that has one of these is handed
// to Qt as fontconfig's list has it, without it.
constexpr const char* kQtsOtherValues[] = {FC_ANTIALIAS};

// Qt's list as fontconfig 2.14 makes it (FcFontSetList, fclist.c), from an empty pattern: the faces of every set
// in one order, those with the same values as one before left out, the value of a name in the default language
// first. fontconfig copies every value of every face into a new pattern: 1.5 kB a face, its character set
// referenced under the lock of fontconfig's caches. Here a face whose values come in the order fontconfig's copy
// would have them, with nothing else that Qt reads, is the face's own pattern in fontconfig's cache, read in
// place; only the others are copied as fontconfig copies them.
class QtsList {
public:
    // The version of fontconfig whose list this one is.
    static constexpr int kVersion = 21401;

    // The list, in fontconfig's order, and the copies in it; no list when a copy fails.
    static std::pair<FcFontSet*, std::vector<FcPattern*>> make(FcConfig* config, FcObjectSet* values)
    {
        QtsList list(values);
        for (const FcSetName name : {FcSetSystem, FcSetApplication}) {
            if (const FcFontSet* set = FcConfigGetFonts(config, name)) {
                for (int i = 0; i < set->nfont; ++i)
                    list.append(set->fonts[i]);
            }
        }
        FcFontSet* const made = list.take();
        return {made, std::move(list.m_copies)};
    }

    // Frees a list made here: its copies, not the faces read in place.
    static void destroy(FcFontSet* set, const std::vector<FcPattern*>& copies)
    {
        for (FcPattern* copy : copies)
            FcPatternDestroy(copy);
        set->nfont = 0;
        ownDestroy()(set);
    }

private:
    // The table fontconfig files its faces in, by a hash of their values.
    static constexpr FcChar32 kBuckets = 4099;

    struct Entry {
        FcChar32 hash;
        FcPattern* face;   // in fontconfig's sets
        FcPattern* listed; // the face itself or its copy
    };

    // The names whose first value fontconfig's copy chooses by language: family, full name and style, each with
    // the object of its languages.
    static constexpr const char* kNamed[][2] = {
        {FC_FAMILY, FC_FAMILYLANG}, {FC_FULLNAME, FC_FULLNAMELANG}, {FC_STYLE, FC_STYLELANG}};

    explicit QtsList(FcObjectSet* values)
        : m_values(values), m_kinds(std::size_t(values->nobject), -1), m_buckets(kBuckets)
    {
        for (int o = 0; o < values->nobject; ++o) {
            for (int kind = 0; kind < int(std::size(kNamed)); ++kind) {
                if (std::strcmp(values->objects[o], kNamed[kind][0]) == 0 ||
                    std::strcmp(values->objects[o], kNamed[kind][1]) == 0)
                    m_kinds[o] = kind;
            }
        }
        const FcStrSet* languages = FcGetDefaultLangs();
        FcStrList* list = languages ? FcStrListCreate(const_cast<FcStrSet*>(languages)) : nullptr;
        const FcChar8* first = list ? FcStrListNext(list) : nullptr;
        m_language = first ? reinterpret_cast<const char*>(first) : "en";
        if (list)
            FcStrListDone(list);
        if (languages)
            FcStrSetDestroy(const_cast<FcStrSet*>(languages));
    }

    // fontconfig's FcStrHashIgnoreCase: its case folding is FcStrDowncase's, which changes only ASCII letters in
    // a text without multi-byte characters.
    static FcChar32 hashIgnoringCase(const FcChar8* text)
    {
        FcChar32 h = 0;
        for (const FcChar8* c = text; *c; ++c) {
            if ((*c & 0xC0) == 0xC0) {
                FcChar8* const folded = FcStrDowncase(text);
                h = 0;
                for (const FcChar8* f = folded; f && *f; ++f)
                    h = ((h << 3) ^ (h >> 3)) ^ *f;
                FcStrFree(folded);
                return h;
            }
            h = ((h << 3) ^ (h >> 3)) ^ FcChar8(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        }
        return h;
    }

    // fontconfig's FcListValueHash.
    static FcChar32 valueHash(const FcValue& value)
    {
        switch (value.type) {
        case FcTypeInteger:
            return FcChar32(value.u.i);
        case FcTypeDouble:
            return FcChar32(int(value.u.d));
        case FcTypeString:
            return hashIgnoringCase(value.u.s);
        case FcTypeBool:
            return FcChar32(value.u.b);
        case FcTypeMatrix: {
            const FcMatrix& m = *value.u.m;
            return FcChar32(int(m.xx * 100)) ^ FcChar32(int(m.xy * 100)) ^ FcChar32(int(m.yx * 100)) ^
                   FcChar32(int(m.yy * 100));
        }
        case FcTypeCharSet:
            return FcCharSetCount(value.u.c);
        case FcTypeFTFace:
            return FcChar32(reinterpret_cast<intptr_t>(value.u.f));
        case FcTypeLangSet:
            return FcLangSetHash(value.u.l);
        case FcTypeRange: {
            double begin = 0, end = 0;
            FcRangeGetDouble(value.u.r, &begin, &end);
            const FcChar32 b = FcChar32(int(begin * 100)), e = FcChar32(int(end * 100));
            return b ^ (b << 1) ^ (e << 9);
        }
        default:
            return 0;
        }
    }

    // A face's values of each object asked for, found once.
    struct Values {
        FcPattern* face;
        std::vector<FcPatternIter> objects; // in the order asked
        std::vector<int> counts;            // 0 where the face has no such value

        Values(FcPattern* pattern, QtsList& list)
            : face(pattern), objects(list.m_kinds.size()), counts(list.m_kinds.size())
        {
            FcPatternIter at;
            FcPatternIterStart(face, &at);
            if (!FcPatternIterIsValid(face, &at))
                return;
            do {
                if (const int o = list.indexOf(FcPatternIterGetObject(face, &at)); o >= 0) {
                    objects[o] = at;
                    counts[o] = FcPatternIterValueCount(face, &at);
                }
            } while (FcPatternIterNext(face, &at));
        }
        FcValue value(int object, int i)
        {
            FcValue found{};
            FcPatternIterGetValue(face, &objects[object], i, &found, nullptr);
            return found;
        }
    };

    // Which of the objects asked for an object of a face is, -1 for none: by the name's address, which is
    // fontconfig's own for each object.
    int indexOf(const char* object)
    {
        const auto known = m_indexOf.find(object);
        if (known != m_indexOf.end())
            return known->second;
        int index = -1;
        for (int o = 0; o < m_values->nobject && index < 0; ++o)
            index = std::strcmp(object, m_values->objects[o]) == 0 ? o : -1;
        m_indexOf.emplace(object, index);
        return index;
    }

    static FcChar32 hash(Values& values)
    {
        FcChar32 h = 0;
        for (std::size_t o = 0; o < values.counts.size(); ++o) {
            for (int i = 0; i < values.counts[o]; ++i)
                h ^= valueHash(values.value(int(o), i));
        }
        return h;
    }

    // fontconfig's FcListPatternEqual: each object with the same values, in any order (FcListValueListEqual).
    static bool sameFace(Values& a, Values& b)
    {
        for (std::size_t o = 0; o < a.counts.size(); ++o) {
            const int object = int(o);
            const auto within = [object](Values& from, Values& in) {
                for (int i = 0; i < from.counts[object]; ++i) {
                    const FcValue value = from.value(object, i);
                    bool found = false;
                    for (int j = 0; !found && j < in.counts[object]; ++j)
                        found = FcValueEqual(value, in.value(object, j));
                    if (!found)
                        return false;
                }
                return true;
            };
            if ((a.counts[o] == 0) != (b.counts[o] == 0) || !within(a, b) || !within(b, a))
                return false;
        }
        return true;
    }

    // fontconfig's FcLangCompare.
    static FcLangResult compareLanguages(const FcChar8* s1, const FcChar8* s2)
    {
        const auto lower = [](FcChar8 c) { return FcChar8(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
        const auto ends = [](FcChar8 c) { return c == '-' || c == '\0'; };
        const FcChar8* const start = s1;
        FcLangResult result = FcLangDifferentLang;
        bool undefined = lower(s1[0]) == 'u' && lower(s1[1]) == 'n' && lower(s1[2]) == 'd' && ends(s1[3]);
        for (;;) {
            const FcChar8 c1 = lower(*s1++);
            const FcChar8 c2 = lower(*s2++);
            if (c1 != c2) {
                if (!undefined && ends(c1) && ends(c2))
                    result = FcLangDifferentTerritory;
                return result;
            }
            if (!c1)
                return undefined ? result : FcLangEqual;
            if (c1 == '-' && !undefined)
                result = FcLangDifferentTerritory;
            if (undefined && s1 - start == 4)
                undefined = false;
        }
    }

    // fontconfig's FcGetDefaultObjectLangIndex: which name comes first in the copy.
    int defaultLanguageIndex(FcPattern* face, const char* languages) const
    {
        const auto* const language = reinterpret_cast<const FcChar8*>(m_language.c_str());
        int territory = -1, english = -1;
        FcPatternIter found;
        if (!FcPatternFindIter(face, &found, languages))
            return 0;
        FcValue value;
        for (int i = 0; FcPatternIterGetValue(face, &found, i, &value, nullptr) == FcResultMatch; ++i) {
            if (value.type != FcTypeString)
                continue;
            const FcLangResult result = compareLanguages(value.u.s, language);
            if (result == FcLangEqual)
                return i;
            if (result == FcLangDifferentTerritory && territory < 0)
                territory = i;
            if (english < 0 && compareLanguages(value.u.s, reinterpret_cast<const FcChar8*>("en")) == FcLangEqual)
                english = i;
        }
        return territory > 0 ? territory : english > 0 ? english : 0;
    }

    // The face as fontconfig's copy has it, or the face itself when Qt reads the same of both.
    FcPattern* listed(Values& values)
    {
        FcPattern* const face = values.face;
        // The value put first of each object in fontconfig's copy, by the name's language.
        std::vector<int> firsts(values.counts.size(), 0);
        int named[std::size(kNamed)] = {-1, -1, -1};
        bool inPlace = true;
        for (std::size_t o = 0; o < firsts.size(); ++o) {
            const int kind = m_kinds[o];
            if (kind < 0)
                continue;
            if (named[kind] < 0)
                named[kind] = defaultLanguageIndex(face, kNamed[kind][1]);
            firsts[o] = named[kind];
            inPlace = inPlace && named[kind] == 0;
        }
        FcValue value;
        for (const char* other : kQtsOtherValues)
            inPlace = inPlace && FcPatternGet(face, other, 0, &value) != FcResultMatch;
        if (inPlace)
            return face;
        FcPattern* copy = FcPatternCreate();
        if (!copy)
            return nullptr;
        m_copies.push_back(copy);
        for (std::size_t o = 0; o < firsts.size(); ++o) {
            for (int i = 0; i < values.counts[o]; ++i) {
                if (!FcPatternAdd(copy, m_values->objects[o], values.value(int(o), i), firsts[o] != i))
                    return nullptr;
            }
        }
        return copy;
    }

    void append(FcPattern* face)
    {
        if (m_failed)
            return;
        Values values(face, *this);
        const FcChar32 h = hash(values);
        std::vector<Entry>& bucket = m_buckets[h % kBuckets];
        for (const Entry& entry : bucket) {
            if (entry.hash != h)
                continue;
            Values earlier(entry.face, *this);
            if (sameFace(earlier, values))
                return;
        }
        FcPattern* const entry = listed(values);
        if (!entry) {
            m_failed = true;
            return;
        }
        bucket.push_back({h, face, entry});
    }

    FcFontSet* take()
    {
        FcFontSet* set = m_failed ? nullptr : FcFontSetCreate();
        for (auto bucket = m_buckets.begin(); set && bucket != m_buckets.end(); ++bucket) {
            for (const Entry& entry : *bucket) {
                if (!FcFontSetAdd(set, entry.listed)) {
                    destroy(set, {});
                    set = nullptr;
                    break;
                }
            }
        }
        if (!set) {
            for (FcPattern* copy : m_copies)
                FcPatternDestroy(copy);
            m_copies.clear();
        }
        return set;
    }

    FcObjectSet* m_values;
    std::vector<int> m_kinds; // of each object asked for: its index in kNamed, or -1
    std::unordered_map<const char*, int> m_indexOf;
    std::string m_language;
    std::vector<std::vector<Entry>> m_buckets; // each in the order its faces came
    std::vector<FcPattern*> m_copies;
    bool m_failed = false;
};

// The thread that makes and frees the lists. It lives as long as the program: a list may be freed as the
// program ends.
class Lister {
public:
    static Lister& instance()
    {
        static Lister* const lister = new Lister;
        return *lister;
    }

    void prepareQts()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (m_preparation != Preparation::None || !start())
            return;
        m_preparation = Preparation::Asked;
        m_wake.notify_one();
    }

    FcFontSet* list(FcConfig* config, FcPattern* pattern, FcObjectSet* values)
    {
        std::unique_lock<std::mutex> lock(m_guard);
        // fontconfig does not list again while it lists, but should it, the thread makes that list itself.
        if (!start() || std::this_thread::get_id() == m_thread.get_id()) {
            lock.unlock();
            return FontconfigsOwnList(config, pattern, values);
        }
        if (m_preparation != Preparation::None && !config && isQtsQuestion(pattern, values)) {
            m_done.wait(lock, [this] { return m_preparation == Preparation::Made; });
            FcFontSet* const prepared = std::exchange(m_prepared, nullptr);
            FcConfig* const preparedFor = std::exchange(m_preparedFor, nullptr);
            m_preparation = Preparation::None;
            // Handed over if made for the configuration fontconfig still has, freed otherwise.
            const bool current = prepared && preparedFor == FcConfigGetCurrent();
            if (current)
                m_made.insert(prepared);
            else if (prepared)
                m_toFree.push_back(prepared);
            // Outside the guard: releasing a configuration may free font sets.
            lock.unlock();
            if (preparedFor)
                FcConfigDestroy(preparedFor);
            if (current)
                return prepared;
            lock.lock();
        }
        Job job{config, pattern, values};
        m_jobs.push_back(&job);
        m_wake.notify_one();
        m_done.wait(lock, [&job] { return job.done; });
        if (job.listed)
            m_made.insert(job.listed);
        return job.listed;
    }

    // Whether the set was made here; it is then freed here, later.
    bool freesLater(FcFontSet* set)
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (m_made.erase(set) == 0)
            return false;
        m_toFree.push_back(set);
        m_wake.notify_one();
        return true;
    }

private:
    enum class Preparation { None, Asked, Made };
    struct Job {
        FcConfig* config = nullptr;
        FcPattern* pattern = nullptr;
        FcObjectSet* values = nullptr;
        FcFontSet* listed = nullptr;
        bool done = false;
    };

    // With the guard held.
    bool start()
    {
        if (m_thread.joinable())
            return true;
        if (m_failed || !ownList() || !ownDestroy())
            return false;
        try {
            m_thread = std::thread([this] { run(); });
            return true;
        } catch (const std::system_error&) {
            m_failed = true; // no thread to be had (the system's limit reached): each list is made by its caller
            return false;
        }
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_guard);
        for (;;) {
            m_wake.wait(lock,
                        [this] { return m_preparation == Preparation::Asked || !m_jobs.empty() || !m_toFree.empty(); });
            if (m_preparation == Preparation::Asked) {
                lock.unlock();
                FcInit();
                FcConfig* const config = FcConfigReference(nullptr);
                FcObjectSet* const values = qtsValues();
                std::pair<FcFontSet*, std::vector<FcPattern*>> made;
                const bool own = config && values && FcGetVersion() == QtsList::kVersion;
                if (own)
                    made = QtsList::make(config, values);
                else if (FcPattern* const empty = config && values ? FcPatternCreate() : nullptr) {
                    made.first = ownList()(nullptr, empty, values);
                    FcPatternDestroy(empty);
                }
                auto& [prepared, copies] = made;
                if (values)
                    FcObjectSetDestroy(values);
                lock.lock();
                if (prepared && own)
                    m_copiesIn.emplace(prepared, std::move(copies));
                m_prepared = prepared;
                m_preparedFor = config;
                m_preparation = Preparation::Made;
                m_done.notify_all();
            } else if (!m_jobs.empty()) {
                Job* const job = m_jobs.front();
                m_jobs.pop_front();
                lock.unlock();
                FcFontSet* const listed = ownList()(job->config, job->pattern, job->values);
                lock.lock();
                job->listed = listed;
                job->done = true;
                m_done.notify_all();
            } else {
                FcFontSet* const set = m_toFree.front();
                m_toFree.pop_front();
                const auto made = m_copiesIn.find(set);
                std::vector<FcPattern*> copies;
                const bool qts = made != m_copiesIn.end();
                if (qts) {
                    copies = std::move(made->second);
                    m_copiesIn.erase(made);
                }
                lock.unlock();
                if (qts)
                    QtsList::destroy(set, copies);
                else
                    ownDestroy()(set);
                lock.lock();
            }
        }
    }

    std::mutex m_guard;
    std::condition_variable m_wake; // work for the thread
    std::condition_variable m_done; // a list made
    std::thread m_thread;
    bool m_failed = false;
    std::deque<Job*> m_jobs;
    std::deque<FcFontSet*> m_toFree;
    std::unordered_set<FcFontSet*> m_made; // handed over and not freed yet
    // Qt's list made ahead, some of its faces read in place in fontconfig's caches: the copies among them.
    std::unordered_map<FcFontSet*, std::vector<FcPattern*>> m_copiesIn;
    Preparation m_preparation = Preparation::None;
    FcFontSet* m_prepared = nullptr;
    FcConfig* m_preparedFor = nullptr; // referenced
};

} // namespace

void PrepareQtsFontList()
{
    Lister::instance().prepareQts();
}

FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    const ListFunction next = ownList();
    return next ? next(config, pattern, objects) : nullptr;
}

extern "C" FcFontSet* FcFontList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    return Lister::instance().list(config, pattern, objects);
}

extern "C" void FcFontSetDestroy(FcFontSet* set)
{
    if (!set || Lister::instance().freesLater(set))
        return;
    if (const DestroyFunction next = ownDestroy())
        next(set);
}
