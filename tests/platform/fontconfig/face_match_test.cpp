#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>
#include <string>

#include "platform/fontconfig/face_match.h"
#include "platform/fontconfig/fontconfig_patches.h"
#include "support/test_program.h"

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The question Qt asks for the rendering settings of a new font engine: the family, the face's file and
// index, the pixel size, then fontconfig's substitutions.
Pattern qtsQuestion(FcConfig* config, const std::string& family, const std::string& file, int index, double pixelSize)
{
    Pattern pattern(FcPatternCreate(), &FcPatternDestroy);
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
    FcPatternAddInteger(pattern.get(), FC_INDEX, index);
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixelSize);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

std::string described(FcPattern* pattern)
{
    if (!pattern)
        return "no face";
    FcChar8* text = FcNameUnparse(pattern);
    const std::string description = text ? reinterpret_cast<const char*>(text) : "?";
    FcStrFree(text);
    return description;
}

// The program's FcFontMatch and fontconfig's own give the same face with the same settings.
void expectFontconfigsAnswer(FcConfig* config, FcPattern* question)
{
    FcResult ours = FcResultNoMatch;
    FcResult theirs = FcResultNoMatch;
    const Pattern answer(FcFontMatch(config, question, &ours), &FcPatternDestroy);
    const Pattern expected(FontconfigsOwnMatch(config, question, &theirs), &FcPatternDestroy);
    ASSERT_TRUE(expected) << described(question);
    EXPECT_EQ(ours, theirs) << described(question);
    EXPECT_TRUE(answer && FcPatternEqual(answer.get(), expected.get()))
        << "asked " << described(question) << "\nanswered " << described(answer.get()) << "\nfontconfig "
        << described(expected.get());
}

std::string stringOf(FcPattern* face, const char* object)
{
    FcChar8* value = nullptr;
    return FcPatternGetString(face, object, 0, &value) == FcResultMatch ? reinterpret_cast<const char*>(value) : "";
}

int indexOf(FcPattern* face)
{
    int index = -1;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    return index;
}

// Every face of a set asked for as Qt asks, in its own family and in another, at two sizes.
void expectFontconfigsAnswersForEachFace(FcConfig* config, FcFontSet* set, const std::string& otherFamily)
{
    ASSERT_TRUE(set);
    ASSERT_GT(set->nfont, 0);
    for (int position = 0; position < set->nfont; ++position) {
        FcPattern* face = set->fonts[position];
        for (const std::string& family : {stringOf(face, FC_FAMILY), otherFamily}) {
            for (const double pixelSize : {13.0, 40.0})
                expectFontconfigsAnswer(
                    config, qtsQuestion(config, family, stringOf(face, FC_FILE), indexOf(face), pixelSize).get());
        }
    }
}

} // namespace

// Qt's libraries, which ask fontconfig for each font engine's settings, reach the program's FcFontMatch.
TEST(FontMatch, IsTheOneEveryLibraryOfTheProgramCalls)
{
    void* const first = dlsym(RTLD_DEFAULT, "FcFontMatch");
    EXPECT_EQ(first, reinterpret_cast<void*>(&FcFontMatch));
    EXPECT_NE(first, dlsym(RTLD_NEXT, "FcFontMatch"));
}

