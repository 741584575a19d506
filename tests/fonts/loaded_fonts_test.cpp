#include <gtest/gtest.h>

#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QRawFont>
#include <QGlyphRun>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include "platform/services/convert.h"
#include "app/startup.h"
#include "support/drops.h"
#include "support/pictures.h"
#include "support/program.h"
#include "support/size_texts.h"

using testsupport::ProgramTest;
using testsupport::testFontsFolder;

namespace {

QString testFont(const QString& relativePath)
{
    return QDir(testFontsFolder()).absoluteFilePath(relativePath);
}

const QString kSans = QStringLiteral("glyvarin-test-sans.ttf");
const QString kMono = QStringLiteral("glyvarin-test-mono.ttf");
const QString kSerif = QStringLiteral("glyvarin-test-serif.ttf");
const QString kNotAFont = QStringLiteral("broken/random-bytes.ttf");

const QString kInstallQuestion = QStringLiteral(
    "Voulez-vous installer la police sélectionnée ?\n\nSi Oui, Clic sur 'Installer' dans la prochaine fenêtre");

// Runs the search command with the dialog answered by these files.
void search(testsupport::DialogAnswers& boxes, const QStringList& relativePaths)
{
    QStringList paths;
    for (const QString& path : relativePaths)
        paths.append(path.startsWith(QLatin1Char('/')) ? path : testFont(path));
    boxes.queue(dialogs::Answer::withPaths(paths));
    Form1->FileOpen1->trigger();
}

QStringList shownOfKind(const testsupport::DialogAnswers& boxes, dialogs::Kind kind)
{
    QStringList texts;
    for (const dialogs::Request& request : boxes.shown()) {
        if (request.kind == kind)
            texts.append(request.text);
    }
    return texts;
}

QStringList objectsOf(TListBox* list)
{
    QStringList objects;
    for (int i = 0; i < list->Count(); ++i)
        objects.append(list->Objects(i).toString());
    return objects;
}

int rowHeight(TListBox* list, int index)
{
    return list->visualRect(list->model()->index(index, 0)).height();
}

} // namespace

TEST_F(ProgramTest, SearchListsEachRegisteredFilesOwnFaceAndKnowsItsFile)
{
    const QString gridFamily = Form1->SG1->font().family();
    const QString sampleFamily = Form2->RE->Font().Name();
    search(boxes, {kSans, kNotAFont, kMono});

    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList{"Non Installée"});
    EXPECT_EQ(Form1->ListEnCours->Items(), (QStringList{testFont(kSans), testFont(kNotAFont), testFont(kMono)}));
    EXPECT_EQ(Form1->ListNonInstal->Items(), (QStringList{"Glyvarin Test Sans", "Glyvarin Test Mono"}));
    EXPECT_EQ(objectsOf(Form1->ListNonInstal), (QStringList{testFont(kSans), testFont(kMono)}))
        << "the second name belongs to the third file";
    EXPECT_EQ(LastFaceName, QStringLiteral("Glyvarin Test Mono"));
    EXPECT_EQ(Form1->ListNonInstal->ItemIndex(), 0);
    EXPECT_EQ(Form1->EdFNI->Text(), QStringLiteral("3"));

    // The installed list shows and counts the loaded faces too, entry 0 chosen but not applied.
    EXPECT_EQ(Form1->ListInstal->Items(), ScreenFonts());
    EXPECT_TRUE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Sans")));
    EXPECT_TRUE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Mono")));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size()));
    EXPECT_EQ(Form1->ListInstal->ItemIndex(), 0);
    EXPECT_EQ(Form1->SG1->font().family(), gridFamily);
    EXPECT_EQ(Form2->RE->Font().Name(), sampleFamily);

    // The hand-off opens the file of the chosen name: the third file for the second name.
    testsupport::clearOpenedUrls();
    TListBox* list = Form1->ListNonInstal;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    boxes.clear();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Confirm), QStringList{kInstallQuestion});
    EXPECT_EQ(testsupport::openedUrls(), QList<QUrl>{QUrl::fromLocalFile(testFont(kMono))});

    // Releasing unregisters the two fonts and never names the file that failed.
    boxes.clear();
    Form1->ReleaseLoadedFonts();
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_FALSE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Sans")));
    EXPECT_EQ(Form1->ListEnCours->Count(), 0);
    EXPECT_EQ(Form1->ListNonInstal->Count(), 0);
    EXPECT_EQ(Form1->ListInstal->Count(), 0);
}

