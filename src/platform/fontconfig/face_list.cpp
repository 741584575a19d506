// fontconfig's FcFontList and FcFontSetDestroy, which the program's binary puts before fontconfig's for every
// library the program loads.
//
// Qt fills its font database from one FcFontList of every installed face, registers each face of the list and
// frees the list again. The list is one pattern of about 1.5 kB a face, some 150,000 small blocks at 10,000
// families. Made on the thread that starts the program, those blocks lie among what Qt keeps for its database:
// freed, they leave a hole of about a pattern's size between blocks that stay, pages that cannot be given back.
//
// So Qt's list, and only Qt's (its own question: no configuration named, the pattern and the values Qt's
// version asks with), is made ahead, as the program starts and while Qt connects to the display, by
// fontconfig's own FcFontList on a thread of its own, in the heap the C library gives that thread. It is handed
// to Qt as fontconfig made it (patterns Qt owns, holding their own references into fontconfig's caches) when Qt
// asks for it under the configuration it was made for, and it is freed on its thread when Qt frees it, whose
// heap then comes free as a whole. Any other list, and any list when no thread is to be had, is fontconfig's,
// made by its caller.

#include "platform/fontconfig/face_list.h"

#include <QtGlobal>

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>

#include "platform/fontconfig/fontconfig_patches.h"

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

// The values of every face Qt fills its font database from (QFontconfigDatabase::populateFontDatabase).
constexpr const char* kQtsValues[] = {FC_FAMILY,   FC_STYLE,      FC_WEIGHT, FC_SLANT,      FC_SPACING,
                                      FC_FILE,     FC_INDEX,      FC_LANG,   FC_CHARSET,    FC_FOUNDRY,
                                      FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,  FC_FAMILYLANG, FC_CAPABILITY};

// From Qt 6.5 on, Qt lists the named instances of variable faces only: its pattern says "not variable".
bool qtAsksForFixedFacesOnly()
{
    const char* const version = qVersion();
    return version && std::strncmp(version, "6.4.", 4) != 0;
}

FcPattern* qtsPattern()
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern && qtAsksForFixedFacesOnly() && !FcPatternAddBool(pattern, FC_VARIABLE, FcFalse)) {
        FcPatternDestroy(pattern);
        return nullptr;
    }
    return pattern;
}

FcObjectSet* qtsValues()
{
    FcObjectSet* values = FcObjectSetCreate();
    for (const char* value : kQtsValues) {
        if (values && !FcObjectSetAdd(values, value)) {
            FcObjectSetDestroy(values);
            return nullptr;
        }
    }
    return values;
}