TEST(FontMatch, AnswersEveryInstalledFaceAsFontconfigDoes)
{
    FcInit();
    expectFontconfigsAnswersForEachFace(nullptr, FcConfigGetFonts(nullptr, FcSetSystem), "DejaVu Sans");
    // A file no face has, and a pattern that names no file.
    expectFontconfigsAnswer(nullptr, qtsQuestion(nullptr, "DejaVu Serif", "/no/such/face.ttf", 0, 13).get());
    Pattern noFile(FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Serif:bold")), &FcPatternDestroy);
    FcConfigSubstitute(nullptr, noFile.get(), FcMatchPattern);
    FcDefaultSubstitute(noFile.get());
    expectFontconfigsAnswer(nullptr, noFile.get());
}

// The faces of a collection share a file: fontconfig's choice among them (by index, by family) is kept.
// A failure inside (no memory) gives fontconfig's own answer, and is counted.
TEST(FontMatch, AFailureGivesFontconfigsAnswerAndIsCounted)
{
    FcFontSet* installed = FcConfigGetFonts(nullptr, FcSetSystem);
    ASSERT_TRUE(installed && installed->nfont > 0);
    FcPattern* face = installed->fonts[0];
    const Pattern question =
        qtsQuestion(nullptr, stringOf(face, FC_FAMILY), stringOf(face, FC_FILE), indexOf(face), 20);
    const bool engaged = FontconfigPatchEngaged(FontconfigPatch::FaceMatch);
    FailNextFontconfigPatchCall(FontconfigPatch::FaceMatch);
    expectFontconfigsAnswer(nullptr, question.get());
    EXPECT_EQ(FontconfigPatchFallbacks(FontconfigPatch::FaceMatch), engaged ? 1 : 0);
    expectFontconfigsAnswer(nullptr, question.get());
    EXPECT_EQ(FontconfigPatchFallbacks(FontconfigPatch::FaceMatch), engaged ? 1 : 0);
}

TEST(FontMatch, AnswersTheFacesOfACollectionAsFontconfigDoes)
{
    const QString formats = testsupport::testFontsFolder() + QStringLiteral("/formats");
    ASSERT_TRUE(QFile::exists(formats + QStringLiteral("/glyvarin-test-collection.ttc")));
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    const QByteArray configuration = QStringLiteral("<fontconfig><dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                                         .arg(formats.toHtmlEscaped(), cache.path().toHtmlEscaped())
                                         .toUtf8();
    const std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)> config(FcConfigCreate(), &FcConfigDestroy);
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config.get(),
                                               reinterpret_cast<const FcChar8*>(configuration.constData()), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config.get()));
    FcFontSet* faces = FcConfigGetFonts(config.get(), FcSetSystem);
    ASSERT_TRUE(faces);
    EXPECT_GE(faces->nfont, 6);
    expectFontconfigsAnswersForEachFace(config.get(), faces, "Glyvarin Test Collection Two");
    // Then the program's configuration, which has faces of its own and not the collection's.
    const std::string collection =
        QFile::encodeName(formats + QStringLiteral("/glyvarin-test-collection.ttc")).toStdString();
    expectFontconfigsAnswer(nullptr, qtsQuestion(nullptr, "Glyvarin Test Collection Two", collection, 1, 13).get());
    expectFontconfigsAnswersForEachFace(nullptr, FcConfigGetFonts(nullptr, FcSetSystem),
                                        "Glyvarin Test Collection One");
}

// A file registered for the run is answered for as fontconfig answers, and so is its file once dropped.
TEST(FontMatch, FollowsTheFilesRegisteredForTheRun)
{
    const QString collection = testsupport::testFontsFolder() + QStringLiteral("/formats/glyvarin-test-collection.ttc");
    const QString sans = testsupport::testFontsFolder() + QStringLiteral("/glyvarin-test-sans.ttf");
    const std::string collectionFile = QFile::encodeName(collection).toStdString();
    const std::string sansFile = QFile::encodeName(sans).toStdString();

    const int registered = QFontDatabase::addApplicationFont(collection);
    ASSERT_GE(registered, 0);
    for (const int index : {0, 1}) {
        const std::string family = index == 0 ? "Glyvarin Test Collection One" : "Glyvarin Test Collection Two";
        const Pattern question = qtsQuestion(nullptr, family, collectionFile, index, 16);
        expectFontconfigsAnswer(nullptr, question.get());
        FcResult result = FcResultNoMatch;
        const Pattern answer(FcFontMatch(nullptr, question.get(), &result), &FcPatternDestroy);
        ASSERT_TRUE(answer);
        EXPECT_EQ(stringOf(answer.get(), FC_FILE), collectionFile);
        EXPECT_EQ(indexOf(answer.get()), index);
    }

    ASSERT_TRUE(QFontDatabase::removeApplicationFont(registered));
    const int other = QFontDatabase::addApplicationFont(sans);
    ASSERT_GE(other, 0);
    expectFontconfigsAnswer(nullptr, qtsQuestion(nullptr, "Glyvarin Test Collection One", collectionFile, 1, 16).get());
    expectFontconfigsAnswer(nullptr, qtsQuestion(nullptr, "Glyvarin Test Sans", sansFile, 0, 16).get());
    QFontDatabase::removeApplicationFont(other);
}