TEST_F(ProgramTest, FontFormatsAndPathsOfEveryKindRegisterAndList)
{
    const std::pair<const char*, const char*> cases[] = {
        {"glyvarin-test-serif.ttf", "Glyvarin Test Serif"},
        {"formats/glyvarin-test-otf.otf", "Glyvarin Test OTF"},
        {"formats/glyvarin-test-collection.ttc", "Glyvarin Test Collection One"},
        {"formats/NimbusSans-Regular.pfb", "Nimbus Sans"},
        {"formats/glyvarin-test-woff.woff", "Glyvarin Test WOFF"},
        {"formats/glyvarin-test-woff2.woff2", "Glyvarin Test WOFF2"},
        {"Police d'essai « accentuée » \"été\".ttf", "Glyvarin Test Accent"},
        {"dossier #2 à 100 %/Police « ré » 'n°3'.ttf", "Glyvarin Test Path"},
    };
    QStringList files;
    QStringList faces;
    for (const auto& [file, face] : cases) {
        files.append(QString::fromUtf8(file));
        faces.append(QString::fromUtf8(face));
    }
    search(boxes, files);
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList()) << "every file registers";
    EXPECT_EQ(Form1->ListNonInstal->Items(), faces);
    EXPECT_TRUE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Collection Two")))
        << "every face of a collection is registered";

    // The hand-off gets the path whole, as a file URL whatever it holds.
    testsupport::clearOpenedUrls();
    Form1->ListNonInstal->setItemIndex(7);
    Form1->ListNonInstalDblClick();
    ASSERT_EQ(testsupport::openedUrls().size(), 1);
    EXPECT_EQ(testsupport::openedUrls()[0].toLocalFile(), testFont(files[7]));
    EXPECT_TRUE(QFile::exists(testsupport::openedUrls()[0].toLocalFile()));
}

TEST_F(ProgramTest, FilesThatAreNotFontsGiveNonInstalleeOnceAndNothingLater)
{
    QTemporaryDir folder;
    const QString unreadable = folder.filePath(QStringLiteral("illisible.ttf"));
    QFile::copy(testFont(kSans), unreadable);
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    QStringList files{"broken/empty.ttf",     "broken/random-bytes.ttf",
                      "broken/truncated.ttf", "broken/glyvarin-test-eot.eot",
                      "broken/directory.ttf", "broken/typed-but-missing.ttf"};
    if (geteuid() != 0) // root reads any file
        files.append(unreadable);

    search(boxes, files);
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList(files.size(), QStringLiteral("Non Installée")));
    EXPECT_EQ(Form1->ListNonInstal->Count(), 0);
    EXPECT_EQ(Form1->ListNonInstal->ItemIndex(), -1);
    EXPECT_EQ(Form1->ListEnCours->Count(), files.size());
    EXPECT_EQ(Form1->EdFNI->Text(), QString::number(files.size()));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size()));
    EXPECT_EQ(Form1->ListInstal->Count(), ScreenFonts().size());

    // Neither the next search nor closing says "N'existe pas" for files that never registered.
    boxes.clear();
    search(boxes, {kSans});
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList());
    Form1->close();
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList());
    EXPECT_FALSE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Sans")));
}

