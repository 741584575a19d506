#include <gtest/gtest.h>

#include <QCollator>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRawFont>
#include <QTemporaryDir>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "copy_sets.h"
#include "font_renamer.h"
#include "platform/faces/font_faces.h"
#include "support/test_program.h"

TEST(ScreenFontList, DefaultFirstRepeatsDroppedSortedIgnoringCase)
{
    const QStringList delivered{"Zeta", "zeta", "ZETA",   "@Mincho", "alpha", "Nimbus Sans [urw]", "Nimbus Sans [UKWN]",
                                "Beta", "Zeta", "Default"};
    EXPECT_EQ(BuildScreenFontList(delivered),
              (QStringList{"@Mincho", "alpha", "Beta", "Default", "Default", "Nimbus Sans", "Zeta", "Zeta"}));
    // Delivered in order already, as Qt delivers them.
    EXPECT_EQ(BuildScreenFontList({"alpha", "Cantarell", "default", "DejaVu Sans", "Nimbus Sans [urw]", "zeta"}),
              (QStringList{"alpha", "Cantarell", "Default", "default", "DejaVu Sans", "Nimbus Sans", "zeta"}));
    EXPECT_EQ(BuildScreenFontList({"Zeta"}), (QStringList{"Default", "Zeta"}));
    // Names equal to "Default" right at the start are dropped as its repeats, in order or not.
    EXPECT_EQ(BuildScreenFontList({"default", "DEFAULT", "alpha", "Default"}),
              (QStringList{"alpha", "Default", "Default"}));
    EXPECT_EQ(BuildScreenFontList({"default", "DEFAULT", "Zeta"}), (QStringList{"Default", "Zeta"}));
    EXPECT_EQ(BuildScreenFontList({}), (QStringList{"Default"}));
}

// Delivered as Qt sorts them, by the codes of their letters, "É" after "Z": the list is in French order, as
// French collation sorts the names.
TEST(ScreenFontList, IsInFrenchOrder)
{
    const QStringList french{"Cote",  "coté",     "Côte",  "Côté", "Default", "Déjà Vu", "Eagle",     "Éclair",
                             "ecume", "Émeraude", "Fable", "Œil",  "Oeuf",    "Straße",  "Strasse 2", "Zèbre"};
    QStringList byCollation = french;
    QCollator collation(QLocale(QLocale::French, QLocale::France));
    collation.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(byCollation.begin(), byCollation.end(), collation);
    EXPECT_EQ(byCollation, french);
    QStringList byCode = french;
    byCode.removeAll(QStringLiteral("Default"));
    std::sort(byCode.begin(), byCode.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(BuildScreenFontList(byCode), french);
}

// The list, the stand-ins and the face files are read once and kept, until Qt announces a change of its
// font database: a font registered for the run is then listed, and gone again once removed.
TEST(FaceListing, IsKeptUntilTheFontsChange)
{
    const QString fontFile = testsupport::testFontsFolder() + QStringLiteral("/glyvarin-test-sans.ttf");
    ASSERT_TRUE(QFile::exists(fontFile)) << fontFile.toStdString();
    FontFaces faces;
    FaceListing& listing = faces.listing();
    const QStringList before = listing.screenFonts();
    EXPECT_EQ(&listing.screenFonts(), &listing.screenFonts());

    const int id = QFontDatabase::addApplicationFont(fontFile);
    ASSERT_GE(id, 0);
    EXPECT_EQ(listing.screenFonts().size(), before.size() + 1);
    EXPECT_TRUE(listing.screenFonts().contains(QStringLiteral("Glyvarin Test Sans")));
    EXPECT_EQ(listing.installedFamily(QStringLiteral("glyvarin test sans")), QStringLiteral("Glyvarin Test Sans"));
    const std::optional<FaceFile> file = listing.faceFileOf(QStringLiteral("Glyvarin Test Sans"));
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(file->path)).canonicalFilePath(), QFileInfo(fontFile).canonicalFilePath());

    QFontDatabase::removeApplicationFont(id);
    EXPECT_EQ(listing.screenFonts(), before);
    EXPECT_NE(listing.faceFileOf(QStringLiteral("Glyvarin Test Sans")), file);
}

