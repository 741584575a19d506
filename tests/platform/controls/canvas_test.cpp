#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <optional>

#include "platform/controls/canvas.h"
#include "support/application_faces.h"
#include "support/pictures.h"
#include "support/test_program.h"

namespace {

using testsupport::difference;
using testsupport::ink;

const QSize kPicture(420, 80);
const QPoint kOrigin(6, 8);

// The text as a list entry draws it: the canvas's font, colour and fill, its top-left corner at kOrigin;
// from the faces' files, or by Qt alone.
QImage drawnByCanvas(const QString& family, int pixels, const QString& text, QColor ink = Qt::black,
                     QColor fill = Qt::white, bool fromFaceFiles = true)
{
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas(&testsupport::ApplicationFaces());
    canvas.setDrawsFromFaceFiles(fromFaceFiles);
    canvas.setBrushColor(fill);
    canvas.Font().setName(family);
    canvas.Font().setHeight(-pixels);
    canvas.Font().setColor(ink);
    canvas.beginPaint(&painter);
    canvas.TextOut(kOrigin.x(), kOrigin.y(), text);
    canvas.endPaint();
    return image;
}

// The same text drawn by Qt alone in a font.
QImage drawnByQt(const QFont& font, const QString& text)
{
    QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(kOrigin + QPoint(0, QFontMetrics(font).ascent()), text);
    return image;
}

QFont qtFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont applicationFace(int pixels)
{
    return qtFont(QFontInfo(QGuiApplication::font()).family(), pixels);
}

// Writes 16-bit big-endian values into tables of a TrueType file: each edit is a table's tag, an offset in
// that table and the value.
struct TableEdit {
    const char* tag;
    int offset;
    quint16 value;
};

bool patchTables(const QString& path, const QList<TableEdit>& edits)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const int tables = qFromBigEndian<quint16>(bytes.constData() + 4);
    for (const auto& [tag, offset, value] : edits) {
        qsizetype at = -1;
        for (int i = 0; i < tables; ++i) {
            const char* entry = bytes.constData() + 12 + 16 * i;
            if (QByteArrayView(entry, 4) == QByteArrayView(tag))
                at = qFromBigEndian<quint32>(entry + 8);
        }
        if (at < 0 || at + offset + 2 > bytes.size())
            return false;
        qToBigEndian<quint16>(value, bytes.data() + at + offset);
    }
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Fonts a test adds leave with it.
class CanvasTest : public ::testing::Test {
protected:
    void TearDown() override { QFontDatabase::removeAllApplicationFonts(); }

    QString add(const QString& file)
    {
        const int id = QFontDatabase::addApplicationFont(file);
        EXPECT_GE(id, 0) << file.toStdString();
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        return families.isEmpty() ? QString() : families.first();
    }
};

} // namespace

// Each entry is drawn in its own face, as Qt draws that face: close to Qt's picture of the same text,
// far from the picture the application's face makes. The faces come from a TrueType file, a CFF
// OpenType file, the second face of a collection, the face fontconfig gives for an alias, and two
// symbol faces.
TEST_F(CanvasTest, DrawsEachTextInItsOwnFaceAsQtDrawsIt)
{
    const QString fonts = testsupport::testFontsFolder();
    const struct {
        QString file;
        QString family;
        int pixels;
    } cases[] = {
        {fonts + "/glyvarin-test-serif.ttf", "Glyvarin Test Serif", 21},
        {fonts + "/glyvarin-test-mono.ttf", "Glyvarin Test Mono", 13},
        {fonts + "/formats/glyvarin-test-otf.otf", "Glyvarin Test OTF", 27},
        {fonts + "/formats/glyvarin-test-collection.ttc", "Glyvarin Test Collection Two", 16},
        {QString(), "Serif", 18}, // an alias of fontconfig's, which no face bears as its name
        // Symbol faces: their glyphs stand at the codes of Latin letters in the face's own encoding.
        // Each family also comes as Type 1 and as OpenType files, the face Qt picks among them.
        {QString(), "D050000L", 20},
        {QString(), "Standard Symbols PS", 20},
    };
    const QString text = QStringLiteral("Wagon façade, jiffy Ä");
    for (const auto& [file, family, pixels] : cases) {
        SCOPED_TRACE(family.toStdString());
        if (!file.isEmpty())
            add(file);
        const QImage own = drawnByCanvas(family, pixels, text);
        const QImage qt = drawnByQt(qtFont(family, pixels), text);
        const QImage stranger = drawnByQt(applicationFace(pixels), text);
        ASSERT_GT(ink(qt), 50.0);
        EXPECT_LT(difference(own, qt), 0.25 * ink(qt)) << "drawn as Qt draws the face";
        EXPECT_GT(difference(own, stranger), 0.5 * ink(qt)) << "not in the application's face";
        EXPECT_GT(difference(stranger, qt), 0.5 * ink(qt)) << "the faces are told apart";
    }
}