TEST_F(ProgramTest, SearchingAgainReleasesThenLoadsInTheNewOrderAndCancelChangesNothing)
{
    search(boxes, {kSans, kSerif});
    search(boxes, {kSerif, kSans});
    EXPECT_TRUE(boxes.shownTexts().filter(QStringLiteral("N'existe pas")).isEmpty());
    EXPECT_EQ(Form1->ListNonInstal->Items(), (QStringList{"Glyvarin Test Serif", "Glyvarin Test Sans"}));
    EXPECT_EQ(ScreenFonts().filter(QStringLiteral("Glyvarin Test S")).size(), 2) << "each face once";

    boxes.queue(dialogs::Answer::refused());
    Form1->FileOpen1->trigger();
    EXPECT_EQ(Form1->ListNonInstal->Items(), (QStringList{"Glyvarin Test Serif", "Glyvarin Test Sans"}));
    EXPECT_EQ(Form1->ListEnCours->Count(), 2);
    EXPECT_TRUE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Serif")));
}

// After a search, the grid and the sample still show the face they showed, also when its file was just
// released: the very same pixels, while its name has left the installed list. Loaded again, the face is
// listed again; once another family is chosen, the next release lets its file go.
TEST_F(ProgramTest, AReleasedFaceStaysOnGridAndSampleWhileTheyShowIt)
{
    search(boxes, {kMono});
    Form1->ListNonInstalClick();
    ASSERT_EQ(Form1->SG1->font().family(), QStringLiteral("Glyvarin Test Mono"));
    const QImage grid = Form1->SG1->viewport()->grab().toImage();
    const QImage sample = Form2->RE->viewport()->grab().toImage();

    search(boxes, {kSans});
    QCoreApplication::processEvents();
    EXPECT_EQ(Form1->SG1->viewport()->grab().toImage(), grid) << "the grid in the released face";
    EXPECT_EQ(Form2->RE->viewport()->grab().toImage(), sample) << "the sample in the released face";
    EXPECT_FALSE(Form1->ListInstal->Items().contains(QStringLiteral("Glyvarin Test Mono")));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(Form1->ListInstal->Count()));
    EXPECT_TRUE(boxes.shownTexts().filter(QStringLiteral("N'existe pas")).isEmpty());

    search(boxes, {kMono});
    EXPECT_TRUE(Form1->ListInstal->Items().contains(QStringLiteral("Glyvarin Test Mono"))) << "loaded again";

    Form1->ListInstal->setItemIndex(Form1->ListInstal->Items().indexOf(QStringLiteral("DejaVu Sans")));
    Form1->ListInstalClick();
    search(boxes, {kSans});
    search(boxes, {kSans});
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Glyvarin Test Mono"))) << "released for good";
    EXPECT_TRUE(boxes.shownTexts().filter(QStringLiteral("N'existe pas")).isEmpty());
}

