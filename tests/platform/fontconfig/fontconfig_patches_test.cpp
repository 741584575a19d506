#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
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

// Each patch, by the name the switch knows it by, and whether it answers on Debian 12 and on Debian 13.
struct Named {
    FontconfigPatch patch;
    const char* name;
    bool onDebian12;
    bool onDebian13;
};
constexpr Named kPatches[] = {{FontconfigPatch::QtsList, "qts-list", true, true},
                              {FontconfigPatch::FaceMatch, "face-match", true, false},
                              {FontconfigPatch::FallbackSort, "fallback-sort", true, true}};

} // namespace

// The switch turns every patch off; without it, on the releases the program is made for, each patch answers
// where it was proven and pays: a Qt or a fontconfig of another version there (a point release) disengages
// them all, which this tells, so that they are proven on it before they answer again.
TEST(FontconfigPatches, AnswerOnTheReleasesTheyWereProvenOnUnlessSwitchedOff)
{
    const QByteArray switched = qgetenv("GLYVARIN_NO_FONTCONFIG_PATCHES");
    const QString release = debianRelease();
    for (const auto& [patch, name, onDebian12, onDebian13] : kPatches) {
        SCOPED_TRACE(name);
        if (switched == "1" || switched.split(',').contains(name)) {
            EXPECT_FALSE(FontconfigPatchEngaged(patch));
        } else if (release == QLatin1String("12") || release == QLatin1String("13")) {
            EXPECT_EQ(FontconfigPatchEngaged(patch), release == QLatin1String("12") ? onDebian12 : onDebian13)
                << "Debian " << release.toStdString() << ", Qt " << qVersion() << ", fontconfig " << FcGetVersion()
                << ": not the versions this patch was proven on";
        }
    }
}

// The switch takes the names of the patches to switch off, so that each one's gain can be measured alone: the
// test above, run again with two of them named.
TEST(FontconfigPatches, TheSwitchTurnsOffThePatchesItNames)
{
    QProcess again;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GLYVARIN_NO_FONTCONFIG_PATCHES"), QStringLiteral("face-match,fallback-sort"));
    again.setProcessEnvironment(environment);
    again.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=FontconfigPatches.AnswerOnTheReleasesTheyWereProvenOnUnlessSwitchedOff")});
    ASSERT_TRUE(again.waitForFinished(60000));
    const QString output = QString::fromUtf8(again.readAll());
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
