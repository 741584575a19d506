#pragma once

#include <fontconfig/fontconfig.h>

// The program defines FcFontSort and FcConfigSubstitute itself (face_sort.cpp): the list of fallback families Qt
// asks for leaves out the families Qt would never reach in it. These are fontconfig's own, every face in order.
FcFontSet* FontconfigsOwnSort(FcConfig* config, FcPattern* pattern, FcBool trim, FcCharSet** coverage,
                              FcResult* result);
FcBool FontconfigsOwnSubstitute(FcConfig* config, FcPattern* pattern, FcMatchKind kind);

// The faces Qt is given for its fallback families, when it sorts `pattern` for the family `askedFamily` (null
// where the family is not known): fontconfig's sort less the families Qt would not reach.
FcFontSet* SortForQtsFallbackFamilies(FcConfig* config, FcPattern* pattern, const char* askedFamily, FcResult* result);

// How many families Qt's fallback list for an installed family keeps at its head, whatever they write: a font
// that merges others draws with at most the first 255 of them.
constexpr int kFallbackFamiliesMerged = 255;

// How many families the list keeps for each thing Qt looks for in it (a family it can open, one that writes a
// given writing system): Qt takes the first it can open, and passes over one whose face it cannot.
constexpr int kFallbackFamiliesTried = 4;
