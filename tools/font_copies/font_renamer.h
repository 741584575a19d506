// Renamed copies of a TrueType/OpenType font: the same glyphs under a new family name, so that tests and
// benchmarks can load fonts whose names nothing else on the machine uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fontcopies {

// A source that is not a font this tool can rename, a name that does not fit, or a file that cannot be written.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes strict UTF-8 (no overlong forms, no surrogates, no NUL) into UTF-16; throws FontError otherwise.
std::u16string utf16FromUtf8(std::string_view text);

// Reads a whole file; throws FontError when it cannot.
std::vector<std::uint8_t> readFile(const std::filesystem::path& path);

// Parses a single-font sfnt file (TrueType outlines, 'true', or CFF, 'OTTO') once, then makes renamed copies
// cheaply: every table but `name` is laid out and summed in the constructor, so a copy only builds its new
// `name` table and a few checksums.
//
// A copy's `name` table holds Windows Unicode English (3, 1, 0x0409) records only: the source's copyright,
// version, trademark, maker and licence records, and new records 1, 2, 3, 4, 6, 16 and 17 for the new family.
// Mac and localised records are dropped, since fontconfig lists every family name it finds and the old one
// would show up beside the new. A DSIG table is dropped too: renaming breaks the signature.
class FontRenamer {
public:
    // Throws FontError for anything but a complete single-font sfnt with `head` and `name` tables.
    explicit FontRenamer(std::span<const std::uint8_t> source);

    // The style the source names (typographic subfamily, else subfamily), which the copies keep.
    const std::u16string& style() const { return m_style; }

    // The whole renamed font. Throws FontError for a family that is empty, starts or ends with a blank, or is too
    // long for the name table, whose strings must fit in 65,535 bytes of UTF-16.
    std::vector<std::uint8_t> renamed(std::u16string_view family) const;

    // Writes the renamed font to `path`, replacing any file there; throws FontError when it cannot.
    void writeRenamed(const std::filesystem::path& path, std::u16string_view family) const;

private:
    struct Piece {
        const std::uint8_t* data;
        std::size_t size;
    };
    struct Copy {
        std::vector<std::uint8_t> header; // offset table and table directory
        std::uint8_t adjustment[4];       // head.checkSumAdjustment
        std::vector<std::uint8_t> name;   // padded to 4 bytes
    };
    Copy makeCopy(std::u16string_view family) const;
    // The file in order: the copy's own parts around the shared body.
    std::vector<Piece> pieces(const Copy& copy) const;

    struct Table {
        std::uint32_t tag;
        std::uint32_t checksum;
        std::uint32_t offset; // in the file
        std::uint32_t length;
    };
    struct KeptName {
        std::uint16_t nameId;
        std::vector<std::uint8_t> utf16be;
    };

    std::uint32_t m_sfntVersion = 0;
    std::vector<Table> m_tables; // sorted by tag, `name` included with its checksum and length left open
    std::size_t m_nameIndex = 0;
    std::vector<std::uint8_t> m_body; // every table but `name`, each padded to 4 bytes, adjustment zeroed
    std::uint32_t m_bodyChecksum = 0;
    std::size_t m_adjustmentOffset = 0; // of head.checkSumAdjustment in m_body
    std::vector<KeptName> m_keptNames;
    std::u16string m_style;
    std::u16string m_subfamily; // Regular, Bold, Italic or Bold Italic, as head.macStyle says
};

// A font collection (TTC) holding the given single-font sfnt files, in order, each with its own tables.
// Throws FontError for anything but complete single-font sfnt files.
std::vector<std::uint8_t> fontCollection(std::span<const std::vector<std::uint8_t>> fonts);

} // namespace fontcopies
