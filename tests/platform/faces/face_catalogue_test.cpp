#include <gtest/gtest.h>

#include <QFile>

#include <fontconfig/fontconfig.h>

#include "platform/faces/face_catalogue.h"
#include "support/own_fonts.h"

namespace {

using testsupport::makeCurrent;
using testsupport::OwnFonts;

QByteArray fileIn(const OwnFonts& fonts, const char* name)
{
    return QFile::encodeName(fonts.folder() + QLatin1Char('/') + QLatin1String(name));
}

} // namespace

// A catalogue says what the configuration it was read from held, whatever fontconfig makes current after it:
// it holds that configuration, which still answers for it (the face given for a name no face bears); a catalogue
// read afterwards says what the new one holds.
TEST(FaceCatalogue, SaysWhatItsConfigurationHeldAfterAnotherIsMadeCurrent)
{
    const OwnFonts first({QStringLiteral("glyvarin-test-sans.ttf"), QStringLiteral("glyvarin-test-serif.ttf")});
    const OwnFonts second({QStringLiteral("glyvarin-test-mono.ttf")});
    makeCurrent(first.make());
    const std::shared_ptr<const FaceCatalogue> before = FaceCatalogue::read();
    ASSERT_TRUE(before->isCurrent());
    ASSERT_EQ(before->familyCount(), 2);
    const std::optional<FaceFile> given = before->faceGivenFor(QStringLiteral("No Such Family"));
    ASSERT_TRUE(given);

    makeCurrent(second.make()); // fontconfig lets the first configuration go
    EXPECT_FALSE(before->isCurrent());
    ASSERT_NE(before->configuration(), nullptr);
    const FcFontSet* held = FcConfigGetFonts(before->configuration(), FcSetSystem);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->nfont, 2);
    EXPECT_EQ(before->familyCount(), 2);
    EXPECT_EQ(before->faceOf(QStringLiteral("glyvarin test SANS")),
              (FaceFile{fileIn(first, "glyvarin-test-sans.ttf"), 0}));
    EXPECT_EQ(before->faceGivenFor(QStringLiteral("No Such Family")), given);
    EXPECT_FALSE(before->faceOf(QStringLiteral("Glyvarin Test Mono")));

    const std::shared_ptr<const FaceCatalogue> after = FaceCatalogue::read();
    EXPECT_TRUE(after->isCurrent());
    EXPECT_EQ(after->faceOf(QStringLiteral("Glyvarin Test Mono")),
              (FaceFile{fileIn(second, "glyvarin-test-mono.ttf"), 0}));
    EXPECT_FALSE(after->faceOf(QStringLiteral("Glyvarin Test Sans")));
    EXPECT_EQ(after->faceGivenFor(QStringLiteral("No Such Family")),
              (FaceFile{fileIn(second, "glyvarin-test-mono.ttf"), 0}));
}

// The installed faces read ahead on another thread are taken only for the configuration they were read from.
TEST(FaceCatalogue, TakesTheInstalledFacesReadAheadOnlyFromTheCurrentConfiguration)
{
    const OwnFonts first({QStringLiteral("glyvarin-test-sans.ttf")});
    const OwnFonts second({QStringLiteral("glyvarin-test-serif.ttf"), QStringLiteral("glyvarin-test-mono.ttf")});
    makeCurrent(first.make());
    FaceCatalogue::Installed ahead = FaceCatalogue::readInstalled();
    EXPECT_EQ(FaceCatalogue::read(FaceCatalogue::readInstalled())->familyCount(), 1);

    makeCurrent(second.make());
    const std::shared_ptr<const FaceCatalogue> now = FaceCatalogue::read(std::move(ahead));
    EXPECT_EQ(now->familyCount(), 2);
    EXPECT_FALSE(now->faceOf(QStringLiteral("Glyvarin Test Sans")));
    EXPECT_TRUE(now->faceOf(QStringLiteral("Glyvarin Test Serif")));
}
