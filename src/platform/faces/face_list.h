#pragma once

#include <fontconfig/fontconfig.h>

// The program defines FcFontList and FcFontSetDestroy itself (face_list.cpp): fontconfig's own lists, made and
// freed on a thread of their own so that their allocations lie apart from the caller's.

// Begins the list of every face that Qt fills its font database from, so that it is ready when Qt asks: called as
// the program starts, before Qt's application object is made.
void PrepareQtsFontList();

// fontconfig's own FcFontList, made on the calling thread.
FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects);