TEST_F(ProgramTest, SearchIsReachedByCtrlOInBothWindowsAndByItsBarItem)
{
    const auto searches = [&] { return shownOfKind(boxes, dialogs::Kind::OpenFiles).size(); };
    EXPECT_TRUE(Form1->FileOpen1->Dialog.MultiSelect);
    EXPECT_TRUE(Form1->FileOpen1->Dialog.HideReadOnly);
    EXPECT_TRUE(Form1->FileOpen1->Dialog.Resizable);

    Form1->activateWindow();
    QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(searches(), 1);

    Form1->Action1->trigger(); // the sample window, shown and active
    Form2->activateWindow();
    QTest::keyClick(Form2->RE, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(searches(), 2);

    QTest::mouseClick(Form1->ActionToolBar2->findChild<QToolButton*>(QStringLiteral("FileOpen1Item")), Qt::LeftButton);
    EXPECT_EQ(searches(), 3);
}

TEST_F(ProgramTest, LoadedNamesAreDrawnInTheirFaceOnRowsTwiceTheLoadedSize)
{
    search(boxes, {kSans, kMono});
    TListBox* list = Form1->ListNonInstal;
    list->grab();
    EXPECT_EQ(rowHeight(list, 0), 32);
    EXPECT_EQ(list->Canvas()->Font().Size(), 16);
    EXPECT_TRUE(list->Items().contains(list->Canvas()->Font().Name())) << "drawn in its own face";

    // The selected row is drawn on the selection colour, the text one pixel in from its corner.
    const QImage picture = list->viewport()->grab().toImage();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    EXPECT_EQ(picture.pixelColor(first.right() - 2, first.bottom() - 2), list->palette().color(QPalette::Highlight));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    EXPECT_EQ(picture.pixelColor(second.right() - 2, second.bottom() - 2), QColor(249, 255, 249));

    QTest::mouseClick(Form1->UpDown2->findChildren<QToolButton*>().at(0), Qt::LeftButton);
    EXPECT_EQ(LoadedSize, 17);
    list->grab();
    QCoreApplication::processEvents();
    list->grab();
    EXPECT_EQ(rowHeight(list, 0), 34);
    EXPECT_EQ(Form2->RE->Font().Size(), 17);
    EXPECT_EQ(Form1->SG2->Cells(1, 5), QStringLiteral("17"));
    EXPECT_EQ(Form1->SG2->Cells(1, 6), QStringLiteral("-23"));

    Form1->EdFNInst->setText(QStringLiteral("0"));
    list->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowHeight(list, 0), 34) << "a height of zero changes nothing";

    // From 1,073,741,824 on, twice the size is beyond an int: the rows are the tallest a list has.
    Form1->EdFNInst->setText(QStringLiteral("1073741824"));
    list->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowHeight(list, 0), 32767);
}

// Each loaded name is drawn in its own face: its row, as the list shows it, is Qt's drawing of the name in
// that face, and far from Qt's drawing of it in the other loaded face.
TEST_F(ProgramTest, FilesNamedOnTheCommandLineLoadAsTheSearchWouldLoadThem)
{
    // As a shell passes them from the test fonts' folder: a relative path, a non-font, and a file: URL
    // whose folder and name hold a blank, "#", "%" and accented letters.
    const QString inOddFolder = QString::fromUtf8("dossier #2 à 100 %/Police « ré » 'n°3'.ttf");
    const CommandLineFiles given =
        filesOnCommandLine({kSans, QStringLiteral("./") + kNotAFont,
                            QString::fromLatin1(QUrl::fromLocalFile(testFont(inOddFolder)).toEncoded())},
                           testFontsFolder());
    ASSERT_TRUE(given.error.isEmpty()) << given.error.toStdString();
    EXPECT_EQ(given.files, (QStringList{testFont(kSans), testFont(kNotAFont), testFont(inOddFolder)}));

    Form1->OpenFontFiles(given.files);
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList{"Non Installée"});
    EXPECT_EQ(Form1->ListNonInstal->Items(), (QStringList{"Glyvarin Test Sans", "Glyvarin Test Path"}));
    EXPECT_EQ(objectsOf(Form1->ListNonInstal), (QStringList{testFont(kSans), testFont(inOddFolder)}));
    EXPECT_EQ(Form1->EdFNI->Text(), QStringLiteral("3"));
    EXPECT_EQ(Form1->EdFI->Text(), QString::number(ScreenFonts().size()));
    EXPECT_TRUE(Form1->ListInstal->Items().contains(QStringLiteral("Glyvarin Test Path")));

    // No file: nothing is released, nothing said.
    boxes.clear();
    Form1->OpenFontFiles(filesOnCommandLine({}, testFontsFolder()).files);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(Form1->ListNonInstal->Count(), 2);
}

