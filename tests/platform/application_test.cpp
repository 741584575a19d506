/*
 * Checks the program's title, the text of its error boxes, the handler wrapper that shows those
 * boxes, and the French wording of Qt's own buttons.
 */
#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/rtf/errors.h"
#include "support/dialog_answers.h"

TEST(ProgramTitle, IsTheFileNameCutAtTheFirstDotWithTheRestLowered)
{
    // The first letter keeps its case, so "glyVARIN" gives "glyvarin". Dots in folders don't count
    // ("/a.b/X" gives "X"), and a leading dot leaves nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/x/MyViewer.exe", "Myviewer"}, {"/usr/bin/Glyvarin", "Glyvarin"},
        {"glyVARIN.tar.gz", "glyvarin"},    {"/a.b/X", "X"},
        {"/tmp/.hidden", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ProgramTitleFromPath(QString::fromLatin1(path)), QString::fromLatin1(title)) << path;
}

TEST(ErrorBox, AddsAFullStopOnlyWhereTheTextLacksOne)
{
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Erreur")), QStringLiteral("Erreur."));
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Erreur.")), QStringLiteral("Erreur."));
    EXPECT_EQ(ErrorBoxText(QString()), QString());
}

TEST(RunHandler, ShowsTheErrorOfAFailingHandlerAndGoesOn)
{
    // Must exist before the handlers run, as it records the boxes they raise.
    testsupport::DialogAnswers boxes;
    int stepsRun = 0;
    RunHandler([&] {
        ++stepsRun;
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    });
    // An int carries no message, so its box is expected with empty text, without even a full stop.
    RunHandler([&] { throw 42; });
    RunHandler([&] { ++stepsRun; });

    // The first handler counts before it throws, the last one proves that later handlers still
    // run.
    EXPECT_EQ(stepsRun, 2);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Error);
    EXPECT_EQ(boxes.shown()[0].title, ProgramTitle());
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Erreur au chargement du flux."));
    EXPECT_EQ(boxes.shown()[1].text, QString());
}

TEST(Translations, QtsOwnButtonsSpeakFrench)
{
    // Without a loaded translator, translate() returns the English source text.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
}