TEST(FaceListing, StandsInForMissingFamiliesWithoutAskingQt)
{
    FontFaces faces;
    FaceListing& listing = faces.listing();
    const QString applicationFace = QFontInfo(QGuiApplication::font()).family();
    EXPECT_EQ(listing.installedFamily(QStringLiteral("DejaVu Serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(listing.installedFamily(QStringLiteral("dejavu serif")), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(listing.installedFamily(QStringLiteral("Default")), applicationFace);
    EXPECT_EQ(listing.installedFamily(QStringLiteral("No Such Face 42")), applicationFace);
    for (const char* designFace : {"Segoe UI", "Tahoma", "MS Sans Serif", "Arial"})
        EXPECT_EQ(listing.installedFamily(QLatin1String(designFace)), QStringLiteral("Liberation Sans")) << designFace;
    // Qt's aliases, which no face bears, stand for the family of the face fontconfig gives for them (the
    // setup's fontconfig gives DejaVu for each), asked twice to see the answer kept.
    for (int time = 0; time < 2; ++time) {
        EXPECT_EQ(listing.installedFamily(QStringLiteral("Sans Serif")), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(listing.installedFamily(QStringLiteral("serif")), QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(listing.installedFamily(QStringLiteral("Monospace")), QStringLiteral("DejaVu Sans Mono"));
    }
}

// A family's file is that of its regular face, as Qt picks it; an alias no face bears as its name is the
// face fontconfig gives for it.
TEST(FaceListing, FindsTheFileOfTheFaceQtShows)
{
    FontFaces faces;
    FaceListing& listing = faces.listing();
    const std::optional<FaceFile> sans = listing.faceFileOf(QStringLiteral("DejaVu Sans"));
    ASSERT_TRUE(sans);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(sans->path)).fileName(), QStringLiteral("DejaVuSans.ttf"));
    const std::optional<FaceFile> serif = listing.faceFileOf(QStringLiteral("Serif"));
    ASSERT_TRUE(serif);
    EXPECT_EQ(*serif, *listing.faceFileOf(FamilyFontconfigGives(QStringLiteral("Serif"))));
}

namespace {

// Sets the weight class of the OS/2 table of a TrueType font's bytes; false without such a table.
bool setWeight(std::vector<std::uint8_t>& bytes, int weight)
{
    const auto read32 = [&](std::size_t at) {
        return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
               bytes[at + 3];
    };
    const std::size_t tables = std::size_t(bytes[4]) << 8 | bytes[5];
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (std::memcmp(bytes.data() + entry, "OS/2", 4) == 0) {
            const std::size_t at = read32(entry + 8) + 4; // usWeightClass
            bytes[at] = std::uint8_t(weight >> 8);
            bytes[at + 1] = std::uint8_t(weight);
            return true;
        }
    }
    return false;
}

} // namespace

// Two files of one family, foundry and style, registered in either order: Qt draws the family from one of
// them, and the lists draw it from that one too.
TEST(FaceListing, TakesQtsFaceAmongFacesOfOneFoundryAndStyle)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString family = QStringLiteral("Glyvarin Test Twin");
    // The second of the same style but bold by its weight, as one file of Aboriginal Sans is: Qt takes faces of
    // one style name for one face, and draws one of them whatever their weights.
    for (const int secondWeight : {400, 700}) {
        SCOPED_TRACE(secondWeight);
        QStringList twins;
        for (const char* source : {"glyvarin-test-sans.ttf", "glyvarin-test-serif.ttf"}) {
            const QString twin =
                folder.filePath(QStringLiteral("twin-%1-%2").arg(secondWeight).arg(QLatin1String(source)));
            const fontcopies::FontRenamer renamer(fontcopies::readFile(
                QString(testsupport::testFontsFolder() + QLatin1Char('/') + QLatin1String(source)).toStdString()));
            std::vector<std::uint8_t> bytes = renamer.renamed(family.toStdU16String());
            if (!twins.isEmpty()) {
                ASSERT_TRUE(setWeight(bytes, secondWeight));
            }
            fontcopies::writeFile(twin.toStdString(), bytes);
            twins.append(twin);
        }
        for (const QStringList& order : {twins, QStringList{twins[1], twins[0]}}) {
            FontFaces faces;
            QList<int> registrations;
            for (const QString& twin : order)
                registrations.append(QFontDatabase::addApplicationFont(twin));
            ASSERT_GE(std::min(registrations[0], registrations[1]), 0);
            QFont font(family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QByteArray qtsGlyphs = QRawFont::fromFont(font).fontTable("glyf");
            const std::optional<FaceFile> file = faces.listing().faceFileOf(family);
            for (const int registration : registrations)
                QFontDatabase::removeApplicationFont(registration);
            ASSERT_FALSE(qtsGlyphs.isEmpty());
            ASSERT_TRUE(file);
            EXPECT_EQ(QRawFont(QString::fromUtf8(file->path), 12).fontTable("glyf"), qtsGlyphs)
                << "registered in this order: " << order.join(QStringLiteral(", ")).toStdString();
        }
    }
}

namespace {

// The installed files of a family's faces at the regular weight, upright and at normal width, as fontconfig
// lists them: where there are several, the list must choose the one Qt draws.
QStringList regularFilesOf(const QString& family)
{
    const QByteArray name = family.toUtf8();
    FcPattern* pattern =
        FcPatternBuild(nullptr, FC_FAMILY, FcTypeString, name.constData(), FC_WEIGHT, FcTypeInteger, FC_WEIGHT_REGULAR,
                       FC_SLANT, FcTypeInteger, FC_SLANT_ROMAN, FC_WIDTH, FcTypeInteger, FC_WIDTH_NORMAL, nullptr);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    QStringList files;
    for (int i = 0; set && i < set->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
        if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch && index == 0)
            files.append(QString::fromUtf8(reinterpret_cast<const char*>(file)));
    }
    if (set)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return files;
}

// What tells two faces apart: their `head` tables (none for Type 1 faces), the glyphs of a text and their
// advances.
std::tuple<QByteArray, QList<quint32>, QList<QPointF>> signatureOf(const QRawFont& font)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(QStringLiteral("Hamburgefonstiv 0123 ÀÉÎ"));
    return {font.fontTable("head"), glyphs, font.advancesForGlyphIndexes(glyphs)};
}

} // namespace

