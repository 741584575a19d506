#include <gtest/gtest.h>

#include <QtGlobal>

#include <dlfcn.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fontconfig/face_list.h"
#include "platform/fontconfig/fontconfig_patches.h"
#include "support/own_fonts.h"
#include "support/test_program.h"

namespace {

using testsupport::makeCurrent;
using testsupport::OwnFonts;
using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using Objects = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
using Set = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

// What Qt asks to fill its font database: every face (from Qt 6.5 on, every face but variable ones), with the
// values it reads.
Pattern qtsPattern()
{
    Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    FcPatternAddBool(pattern.get(), FC_VARIABLE, FcFalse);
#endif
    return pattern;
}

Objects qtsValues()
{
    return Objects(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX, FC_LANG,
                                    FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH, FC_FAMILYLANG,
                                    FC_CAPABILITY, nullptr),
                   &FcObjectSetDestroy);
}

std::vector<std::string> described(const FcFontSet* set)
{
    std::vector<std::string> faces;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* text = FcNameUnparse(set->fonts[i]);
        faces.emplace_back(text ? reinterpret_cast<const char*>(text) : "?");
        FcStrFree(text);
    }
    return faces;
}

} // namespace

// Qt's libraries, which fill Qt's font database from a list of every face, reach the program's FcFontList, and
// free their lists through the program's FcFontSetDestroy.
TEST(FontList, IsTheOneEveryLibraryOfTheProgramCalls)
{
    void* const list = dlsym(RTLD_DEFAULT, "FcFontList");
    EXPECT_EQ(list, reinterpret_cast<void*>(&FcFontList));
    EXPECT_NE(list, dlsym(RTLD_NEXT, "FcFontList"));
    void* const destroy = dlsym(RTLD_DEFAULT, "FcFontSetDestroy");
    EXPECT_EQ(destroy, reinterpret_cast<void*>(&FcFontSetDestroy));
    EXPECT_NE(destroy, dlsym(RTLD_NEXT, "FcFontSetDestroy"));
}

// Qt's list, made ahead or not, is fontconfig's list: the same faces with the same values, in one order, each
// a pattern of the caller's own, which stays whole when fontconfig's configuration changes under it and the
// configuration it was made from is gone (its caches unmapped).
TEST(FontList, QtsListIsFontconfigsAndOutlivesItsConfiguration)
{
    const OwnFonts fonts({QStringLiteral("glyvarin-test-sans.ttf"), QStringLiteral("glyvarin-test-serif.ttf"),
                          QStringLiteral("glyvarin-test-mono.ttf")});
    const OwnFonts others({QStringLiteral("glyvarin-test-sans.ttf")});
    makeCurrent(fonts.make());
    const Pattern pattern = qtsPattern();
    const Objects values = qtsValues();
    const Set theirs(FontconfigsOwnList(nullptr, pattern.get(), values.get()), &FcFontSetDestroy);
    ASSERT_TRUE(theirs);
    ASSERT_EQ(theirs->nfont, 3);
    const std::vector<std::string> expected = described(theirs.get());

    PrepareQtsFontList();
    Set ours(FcFontList(nullptr, pattern.get(), values.get()), &FcFontSetDestroy);
    ASSERT_TRUE(ours);
    ASSERT_EQ(ours->nfont, theirs->nfont);
    for (int i = 0; i < ours->nfont; ++i)
        EXPECT_TRUE(FcPatternEqual(ours->fonts[i], theirs->fonts[i])) << expected[size_t(i)];

    makeCurrent(others.make());
    EXPECT_EQ(described(ours.get()), expected);
    // The caller's own: it may change them.
    EXPECT_TRUE(FcPatternDel(ours->fonts[0], FC_CHARSET));
    ours.reset();
    EXPECT_EQ(FontconfigPatchFallbacks(FontconfigPatch::QtsList), 0);
}

// A list made ahead for a configuration that is no longer fontconfig's is not handed over: Qt gets the list of
// the fonts of now.
TEST(FontList, QtAskingAfterTheConfigurationChangedGetsTheFontsOfNow)
{
    const OwnFonts before({QStringLiteral("glyvarin-test-sans.ttf")});
    const OwnFonts now({QStringLiteral("glyvarin-test-serif.ttf"), QStringLiteral("glyvarin-test-mono.ttf")});
    makeCurrent(before.make());
    PrepareQtsFontList();
    makeCurrent(now.make());
    const Pattern pattern = qtsPattern();
    const Objects values = qtsValues();
    const Set ours(FcFontList(nullptr, pattern.get(), values.get()), &FcFontSetDestroy);
    const Set theirs(FontconfigsOwnList(nullptr, pattern.get(), values.get()), &FcFontSetDestroy);
    ASSERT_TRUE(ours && theirs);
    EXPECT_EQ(ours->nfont, 2);
    EXPECT_EQ(described(ours.get()), described(theirs.get()));
    // What was made ahead and never claimed is freed, and the next start may make one again.
    DropUnclaimedQtsFontList();
}

// Where the list cannot be made ahead (no thread, no memory), Qt gets fontconfig's list made on its own thread,
// and the failure is counted; with the patches switched off, nothing of them runs.
TEST(FontList, AFailureToPrepareGivesFontconfigsListAndIsCounted)
{
    const OwnFonts fonts({QStringLiteral("glyvarin-test-sans.ttf"), QStringLiteral("glyvarin-test-serif.ttf")});
    makeCurrent(fonts.make());
    FailNextFontconfigPatchCall(FontconfigPatch::QtsList);
    PrepareQtsFontList();
    const Pattern pattern = qtsPattern();
    const Objects values = qtsValues();
    const Set ours(FcFontList(nullptr, pattern.get(), values.get()), &FcFontSetDestroy);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->nfont, 2);
    const bool engaged = FontconfigPatchEngaged(FontconfigPatch::QtsList);
    EXPECT_EQ(FontconfigPatchFallbacks(FontconfigPatch::QtsList), engaged ? 1 : 0);
    if (qgetenv("GLYVARIN_NO_FONTCONFIG_PATCHES") == "1") {
        EXPECT_FALSE(engaged);
    }
}
