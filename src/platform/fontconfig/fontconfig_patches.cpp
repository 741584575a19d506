#include "platform/fontconfig/fontconfig_patches.h"

#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr int kPatches = 3;

int indexOf(FontconfigPatch patch)
{
    return static_cast<int>(patch);
}

// The versions each patch answers on: where its tests (each against fontconfig's own function, and what Qt
// draws with it) and the whole suite pass, and where it pays, measured with it on and off on Debian's real
// font packages and on thousands of families, or keeps a budget. Qt's version as qVersion() gives it,
// fontconfig's as FcGetVersion() does: Debian 12's and Debian 13's. Qt 6.8's fallback families, the merging of
// fonts and its database's writing systems read fontconfig's answers as Qt 6.4's do. The match among a file's
// faces gains nothing measurable under Qt 6.8, which reads each face's settings itself: it answers on Qt 6.4.
struct Proven {
    const char* qt;
    int fontconfig;
};

constexpr Proven kDebian12 = {"6.4.2", 21401};
constexpr Proven kDebian13 = {"6.8.2", 21500};

constexpr std::array<std::array<Proven, 2>, kPatches> kProvenOn = {{
    {kDebian12, kDebian13}, // QtsList
    {kDebian12, kDebian12}, // FaceMatch
    {kDebian12, kDebian13}, // FallbackSort
}};

bool onProvenVersions(FontconfigPatch patch)
{
    const char* const qt = qVersion();
    const int fontconfig = FcGetVersion();
    for (const Proven& proven : kProvenOn[std::size_t(indexOf(patch))]) {
        if (qt && std::strcmp(qt, proven.qt) == 0 && fontconfig == proven.fontconfig)
            return true;
    }
    return false;
}

// The patches' names, as the switch names them.
constexpr const char* kNames[kPatches] = {"qts-list", "face-match", "fallback-sort"};

// Whether the environment switches the patch off: GLYVARIN_NO_FONTCONFIG_PATCHES=1 switches off every one,
// a list of names ("face-match,fallback-sort") those named, so that each one's gain can be measured alone.
bool switchedOff(FontconfigPatch patch)
{
    const char* const off = std::getenv("GLYVARIN_NO_FONTCONFIG_PATCHES");
    if (!off || !*off || std::strcmp(off, "0") == 0)
        return false;
    if (std::strcmp(off, "1") == 0)
        return true;
    const std::string_view names = off;
    const std::string_view name = kNames[std::size_t(indexOf(patch))];
    for (std::size_t start = 0; start <= names.size();) {
        const std::size_t end = std::min(names.find(',', start), names.size());
        if (names.substr(start, end - start) == name)
            return true;
        start = end + 1;
    }
    return false;
}

std::array<std::atomic<int>, kPatches> fallbacks{};
std::array<std::atomic<bool>, kPatches> failureAsked{};

} // namespace

bool FontconfigPatchEngaged(FontconfigPatch patch) noexcept
{
    static const std::array<bool, kPatches> engaged = [] {
        std::array<bool, kPatches> each{};
        for (int i = 0; i < kPatches; ++i)
            each[std::size_t(i)] = onProvenVersions(FontconfigPatch(i)) && !switchedOff(FontconfigPatch(i));
        return each;
    }();
    return indexOf(patch) >= 0 && indexOf(patch) < kPatches && engaged[std::size_t(indexOf(patch))];
}

int FontconfigPatchFallbacks(FontconfigPatch patch) noexcept
{
    return fallbacks[std::size_t(indexOf(patch))].load();
}

void RecordFontconfigPatchFallback(FontconfigPatch patch) noexcept
{
    ++fallbacks[std::size_t(indexOf(patch))];
}

void FailNextFontconfigPatchCall(FontconfigPatch patch) noexcept
{
    failureAsked[std::size_t(indexOf(patch))] = true;
}

void ThrowIfFontconfigPatchFailureAsked(FontconfigPatch patch)
{
    if (failureAsked[std::size_t(indexOf(patch))].exchange(false))
        throw std::bad_alloc();
}
