// The sets of files that tests and benchmarks load: many uniquely named copies, and inputs that must fail.
#pragma once

#include "font_renamer.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fontcopies {

// Writes a whole file, replacing any there; throws FontError when it cannot.
void writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Writes `count` copies named "<prefix> 0001", "<prefix> 0002", … (at least four digits) into `outDir`, created
// if missing, as "<prefix in lower case, words joined by '-'>-0001.ttf" and so on. Returns the families in order.
std::vector<std::u16string> writeManyCopies(const FontRenamer& renamer, const std::filesystem::path& outDir, int count,
                                            std::u16string_view prefix);

// The inputs that must fail to load, written into `outDir` (created if missing). `font` supplies the start of a
// real font for the truncated one.
struct BrokenInput {
    const char* fileName;
    const char* what;
};
inline constexpr BrokenInput kBrokenInputs[] = {
    {"empty.ttf", "an empty file"},
    {"random-bytes.ttf", "4,096 random bytes, the same on every run"},
    {"truncated.ttf", "the first 1,000 bytes of a real font"},
    {"directory.ttf", "a folder named like a font file"},
};
void writeBrokenInputs(std::span<const std::uint8_t> font, const std::filesystem::path& outDir);

// A copy of a single-font sfnt file whose line rises `ascentPerMille` thousandths of an em above its baseline (in
// the hhea table and both of the OS/2 table's ascents), as faces with room for stacked accents do, its glyphs as
// they were. Throws FontError for a source that is not a single-font sfnt file with head and hhea tables.
std::vector<std::uint8_t> withAscent(std::span<const std::uint8_t> font, int ascentPerMille);

// Damaged copies of a single-font sfnt file, as a font downloaded from anywhere may come: cut short, with
// tables beyond the file's end, absurd metrics, and tables overwritten with noise. Each is written into
// `outDir` (created if missing) as "<stem>-<damage>.<extension of the source>"; returns the file names.
// Throws FontError for a source that is not a single-font sfnt file.
std::vector<std::string> writeDamagedCopies(std::span<const std::uint8_t> font, const std::filesystem::path& outDir,
                                            std::string_view stem);

} // namespace fontcopies