bool isQtsQuestion(FcConfig* config, FcPattern* pattern, FcObjectSet* values)
{
    if (config || !pattern || !values || values->nobject != int(std::size(kQtsValues)))
        return false;
    FcBool variable = FcTrue;
    const bool asked = qtAsksForFixedFacesOnly()
                           ? FcPatternObjectCount(pattern) == 1 &&
                                 FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch && !variable
                           : FcPatternObjectCount(pattern) == 0;
    if (!asked)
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

// Qt's list and the thread it lives on, from PrepareQtsFontList to the list's end, when the thread ends too.
class QtsList {
public:
    static QtsList& instance()
    {
        // Never destroyed: the thread may still be freeing the list as the program ends.
        static auto* const list = new QtsList;
        return *list;
    }

    void prepare()
    {
        std::unique_lock<std::mutex> lock(m_guard);
        if (m_state != State::None || !ownList() || !ownDestroy())
            return;
        m_state = State::Making;
        try {
            std::thread([this] { run(); }).detach();
        } catch (...) {
            m_state = State::None; // no thread to be had: Qt's list is made by Qt
            throw;
        }
    }

    // The list made ahead, when the question is Qt's and the list was made for fontconfig's configuration of
    // now; null for fontconfig's own list.
    FcFontSet* claim(FcConfig* config, FcPattern* pattern, FcObjectSet* values)
    {
        std::unique_lock<std::mutex> lock(m_guard);
        if (m_state == State::None || m_state == State::HandedOver || !isQtsQuestion(config, pattern, values))
            return nullptr;
        m_changed.wait(lock, [this] { return m_state != State::Making; });
        if (m_state != State::Made)
            return nullptr;
        if (!m_list || m_madeFor != FcConfigGetCurrent()) {
            m_state = State::Freeing;
            m_changed.notify_all();
            return nullptr;
        }
        m_state = State::HandedOver;
        m_handedOver.store(m_list);
        return m_list;
    }

    // Whether the set is Qt's list handed over; its thread then frees it.
    bool freesOnItsThread(FcFontSet* set)
    {
        if (m_handedOver.load() != set)
            return false;
        const std::lock_guard<std::mutex> lock(m_guard);
        if (m_state != State::HandedOver || m_list != set)
            return false;
        m_handedOver.store(nullptr);
        m_state = State::Freeing;
        m_changed.notify_all();
        return true;
    }

    void dropUnclaimed()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (m_state == State::Made) {
            m_state = State::Freeing;
            m_changed.notify_all();
        }
    }

private:
    enum class State { None, Making, Made, HandedOver, Freeing };

    void run() noexcept
    {
        FcInit();
        FcConfig* const config = FcConfigReference(nullptr);
        FcPattern* const pattern = config ? qtsPattern() : nullptr;
        FcObjectSet* const values = pattern ? qtsValues() : nullptr;
        FcFontSet* const list = values ? ownList()(config, pattern, values) : nullptr;
        if (values)
            FcObjectSetDestroy(values);
        if (pattern)
            FcPatternDestroy(pattern);

        std::unique_lock<std::mutex> lock(m_guard);
        m_list = list;
        m_madeFor = config;
        m_state = State::Made;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_state == State::Freeing; });
        m_list = nullptr;
        m_madeFor = nullptr;
        lock.unlock();
        if (list)
            ownDestroy()(list);
        if (config)
            FcConfigDestroy(config);
        // The list's heap is free as a whole now.
        malloc_trim(0);
        lock.lock();
        m_state = State::None;
        m_changed.notify_all();
    }

    std::mutex m_guard;
    std::condition_variable m_changed;
    State m_state = State::None;
    FcFontSet* m_list = nullptr;
    FcConfig* m_madeFor = nullptr; // referenced until the list is freed
    std::atomic<FcFontSet*> m_handedOver{nullptr};
};

} // namespace

void PrepareQtsFontList() noexcept
{
    if (!FontconfigPatchEngaged(FontconfigPatch::QtsList))
        return;
    try {
        ThrowIfFontconfigPatchFailureAsked(FontconfigPatch::QtsList);
        QtsList::instance().prepare();
    } catch (...) {
        RecordFontconfigPatchFallback(FontconfigPatch::QtsList);
    }
}

void DropUnclaimedQtsFontList() noexcept
{
    if (!FontconfigPatchEngaged(FontconfigPatch::QtsList))
        return;
    try {
        QtsList::instance().dropUnclaimed();
    } catch (...) {
        RecordFontconfigPatchFallback(FontconfigPatch::QtsList);
    }
}

FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    const ListFunction next = ownList();
    return next ? next(config, pattern, objects) : nullptr;
}

// What the program's FcFontList does; nothing of it may throw into fontconfig's caller.
static FcFontSet* listFaces(FcConfig* config, FcPattern* pattern, FcObjectSet* objects) noexcept
{
    if (FontconfigPatchEngaged(FontconfigPatch::QtsList)) {
        try {
            if (FcFontSet* const made = QtsList::instance().claim(config, pattern, objects))
                return made;
        } catch (...) {
            RecordFontconfigPatchFallback(FontconfigPatch::QtsList);
        }
    }
    return FontconfigsOwnList(config, pattern, objects);
}

static void destroyFaces(FcFontSet* set) noexcept
{
    if (!set)
        return;
    if (FontconfigPatchEngaged(FontconfigPatch::QtsList)) {
        try {
            if (QtsList::instance().freesOnItsThread(set))
                return;
        } catch (...) {
            RecordFontconfigPatchFallback(FontconfigPatch::QtsList);
        }
    }
    if (const DestroyFunction next = ownDestroy())
        next(set);
}

extern "C" FcFontSet* FcFontList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    return listFaces(config, pattern, objects);
}

extern "C" void FcFontSetDestroy(FcFontSet* set)
{
    destroyFaces(set);
}