TEST_F(ProgramTest, FilesDroppedOnEitherListLoadAsASearchOfThemWould)
{
    // Only local files are taken: a web address, a folder, and a file on another host (whose path names a
    // file here) give "Non Installée" as a wrong path does.
    QUrl elsewhere = QUrl::fromLocalFile(testFont(kSerif));
    elsewhere.setHost(elsewhere.path().section(u'/', 1, 1));
    elsewhere.setPath(u'/' + elsewhere.path().section(u'/', 2));
    const QList<QUrl> dropped{QUrl::fromLocalFile(testFont(kMono)), QUrl(QStringLiteral("https://example.org/a.ttf")),
                              QUrl::fromLocalFile(testFont(QStringLiteral("broken/directory.ttf"))), elsewhere,
                              QUrl::fromLocalFile(testFont(kSerif))};
    for (TListBox* list : {Form1->ListInstal, Form1->ListNonInstal}) {
        SCOPED_TRACE(list->objectName().toStdString());
        boxes.clear();
        search(boxes, {kSans});
        boxes.clear();
        const auto data = testsupport::draggedUrls(dropped);
        ASSERT_TRUE(testsupport::dragAndDrop(list->viewport(), QPoint(40, 10), *data));
        EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList(3, QStringLiteral("Non Installée")));
        EXPECT_EQ(Form1->ListEnCours->Count(), 5);
        EXPECT_EQ(Form1->ListNonInstal->Items(), (QStringList{"Glyvarin Test Mono", "Glyvarin Test Serif"}));
        EXPECT_EQ(Form1->EdFNI->Text(), QStringLiteral("5"));
        EXPECT_FALSE(ScreenFonts().contains(QStringLiteral("Glyvarin Test Sans")))
            << "the last search's file is released";
    }

    // A drag of text is refused and changes nothing.
    boxes.clear();
    QMimeData text;
    text.setText(testFont(kSans));
    EXPECT_FALSE(testsupport::dragAndDrop(Form1->ListNonInstal->viewport(), QPoint(40, 10), text));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(Form1->ListNonInstal->Count(), 2);
}

namespace {

// The text drawn with the glyphs of the font file itself, as the loaded list draws an entry: on the list's
// ground, one pixel in from the row's corner. No font database takes part.
QImage drawnFromFile(const QString& path, const QString& text, int pixels, const QSize& size, const QColor& ground)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    // Hinted lightly and placed by the design's advances, as the list draws names.
    const QRawFont raw(path, pixels, QFont::PreferVerticalHinting);
    QGlyphRun run;
    run.setRawFont(raw);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    run.setGlyphIndexes(glyphs);
    QList<QPointF> positions;
    qreal x = 0;
    for (const QPointF& advance : raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics)) {
        positions.append(QPointF(x, 0));
        x += advance.x();
    }
    run.setPositions(positions);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawGlyphRun(QPointF(1, 1 + raw.ascent()), run);
    return image;
}

} // namespace

