/*
 * Turns one source font into folders of files: copies under numbered family names, or inputs
 * broken on purpose. The numbered copies come from the FontRenamer passed in, while the damaged
 * and raised-ascent ones are made by patching big-endian fields in a memory copy, at offsets
 * looked up in the source's table directory. That lookup goes through tableCount, whose size
 * checks the unchecked reads rely on. Noise has fixed seeds, so the same source gives the same
 * bytes on every run. A refused source or a failed write ends in FontError, and files already
 * written stay on disk.
 */
#include "copy_sets.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <functional>
#include <optional>
#include <random>
#include <string>

namespace fontcopies {

namespace {

// Creates missing parents too, and a folder that already exists is no error, so a set can be
// written again into the same place.
void makeDirectories(const std::filesystem::path& dir)
{
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        throw FontError("cannot create the folder " + dir.string() + ": " + error.message());
}

// "Glyvarin Bench" gives "glyvarin-bench": file names that need no quoting in a shell.
std::string fileStem(std::u16string_view prefix)
{
    std::string stem;
    // Each run of other characters becomes one '-', and none is put at the start: " My  Font!"
    // gives "my-font-", which the loop below trims. Non-ASCII letters count as other characters,
    // so different prefixes can share a stem and, in one folder, the same file names.
    for (char16_t c : prefix) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            stem.push_back(char(c));
        else if (c >= u'A' && c <= u'Z')
            stem.push_back(char(c - u'A' + u'a'));
        else if (!stem.empty() && stem.back() != '-')
            stem.push_back('-');
    }
    while (!stem.empty() && stem.back() == '-')
        stem.pop_back();
    return stem.empty() ? "copy" : stem;
}

// Big-endian, as sfnt files store numbers. There is no bounds check: the caller must know that at
// + 2 bytes exist.
std::uint16_t read16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t read32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(read16(bytes, at)) << 16 | read16(bytes, at + 2);
}

void write16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t value)
{
    // A write that would cross the end is dropped, never grown into. write32 checks its two halves
    // separately, so the high half can land without the low one.
    if (at + 2 > bytes.size())
        return;
    bytes[at] = std::uint8_t(value >> 8);
    bytes[at + 1] = std::uint8_t(value);
}

void write32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    write16(bytes, at, std::uint16_t(value >> 16));
    write16(bytes, at + 2, std::uint16_t(value));
}

// Bytes of noise, the same on every run: std::mt19937's output is fixed by the standard for a given seed.
std::vector<std::uint8_t> noise(std::size_t size, std::uint32_t seed)
{
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes;
    while (bytes.size() < size) {
        const std::uint32_t word = generator();
        // Takes each word's low byte first and drops what is left of the last word: 6 bytes use
        // one whole word and two bytes of the next.
        for (int shift = 0; shift < 32 && bytes.size() < size; shift += 8)
            bytes.push_back(std::uint8_t(word >> shift));
    }
    return bytes;
}

} // namespace

void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    // The flush is needed because the deleter ignores what fclose returns, so an error in writing
    // out the buffer would otherwise go unnoticed. An empty span passes, since 0 bytes written
    // equals the 0 asked for.
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || std::fflush(file.get()) != 0)
        throw FontError("cannot write " + path.string() + ": " + std::strerror(errno));
}

std::vector<std::u16string> writeManyCopies(const FontRenamer& renamer, const std::filesystem::path& outDir, int count,
                                            std::u16string_view prefix)
{
    // Must come before reserve, where a negative count would turn into a huge std::size_t. Zero is
    // accepted and gives an empty list.
    if (count < 0)
        throw FontError("the number of copies cannot be negative");
    makeDirectories(outDir);
    const std::string stem = fileStem(prefix);
    // One width for the whole set keeps the file names in numeric order when sorted: 500 copies
    // start at "0001", 12000 at "00001". No number is longer than count's, so the subtraction
    // below cannot wrap.
    const int width = std::max<int>(4, int(std::to_string(count).size()));
    std::vector<std::u16string> families;
    families.reserve(std::size_t(count));
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        number.insert(0, std::size_t(width) - number.size(), '0');
        std::u16string family(prefix);
        // An empty prefix gives the family "0001" without a leading blank, and the file
        // "copy-0001.ttf".
        if (!family.empty())
            family.push_back(u' ');
        family.append(number.begin(), number.end());
        renamer.writeRenamed(outDir / (stem + '-' + number + ".ttf"), family);
        families.push_back(std::move(family));
    }
    return families;
}

