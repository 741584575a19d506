/*
 * Checks the services that surround a program's own work: the title cut from its path, error
 * boxes, handlers and start-up code run under a catch, Qt's French texts, and the open dialog. The
 * error tests put a DialogAnswers on the stack before the code under test runs, then read back
 * through shown() the boxes that code asked for, in order. The confirmation test lets the real
 * modal box open and presses a key from a timer. The open dialog tests build Qt's dialog from a
 * TOpenDialog holding the settings.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QDateTime>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <new>
#include <stdexcept>
#include <utility>

#include "platform/services/application.h"
#include "platform/services/dialogs.h"
#include "platform/services/file_dialogs.h"
#include "platform/services/program_title.h"
#include "platform/errors/errors.h"
#include "support/dialog_answers.h"

TEST(ProgramTitle, IsTheFileNameCutAtTheFirstDotWithTheRestLowered)
{
    // Only the part after the last slash counts, so the dot in "/a.b/X" cuts nothing. The first
    // letter keeps its case: "glyVARIN.tar.gz" is cut to "glyVARIN" and becomes "glyvarin". A name
    // that begins with a dot leaves nothing before it, hence an empty title.
    const std::pair<const char*, const char*> cases[] = {
        {"/opt/x/MyViewer.exe", "Myviewer"},
        {"/usr/bin/Glyvarin", "Glyvarin"},
        {"glyVARIN.tar.gz", "glyvarin"},
        {"/a.b/X", "X"},
        {"/tmp/.hidden", ""},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(ProgramTitleFromPath(QString::fromLatin1(path)), QString::fromLatin1(title)) << path;
}

TEST(ErrorBox, AddsAFullStopOnlyWhereTheTextLacksOne)
{
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Erreur")), QStringLiteral("Erreur."));
    EXPECT_EQ(ErrorBoxText(QStringLiteral("Erreur.")), QStringLiteral("Erreur."));
    // An empty text stays empty rather than becoming a lone full stop. The tests of unknown errors
    // below expect exactly that empty text.
    EXPECT_EQ(ErrorBoxText(QString()), QString());
}

TEST(RunHandler, ShowsTheErrorOfAFailingHandlerAndGoesOn)
{
    testsupport::DialogAnswers boxes;
    int stepsRun = 0;
    RunHandler([&] {
        ++stepsRun;
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    });
    // An int is no exception class, so only a catch of everything stops it. It has no text to
    // show, which gives the empty second box.
    RunHandler([&] { throw 42; });
    RunHandler([&] { ++stepsRun; });

    // The first handler counts before it throws and the last one counts too; the one throwing 42
    // does not. A count of 2 therefore shows that a failure does not keep the next handler from
    // running.
    EXPECT_EQ(stepsRun, 2);
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Error);
    EXPECT_EQ(boxes.shown()[0].title, ProgramTitle());
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Erreur au chargement du flux."));
    EXPECT_EQ(boxes.shown()[1].text, QString());
}

// At start, only the platform's error shows its text; anything else raised there shows an empty box.
TEST(RunStart, ShowsThePlatformsErrorWithItsTextAndAnyOtherWithAnEmptyText)
{
    // EConvertError counts with the platform's errors: its text is shown, full stop added. The
    // standard exceptions do carry a what() text, but the box stays empty for them as for the int.
    const std::pair<std::function<void()>, QString> cases[] = {
        {[] { throw EPlatformError(QStringLiteral("Erreur au chargement du flux")); },
         QStringLiteral("Erreur au chargement du flux.")},
        {[] { throw EConvertError(QStringLiteral("'x' n'est pas une valeur entière correcte")); },
         QStringLiteral("'x' n'est pas une valeur entière correcte.")},
        {[] { throw std::runtime_error("échec du démarrage"); }, QString()},
        {[] { throw std::bad_alloc(); }, QString()},
        {[] { throw 42; }, QString()},
    };
    for (const auto& [start, text] : cases) {
        // A new recorder for each case, so that the count of 1 below is this case's box alone.
        testsupport::DialogAnswers boxes;
        EXPECT_FALSE(RunStart(start));
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Error);
        EXPECT_EQ(boxes.shown()[0].title, ProgramTitle());
        EXPECT_EQ(boxes.shown()[0].text, text);
    }
    testsupport::DialogAnswers boxes;
    bool ran = false;
    EXPECT_TRUE(RunStart([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(Translations, QtsOwnButtonsSpeakFrench)
{
    // Qt looks a text up by its context and its exact source, ampersand included, and returns the
    // source itself when no translation is loaded. An English word here means the French catalogue
    // is not installed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Oui"));
}

// The real boxes, answered from the keyboard as a person would.
TEST(ConfirmationBox, OuiIsTheDefaultAndEscapeAnswersNo)
{
    // The timer has to be set first, because MessageDlgConfirm does not return until the box is
    // answered. The timer fires inside the box's own event loop, and an ASSERT there leaves only
    // the inner lambda, not the test.
    const auto answerWith = [](int key) {
        QTimer::singleShot(0, [key] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Confirmer"));
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        });
        return MessageDlgConfirm(QStringLiteral("Effacement de l'exemple"));
    };
    EXPECT_TRUE(answerWith(Qt::Key_Return));
    EXPECT_FALSE(answerWith(Qt::Key_Escape));
}

TEST(OpenFileDialog, IsQtsOwnForOneOrSeveralExistingFiles)
{
    TOpenDialog settings;
    settings.MultiSelect = true;
    settings.Resizable = true;
    settings.FileName = QStringLiteral("*.*");
    const std::unique_ptr<QFileDialog> several = CreateOpenFileDialog(settings, nullptr);
    EXPECT_TRUE(several->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(several->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(several->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_TRUE(several->isSizeGripEnabled());
    EXPECT_EQ(several->directory(), QDir::current()) << "no start folder of its own";
    EXPECT_EQ(several->nameFilters(), QStringList{"Tous les fichiers (*)"}) << "no filter";

    settings.MultiSelect = false;
    // The temporary dialog lives to the end of the full expression, long enough to read its mode,
    // and is then deleted.
    EXPECT_EQ(CreateOpenFileDialog(settings, nullptr)->fileMode(), QFileDialog::ExistingFile);
}

// Qt's dialogs write dates and sizes in French, whatever the user's locale, and the environment the
// programs Glyvarin starts inherit keeps the user's (the tests run with British dates).
TEST(OpenFileDialog, ShowsDatesAndSizesInFrenchAndLeavesTheUsersLocaleToOtherPrograms)
{
    EXPECT_EQ(qgetenv("LC_TIME"), QByteArray("en_GB.UTF-8"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lettre.txt"));
    {
        // The inner block closes the file, so its 2048 bytes are on disk before the time is set;
        // writing afterwards would change the modification time again.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 3, 5), QTime(14, 7)), QFileDevice::FileModificationTime));
    }
    TOpenDialog settings;
    const std::unique_ptr<QFileDialog> dialog = CreateOpenFileDialog(settings, nullptr);
    dialog->setDirectory(folder.path());
    dialog->show();
    auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QString date;
    QString size;
    // Qt's file model fills its rows from another thread, so the row is polled for while events
    // run. Columns 0, 1 and 3 hold the name, the size and the modification date.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
            if (model->index(row, 0, view->rootIndex()).data().toString() == QLatin1String("lettre.txt")) {
                size = model->index(row, 1, view->rootIndex()).data().toString();
                date = model->index(row, 3, view->rootIndex()).data().toString();
                return true;
            }
        }
        return false;
    }));
    EXPECT_EQ(date, QStringLiteral("05/03/2026 14:07"));
    // 2048 bytes / 1024 = 2, written with a decimal comma and the French unit.
    EXPECT_EQ(size, QStringLiteral("2,00 Kio"));
}
