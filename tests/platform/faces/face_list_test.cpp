#include <gtest/gtest.h>

#include <QFontDatabase>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/faces/face_list.h"
#include "support/test_program.h"

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;
using Objects = std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)>;
using Set = std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)>;

std::string described(FcPattern* pattern)
{
    FcChar8* text = FcNameUnparse(pattern);
    const std::string description = text ? reinterpret_cast<const char*>(text) : "?";
    FcStrFree(text);
    return description;
}

// Whether both faces have the same values, in the same order, of each object in `objects`. (FcPatternEqualSubset
// cannot read a face in fontconfig's caches.)
bool sameValues(FcPattern* a, FcPattern* b, FcObjectSet* objects)
{
    for (int o = 0; o < objects->nobject; ++o) {
        FcValue inA, inB;
        for (int i = 0;; ++i) {
            const bool hasA = FcPatternGet(a, objects->objects[o], i, &inA) == FcResultMatch;
            const bool hasB = FcPatternGet(b, objects->objects[o], i, &inB) == FcResultMatch;
            if (hasA != hasB || (hasA && !FcValueEqual(inA, inB)))
                return false;
            if (!hasA)
                break;
        }
    }
    return true;
}

// The program's FcFontList and fontconfig's own list the same faces with the same values, in one order; of each
// face, the values in `compared` when given, else all.
void expectFontconfigsList(const char* pattern, FcObjectSet* objects, FcObjectSet* compared = nullptr)
{
    const Pattern asked(FcNameParse(reinterpret_cast<const FcChar8*>(pattern)), &FcPatternDestroy);
    ASSERT_TRUE(asked);
    const Set ours(FcFontList(nullptr, asked.get(), objects), &FcFontSetDestroy);
    const Set theirs(FontconfigsOwnList(nullptr, asked.get(), objects), &FcFontSetDestroy);
    ASSERT_TRUE(ours && theirs) << pattern;
    ASSERT_EQ(ours->nfont, theirs->nfont) << pattern;
    EXPECT_GT(ours->nfont, 0) << pattern;
    for (int i = 0; i < ours->nfont; ++i)
        EXPECT_TRUE(compared ? sameValues(ours->fonts[i], theirs->fonts[i], compared)
                             : FcPatternEqual(ours->fonts[i], theirs->fonts[i]))
            << pattern << ": " << described(ours->fonts[i]) << "\nfontconfig: " << described(theirs->fonts[i]);
}

} // namespace

// Qt's libraries, which fill Qt's font database from a list of every face, reach the program's FcFontList.
TEST(FontList, IsTheOneEveryLibraryOfTheProgramCalls)
{
    void* const list = dlsym(RTLD_DEFAULT, "FcFontList");
    EXPECT_EQ(list, reinterpret_cast<void*>(&FcFontList));
    EXPECT_NE(list, dlsym(RTLD_NEXT, "FcFontList"));
    // And frees its lists, Qt's among them, itself.
    void* const destroy = dlsym(RTLD_DEFAULT, "FcFontSetDestroy");
    EXPECT_EQ(destroy, reinterpret_cast<void*>(&FcFontSetDestroy));
    EXPECT_NE(destroy, dlsym(RTLD_NEXT, "FcFontSetDestroy"));
}

// Every list, Qt's made ahead among them, is what fontconfig lists when asked.
TEST(FontList, ListsWhatFontconfigLists)
{
    PrepareQtsFontList();
    // What Qt asks to fill its font database: every face, with the values it reads.
    const Objects qts(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX, FC_LANG,
                                       FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH, FC_FAMILYLANG,
                                       FC_CAPABILITY, nullptr),
                      &FcObjectSetDestroy);
    // What Qt reads of each face: those values, and whether it is drawn antialiased, which Qt takes as so when the
    // list does not say.
    const Objects qtsReads(FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_SPACING, FC_FILE, FC_INDEX,
                                            FC_LANG, FC_CHARSET, FC_FOUNDRY, FC_SCALABLE, FC_PIXEL_SIZE, FC_WIDTH,
                                            FC_FAMILYLANG, FC_CAPABILITY, FC_ANTIALIAS, nullptr),
                           &FcObjectSetDestroy);
    const Objects files(FcObjectSetBuild(FC_FILE, nullptr), &FcObjectSetDestroy);
    ASSERT_TRUE(qts && qtsReads && files);
    // The first, made ahead, reads some faces in place in fontconfig's caches.
    expectFontconfigsList("", qts.get(), qtsReads.get());
    expectFontconfigsList("", qts.get());
    expectFontconfigsList("DejaVu Sans", files.get());

    // With a font registered for the run, listed as fontconfig lists it.
    const int registered =
        QFontDatabase::addApplicationFont(testsupport::testFontsFolder() + QStringLiteral("/glyvarin-test-sans.ttf"));
    ASSERT_GE(registered, 0);
    expectFontconfigsList("Glyvarin Test Sans", files.get());
    expectFontconfigsList("", qts.get());
    QFontDatabase::removeApplicationFont(registered);
}
