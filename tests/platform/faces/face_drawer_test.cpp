#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>

#include "platform/faces/font_faces.h"
#include "support/test_program.h"

namespace {

// Fonts a test registers leave with it.
class FaceDrawerTest : public ::testing::Test {
protected:
    void TearDown() override { QFontDatabase::removeAllApplicationFonts(); }

    // A copy of a test font in the test's own folder, registered for the run; its family.
    QString addCopy(const QString& file, QString* copyPath = nullptr)
    {
        const QString copy = m_folder.filePath(QFileInfo(file).fileName());
        EXPECT_TRUE(QFile::copy(file, copy)) << file.toStdString();
        if (copyPath)
            *copyPath = copy;
        const int id = QFontDatabase::addApplicationFont(copy);
        EXPECT_GE(id, 0) << copy.toStdString();
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }

    QTemporaryDir m_folder;
};

// What drawing a text in a face asks of the drawer: the face's kind, the text's runs, and the drawings of
// the line metrics (an empty text) and of each covered run.
struct Seen {
    FaceKind kind;
    QList<TextRun> runs;
    QList<std::optional<DrawnText>> pictures;
    bool operator==(const Seen&) const = default;
};

Seen see(FaceDrawer& drawer, const FaceDrawer::Request& request)
{
    Seen seen{drawer.kindOf(request.family), drawer.runs(request.family, request.text), {}};
    QStringList texts{QString()};
    for (const TextRun& run : seen.runs)
        if (run.covered)
            texts.append(run.text);
    for (const QString& text : texts)
        seen.pictures.append(drawer.draw(request.family, request.pixelSize, text));
    return seen;
}

} // namespace

// Faces made ready together, on two threads, give the very pictures, runs and kinds that the same texts
// give drawn one by one, and keep them: the faces whose files are removed after being made ready still
// draw. A face whose file had gone before stays broken.
TEST_F(FaceDrawerTest, FacesMadeReadyTogetherDrawAsFacesDrawnOneByOne)
{
    const QString fonts = testsupport::testFontsFolder();
    QString mono, otf, serif;
    const QList<FaceDrawer::Request> requests = {
        {addCopy(fonts + "/glyvarin-test-mono.ttf", &mono), 13, QStringLiteral("Wagon façade")},
        {addCopy(fonts + "/formats/glyvarin-test-otf.otf", &otf), 27, QStringLiteral("jiffy Ä")},
        {QStringLiteral("D050000L"), 20, QStringLiteral("D050000L")},
        {QStringLiteral("DejaVu Sans"), 16, QStringLiteral("Latin ไทย 😀 text")}, // lacking characters
        {QStringLiteral("Liberation Serif"), 18, QStringLiteral("Liberation Serif")},
        {addCopy(fonts + "/glyvarin-test-serif.ttf", &serif), 20, QStringLiteral("gone before")},
    };
    ASSERT_TRUE(QFile::remove(serif));

    FontFaces alone;
    QList<Seen> expected;
    for (const FaceDrawer::Request& request : requests)
        expected.append(see(alone.drawer(), request));
    ASSERT_EQ(expected.last().kind, FaceKind::Broken);
    ASSERT_GT(expected[3].runs.size(), 1) << "DejaVu Sans lacks Thai";
    ASSERT_TRUE(expected[0].pictures.last()) << "drawn from the face's file";

    FontFaces together;
    together.drawer().prepare(requests);
    ASSERT_TRUE(QFile::remove(mono));
    ASSERT_TRUE(QFile::remove(otf));
    for (qsizetype i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].family.toStdString());
        const Seen seen = see(together.drawer(), requests[i]);
        EXPECT_EQ(seen.kind, expected[i].kind);
        EXPECT_EQ(seen.runs, expected[i].runs);
        EXPECT_EQ(seen.pictures, expected[i].pictures);
    }
}

// What is made ready is a text in a face at a size: after a change of size, the same names in the same
// faces are made ready again at the new size, so they draw even when the file has gone meanwhile.
TEST_F(FaceDrawerTest, ASizeChangeMakesTheFacesReadyAtTheNewSize)
{
    QString file;
    const QString family = addCopy(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf", &file);
    const QString text = QStringLiteral("Glyvarin Test Serif");
    FontFaces reference;
    const Seen expected = see(reference.drawer(), {family, 20, text});
    ASSERT_TRUE(expected.pictures.last());

    FontFaces faces;
    faces.drawer().prepare({{family, 13, text}});
    faces.drawer().prepare({{family, 20, text}});
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(see(faces.drawer(), {family, 20, text}), expected);
}

// Qt's notice of a change in its font database makes the drawer forget what it drew: once a family is
// removed, its name draws in the face fontconfig gives for a name no face bears, not as it drew before.
TEST_F(FaceDrawerTest, ForgetsWhatItDrewWhenTheFontsChange)
{
    const QString family = addCopy(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf");
    FontFaces faces;
    const std::optional<DrawnText> before = faces.drawer().draw(family, 20, QStringLiteral("Wagon"));
    ASSERT_TRUE(before);

    QFontDatabase::removeAllApplicationFonts();
    const std::optional<DrawnText> after = faces.drawer().draw(family, 20, QStringLiteral("Wagon"));
    ASSERT_TRUE(after);
    EXPECT_NE(after->coverage, before->coverage);
    EXPECT_EQ(after, faces.drawer().draw(FamilyFontconfigGives(family), 20, QStringLiteral("Wagon")));
}