void writeBrokenInputs(std::span<const std::uint8_t> font, const std::filesystem::path& outDir)
{
    constexpr std::size_t kTruncatedSize = 1000;
    constexpr std::size_t kRandomSize = 4096;
    // Exactly 1,000 bytes is refused too, because the "truncated" file would then be the whole
    // font. The check runs before anything is created.
    if (font.size() <= kTruncatedSize)
        throw FontError("the source font is too small to be cut short");
    makeDirectories(outDir);

    writeFile(outDir / "empty.ttf", {});

    writeFile(outDir / "random-bytes.ttf", noise(kRandomSize, 20240501));

    writeFile(outDir / "truncated.ttf", font.first(kTruncatedSize));

    const auto folder = outDir / "directory.ttf";
    std::error_code error;
    // A plain file of that name would stand in the way of the folder, so it is removed first; a
    // folder already there is kept.
    if (!std::filesystem::is_directory(folder, error))
        std::filesystem::remove(folder, error);
    makeDirectories(folder);
}

namespace {

struct Table {
    std::size_t entry; // of its record in the table directory
    std::size_t offset;
    std::size_t length;
};

// The number of tables of a single-font sfnt file; throws FontError for another file.
std::size_t tableCount(std::span<const std::uint8_t> font)
{
    // The size test comes first so that read32 stays in range. The two accepted versions are 1.0
    // and "OTTO"; a collection starts with another tag and is refused.
    if (font.size() < 12 || (read32(font, 0) != 0x00010000 && read32(font, 0) != 0x4F54544F))
        throw FontError("the source is not a single-font sfnt file");
    const std::size_t tables = read16(font, 4);
    // The header takes 12 bytes and each table record 16, so 10 tables need at least 172 bytes.
    // Past this check every record can be read without further tests.
    if (12 + 16 * tables > font.size())
        throw FontError("the source's table directory is cut short");
    return tables;
}

// The tag must have four characters, padded with blanks as in "CFF ". A record whose data would
// run past the file's end is passed over, so a table that is returned lies wholly inside the font.
std::optional<Table> findTable(std::span<const std::uint8_t> font, const char* tag)
{
    const std::size_t tables = tableCount(font);
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t entry = 12 + 16 * i;
        if (std::memcmp(font.data() + entry, tag, 4) == 0) {
            const Table found{entry, read32(font, entry + 8), read32(font, entry + 12)};
            if (found.offset + found.length <= font.size())
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::vector<std::uint8_t> withAscent(std::span<const std::uint8_t> font, int ascentPerMille)
{
    const auto head = findTable(font, "head");
    const auto hhea = findTable(font, "hhea");
    // The lengths cover the last byte touched: unitsPerEm is at 18 and 19 in head, the ascender at
    // 4 and 5 in hhea.
    if (!head || head->length < 20 || !hhea || hhea->length < 6)
        throw FontError("the source has no head and hhea tables");
    // Scales thousandths of an em to font units, dropping the fraction: 2048 units per em at 1500
    // gives 3072.
    const auto ascent = std::uint16_t(read16(font, head->offset + 18) * ascentPerMille / 1000);
    std::vector<std::uint8_t> bytes(font.begin(), font.end());
    write16(bytes, hhea->offset + 4, ascent);
    // OS/2 is optional here: without it, or with one too short to reach usWinAscent, only hhea
    // changes.
    if (const auto os2 = findTable(font, "OS/2"); os2 && os2->length >= 76) {
        write16(bytes, os2->offset + 68, ascent); // sTypoAscender
        write16(bytes, os2->offset + 74, ascent); // usWinAscent
    }
    return bytes;
}

std::vector<std::string> writeDamagedCopies(std::span<const std::uint8_t> font, const std::filesystem::path& outDir,
                                            std::string_view stem)
{
    // Throws for an unusable source before the folder is created.
    const std::size_t tables = tableCount(font);
    // Looks in the undamaged source, not in the copy being changed, so a case can make several
    // changes and still find its tables.
    const auto table = [&](const char* tag) { return findTable(font, tag); };
    const std::vector<std::uint8_t> source(font.begin(), font.end());
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Sets a 16-bit value in a table, when the table is there.
    const auto set16 = [&](const char* tag, std::size_t at, std::uint16_t value) {
        // Captures by value because the closure runs later, when set16's own parameters are gone.
        return [=](std::vector<std::uint8_t>& bytes) {
            if (const auto found = table(tag); found && at + 2 <= found->length)
                write16(bytes, found->offset + at, value);
        };
    };
    // Overwrites a table from the byte `from` to its end. Leaving the first bytes alone keeps a
    // plausible header in front of the noise: 4 in cmap keeps its version and subtable count, 12
    // its first encoding record as well.
    const auto fill = [&](const char* tag, std::size_t from, std::uint32_t seed) {
        return [=](std::vector<std::uint8_t>& bytes) {
            if (const auto found = table(tag); found && from < found->length) {
                const std::vector<std::uint8_t> garbage = noise(found->length - from, seed);
                std::copy(garbage.begin(), garbage.end(), bytes.begin() + std::ptrdiff_t(found->offset + from));
            }
        };
    };
    const std::vector<Case> cases = {
        {"cut-after-header", [](auto& bytes) { bytes.resize(12); }},
        {"cut-after-directory", [&](auto& bytes) { bytes.resize(12 + 16 * tables); }},
        {"cut-in-half", [](auto& bytes) { bytes.resize(bytes.size() / 2); }},
        {"cut-last-byte", [](auto& bytes) { bytes.pop_back(); }},
        {"tables-beyond-end",
         [&](auto& bytes) {
             // Every table now starts 16 bytes past the end of the file, while the directory
             // itself stays readable.
             for (std::size_t i = 0; i < tables; ++i)
                 write32(bytes, 12 + 16 * i + 8, std::uint32_t(bytes.size() + 16));
         }},
        {"tables-overlong",
         [&](auto& bytes) {
             for (std::size_t i = 0; i < tables; ++i)
                 write32(bytes, 12 + 16 * i + 12, 0xFFFFFFF0u);
         }},
        {"many-tables", [](auto& bytes) { write16(bytes, 4, 0xFFFF); }},
        {"units-per-em-1", set16("head", 18, 1)},
        {"units-per-em-16", set16("head", 18, 16)},
        {"units-per-em-64", set16("head", 18, 64)},
        {"units-per-em-65535", set16("head", 18, 65535)},
        {"hhea-extreme",
         [&](auto& bytes) {
             // These fields are signed: the ascender becomes 32767 and the descender -32768. The
             // next case swaps them, which puts the top of the line below its bottom.
             set16("hhea", 4, 0x7FFF)(bytes);
             set16("hhea", 6, 0x8000)(bytes);
         }},
        {"hhea-negative",
         [&](auto& bytes) {
             set16("hhea", 4, 0x8000)(bytes);
             set16("hhea", 6, 0x7FFF)(bytes);
         }},
        {"no-horizontal-metrics", set16("hhea", 34, 0)},
        {"os2-extreme",
         [&](auto& bytes) {
             // Replaces the whole fsSelection field, so its other flags are cleared.
             set16("OS/2", 62, 0x0080)(bytes); // USE_TYPO_METRICS
             set16("OS/2", 68, 0x8000)(bytes);
             set16("OS/2", 70, 0x7FFF)(bytes);
             set16("OS/2", 74, 0xFFFF)(bytes);
             set16("OS/2", 76, 0xFFFF)(bytes);
         }},
        {"os2-short",
         [&](auto& bytes) {
             if (const auto found = table("OS/2"))
                 write32(bytes, found->entry + 12, 10);
         }},
        {"no-glyphs", set16("maxp", 4, 0)},
        {"glyph-count-65535", set16("maxp", 4, 0xFFFF)},
        {"cmap-noise", fill("cmap", 4, 1)},
        {"cmap-subtables-noise", fill("cmap", 12, 2)},
        {"glyf-noise", fill("glyf", 0, 3)},
        {"loca-noise", fill("loca", 0, 4)},
        {"cff-noise", fill("CFF ", 16, 5)},
        {"hmtx-noise", fill("hmtx", 0, 6)},
        {"gsub-noise", fill("GSUB", 10, 7)},
        {"gpos-noise", fill("GPOS", 10, 8)},
    };
    makeDirectories(outDir);
    const std::string extension = read32(font, 0) == 0x4F54544F ? ".otf" : ".ttf";
    std::vector<std::string> written;
    for (const Case& damaged : cases) {
        // Each case starts from a fresh copy, so damage never adds up.
        std::vector<std::uint8_t> bytes = source;
        damaged.damage(bytes);
        // This also skips a case whose value the source already has, such as 64 units per em, so
        // the list returned can be shorter than the list of cases.
        if (bytes == source)
            continue; // the source has no such table
        const std::string name = std::string(stem) + '-' + damaged.name + extension;
        writeFile(outDir / name, bytes);
        written.push_back(name);
    }
    return written;
}

} // namespace fontcopies
