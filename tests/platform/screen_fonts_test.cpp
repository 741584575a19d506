/*
 * Checks how the list of screen fonts is built, kept and searched. The first test feeds a
 * hand-made list to the builder, so it needs no installed font; the others ask the running program
 * and depend on the fonts and fontconfig setup of the test run. A font registered by a test is
 * removed by the same test, because Qt's font database is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include "platform/screen_fonts.h"
#include "support/test_program.h"

TEST(ScreenFontList, DefaultFirstRepeatsDroppedSortedIgnoringCase)
{
    // The three spellings of Zeta in a row leave one entry, and the Zeta after Beta stays as a
    // second. Both Nimbus names lose their bracketed foundry and then count as one. Default
    // appears twice: once added, once delivered.
    const QStringList delivered{"Zeta", "zeta", "ZETA", "@Mincho", "alpha", "Nimbus Sans [urw]",
                                "Nimbus Sans [UKWN]", "Beta", "Zeta", "Default"};
    EXPECT_EQ(BuildScreenFontList(delivered),
              (QStringList{"@Mincho", "alpha", "Beta", "Default", "Default", "Nimbus Sans", "Zeta", "Zeta"}));
}

TEST(ScreenFontList, IsKeptUntilTheFontsChange)
{
    const QString fontFile = testsupport::testFontsFolder() + QStringLiteral("/glyvarin-test-sans.ttf");
    ASSERT_TRUE(QFile::exists(fontFile)) << fontFile.toStdString();
    // A copy, so it still holds the old names when the kept list is read again after the change.
    const QStringList before = ScreenFonts();
    // Equal addresses show that the second call returns the same kept list.
    EXPECT_EQ(&ScreenFonts(), &ScreenFonts());

    const int id = QFontDatabase::addApplicationFont(fontFile);
    ASSERT_GE(id, 0);
    EXPECT_EQ(ScreenFonts().size(), before.size() + 1);
    EXPECT_TRUE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Sans")));

    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(ScreenFonts(), before);
}

TEST(InstalledFamily, StandsInForMissingFamiliesWithoutAskingQt)
{
    const QString applicationFace = QFontInfo(QGuiApplication::font()).family();
    EXPECT_EQ(InstalledFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(InstalledFamily(QStringLiteral("dejavu serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(InstalledFamily(QStringLiteral("Default")), applicationFace);
    EXPECT_EQ(InstalledFamily(QStringLiteral("No Such Face 42")), applicationFace);
    for (const char* designFace : {"Segoe UI", "Tahoma", "MS Sans Serif", "Arial"})
        EXPECT_EQ(InstalledFamily(QLatin1String(designFace)), QStringLiteral("Liberation Sans")) << designFace;
}