// A loaded file shows its own face, named as Windows names it, in the list, the grid and the sample, even
// where its family has other faces installed or loaded: DejaVu Sans ExtraLight (Windows: "DejaVu Sans
// Light"), and URW Gothic's Book and Demi, which Windows names alike and tells apart by weight.
TEST_F(ProgramTest, ALoadedFileShowsItsOwnFaceByTheNameWindowsGivesIt)
{
    const QStringList files{QStringLiteral("faces/DejaVuSans-ExtraLight.ttf"),
                            QStringLiteral("faces/URWGothic-Book.otf"), QStringLiteral("faces/URWGothic-Demi.otf")};
    search(boxes, files);
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Message), QStringList());
    TListBox* list = Form1->ListNonInstal;
    ASSERT_EQ(list->Items(), (QStringList{"DejaVu Sans Light", "URW Gothic", "URW Gothic"}));
    EXPECT_EQ(LastFaceName, QStringLiteral("URW Gothic"));

    // Each row by pixels: the name in its own file's glyphs, far from the same name in the other faces.
    list->setItemIndex(-1);
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = list->palette().color(QPalette::Base);
    const int pixels = std::abs(HeightFromSize(LoadedSize));
    // The ink of each row is that of its name in its own file's glyphs, where the regular face of the
    // family, or the other face of the same name, has far more or far less.
    const auto inkOf = [](const QImage& image) { return testsupport::ink(image); };
    QList<double> rowInks;
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(files[row].toStdString());
        const QRect place = list->visualRect(list->model()->index(row, 0));
        const double drawn = inkOf(shown.copy(place));
        const double own = inkOf(drawnFromFile(testFont(files[row]), list->Item(row), pixels, place.size(), ground));
        ASSERT_GT(own, 30.0);
        EXPECT_NEAR(drawn, own, 0.1 * own);
        rowInks.append(drawn);
    }
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const double regular = inkOf(drawnFromFile(testFont(kSans), list->Item(0), pixels, first.size(), ground));
    EXPECT_LT(rowInks[0], 0.75 * regular) << "DejaVu Sans Light is not drawn in DejaVu Sans Book";
    EXPECT_GT(rowInks[2], 1.2 * rowInks[1]) << "the two \"URW Gothic\" rows show Book and Demi";

    // Chosen, each shows its face in the grid and the sample: Qt's own report of the face it drew with,
    // and the ink of the grid's "A" (lighter than the regular face's for ExtraLight, darker for Demi).
    const auto gridInk = [] {
        TStringGrid* grid = Form1->SG1;
        const QImage picture = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return testsupport::ink(picture.copy(grid->visualRect(grid->model()->index(4, 1)).adjusted(1, 1, -1, -1)));
    };
    const auto choose = [&](int row) {
        list->setItemIndex(row);
        Form1->ListNonInstalClick();
    };
    const struct {
        int row;
        const char* style;
    } chosen[] = {{0, "ExtraLight"}, {1, "Book"}, {2, "Demi"}};
    QList<double> inks;
    for (const auto& c : chosen) {
        choose(c.row);
        EXPECT_EQ(QFontInfo(Form1->SG1->font()).styleName(), QString::fromLatin1(c.style)) << c.row;
        EXPECT_EQ(QFontInfo(Form2->RE->font()).styleName(), QString::fromLatin1(c.style)) << c.row;
        EXPECT_EQ(Form2->RE->Font().Name(), list->Item(c.row)) << "the sample saves the name Windows knows";
        inks.append(gridInk());
    }
    EXPECT_LT(inks[0], 0.8 * inks[1]) << "ExtraLight is lighter than URW Gothic Book";
    EXPECT_GT(inks[2], 1.15 * inks[1]) << "Demi is darker than Book";

    // An installed family chosen afterwards is regular again.
    const int dejaVu = Form1->ListInstal->Items().indexOf(QStringLiteral("DejaVu Sans"));
    ASSERT_GE(dejaVu, 0);
    Form1->ListInstal->setItemIndex(dejaVu);
    Form1->ListInstalClick();
    EXPECT_EQ(QFontInfo(Form1->SG1->font()).styleName(), QStringLiteral("Book"));
    EXPECT_FALSE(Form1->SG1->font().bold());
}

TEST_F(ProgramTest, LoadedNamesAreDrawnEachInItsOwnFaceByPixels)
{
    search(boxes, {kSans, kMono});
    TListBox* list = Form1->ListNonInstal;
    ASSERT_EQ(list->Count(), 2);
    list->setItemIndex(-1); // both rows in the list's own colours
    const QImage shown = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ground = list->palette().color(QPalette::Base);
    const auto drawnIn = [&](const QString& family, const QString& name, const QSize& size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(ground);
        QFont font(family);
        font.setPixelSize(std::abs(HeightFromSize(LoadedSize)));
        font.setStyleStrategy(QFont::NoFontMerging);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(list->palette().color(QPalette::Text));
        painter.drawText(QPoint(1, 1 + QFontMetrics(font).ascent()), name);
        return image;
    };
    for (int row = 0; row < 2; ++row) {
        const QString name = list->Item(row);
        const QString other = list->Item(1 - row);
        SCOPED_TRACE(name.toStdString());
        const QRect place = list->visualRect(list->model()->index(row, 0));
        const QImage entry = shown.copy(place);
        const QImage own = drawnIn(name, name, place.size());
        ASSERT_GT(testsupport::ink(own), 30.0);
        EXPECT_LT(testsupport::difference(entry, own), 0.25 * testsupport::ink(own));
        EXPECT_GT(testsupport::difference(entry, drawnIn(other, name, place.size())), 0.5 * testsupport::ink(own));
    }
}

