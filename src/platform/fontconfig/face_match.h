#pragma once

#include <fontconfig/fontconfig.h>

// The program defines FcFontMatch itself (face_match.cpp): a pattern that names a face's file, as Qt's
// for the rendering settings of a new font engine, is matched among the faces of that file only, with
// the answer fontconfig's own match gives. This is fontconfig's own FcFontMatch, scoring every face.
FcPattern* FontconfigsOwnMatch(FcConfig* config, FcPattern* pattern, FcResult* result);
