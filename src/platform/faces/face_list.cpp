// Qt fills its font database from one FcFontList of every installed face, registers each face of the
// list and frees the list again. At 10,000 families the list is some 150,000 small blocks, about 1.5 kB a
// face. Made on the calling thread, those blocks lie among what the caller keeps, and fontconfig's list
// leaves gaps between them that the caller's own small blocks fill as it registers the faces: freed, the
// list leaves one hole of about 1.5 kB per face among blocks that stay, 12 MB at 10,000 families that no
// page of could be given back. The C library gives a thread its own heap: this FcFontList, which the
// program's binary puts before fontconfig's for every library the program loads, has fontconfig make the
// list on a thread of its own and hands it over. Freed, the list leaves its thread's heap empty, and
// the pages can be given back whole (ReturnFreeMemory).

#include "platform/faces/face_list.h"

#include <dlfcn.h>

#include <system_error>
#include <thread>

namespace {

using ListFunction = FcFontSet* (*)(FcConfig*, FcPattern*, FcObjectSet*);

ListFunction nextList()
{
    static const auto next = reinterpret_cast<ListFunction>(dlsym(RTLD_NEXT, "FcFontList"));
    return next;
}

} // namespace

FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    const ListFunction next = nextList();
    return next ? next(config, pattern, objects) : nullptr;
}

extern "C" FcFontSet* FcFontList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects)
{
    FcFontSet* listed = nullptr;
    try {
        std::thread lister([&] { listed = FontconfigsOwnList(config, pattern, objects); });
        lister.join();
        return listed;
    } catch (const std::system_error&) {
        // No thread to be had (the system's limit reached): made here.
        return FontconfigsOwnList(config, pattern, objects);
    }
}
