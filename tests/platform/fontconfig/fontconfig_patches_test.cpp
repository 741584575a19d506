#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <fontconfig/fontconfig.h>

#include "platform/fontconfig/fontconfig_patches.h"

namespace {

// The Debian release the tests run on, from /etc/os-release ("12", "13"); empty elsewhere.
QString debianRelease()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    if (!text.contains(QRegularExpression(QStringLiteral("^ID=\"?debian\"?$"), QRegularExpression::MultilineOption)))
        return {};
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^VERSION_ID=\"?([0-9]+)\"?$"), QRegularExpression::MultilineOption)
            .match(text);
    return version.hasMatch() ? version.captured(1) : QString();
}

constexpr FontconfigPatch kPatches[] = {FontconfigPatch::QtsList, FontconfigPatch::FaceMatch,
                                        FontconfigPatch::FallbackSort};

} // namespace

// The switch turns every patch off; without it, on the releases the program is made for, every patch answers:
// a Qt or a fontconfig of another version there (a point release) disengages them all, which this tells, so
// that they are proven on it before they answer again.
TEST(FontconfigPatches, AnswerOnTheReleasesTheyWereProvenOnUnlessSwitchedOff)
{
    const bool switchedOff = qgetenv("GLYVARIN_NO_FONTCONFIG_PATCHES") == "1";
    const QString release = debianRelease();
    for (const FontconfigPatch patch : kPatches) {
        if (switchedOff) {
            EXPECT_FALSE(FontconfigPatchEngaged(patch));
        } else if (release == QLatin1String("12") || release == QLatin1String("13")) {
            EXPECT_TRUE(FontconfigPatchEngaged(patch))
                << "Debian " << release.toStdString() << ", Qt " << qVersion() << ", fontconfig " << FcGetVersion()
                << ": the program's fontconfig functions are not proven on these versions";
        }
    }
}
