/*
 * Drives the commands that load text into the sample, colour it and clear it, through the same
 * buttons, actions, drops and clicks a user has. A test queues the answers for the coming dialogs,
 * runs the command, then compares the sample's text and settings in Form2->RE and the boxes that
 * were shown. The fixture writes the input files into a temporary folder and reduces the boxes to
 * the texts of messages and errors, so that their order and their absence can be checked as one
 * list. That list grows until boxes.clear(), which is why tests of several steps clear it in
 * between.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <unistd.h>

#include "platform/document/document_file.h"
#include "support/drops.h"
#include "support/program.h"

using testsupport::ProgramTest;

namespace {

const QString kLoadedMessage = QStringLiteral("Vous pouvez cliquer sur 1 police installées pour voir l'exemple.");
const QString kOpenedMessage = QStringLiteral("Vous pouvez à présent choisir 1 police installées pour voir l'exemple.");
const QString kRtfWarning =
    QStringLiteral("Attention!!!!\navec les fichiers de texte en .RTF,\nCertaines fonctions avec "
                   "(l'Astérix)\npasseront votre texte RTF en texte normal TXT.");
// Every byte is ASCII, so the RTF source reads the same in each encoding the sample may choose.
// Parsed, it gives a bold "Gras", a plain " et été" from the \'e9 escapes, and a paragraph end,
// hence "Gras et été\n"; unparsed, the source itself appears.
const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 \\b Gras\\b0  et \\'e9t\\'e9\\par}";

class SampleCommandsTest : public ProgramTest {
protected:
    // Writes the bytes untouched and returns the full path. A folder within the name must exist
    // already, and a second call with the same name replaces the content, which the loop over
    // encodings relies on.
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    // Must come before the command is run: the answer has to be waiting when the command asks for
    // its file.
    void chooseInDialog(const QStringList& paths) { boxes.queue(dialogs::Answer::withPaths(paths)); }

    // File, colour and confirmation dialogs are left out, so an empty list means that the command
    // told the user nothing, not that it opened no dialog.
    QStringList messages() const
    {
        QStringList texts;
        for (const dialogs::Request& request : boxes.shown()) {
            if (request.kind == dialogs::Kind::Message || request.kind == dialogs::Kind::Error)
                texts.append(request.text);
        }
        return texts;
    }

    QString sampleText() const { return Form2->RE->toPlainText(); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SampleCommandsTest, LoadTextLoadsTheFirstFileThenAppliesTheInstalledFamilyShowsTheWindowAndSaysSo)
{
    // The CR LF in the bytes must come out as a single line end in the sample.
    const QString first = file(QStringLiteral("un.txt"), "Été à l'île\r\nfin");
    const QString second = file(QStringLiteral("deux.txt"), "deux");
    Form1->ListNonInstal->AddObject(QStringLiteral("DejaVu Serif"), QString());
    Form1->ListNonInstal->setItemIndex(0);
    // Puts the sample on a loaded face first. Without that, the later check of the family could
    // not show that the command goes back to the installed list.
    Form1->ListNonInstalClick(); // a loaded face applied before
    Form1->ListInstal->setItemIndex(2);
    // The size the command has to apply together with the installed family; it is read back as 20
    // below.
    InstalledSize = 20;

    // The order of events can be seen only while the message is being shown: once the command has
    // returned, the window and the family are in place whatever came first. The callback therefore
    // takes a snapshot at the moment of the message.
    bool shownWithTheFamily = false;
    boxes.whenShown([&](const dialogs::Request& request) {
        if (request.kind == dialogs::Kind::Message)
            shownWithTheFamily = Form2->isVisible() && Form2->RE->Font().Name() == Form1->ListInstal->Item(2);
    });
    // Three paths are chosen, the last of them missing. Only the first is loaded, and the missing
    // one raises no error because it is not looked at.
    chooseInDialog({first, second, folder.filePath(QStringLiteral("absent.txt"))});
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);

    EXPECT_EQ(sampleText(), QStringLiteral("Été à l'île\nfin"));
    EXPECT_TRUE(Form2->RE->PlainText());
    EXPECT_EQ(Form2->RE->Font().Name(), Form1->ListInstal->Item(2));
    EXPECT_EQ(Form2->RE->Font().Size(), 20);
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(messages(), QStringList{kLoadedMessage});
    EXPECT_TRUE(shownWithTheFamily) << "the message comes once the window shows the family";
}

TEST_F(SampleCommandsTest, LoadTextCancelledDoesNothing)
{
    const QString before = sampleText();
    boxes.queue(dialogs::Answer::refused());
    Form1->SpeedButton1Click();
    EXPECT_EQ(sampleText(), before);
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_EQ(messages(), QStringList());
}

namespace {

// One input with what each of the two commands must make of it: the text shown and the encoding
// remembered. The texts are UTF-8 literals, so they are compared through fromUtf8.
struct EncodingCase {
    const char* what;
    QByteArray bytes;
    const char* loadText; // "Charge un texte": a mark decides, else the system's encoding
    TextEncoding loadUsed;
    const char* openText; // "Ou&vrir" on a .txt name: a mark decides, else UTF-8
    TextEncoding openUsed;
};

} // namespace

TEST_F(SampleCommandsTest, EncodingsFollowTheByteOrderMarkElseEachCommandsOwnRule)
{
    // The bytes C3 A9 74 C3 A9 give "été" by both commands, because the system's encoding is UTF-8
    // in the tests; only the remembered encoding, Ansi or Utf8, tells the two rules apart. The
    // UTF-16 inputs state their length of 8, since a plain literal would end at its first zero
    // byte. In the last case E9 followed by "t" cannot be UTF-8, and both commands fall back to
    // Windows-1252.
    const EncodingCase cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", "été", TextEncoding::Utf8, "été", TextEncoding::Utf8},
        {"UTF-8 without a mark", "\xC3\xA9t\xC3\xA9", "été", TextEncoding::Ansi, "été", TextEncoding::Utf8},
        {"UTF-16LE", QByteArray("\xFF\xFE\xE9\0t\0\xE9\0", 8), "été", TextEncoding::Utf16LE, "été",
         TextEncoding::Utf16LE},
        {"UTF-16BE", QByteArray("\xFE\xFF\0\xE9\0t\0\xE9", 8), "été", TextEncoding::Utf16BE, "été",
         TextEncoding::Utf16BE},
        {"Windows-1252 letters, the last one ending the file", "\xE9t\xE9 \x80 \x9C", "été € œ",
         TextEncoding::Windows1252, "été € œ", TextEncoding::Windows1252},
    };
    for (const EncodingCase& c : cases) {
        const QString path = file(QStringLiteral("texte.txt"), c.bytes);
        chooseInDialog({path});
        Form1->SpeedButton1Click();
        EXPECT_EQ(sampleText(), QString::fromUtf8(c.loadText)) << c.what;
        EXPECT_EQ(Form2->RE->SampleEncoding(), c.loadUsed) << c.what;

        // The first command used up its answer, so the same path is queued again for the second.
        chooseInDialog({path});
        Form2->Action1->trigger();
        EXPECT_EQ(sampleText(), QString::fromUtf8(c.openText)) << c.what;
        EXPECT_EQ(Form2->RE->SampleEncoding(), c.openUsed) << c.what;
        EXPECT_TRUE(Form2->RE->PlainText()) << c.what;
    }
}

TEST_F(SampleCommandsTest, OpenReadsRtfOnlyForALowerCaseRtfNameWithItsWarning)
{
    Form1->Action1Execute();
    const QString lower = file(QStringLiteral("doc.rtf"), kRtf);
    chooseInDialog({lower});
    Form2->Action1->trigger();
    EXPECT_FALSE(Form2->RE->PlainText());
    EXPECT_EQ(sampleText(), QStringLiteral("Gras et été\n"));
    // The text alone could come from a reader that drops formats; the bold first fragment shows
    // that the RTF was really interpreted.
    EXPECT_TRUE(Form2->RE->document()->firstBlock().begin().fragment().charFormat().font().bold());
    // Order matters here: the warning comes before the load, the closing message after it.
    EXPECT_EQ(messages(), (QStringList{kRtfWarning, kOpenedMessage}));

    boxes.clear();
    const QString upper = file(QStringLiteral("doc.RTF"), kRtf);
    chooseInDialog({upper});
    Form2->Action1->trigger();
    EXPECT_TRUE(Form2->RE->PlainText());
    EXPECT_EQ(sampleText(), QString::fromLatin1(kRtf)) << "the RTF source, as text";
    EXPECT_EQ(messages(), QStringList{kOpenedMessage});

    // A name whose only dot is in a folder has no extension.
    QDir(folder.path()).mkdir(QStringLiteral("dossier.rtf"));
    // Cutting the full path at its last dot would give "rtf/lisez-moi". The extension must be
    // looked for in the file name alone, so this opens as plain text and without the warning.
    const QString noExtension = file(QStringLiteral("dossier.rtf/lisez-moi"), kRtf);
    boxes.clear();
    chooseInDialog({noExtension});
    Form2->Action1->trigger();
    EXPECT_TRUE(Form2->RE->PlainText());
    EXPECT_EQ(messages(), QStringList{kOpenedMessage});
}

TEST_F(SampleCommandsTest, FilesDroppedOnTheSampleOpenTheFirstAsOpenWould)
{
    Form1->Action1Execute();
    TRichEdit* sample = Form2->RE;
    // The accent, the space and above all the "#" test the way from URL to path: an unescaped "#"
    // would start a URL fragment and cut the name short.
    const QString rtf = file(QStringLiteral("été #1.rtf"), kRtf);
    const QString text = file(QStringLiteral("notes.RTF"), kRtf);
    // Clears the boxes first so that each drop is judged by its own messages. The result tells
    // whether the sample accepted the drop, and the position is in viewport coordinates.
    const auto drop = [&](const QList<QUrl>& urls) {
        boxes.clear();
        const auto data = testsupport::draggedUrls(urls);
        return testsupport::dragAndDrop(sample->viewport(), QPoint(30, 20), *data);
    };

    ASSERT_TRUE(drop({QUrl::fromLocalFile(rtf), QUrl::fromLocalFile(text)}));
    EXPECT_FALSE(sample->PlainText());
    EXPECT_EQ(sampleText(), QStringLiteral("Gras et été\n"));
    EXPECT_EQ(messages(), (QStringList{kRtfWarning, kOpenedMessage}));

    ASSERT_TRUE(drop({QUrl::fromLocalFile(text)}));
    EXPECT_TRUE(sample->PlainText()) << "letter case counts, as in the dialog";
    EXPECT_EQ(sampleText(), QString::fromLatin1(kRtf));
    EXPECT_EQ(messages(), QStringList{kOpenedMessage});

    // A folder opens nothing and the sample stays.
    ASSERT_TRUE(drop({QUrl::fromLocalFile(folder.path())}));
    EXPECT_EQ(sampleText(), QString::fromLatin1(kRtf));
    EXPECT_TRUE(messages().isEmpty());

    // A web address or plain text dropped is text, inserted where it falls, as in any text box.
    sample->selectAll();
    // The dragged data offers an address and a text, as a browser does. The address ends in .rtf
    // but is no local file, so nothing is opened and the text goes in.
    QMimeData link;
    link.setUrls({QUrl(QStringLiteral("https://example.org/a.rtf"))});
    link.setText(QStringLiteral("https://example.org/a.rtf"));
    boxes.clear();
    EXPECT_TRUE(testsupport::dragAndDrop(sample->viewport(), QPoint(30, 20), link));
    EXPECT_TRUE(sampleText().contains(QStringLiteral("https://example.org/a.rtf")));
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(SampleCommandsTest, OpenCancelledOnlySaysTheClosingMessage)
{
    const QString before = sampleText();
    // The sample starts in plain text, so the other value is set here; a cancelled command that
    // touched the setting would then show.
    Form2->RE->setPlainTextMode(false);
    boxes.queue(dialogs::Answer::refused());
    Form2->Action1Execute();
    EXPECT_EQ(sampleText(), before);
    EXPECT_FALSE(Form2->RE->PlainText());
    // Cancelling skips the load but not the end of the handler, which still shows its message.
    // "Charge un texte" differs: cancelled, it says nothing.
    EXPECT_EQ(messages(), QStringList{kOpenedMessage});
}

TEST_F(SampleCommandsTest, AFileThatCannotBeOpenedStopsEachCommandWithTheReason)
{
    const QString missing = folder.filePath(QStringLiteral("disparu.rtf"));
    const QString text = sampleText();
    chooseInDialog({missing});
    QTest::mouseClick(Form1->SpeedButton1, Qt::LeftButton);
    // Qt's own reason, in French.
    const QString reason = QCoreApplication::translate("QIODevice", "No such file or directory");
    // With no translation loaded, translate() returns its English source, and the expected text
    // below would then be English as well. Stopping here keeps that from passing unseen.
    ASSERT_NE(reason, QStringLiteral("No such file or directory"));
    // Both values go in through one arg() call, so a "%2" that happened to stand in the path would
    // not be replaced.
    const QString expected = QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2.").arg(missing, reason);
    EXPECT_EQ(messages(), QStringList{expected}) << "nothing after the error";
    // This command fails before it touches the sample or shows the window. "Ou&vrir", tried next,
    // clears the sample and sets PlainText from the name before the load, so its failure leaves an
    // empty sample.
    EXPECT_EQ(sampleText(), text);
    EXPECT_FALSE(Form2->isVisible());

    boxes.clear();
    chooseInDialog({missing});
    Form2->Action1->trigger();
    EXPECT_EQ(messages(), QStringList{expected}) << "neither the warning nor the closing message";
    EXPECT_TRUE(sampleText().isEmpty()) << "the sample was cleared before the load";
    EXPECT_FALSE(Form2->RE->PlainText()) << "and PlainText set for the name";

    if (geteuid() != 0) { // root reads any file
        const QString locked = file(QStringLiteral("verrou.txt"), "x");
        // Takes every permission away from the file. The temporary folder can still be removed at
        // the end, since deleting needs rights on the folder, not on the file.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        boxes.clear();
        chooseInDialog({locked});
        Form2->Action1->trigger();
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2.")
                                  .arg(locked, QCoreApplication::translate("QIODevice", "Permission denied"))});
    }
}

TEST_F(SampleCommandsTest, BigAndBadFilesGiveAMessageOrAReadableSample)
{
    // A file beyond what a sample holds is refused before it is read (sparse: it costs no disk).
    const QString huge = folder.filePath(QStringLiteral("énorme.txt"));
    {
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // 200 × 1024 × 1024 bytes is well above the limit of 100 Mo that the message names.
        ASSERT_TRUE(out.resize(200 * 1024 * 1024));
    }
    chooseInDialog({huge});
    Form2->Action1->trigger();
    // Exactly one message: the refusal also stops the closing message.
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier est trop volumineux : "
                                            "l'exemple ouvre 100 Mo au plus.")
                                 .arg(huge));

    struct Bad {
        const char* name;
        QByteArray bytes;
        const char* message; // nullptr: no error, a sample that can be read
    };
    // The literals are split after \x7F because the E that follows would otherwise be read as
    // another hex digit. The "impair" inputs are a UTF-16 mark, a whole "o" and half a "k", five
    // bytes in all: under .txt they still open, under .rtf they fail because they are not RTF. An
    // empty .rtf counts as an empty sample, not as an error.
    const Bad cases[] = {
        {"binaire.rtf",
         QByteArray("\x7F"
                    "ELF\0\0\x01\x02",
                    8),
         "Erreur au chargement du flux."},
        {"vide.rtf", "", nullptr},
        {"impair.rtf", QByteArray("\xFF\xFEo\0k", 5), "Erreur au chargement du flux."},
        {"impair.txt", QByteArray("\xFF\xFEo\0k", 5), nullptr},
        {"binaire.txt",
         QByteArray("\x7F"
                    "ELF\0\0\x01\x02",
                    8),
         nullptr},
    };
    for (const Bad& c : cases) {
        boxes.clear();
        chooseInDialog({file(QString::fromLatin1(c.name), c.bytes)});
        Form2->Action1->trigger();
        const QStringList expected =
            c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList{kOpenedMessage};
        // Only the last message is compared, so a warning shown before it for an .rtf name makes
        // no difference.
        EXPECT_EQ(messages().mid(messages().size() - 1), expected) << c.name;
    }
}

TEST_F(SampleCommandsTest, ColourCommandsShareOneDialogThatKeepsTheLastColour)
{
    Form1->Action1Execute();
    QColor openedOn;
    bool focusInSample = false;
    // Runs when a dialog is asked for, before its answer is applied. It thus sees the colour the
    // dialog opens on and the focus the command has left by then.
    boxes.whenShown([&](const dialogs::Request& request) {
        openedOn = request.colour;
        focusInSample = Form2->focusWidget() == Form2->RE;
    });

    // Without focus to begin with, the focus seen in the callback can only be the command's doing.
    Form2->RE->clearFocus();
    ASSERT_EQ(Form2->focusWidget(), nullptr);
    boxes.queue(dialogs::Answer::withColour(Qt::red));
    Form2->Action3->trigger();
    EXPECT_EQ(openedOn, QColor(Qt::black)) << "black the first time";
    EXPECT_TRUE(focusInSample) << "the text colour puts the focus in the sample first";
    EXPECT_EQ(Form2->RE->Font().Color(), QColor(Qt::red));
    EXPECT_EQ(Form2->RE->DefaultColor(), QColor(Qt::red));

    Form2->RE->clearFocus();
    boxes.queue(dialogs::Answer::withColour(Qt::yellow));
    Form2->Action4->trigger();
    // The background command opens on the red picked for the text, as both use one dialog. In the
    // same way the cancelled try below opens on yellow, the last colour accepted.
    EXPECT_EQ(openedOn, QColor(Qt::red));
    EXPECT_FALSE(focusInSample) << "the background colour leaves the focus where it is";
    EXPECT_EQ(Form2->RE->Color(), QColor(Qt::yellow));
    EXPECT_EQ(Form2->RE->DefaultColor(), QColor(Qt::red));

    boxes.queue(dialogs::Answer::refused());
    Form2->Action4->trigger();
    EXPECT_EQ(openedOn, QColor(Qt::yellow));
    EXPECT_EQ(Form2->RE->Color(), QColor(Qt::yellow)) << "cancel changes nothing";
}

TEST_F(SampleCommandsTest, LoadedListMakesTheTextBlackAndTheInstalledListBringsTheChosenColourBack)
{
    const QDir fonts(testsupport::testFontsFolder());
    // Two fonts are loaded so that the list has a second row, index 1, to click.
    boxes.queue(dialogs::Answer::withPaths({fonts.filePath(QStringLiteral("glyvarin-test-sans.ttf")),
                                            fonts.filePath(QStringLiteral("glyvarin-test-serif.ttf"))}));
    Form1->FileOpen1->trigger();
    boxes.queue(dialogs::Answer::withColour(Qt::red));
    Form2->Action3Execute();
    ASSERT_EQ(Form2->RE->DefaultColor(), QColor(Qt::red));

    TListBox* loaded = Form1->ListNonInstal;
    QTest::mouseClick(loaded->viewport(), Qt::LeftButton, {},
                      loaded->visualRect(loaded->model()->index(1, 0)).center());
    EXPECT_EQ(Form2->RE->DefaultColor(), QColor(Qt::black));

    TListBox* installed = Form1->ListInstal;
    // visualRect gives a place relative to the viewport; were the list scrolled down, row 1 would
    // lie outside it and the click would miss.
    installed->scrollToTop();
    QTest::mouseClick(installed->viewport(), Qt::LeftButton, {},
                      installed->visualRect(installed->model()->index(1, 0)).center());
    EXPECT_EQ(Form2->RE->Font().Name(), installed->Item(1));
    EXPECT_EQ(Form2->RE->DefaultColor(), QColor(Qt::red));
}

TEST_F(SampleCommandsTest, DoubleClickClearsOnlyOnOuiAndKeepsTheSampleSettings)
{
    Form1->Action1Execute();
    TRichEdit* RE = Form2->RE;
    // Three settings away from their start values, so that the checks after the clearing show them
    // kept and not merely at their defaults.
    RE->setFontColor(Qt::blue);
    RE->setColor(Qt::yellow);
    RE->setPlainTextMode(false);
    const QString text = sampleText();

    boxes.queue(dialogs::Answer::refused());
    QTest::mouseDClick(RE->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Confirm);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Confirmer"));
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Effacement de l'exemple"));
    EXPECT_EQ(sampleText(), text);

    // Nothing is queued this time, and the confirmation then counts as a yes.
    QTest::mouseDClick(RE->viewport(), Qt::LeftButton, {}, QPoint(30, 10));
    EXPECT_TRUE(sampleText().isEmpty());
    EXPECT_EQ(RE->Color(), QColor(Qt::yellow));
    EXPECT_FALSE(RE->PlainText());

    RE->setFocus();
    QTest::keyClicks(RE, QStringLiteral("neuf"));
    const QTextCharFormat typed = RE->document()->firstBlock().begin().fragment().charFormat();
    // A colour stored in the typed text would keep it from following later changes of the default
    // colour. Its absence, with DefaultColor still blue, shows that clearing did not harden the
    // colour into the text.
    EXPECT_FALSE(typed.hasProperty(QTextFormat::ForegroundBrush)) << "typed text follows the default colour";
    EXPECT_EQ(RE->DefaultColor(), QColor(Qt::blue));
    EXPECT_EQ(RE->document()->defaultFont().family(), InstalledFamily(RE->Font().Name()));
}