// On a scaled screen (two device pixels a pixel) the text is as sharp as Qt draws it there, not a
// picture of one pixel a pixel enlarged.
TEST_F(CanvasTest, OnAScaledScreenTheTextIsAsSharpAsQtDrawsIt)
{
    const QString family = add(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf");
    const QString text = QStringLiteral("Wagon façade");
    const auto scaled = [] {
        QImage image(kPicture * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        return image;
    };
    QImage own = scaled();
    {
        QPainter painter(&own);
        TCanvas canvas(&testsupport::ApplicationFaces());
        canvas.Font().setName(family);
        canvas.Font().setHeight(-20);
        canvas.beginPaint(&painter);
        canvas.TextOut(kOrigin.x(), kOrigin.y(), text);
        canvas.endPaint();
    }
    QImage qt = scaled();
    {
        QPainter painter(&qt);
        painter.setPen(Qt::black);
        painter.setFont(qtFont(family, 20));
        painter.drawText(kOrigin + QPoint(0, QFontMetrics(qtFont(family, 20)).ascent()), text);
    }
    ASSERT_GT(ink(qt), 50.0);
    EXPECT_LT(difference(own, qt), 0.25 * ink(qt));
}

// The entry's colours: the text in the canvas font's colour on the fill, across the whole text.
TEST_F(CanvasTest, DrawsInTheFontColourOnTheFillColour)
{
    // A TrueType face, and a CFF one, whose glyphs are blended over the fill in linear light.
    for (const char* file : {"/glyvarin-test-sans.ttf", "/formats/glyvarin-test-otf.otf"}) {
        SCOPED_TRACE(file);
        const QString family = add(testsupport::testFontsFolder() + file);
        drawnByCanvas(family, 20, QStringLiteral("HHHH")); // first in other colours, which must not stay
        const QColor highlight(48, 140, 198);
        const QImage picture = drawnByCanvas(family, 20, QStringLiteral("HHHH"), Qt::white, highlight);
        const QFontMetrics metrics(qtFont(family, 20));
        EXPECT_EQ(picture.pixelColor(kOrigin + QPoint(1, 1)), highlight) << "the fill under the text";
        EXPECT_EQ(picture.pixelColor(kOrigin + QPoint(metrics.horizontalAdvance("HHHH") + 3, 1)), Qt::white)
            << "and no further than the text";
        int white = 0;
        const int y = kOrigin.y() + metrics.ascent() - metrics.capHeight() / 2;
        for (int x = kOrigin.x(); x < kOrigin.x() + metrics.horizontalAdvance("HHHH"); ++x)
            white += picture.pixelColor(x, y) == Qt::white;
        EXPECT_GE(white, 8) << "the stems of the H in the font colour";
    }
}

// A canvas that drew a name no installed face bore draws it in its own face once a file gives it.
// From the face's file, and by Qt: the name stood for the application's face before.
TEST_F(CanvasTest, ANameDrawnBeforeItsFileWasAddedIsDrawnInItsFaceAfter)
{
    const struct {
        const char* name;
        const char* file;
        bool fromFaceFiles;
    } cases[] = {
        {"Glyvarin Test Mono", "/glyvarin-test-mono.ttf", false},
        {"Glyvarin Test OTF", "/formats/glyvarin-test-otf.otf", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        const QString text = QStringLiteral("Wavy Hamburgefonts");
        TCanvas canvas(&testsupport::ApplicationFaces());
        canvas.setDrawsFromFaceFiles(c.fromFaceFiles);
        canvas.Font().setName(name);
        canvas.Font().setHeight(-24);
        const auto draw = [&] {
            QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            canvas.beginPaint(&painter);
            canvas.TextOut(kOrigin.x(), kOrigin.y(), text);
            canvas.endPaint();
            return image;
        };
        ASSERT_FALSE(QFontDatabase::hasFamily(name));
        const QImage before = draw();
        ASSERT_EQ(add(testsupport::testFontsFolder() + QLatin1String(c.file)), name);
        const QImage after = draw();
        const QImage qt = drawnByQt(qtFont(name, 24), text);
        ASSERT_GT(ink(qt), 50.0);
        EXPECT_LT(difference(after, qt), 0.25 * ink(qt)) << "drawn as Qt draws the added face";
        EXPECT_GT(difference(before, qt), 0.5 * ink(qt)) << "which was not there before";
    }
}

// Characters the face lacks come from the application's face, on the line of the entry's own face.
TEST_F(CanvasTest, CharactersTheFaceLacksComeFromTheApplicationFace)
{
    const QString family = add(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf");
    const QFont own = qtFont(family, 20);
    const QFont lender = applicationFace(20);
    QString lacking;
    const QFontMetrics ownMetrics(own), lenderMetrics(lender);
    for (char16_t candidate = 0x0400; candidate < 0xD800 && lacking.isEmpty(); ++candidate) {
        const QChar character(candidate);
        if (character.isLetter() && !ownMetrics.inFont(character) && lenderMetrics.inFont(character))
            lacking = QString(character) + character;
    }
    ASSERT_FALSE(lacking.isEmpty()) << "a character the application's face has and the test face lacks";

    const QString covered = QStringLiteral("Wag");
    QImage expected(kPicture, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        const int baseline = kOrigin.y() + QFontMetrics(own).ascent();
        painter.setFont(own);
        painter.drawText(QPoint(kOrigin.x(), baseline), covered);
        painter.setFont(lender);
        painter.drawText(QPoint(kOrigin.x() + QFontMetrics(own).horizontalAdvance(covered), baseline), lacking);
    }
    const QImage drawn = drawnByCanvas(family, 20, covered + lacking);
    EXPECT_LT(difference(drawn, expected), 0.25 * ink(expected));
    EXPECT_GT(difference(drawn, drawnByCanvas(family, 20, covered)), 10.0) << "the lacking characters are drawn";
}

// A face whose line is several times its em, as math and size-variant faces have, lacking every
// character of the text: the text, all from the application's face, stands on that face's own line, its
// top at the text's top, instead of far below on the tall face's baseline.
TEST_F(CanvasTest, ATextTheFaceLacksWhollyStandsOnTheApplicationFacesLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tall = folder.filePath("tall.ttf");
    ASSERT_TRUE(QFile::copy(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf", tall));
    // Ascent of 8,000 units to an em of 2,048, in the hhea table and in both of the OS/2 table's.
    ASSERT_TRUE(patchTables(tall, {{"hhea", 4, 8000}, {"OS/2", 68, 8000}, {"OS/2", 74, 8000}}));
    const QString family = add(tall);
    ASSERT_GT(QFontMetrics(qtFont(family, 20)).ascent(), 70);

    const QFont own = qtFont(family, 20);
    const QFont lender = applicationFace(20);
    QString lacking;
    for (char16_t candidate = 0x0400; candidate < 0xD800 && lacking.size() < 6; ++candidate) {
        const QChar character(candidate);
        if (character.isLetter() && !QFontMetrics(own).inFont(character) && QFontMetrics(lender).inFont(character))
            lacking += character;
    }
    ASSERT_EQ(lacking.size(), 6) << "characters the application's face has and the test face lacks";
    const QString text = lacking.left(3) + u' ' + lacking.mid(3);

    const QImage expected = drawnByQt(lender, text);
    ASSERT_GT(ink(expected), 30.0);
    for (const bool fromFaceFiles : {true, false}) {
        SCOPED_TRACE(fromFaceFiles ? "from the face's file" : "by Qt");
        EXPECT_LT(difference(drawnByCanvas(family, 20, text, Qt::black, Qt::white, fromFaceFiles), expected),
                  0.25 * ink(expected));
    }
}

// A font file that breaks after the list knows its family (removed, cut short, or damaged into absurd
// metrics) gives the text in the application's face, and no crash.
TEST_F(CanvasTest, ABrokenOrVanishedFaceFileGivesTheApplicationFace)
{
    const QString fonts = testsupport::testFontsFolder();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString removed = folder.filePath("removed.ttf");
    const QString truncated = folder.filePath("truncated.ttf");
    ASSERT_TRUE(QFile::copy(fonts + "/glyvarin-test-serif.ttf", removed));
    ASSERT_TRUE(QFile::copy(fonts + "/glyvarin-test-mono.ttf", truncated));
    const QString removedFamily = add(removed);
    const QString truncatedFamily = add(truncated);
    ASSERT_FALSE(removedFamily.isEmpty());
    ASSERT_FALSE(truncatedFamily.isEmpty());

    const QString absurd = folder.filePath("absurd.ttf");
    ASSERT_TRUE(QFile::copy(fonts + "/glyvarin-test-sans.ttf", absurd));
    const QString absurdFamily = add(absurd);
    ASSERT_FALSE(absurdFamily.isEmpty());

    ASSERT_TRUE(QFile::remove(removed));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cut.resize(2000));
    cut.close();
    // A damaged face whose metrics make a 20-pixel text tens of thousands of pixels high and wide: 16
    // units to the em, and the largest Windows ascent and descent.
    ASSERT_TRUE(patchTables(absurd, {{"head", 18, 16}, {"OS/2", 74, 65535}, {"OS/2", 76, 65535}}));

    const QString text = QStringLiteral("Wagon façade");
    const QImage stranger = drawnByQt(applicationFace(20), text);
    for (const QString& family : {removedFamily, truncatedFamily, absurdFamily}) {
        SCOPED_TRACE(family.toStdString());
        const QImage drawn = drawnByCanvas(family, 20, text);
        EXPECT_LT(difference(drawn, stranger), 0.25 * ink(stranger));
    }
}

// A text's height is that of the drawing font and the text as they are at each call, the same text measured
// again in another family, size or weight included.
TEST_F(CanvasTest, TextHeightFollowsTheFontAndTheText)
{
    struct Case {
        const char* family;
        int pixels;
        bool bold;
        const char* text;
    };
    const Case cases[] = {
        {"DejaVu Sans", 16, false, "ÂÇ"}, {"DejaVu Sans", 16, false, "ÂÇ"}, {"DejaVu Sans", 40, false, "ÂÇ"},
        {"Z003", 40, false, "ÂÇ"},        {"Z003", 40, true, "ÂÇ"},         {"Z003", 40, true, "a\nb"},
        {"DejaVu Sans", 16, false, "ÂÇ"},
    };
    TCanvas canvas(&testsupport::ApplicationFaces());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.pixels) + (c.bold ? " bold " : " ") + c.text);
        canvas.Font().setName(QString::fromLatin1(c.family));
        canvas.Font().setHeight(-c.pixels);
        canvas.Font().setBold(c.bold);
        QFont font(QString::fromLatin1(c.family));
        font.setPixelSize(c.pixels);
        font.setBold(c.bold);
        font.setStyleStrategy(QFont::NoFontMerging);
        EXPECT_EQ(canvas.TextHeight(QString::fromUtf8(c.text)),
                  QFontMetrics(font).size(Qt::TextSingleLine, QString::fromUtf8(c.text)).height());
    }
}

// A list's line in a face whose line rises far above its letters (1.3 em, room for stacked accents), in a row
// measured in the application's face: drawn from the row's top-left corner, its letters would stand low and
// lose their feet to the row's foot; they are drawn higher, just enough to show whole. A name that fits where it
// is placed stays there; one taller than its row stands on the application face's baseline.
TEST_F(CanvasTest, AListsLineShowsWholeInItsRowWhereItsInkFits)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString tallFile = folder.filePath("tall.ttf");
    ASSERT_TRUE(QFile::copy(testsupport::testFontsFolder() + "/glyvarin-test-serif.ttf", tallFile));
    // Ascent of 2,662 units to an em of 2,048, in the hhea table and in both of the OS/2 table's.
    ASSERT_TRUE(patchTables(tallFile, {{"hhea", 4, 2662}, {"OS/2", 68, 2662}, {"OS/2", 74, 2662}}));
    const QString tall = add(tallFile);
    const QString plain = add(testsupport::testFontsFolder() + "/glyvarin-test-sans.ttf");
    const QString text = QStringLiteral("Typography jig");
    constexpr int kPixels = 21;
    const QFontMetrics application(applicationFace(kPixels));
    const int rowHeight = application.size(Qt::TextSingleLine, QStringLiteral("ÂÇ")).height();
    const int ownAscent = QFontMetrics(qtFont(tall, kPixels)).ascent();
    ASSERT_GT(ownAscent, application.ascent() + 2);

    // The text drawn in the row, or with TextOut at (x, y), on white.
    const auto drawn = [&](const QString& family, bool fromFaceFiles, const QRect& row, std::optional<int> y) {
        QImage image(kPicture, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        TCanvas canvas(&testsupport::ApplicationFaces());
        canvas.setDrawsFromFaceFiles(fromFaceFiles);
        canvas.setBrushColor(Qt::white);
        canvas.Font().setName(family);
        canvas.Font().setHeight(-kPixels);
        canvas.beginPaint(&painter);
        if (y)
            canvas.TextOut(row.left() + 1, *y, text);
        else
            canvas.TextOutInRow(row, row.left() + 1, row.top() + 1, text);
        canvas.endPaint();
        return image;
    };
    const auto inkOutside = [](const QImage& image, const QRect& row) {
        QImage outside = image;
        QPainter(&outside).fillRect(QRect(0, row.top(), outside.width(), row.height()), Qt::white);
        return ink(outside);
    };
    for (const bool fromFaceFiles : {true, false}) {
        SCOPED_TRACE(fromFaceFiles ? "from the face's file" : "by Qt");
        const QRect row(4, 20, 400, rowHeight);
        const QImage whole = drawn(tall, fromFaceFiles, row, 20 + kPixels);
        ASSERT_GT(ink(whole), 50.0);
        const QImage inRow = drawn(tall, fromFaceFiles, row, std::nullopt);
        EXPECT_LT(inkOutside(drawn(tall, fromFaceFiles, row, row.top() + 1), row), 0.95 * ink(whole))
            << "from the row's corner, its feet would be outside";
        EXPECT_EQ(inkOutside(inRow, row), 0.0) << "drawn higher, it is whole in its row";
        EXPECT_NEAR(ink(inRow), ink(whole), 0.02 * ink(whole));

        EXPECT_EQ(drawn(plain, fromFaceFiles, row, std::nullopt), drawn(plain, fromFaceFiles, row, row.top() + 1))
            << "a name that fits from the row's corner stays there";

        const QRect low(4, 20, 400, 8);
        EXPECT_EQ(drawn(tall, fromFaceFiles, low, std::nullopt),
                  drawn(tall, fromFaceFiles, low, low.top() + 1 + application.ascent() - ownAscent))
            << "taller than its row, on the application face's baseline";
    }
}
