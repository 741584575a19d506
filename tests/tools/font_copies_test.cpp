/*
 * Checks the font copying tool against Qt: fonts made at build time, and copies written here into
 * temporary folders, are registered with QFontDatabase and the families it reports are compared
 * with the names asked for. Other cases read the sfnt tables directly, or expect FontError for
 * names and files that must be refused. The cases share one renamer built from the source font,
 * and each registration is undone before the next, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "copy_sets.h"
#include "font_renamer.h"

namespace {

using fontcopies::FontError;
using fontcopies::FontRenamer;

// The build's folder is used only when the variable is not set at all.
QString testFont(const QString& relativePath)
{
    const QString dir = qEnvironmentVariable("GLYVARIN_TEST_FONTS", QStringLiteral(GLYVARIN_BUILD_TEST_FONTS));
    return QDir(dir).filePath(relativePath);
}

// Read and parsed once, at the first call, then shared by the cases that follow.
const FontRenamer& sourceRenamer()
{
    static const FontRenamer renamer(fontcopies::readFile(GLYVARIN_SOURCE_FONT));
    return renamer;
}

// The families Qt reports for a file, or nothing when it refuses the file. The font is unregistered again, so
// that one case cannot answer for another.
std::optional<QStringList> registeredFamilies(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return std::nullopt;
    // The id stops being valid once the font is removed, so the families are read first.
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFontDatabase::removeApplicationFont(id);
    return families;
}

// Writes the copy under one fixed file name, so a case that calls this in a loop reuses the path.
// It is registered only while its families are read.
std::optional<QStringList> familiesOfCopy(const QTemporaryDir& dir, const QString& family)
{
    const QString path = dir.filePath(QStringLiteral("copy.ttf"));
    sourceRenamer().writeRenamed(path.toStdString(), family.toStdU16String());
    return registeredFamilies(path);
}

// Each byte goes through uint8_t because char may be signed: 0xB1 would otherwise widen to
// 0xFFFFFFB1 and spoil the bits above it. The caller makes sure that four bytes are there.
std::uint32_t bigEndian32(const QByteArray& data, qsizetype at)
{
    return std::uint32_t(std::uint8_t(data[at])) << 24 | std::uint32_t(std::uint8_t(data[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(data[at + 2])) << 8 | std::uint32_t(std::uint8_t(data[at + 3]));
}

// Sums the data as big-endian 32-bit words, wrapping around as the sfnt format has it. Taken by
// value, since the padding is added to the copy.
std::uint32_t sfntChecksum(QByteArray data)
{
    // Pads to whole words: 10 bytes get (4 - 2) % 4 = 2 zeros, while for 12 the outer % 4 turns 4
    // into none.
    data.append(QByteArray((4 - data.size() % 4) % 4, '\0'));
    std::uint32_t sum = 0;
    for (qsizetype i = 0; i < data.size(); i += 4)
        sum += bigEndian32(data, i);
    return sum;
}

} // namespace

// Readable failure messages for the families compared below.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

TEST(FontCopies, BuildTimeFontsRegisterUnderExactlyTheirNewFamily)
{
    const std::pair<const char*, const char*> cases[] = {
        {"glyvarin-test-sans.ttf", "Glyvarin Test Sans"},
        {"glyvarin-test-serif.ttf", "Glyvarin Test Serif"},
        {"glyvarin-test-mono.ttf", "Glyvarin Test Mono"},
        {"Police d'essai « accentuée » \"été\".ttf", "Glyvarin Test Accent"},
    };
    for (const auto& [file, family] : cases) {
        const QString path = testFont(QString::fromUtf8(file));
        // Tells a font that was not built from one that Qt refuses, as both give no families.
        ASSERT_TRUE(QFileInfo(path).isFile()) << qPrintable(path);
        EXPECT_EQ(registeredFamilies(path), QStringList{QString::fromUtf8(family)}) << file;
    }
}

// The other formats, made at build time by Debian's own tools (the collection by ours), register under
// the family they were given; the Embedded OpenType file does not register on Linux.
TEST(FontCopies, BuildTimeFormatFixturesRegisterUnderTheirFamilies)
{
    const std::pair<const char*, QStringList> cases[] = {
        {"formats/glyvarin-test-otf.otf", {"Glyvarin Test OTF"}},
        {"formats/glyvarin-test-woff.woff", {"Glyvarin Test WOFF"}},
        {"formats/glyvarin-test-woff2.woff2", {"Glyvarin Test WOFF2"}},
        {"formats/glyvarin-test-collection.ttc", {"Glyvarin Test Collection One", "Glyvarin Test Collection Two"}},
        {"formats/NimbusSans-Regular.pfb", {"Nimbus Sans"}},
        {"dossier #2 à 100 %/Police « ré » 'n°3'.ttf", {"Glyvarin Test Path"}},
    };
    for (const auto& [file, families] : cases)
        EXPECT_EQ(registeredFamilies(testFont(QString::fromUtf8(file))), families) << file;
    EXPECT_EQ(registeredFamilies(testFont(QStringLiteral("broken/glyvarin-test-eot.eot"))), std::nullopt);
}

TEST(FontCopies, CollectionRefusesAnythingButSingleFonts)
{
    const std::vector<std::uint8_t> font = fontcopies::readFile(GLYVARIN_SOURCE_FONT);
    const std::vector<std::vector<std::uint8_t>> single{font};
    // Made outside EXPECT_THROW: a collection of one plain font has to succeed, or the test fails
    // here.
    const std::vector<std::vector<std::uint8_t>> nested{fontcopies::fontCollection(single)};
    EXPECT_THROW(fontcopies::fontCollection(nested), FontError) << "no collection inside a collection";
    // 100 bytes hold the 12-byte header and five and a half 16-byte records, so a directory of six
    // tables or more is cut.
    const std::vector<std::vector<std::uint8_t>> cut{std::vector<std::uint8_t>(font.begin(), font.begin() + 100)};
    EXPECT_THROW(fontcopies::fontCollection(cut), FontError) << "a cut table directory";
}

TEST(FontCopies, BuildTimeFontsCarryValidTableAndFileChecksums)
{
    for (const char* file : {"glyvarin-test-sans.ttf", "glyvarin-test-serif.ttf", "glyvarin-test-mono.ttf"}) {
        QFile font(testFont(QString::fromLatin1(file)));
        ASSERT_TRUE(font.open(QIODevice::ReadOnly)) << file;
        const QByteArray data = font.readAll();
        EXPECT_EQ(data.size() % 4, 0) << file;
        // The adjustment in `head` is chosen so that the whole file, that field included, sums to
        // this constant.
        EXPECT_EQ(sfntChecksum(data), 0xB1B0AFBAu) << file << ": head.checkSumAdjustment is wrong";

        // The table count is a big-endian 16-bit number at byte 4 of the header.
        const int tableCount = std::uint8_t(data[4]) << 8 | std::uint8_t(data[5]);
        ASSERT_GT(tableCount, 0) << file;
        for (int i = 0; i < tableCount; ++i) {
            // Records of 16 bytes follow the 12-byte header: tag, checksum, offset, length. The
            // third (i = 2) starts at 44, so its offset is read at 52 and its length at 56.
            const qsizetype record = 12 + 16 * i;
            const QByteArray tag = data.mid(record, 4);
            const std::uint32_t offset = bigEndian32(data, record + 8);
            const std::uint32_t length = bigEndian32(data, record + 12);
            // Stops here because mid() would quietly shorten a table that runs past the end, and
            // the checksum would be that of other data.
            ASSERT_LE(qsizetype(offset) + qsizetype(length), data.size()) << file << " " << tag.constData();
            EXPECT_EQ(offset % 4, 0u) << file << " " << tag.constData();
            QByteArray table = data.mid(offset, length);
            if (tag == "head")
                table.replace(8, 4, QByteArray(4, '\0')); // the adjustment is summed as zero
            EXPECT_EQ(sfntChecksum(table), bigEndian32(data, record + 4)) << file << " " << tag.constData();
            if (i > 0) {
                // Strictly less, so a tag that appears twice fails as well.
                EXPECT_LT(data.mid(record - 16, 4), tag) << file << ": the directory is not sorted by tag";
            }
        }
    }
}

TEST(FontCopies, FamilyNamesRoundTripThroughQt)
{
    const char* cases[] = {
        "X",
        "Glyvarin Tést Àccentué ÿ œ ß",
        "Гливарин Ωμέγα 漢字 テスト",
        "Glyvarin 𝔉𝔯𝔞𝔨𝔱𝔲𝔯 😀", // outside the BMP: surrogate pairs in the UTF-16 records
        "Glyvarin \"guillemets\" l'apostrophe, virgule; [crochets] (parenthèses) 100% & co",
        // PostScript names stop at 63 characters; the family does not.
        "Glyvarin A Family Name Whose PostScript Form Is Longer Than Sixty-Three Characters By Far",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* family : cases)
        EXPECT_EQ(familiesOfCopy(dir, QString::fromUtf8(family)), QStringList{QString::fromUtf8(family)}) << family;
}

// Finds the limit by bisection instead of fixing it as a number, then sends the longest accepted
// name through Qt.
TEST(FontCopies, LongestFamilyTheNameTableHoldsRoundTripsAndOneMoreIsRefused)
{
    // Non-ASCII letters, so that the PostScript name cannot simply repeat the family.
    auto familyOfLength = [](qsizetype length) {
        // The pattern is 13 units long, so a length of 20 takes it twice and cuts 26 units down to
        // 20. The length must be at least 1, for back() needs a character.
        const QString pattern = QStringLiteral("Glyvarin é漢Ω ");
        QString family;
        while (family.size() < length)
            family += pattern;
        family.truncate(length);
        // A length of 9 or 13, for one, would otherwise end on a blank and be refused for that and
        // not for its length.
        family.back() = u'x'; // names cannot end with a blank
        return family;
    };
    auto fits = [&](qsizetype length) {
        try {
            sourceRenamer().renamed(familyOfLength(length).toStdU16String());
            return true;
        } catch (const FontError&) {
            return false;
        }
    };
    qsizetype longest = 1;
    qsizetype refused = 0x10000; // more than 64 KiB of UTF-16 cannot fit
    ASSERT_TRUE(fits(longest));
    ASSERT_FALSE(fits(refused));
    // `longest` always fits and `refused` never does; the first middle is (1 + 65536) / 2 = 32768,
    // and it replaces the bound on its side. The loop ends with the two one apart, which shows
    // that one more unit is refused. This relies on every length below the limit fitting.
    while (refused - longest > 1) {
        const qsizetype middle = (longest + refused) / 2;
        (fits(middle) ? longest : refused) = middle;
    }
    ASSERT_GT(longest, 255) << "any real family name must fit";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString family = familyOfLength(longest);
    EXPECT_EQ(familiesOfCopy(dir, family), QStringList{family}) << longest << " UTF-16 units";
}

TEST(FontCopies, FamiliesThatCouldNotComeBackUnchangedAreRefused)
{
    // fontconfig trims blanks around a family name.
    const char16_t* cases[] = {u"", u" ", u" Glyvarin Leading", u"Glyvarin Trailing ", u"Glyvarin\u00A0"};
    // The refusal must come from renamed() itself, before there is a file to write.
    for (const char16_t* family : cases)
        EXPECT_THROW(sourceRenamer().renamed(family), FontError) << QString::fromStdU16String(family).toStdString();
}

TEST(FontCopies, CommandLineNamesDecodeAsStrictUtf8)
{
    // Qt's decoder is the reference for the names the tool accepts.
    const char* valid[] = {"Glyvarin Test Accent", "Glyvarin Tést ÿ", "漢字 テスト", "Glyvarin 𝔉 😀"};
    for (const char* name : valid)
        EXPECT_EQ(fontcopies::utf16FromUtf8(name), QString::fromUtf8(name).toStdU16String()) << name;

    // The last entry gives its length, since a string_view made from the bare literal would end at
    // the NUL and hold a valid "A".
    const std::string_view invalid[] = {
        "\x80",             // a continuation byte alone
        "\xC0\xAF",         // an overlong '/'
        "\xE6\xBC",         // a character cut short
        "\xED\xA0\x80",     // a surrogate
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\xFF",
        std::string_view("A\0B", 3),
    };
    for (std::string_view name : invalid)
        EXPECT_THROW(fontcopies::utf16FromUtf8(name), FontError)
            << QByteArray(name.data(), name.size()).toHex().constData();
}

// Checks the copies twice: the names the function returns, then what Qt finds in the files on
// disk.
TEST(FontCopies, ManyCopiesRegisterAsDistinctNumberedFamilies)
{
    constexpr int kCount = 30;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto written =
        fontcopies::writeManyCopies(sourceRenamer(), dir.path().toStdString(), kCount, u"Glyvarin Many");

    QStringList expected;
    // Numbers start at 1 and are padded to four digits, from "Glyvarin Many 0001" to "Glyvarin
    // Many 0030".
    for (int i = 1; i <= kCount; ++i)
        expected << QString::asprintf("Glyvarin Many %04d", i);
    QStringList returned;
    for (const auto& family : written)
        returned << QString::fromStdU16String(family);
    EXPECT_EQ(returned, expected);

    // Sorted by file name, and the families are gathered in that order, so the comparison below
    // also needs the file names to sort in numerical order.
    const QStringList files = QDir(dir.path()).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), kCount);
    QStringList registered;
    for (const QString& file : files) {
        const auto families = registeredFamilies(dir.filePath(file));
        ASSERT_TRUE(families.has_value()) << qPrintable(file);
        registered += *families;
    }
    EXPECT_EQ(registered, expected);
}

TEST(FontCopies, BrokenInputsNeitherRegisterNorRename)
{
    QStringList paths;
    for (const auto& input : fontcopies::kBrokenInputs) {
        const QString path = testFont(QStringLiteral("broken/") + QString::fromLatin1(input.fileName));
        // Without this a fixture that was not built would pass for a refused one.
        ASSERT_TRUE(QFileInfo::exists(path)) << input.what << ": " << qPrintable(path);
        paths << path;
    }
    // A file that does not exist must fail in the same way as a damaged one.
    paths << testFont(QStringLiteral("broken/missing.ttf"));
    ASSERT_FALSE(QFileInfo::exists(paths.back()));

    for (const QString& path : paths) {
        EXPECT_EQ(registeredFamilies(path), std::nullopt) << qPrintable(path);
        // Reading is inside the check too, so the error may come from readFile() or from the
        // constructor, but it has to be a FontError.
        EXPECT_THROW(FontRenamer(fontcopies::readFile(path.toStdString())), FontError) << qPrintable(path);
    }
}
