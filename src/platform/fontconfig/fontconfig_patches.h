#pragma once

// The fontconfig functions the program's binary defines in place of fontconfig's own, for every library the
// program loads, Qt's first: FcFontList and FcFontSetDestroy (face_list.cpp), FcFontMatch (face_match.cpp),
// FcFontSort and FcConfigSubstitute (face_sort.cpp). Each gives what fontconfig's own would, sooner or in less
// memory, but only on the versions of fontconfig and Qt it was proven on; anywhere else, and whenever it fails,
// the call goes to fontconfig's own function.
enum class FontconfigPatch {
    QtsList,      // Qt's list of every face made ahead, on a thread of its own
    FaceMatch,    // a face's rendering settings matched among the faces of its file
    FallbackSort, // Qt's fallback families without those Qt never reaches
};

// Whether the patch answers in this process: on the proven versions only, and not when the environment, at the
// start, has GLYVARIN_NO_FONTCONFIG_PATCHES=1 (every patch off) or a list of the names of those switched off,
// separated by commas: "qts-list", "face-match", "fallback-sort".
bool FontconfigPatchEngaged(FontconfigPatch patch) noexcept;

// How many calls the patch gave to fontconfig's own function because it failed (no memory, no thread).
int FontconfigPatchFallbacks(FontconfigPatch patch) noexcept;
void RecordFontconfigPatchFallback(FontconfigPatch patch) noexcept;

// The patch's next call fails as a lack of memory would make it fail: a test's way to see its fallback.
void FailNextFontconfigPatchCall(FontconfigPatch patch) noexcept;
// Throws std::bad_alloc when a failure was asked for the patch; called where the patch may fail.
void ThrowIfFontconfigPatchFailureAsked(FontconfigPatch patch);
