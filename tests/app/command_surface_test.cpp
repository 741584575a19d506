/*
 * Drives the main window's commands as a user would, by clicks and keys, and checks what comes
 * out: action properties, opened URLs, message boxes, drawn pixels, clipboard and focus. URLs are
 * caught by a recorder instead of starting a browser, and dialogs take their answers from a queue
 * in `boxes`, which must be filled before the command runs. The recorder, the environment
 * variables and StartFolder are shared by the whole process, so tests clear, restore or set them
 * around each click.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QUrl>

#include "support/active_window.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

// One expected row. The texts are UTF-8 literals, and "" or an empty key sequence means that the
// command must have none, not that the check is skipped.
struct Command {
    const char* name;
    const char* caption;
    int picture;
    QKeySequence shortcut;
    const char* category;
    const char* shortHint;
    const char* longHint;
};

} // namespace

TEST_F(ProgramTest, EveryCommandHasItsCaptionPictureShortcutCategoryAndHint)
{
    // The blanks that end "Couleur Text     " belong to the caption and are compared too.
    const Command commands[] = {
        {"FileOpen1", "Rechercher des polices", 0, QKeySequence(Qt::CTRL | Qt::Key_O), "Fichier",
         "Recherche sur tous disques", "Recherche sur tous disques"},
        {"FilePageSetup1", "Configurer la page", 3, {}, "Fichier", "", ""},
        {"FilePrintSetup1",
         "Configurer l'impression et/ou Imprime",
         2,
         {},
         "Fichier",
         "Configurer l'impression",
         "Configurer l'impression"},
        {"Action3", "Couleur Text     ", 104, {}, "Edition", "", ""},
        {"Action1",
         "Voir ou cacher l'exemple",
         34,
         {},
         "",
         "Voir ou cacher la fenêtre Exemple",
         "Voir ou cacher la fenêtre Exemple"},
        {"EditCut1", "Co&uper", 113, QKeySequence(Qt::CTRL | Qt::Key_X), "Edition", "Couper",
         "Coupe la sélection et la place dans le Presse-papiers"},
        {"EditCopy1", "C&opier", 114, QKeySequence(Qt::CTRL | Qt::Key_C), "Edition", "Copier",
         "Copie la sélection et la place dans le Presse-papiers"},
        {"EditPaste1", "Co&ller", 115, QKeySequence(Qt::CTRL | Qt::Key_V), "Edition", "Coller",
         "Insère le contenu du Presse-papiers"},
        {"EditSelectAll1", "&Tout sélectionner", -1, QKeySequence(Qt::CTRL | Qt::Key_A), "Edition", "Tout sélectionner",
         "Sélectionne l'intégralité du document"},
        {"EditUndo1", "&Annuler", 116, QKeySequence(Qt::CTRL | Qt::Key_Z), "Edition", "Annuler",
         "Annuler la dernière action"},
    };
    for (const Command& c : commands) {
        const auto* action = Form1->ActionManager1->findChild<TAction*>(QLatin1String(c.name));
        // The lines below dereference the action, so a missing one ends the test; the other checks
        // go on and report every mismatch in one run.
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(action->ImageIndex(), c.picture) << c.name;
        EXPECT_EQ(action->Category(), QString::fromUtf8(c.category)) << c.name;
        EXPECT_EQ(action->ShortHint(), QString::fromUtf8(c.shortHint)) << c.name;
        EXPECT_EQ(action->LongHint(), QString::fromUtf8(c.longHint)) << c.name;
        // The status tip must equal the long half of the hint, not the short one.
        EXPECT_EQ(action->statusTip(), QString::fromUtf8(c.longHint)) << c.name;
        EXPECT_EQ(action->shortcut(), c.shortcut) << c.name;
    }
}

namespace {

// Writes an empty help page into `folder`, made first.
QString writeHelpPage(const QString& folder)
{
    // mkpath() also makes missing parents and succeeds when the folder is already there.
    QDir().mkpath(folder);
    QFile page(folder + QStringLiteral("/Glyvarin.html"));
    EXPECT_TRUE(page.open(QIODevice::WriteOnly));
    // The name comes back just as it was put together, so it can be compared with a URL's
    // toLocalFile(). The file closes when `page` goes out of scope.
    return page.fileName();
}

// The data folders where an installed page is looked for, while it lives.
class DataFolders {
public:
    // The old values are saved in the initialisers, before the body overwrites them.
    explicit DataFolders(const QString& folders) : m_dirs(qgetenv("XDG_DATA_DIRS")), m_home(qgetenv("XDG_DATA_HOME"))
    {
        qputenv("XDG_DATA_DIRS", folders.toUtf8());
        // An empty folder stands in for the user's data home, so a page installed for whoever runs
        // the tests cannot be found. It lasts as long as the object.
        qputenv("XDG_DATA_HOME", m_empty.path().toUtf8());
    }
    ~DataFolders()
    {
        // A variable that was unset comes back empty, which the XDG rules treat alike.
        qputenv("XDG_DATA_DIRS", m_dirs);
        qputenv("XDG_DATA_HOME", m_home);
    }

private:
    QByteArray m_dirs;
    QByteArray m_home;
    QTemporaryDir m_empty;
};

} // namespace

TEST_F(ProgramTest, HelpPageOfTheStartFolderGoesToTheBrowserAsOneFileUrl)
{
    QTemporaryDir installed;
    // A second page, in the data folder, makes the test show which of the two is preferred.
    writeHelpPage(installed.path() + QStringLiteral("/glyvarin"));
    const DataFolders data(installed.path());
    // The first folder has a blank (%20) and an apostrophe, which stays as it is. In the second,
    // "«" becomes its two UTF-8 bytes %C2%AB, "#" becomes %23 and "%" becomes %25; "%C2%B02" is
    // "°" followed by the digit 2.
    const struct {
        const char* folder;
        const char* url;
    } cases[] = {
        {"/tmp/dossier d'aide", "file:///tmp/dossier%20d'aide/Glyvarin.html"},
        {"/tmp/« été » \"n°2\" #1 100%", "file:///tmp/%C2%AB%20%C3%A9t%C3%A9%20%C2%BB%20%22n%C2%B02%22%20%231%20100%25/"
                                         "Glyvarin.html"},
    };
    for (const auto& c : cases) {
        testsupport::clearOpenedUrls();
        StartFolder = QString::fromUtf8(c.folder);
        const QString page = writeHelpPage(StartFolder);
        QTest::mouseClick(Form1->Aid, Qt::LeftButton);
        // Removed before the checks, so that a failed assertion leaves nothing in /tmp. The
        // recorded URL is all that is needed from here on.
        QDir(StartFolder).removeRecursively();
        ASSERT_EQ(testsupport::openedUrls().size(), 1) << c.folder;
        EXPECT_EQ(testsupport::openedUrls()[0].toEncoded(), QByteArray(c.url)) << c.folder;
        // Decoding the URL must give back the exact file name, so the encoding loses nothing.
        EXPECT_EQ(testsupport::openedUrls()[0].toLocalFile(), page) << "the start folder's page comes first";
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProgramTest, HelpPageIsTheInstalledOneWhenTheStartFolderHasNone)
{
    QTemporaryDir start;
    StartFolder = start.path();
    QTemporaryDir empty;
    QTemporaryDir installed;
    const QString page = writeHelpPage(installed.path() + QStringLiteral("/glyvarin"));
    {
        // The first folder of the list has no page, so the search has to go on past the ":" to the
        // second. The block's end restores the variables before the next case.
        const DataFolders data(empty.path() + QLatin1Char(':') + installed.path());
        testsupport::clearOpenedUrls();
        QTest::mouseClick(Form1->Aid, Qt::LeftButton);
        // Comparing whole lists checks the number of opened URLs as well as the address.
        EXPECT_EQ(testsupport::openedUrls(), QList<QUrl>{QUrl::fromLocalFile(page)});
    }
    {
        // No page anywhere: the start folder's, which the browser reports missing; at the root its path
        // begins with two separators.
        const DataFolders data(empty.path());
        for (const QString& folder : {start.path(), QStringLiteral("/")}) {
            StartFolder = folder;
            testsupport::clearOpenedUrls();
            QTest::mouseClick(Form1->Aid, Qt::LeftButton);
            ASSERT_EQ(testsupport::openedUrls().size(), 1);
            EXPECT_EQ(testsupport::openedUrls()[0].toLocalFile(), folder + QStringLiteral("/Glyvarin.html"));
        }
        EXPECT_EQ(testsupport::openedUrls()[0].toEncoded(), QByteArray("file:////Glyvarin.html"));
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ProgramTest, HelpPageSaysSoOnlyWhenNoBrowserCanStart)
{
    // No handler and no program on the PATH to open the page with.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // PATH is emptied of programs only for the click, whose handler runs within mouseClick(), and
    // is put back at once.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    QTest::mouseClick(Form1->Aid, Qt::LeftButton);
    qputenv("PATH", path);
    // The recorder was the handler removed above; later tests in the same process rely on it.
    testsupport::installUrlRecorder();
    EXPECT_EQ(boxes.shownTexts(), QStringList{"Impossible de lancer InternetExplorer."});
}

TEST_F(ProgramTest, WebSiteOpensItsAddressAndSaysNothing)
{
    testsupport::clearOpenedUrls();
    QTest::mouseClick(Form1->Sit, Qt::LeftButton);
    // Guards the [0] below, which would be out of range if nothing had been opened.
    ASSERT_EQ(testsupport::openedUrls().size(), 1);
    EXPECT_EQ(testsupport::openedUrls()[0].toEncoded(), QByteArray("https://www.glyvarin.fr/"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

namespace {

// Counts clearly red pixels only. The (220, 0, 0) used below passes, while its half blend with
// white at a letter's edge, about (237, 127, 127), does not.
int reddishPixels(const QImage& picture)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    }
    return count;
}

} // namespace

// The colour goes to what takes its font from the window, and only there, as a person sees it.
TEST_F(ProgramTest, TextColourReachesTheControlsThatTakeTheWindowsFontAndNoOthers)
{
    // Without text this box would have nothing to draw in the new colour.
    Form1->MemSel->setText(QStringLiteral("ABC"));
    Form1->Action1Execute();
    QWidget* reached[] = {Form1->BtSel, Form1->BEdSel, Form1->BTEffac, Form1->SpeedButton1, Form1->SG2, Form1->MemSel};
    QWidget* kept[] = {Form1->SG1, Form1->Panel1, Form1->Label7, Form1->Label8, Form2};
    // The pictures must be taken before the command runs; the kept widgets have to match theirs
    // pixel for pixel.
    QList<QImage> before;
    for (QWidget* widget : kept)
        before.append(widget->grab().toImage());
    QList<int> redBefore; // pictures may hold red already
    for (QWidget* widget : reached)
        redBefore.append(reddishPixels(widget->grab().toImage()));

    // Filled by the callback at each dialog, so it must outlive both of them: black at the first,
    // the chosen red at the second.
    QColor openedOn;
    boxes.whenShown([&](const dialogs::Request& request) { openedOn = request.colour; });
    // Queued before the trigger, as the dialog takes its answer while the command is running.
    boxes.queue(dialogs::Answer::withColour(QColor(220, 0, 0)));
    Form1->Action3->trigger();
    EXPECT_EQ(openedOn, QColor(Qt::black));

    // More than ten new red pixels are asked for, so a few stray ones do not pass as coloured
    // text.
    for (size_t i = 0; i < std::size(reached); ++i)
        EXPECT_GT(reddishPixels(reached[i]->grab().toImage()), redBefore[i] + 10)
            << reached[i]->objectName().toStdString();
    for (size_t i = 0; i < std::size(kept); ++i)
        EXPECT_EQ(kept[i]->grab().toImage(), before[static_cast<qsizetype>(i)]) << kept[i]->objectName().toStdString();
    EXPECT_EQ(Form1->EdZoom->palette().color(QPalette::Text), QColor(Qt::black));

    // The lists draw their entries in it, but the selected one in the highlight's text colour.
    TListBox* list = Form1->ListInstal;
    // The viewport is grabbed, not the list, because visualRect() gives viewport coordinates and
    // the rectangles can then be cut out directly.
    const QImage entries = list->viewport()->grab().toImage();
    const QRect selected = list->visualRect(list->model()->index(list->ItemIndex(), 0));
    // Needs an entry after the selected one; the last entry must not be the chosen one.
    const QRect other = list->visualRect(list->model()->index(list->ItemIndex() + 1, 0));
    EXPECT_EQ(reddishPixels(entries.copy(selected)), 0);
    EXPECT_GT(reddishPixels(entries.copy(other)), 10);

    // Refusing closes the second dialog without a new choice; only the colour it opened on matters
    // here.
    boxes.queue(dialogs::Answer::refused());
    Form1->Action3->trigger();
    EXPECT_EQ(openedOn, QColor(220, 0, 0)) << "the dialog reopens on the last colour";
}

TEST_F(ProgramTest, EditingKeysActOnlyWhereTheyApply)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    TEdit* count = Form1->EdFI; // read-only
    const QString shown = count->Text();
    count->setFocus();
    count->selectAll();
    // "99" is a marker: a cut that worked would replace it on the clipboard, and a paste that
    // worked would put it in the box.
    clipboard->setText(QStringLiteral("99"));
    QTest::keyClick(count, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(count, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(count->Text(), shown);
    EXPECT_EQ(clipboard->text(), QStringLiteral("99"));
    QTest::keyClick(count, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), shown) << "copying applies";

    // A paste into a size box refills the list as typing does.
    TEdit* size = Form1->EdFInst;
    size->setFocus();
    // With everything selected the paste replaces the old size instead of being inserted into it.
    size->selectAll();
    clipboard->setText(QStringLiteral("24"));
    QTest::keyClick(size, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(InstalledSize, 24);
    QTest::keyClick(size, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes back the whole paste, from 24 to 16, and the global size has to follow.
    EXPECT_EQ(InstalledSize, 16) << "an undo is a change too";

    // Select all does nothing in a list.
    TListBox* list = Form1->ListInstal;
    list->setFocus();
    const int chosen = list->ItemIndex();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    // Exactly one entry stays selected, and the next check makes sure that it is the same one.
    EXPECT_EQ(list->selectionModel()->selectedIndexes().size(), 1);
    EXPECT_EQ(list->ItemIndex(), chosen);
}

// "C&onfigurer l'impression et/ou Imprimer" and "C&ouleur Text" share Alt+O: each press gives the next
// of them the keyboard and clicks nothing; Space then clicks the one that has it.
TEST_F(ProgramTest, ASharedAltLetterMovesTheKeyboardFromOneButtonToTheNext)
{
    // A tool bar button is named after its command with "Item" added. The two buttons sit on
    // different bars, so the shared letter has to work across the window.
    QToolButton* print = Form1->ActionToolBar2->findChild<QToolButton*>(QStringLiteral("FilePrintSetup1Item"));
    QToolButton* colour = Form1->ActionToolBar1->findChild<QToolButton*>(QStringLiteral("Action3Item"));
    ASSERT_TRUE(print && colour);
    Form1->activateWindow();
    // Keyboard focus needs an active window; without one focusWidget() could be null in the loop.
    ASSERT_TRUE(testsupport::makeActive(Form1));
    // Starts from a widget that is neither button, so the first press has to move the focus.
    Form1->ListInstal->setFocus();

    QList<QWidget*> focused;
    // Each key goes to whatever has the focus at that moment. Three presses also show the return
    // to the first button after the second.
    for (int press = 0; press < 3; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        focused.append(QApplication::focusWidget());
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << "nothing is clicked";
    // Which button comes first is left open; only the alternation is required.
    EXPECT_TRUE((focused == QList<QWidget*>{print, colour, print}) ||
                (focused == QList<QWidget*>{colour, print, colour}))
        << "each press moves on to the other button";

    // If the third press ended on the print button, one more brings the focus to the colour
    // button.
    if (QApplication::focusWidget() != colour)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), colour);
    // Lets the colour dialog close without a choice once Space has opened it.
    boxes.queue(dialogs::Answer::refused());
    QTest::keyClick(colour, Qt::Key_Space);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Colour);
}
