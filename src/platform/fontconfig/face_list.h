#pragma once

#include <fontconfig/fontconfig.h>

// The program defines FcFontList and FcFontSetDestroy itself (face_list.cpp): the list of every face that Qt
// fills its font database from is fontconfig's own, made and freed on a thread of its own, so that its many
// small blocks lie apart from what Qt keeps. Every other list is fontconfig's, made by its caller.

// Begins Qt's list on its thread, so that it is ready when Qt asks: called as the program starts, before Qt's
// application object is made. Nothing where the patch does not answer, or while a list made before is in use.
void PrepareQtsFontList() noexcept;

// Frees the list begun by PrepareQtsFontList when Qt has not taken it (asked another question, or asked after
// fontconfig's configuration changed): called once the windows have shown.
void DropUnclaimedQtsFontList() noexcept;

// fontconfig's own FcFontList, made on the calling thread.
FcFontSet* FontconfigsOwnList(FcConfig* config, FcPattern* pattern, FcObjectSet* objects);
