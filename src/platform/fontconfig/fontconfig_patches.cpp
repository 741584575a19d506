#include "platform/fontconfig/fontconfig_patches.h"

#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr int kPatches = 3;

int indexOf(FontconfigPatch patch)
{
    return static_cast<int>(patch);
}

// The versions the patches were proven on: their tests (each against fontconfig's own function, and what Qt
// draws with each) and the whole suite passing, and their gain measured. Qt's version as qVersion() gives it,
// fontconfig's as FcGetVersion() does: Debian 12's and Debian 13's. Qt 6.8's fallback families, the merging of
// fonts and its database's writing systems read fontconfig's answers as Qt 6.4's do.
struct Proven {
    const char* qt;
    int fontconfig;
};

constexpr Proven kProvenOn[] = {{"6.4.2", 21401}, {"6.8.2", 21500}};

bool onProvenVersions()
{
    const char* const qt = qVersion();
    const int fontconfig = FcGetVersion();
    for (const Proven& proven : kProvenOn) {
        if (qt && std::strcmp(qt, proven.qt) == 0 && fontconfig == proven.fontconfig)
            return true;
    }
    return false;
}

bool switchedOff()
{
    const char* const off = std::getenv("GLYVARIN_NO_FONTCONFIG_PATCHES");
    return off && *off && std::strcmp(off, "0") != 0;
}

std::array<std::atomic<int>, kPatches> fallbacks{};
std::array<std::atomic<bool>, kPatches> failureAsked{};

} // namespace

bool FontconfigPatchEngaged(FontconfigPatch patch) noexcept
{
    static const bool engaged = !switchedOff() && onProvenVersions();
    return engaged && indexOf(patch) < kPatches;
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