// Every installed family with several regular faces (URW's fonts come as Type 1 and as OpenType files of
// different foundries, for one) is drawn by the list from the face Qt draws, whatever order Qt's version
// gives its foundries and styles.
TEST(FaceListing, TakesQtsFaceAmongEquallyNearInstalledFaces)
{
    FontFaces faces;
    int checked = 0;
    for (const QString& family : faces.listing().screenFonts()) {
        if (regularFilesOf(family).size() < 2)
            continue;
        const std::optional<FaceFile> file = faces.listing().faceFileOf(family);
        ASSERT_TRUE(file) << family.toStdString();
        QFont font(family);
        font.setStyleStrategy(QFont::NoFontMerging);
        const QRawFont qts = QRawFont::fromFont(font);
        const QRawFont listed(QString::fromUtf8(file->path), qts.pixelSize());
        ASSERT_TRUE(qts.isValid() && listed.isValid()) << family.toStdString();
        EXPECT_EQ(signatureOf(listed), signatureOf(qts))
            << family.toStdString() << ": the list draws " << file->path.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no family with several regular faces: fonts-urw-base35 is missing";
}

// The list read ahead on another thread is the one read at the first need, and a change of the fonts
// while it is being read is not missed: what was read before the change is read again.
TEST(FaceListing, ReadAheadFindsTheSameFilesAndSeesALaterChange)
{
    FontFaces atNeed;
    FontFaces ahead;
    ahead.listing().startReading();
    const QStringList families = atNeed.listing().screenFonts();
    ASSERT_GT(families.size(), 10);
    for (const QString& family : families)
        EXPECT_EQ(ahead.listing().faceFileOf(family), atNeed.listing().faceFileOf(family)) << family.toStdString();

    const QString fontFile = testsupport::testFontsFolder() + QStringLiteral("/glyvarin-test-sans.ttf");
    FontFaces changed;
    changed.listing().startReading();
    const int id = QFontDatabase::addApplicationFont(fontFile);
    ASSERT_GE(id, 0);
    const std::optional<FaceFile> file = changed.listing().faceFileOf(QStringLiteral("Glyvarin Test Sans"));
    QFontDatabase::removeApplicationFont(id);
    ASSERT_TRUE(file);
    EXPECT_EQ(QFileInfo(QString::fromUtf8(file->path)).canonicalFilePath(), QFileInfo(fontFile).canonicalFilePath());
}
