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
// over when Qt asks for it.

#include "platform/faces/face_list.h"

#include <dlfcn.h>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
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
                FcPattern* const empty = FcPatternCreate();
                FcObjectSet* const values = qtsValues();
                FcFontSet* const prepared = config && empty && values ? ownList()(nullptr, empty, values) : nullptr;
                if (values)
                    FcObjectSetDestroy(values);
                if (empty)
                    FcPatternDestroy(empty);
                lock.lock();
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
                lock.unlock();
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