TEST_F(ProgramTest, LoadedSizeTextsGiveTheErrorBoxOrTheSize)
{
    search(boxes, {kSans});
    TListBox* list = Form1->ListNonInstal;
    for (const SizeText& c : kSizeTexts) {
        boxes.clear();
        Form1->EdFNInst->setText(QString::fromLatin1(c.text));
        list->grab(); // drawing at any size must neither crash nor hang
        QCoreApplication::processEvents();
        list->grab();
        if (c.error) {
            ASSERT_EQ(boxes.shown().size(), 1) << c.text;
            EXPECT_EQ(boxes.shown()[0].kind, dialogs::Kind::Error);
            EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.error));
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty()) << c.text;
        }
        EXPECT_EQ(LoadedSize, c.size) << c.text;
        EXPECT_EQ(list->Count(), 1) << c.text;
        EXPECT_EQ(Form1->SG2->Cells(1, 5), QString::fromLatin1(c.row5)) << c.text;
        EXPECT_EQ(Form1->SG2->Cells(1, 6), QString::fromLatin1(c.row6)) << c.text;
    }
    EXPECT_EQ(Form2->RE->Font().Height(), -kMaxFontPixels);
}

TEST_F(ProgramTest, ChoosingALoadedNameAppliesItsFaceAtTheLoadedSizeInBlack)
{
    search(boxes, {kSans, kSerif});
    Form2->RE->setFontColor(Qt::red);
    Form1->EdFNInst->setText(QStringLiteral("20"));
    const int gridSize = Form1->SG1->font().pixelSize();

    TListBox* list = Form1->ListNonInstal;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(Form1->SG1->font().family(), QStringLiteral("Glyvarin Test Serif"));
    EXPECT_EQ(Form1->SG1->font().pixelSize(), gridSize);
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Glyvarin Test Serif"));
    EXPECT_EQ(Form2->RE->Font().Size(), 20);
    EXPECT_EQ(Form2->RE->DefaultColor(), QColor(Qt::black));
    EXPECT_EQ(Form2->RE->Font().Color(), QColor(Qt::red)) << "the font object keeps its own colour";
}

// After a search the first loaded name is chosen but not applied; a click on it applies it, as a click on
// any name does (with one file loaded, the only way the mouse has).
TEST_F(ProgramTest, AClickOnTheChosenLoadedNameAppliesIt)
{
    search(boxes, {kSerif});
    TListBox* list = Form1->ListNonInstal;
    ASSERT_EQ(list->ItemIndex(), 0);
    ASSERT_NE(Form1->SG1->font().family(), QStringLiteral("Glyvarin Test Serif"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(Form1->SG1->font().family(), QStringLiteral("Glyvarin Test Serif"));
    EXPECT_EQ(Form2->RE->Font().Name(), QStringLiteral("Glyvarin Test Serif"));
}

TEST_F(ProgramTest, HandOffOpensNothingWithoutYesOrWithoutASelection)
{
    search(boxes, {kSans});
    testsupport::clearOpenedUrls();
    boxes.clear();
    boxes.queue(dialogs::Answer::refused());
    Form1->ListNonInstalDblClick();
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Confirm), QStringList{kInstallQuestion});
    EXPECT_TRUE(testsupport::openedUrls().isEmpty());

    Form1->ReleaseLoadedFonts();
    boxes.clear();
    Form1->ListNonInstalDblClick(); // answered "&Oui" with the list empty
    EXPECT_EQ(shownOfKind(boxes, dialogs::Kind::Confirm), QStringList{kInstallQuestion});
    EXPECT_TRUE(testsupport::openedUrls().isEmpty());
}
