#pragma once

#include <fontconfig/fontconfig.h>

// The program defines FcFontList itself (face_list.cpp): fontconfig's own list, made on a thread of its
// own so that its allocations lie apart from the caller's. This is fontconfig's own FcFontList, made on
// the calling thread.
FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects);
