/*
 * Makes copies of one font that differ in their family name. The FontRenamer constructor does the
 * work common to all copies once: it checks the source, lays out and sums every table except the
 * name table, and picks the names to keep. For each family, makeCopy then builds the name table,
 * the directory and the checksum adjustment, and pieces puts them in file order around the shared
 * body, which renamed gathers in memory and writeRenamed sends straight to a file. Separately,
 * fontCollection joins finished fonts into one collection. Bad input and failed writes are
 * reported as FontError.
 */
#include "font_renamer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace fontcopies {

namespace {

// Gives a tag the value readU32 returns for it in a file, so "head" becomes 0x68656164. The casts
// to unsigned bytes keep a negative char from spreading its sign, and the array type accepts only
// literals of four characters.
constexpr std::uint32_t tag(const char (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

constexpr std::uint32_t kTrueTypeVersion = 0x00010000;
constexpr std::uint32_t kHeadTag = tag("head");
constexpr std::uint32_t kNameTag = tag("name");
// A signature is made over the original bytes and cannot match a renamed copy, so the constructor
// leaves this table out.
constexpr std::uint32_t kSignatureTag = tag("DSIG");
// The whole file, head.checkSumAdjustment included, sums to this.
constexpr std::uint32_t kChecksumMagic = 0xB1B0AFBA;
// Byte positions inside the head table; the minimum length covers both fields, which lets them be
// read once the length is checked.
constexpr std::size_t kAdjustmentInHead = 8;
constexpr std::size_t kMacStyleInHead = 44;
constexpr std::size_t kHeadMinimumLength = 54;

// The name records written by makeCopy all use the Windows platform with UTF-16 text in US
// English. The Macintosh platform is read only as a fallback for the style.
constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kMacPlatform = 1;
constexpr std::uint16_t kUnicodeBmpEncoding = 1;
constexpr std::uint16_t kEnglishUs = 0x0409;

// The numbers are those of the OpenType name table. IDs 7 to 13 have no constant of their own and
// are covered by the range in keepsItsMeaning.
enum NameId : std::uint16_t {
    kCopyright = 0,
    kFamily = 1,
    kSubfamily = 2,
    kUniqueId = 3,
    kFullName = 4,
    kVersion = 5,
    kPostScriptName = 6,
    kLicenceUrl = 14,
    kTypographicFamily = 16,
    kTypographicSubfamily = 17,
};

// Records that say nothing about the family and that a licence may require to travel with the glyphs:
// copyright, version, and trademark through licence URL.
bool keepsItsMeaning(std::uint16_t nameId)
{
    // IDs 1 to 4, 6, 16 and 17 are written anew by makeCopy. An ID in neither group, such as 15,
    // does not reach the copies.
    return nameId == kCopyright || nameId == kVersion || (nameId >= 7 && nameId <= kLicenceUrl);
}

// Reads without a bounds check, so callers compare the size first.
std::uint16_t readU16(std::span<const std::uint8_t> data, std::size_t at)
{
    return std::uint16_t(data[at] << 8 | data[at + 1]);
}

std::uint32_t readU32(std::span<const std::uint8_t> data, std::size_t at)
{
    // Each byte is widened before the shift; a byte of 0x80 or more shifted by 24 as a signed int
    // would not fit.
    return std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 | std::uint32_t(data[at + 2]) << 8 |
           std::uint32_t(data[at + 3]);
}

void appendU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

void appendU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    appendU16(out, std::uint16_t(value >> 16));
    appendU16(out, std::uint16_t(value));
}

void padToFour(std::vector<std::uint8_t>& out)
{
    // Rounds up to the next multiple of four with zeros: 13 bytes become 16, and 12 stay 12.
    out.resize((out.size() + 3) & ~std::size_t(3), 0);
}

// The sfnt checksum: the sum of big-endian 32-bit words, the data zero-padded to a multiple of four bytes.
std::uint32_t checksum(std::span<const std::uint8_t> data)
{
    // Unsigned, so the sum wraps modulo 2^32 as the checksum requires.
    std::uint32_t sum = 0;
    const std::size_t whole = data.size() & ~std::size_t(3);
    for (std::size_t i = 0; i < whole; i += 4)
        sum += readU32(data, i);
    // The remaining one to three bytes count as the high end of a word: AB CD is added as
    // 0xABCD0000. Data therefore has the same checksum before and after padToFour.
    if (whole < data.size()) {
        std::array<std::uint8_t, 4> last{};
        std::copy(data.begin() + std::ptrdiff_t(whole), data.end(), last.begin());
        sum += readU32(last, 0);
    }
    return sum;
}

std::vector<std::uint8_t> utf16be(std::u16string_view text)
{
    std::vector<std::uint8_t> out;
    out.reserve(text.size() * 2);
    for (char16_t unit : text)
        appendU16(out, std::uint16_t(unit));
    return out;
}

std::u16string fromUtf16be(std::span<const std::uint8_t> bytes)
{
    std::u16string text;
    // An odd byte at the end is ignored.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(char16_t(readU16(bytes, i)));
    return text;
}

// Compares exactly, case included. These styles add nothing to the full name or the PostScript
// name.
bool isRegularStyle(std::u16string_view style)
{
    return style == u"Regular" || style == u"Book" || style == u"Normal" || style == u"Roman" || style == u"Plain";
}

// PostScript names are at most 63 printable ASCII characters without blanks or the delimiters of PostScript.
std::u16string postScriptName(std::u16string_view family, std::u16string_view style)
{
    constexpr std::size_t kLimit = 63;
    auto allowed = [](char16_t c) {
        // Codes 33 to 126 are the printable ASCII characters without the blank.
        return c > 32 && c < 127 && std::u16string_view(u"[](){}<>/%").find(c) == std::u16string_view::npos;
    };
    std::u16string name;
    for (char16_t c : family) {
        if (allowed(c))
            name.push_back(c);
    }
    // A family written entirely in another script leaves nothing, and the name must not be empty
    // or start with the style's dash.
    if (name.empty())
        name = u"Glyvarin";
    // "Foo Bar" with the style "Bold Italic" gives "FooBar-BoldItalic".
    if (!isRegularStyle(style)) {
        name.push_back(u'-');
        for (char16_t c : style) {
            if (allowed(c))
                name.push_back(c);
        }
    }
    // The cut comes after the style is added, so a long family can lose part or all of its style
    // here.
    if (name.size() > kLimit)
        name.resize(kLimit);
    return name;
}

// Name ID 2 may hold only one of these four styles. Bits other than bold and italic are ignored,
// and a font of any other style counts as Regular.
std::u16string ribbiSubfamily(std::uint16_t macStyle)
{
    const bool bold = macStyle & 1;
    const bool italic = macStyle & 2;
    if (bold && italic)
        return u"Bold Italic";
    if (bold)
        return u"Bold";
    if (italic)
        return u"Italic";
    return u"Regular";
}

} // namespace

// Decodes strictly: stray or missing continuation bytes, overlong forms, surrogates, codes above
// 0x10FFFF and NUL all throw. An empty text gives an empty result, which makeCopy then refuses.
std::u16string utf16FromUtf8(std::string_view text)
{
    std::u16string out;
    // The result never has more units than the text has bytes: up to three bytes make one unit and
    // four bytes make two.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = std::uint8_t(text[i]);
        // The number of continuation bytes after the lead byte; it also selects the entry in
        // kSmallest below.
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            throw FontError("the name is not valid UTF-8");
        }
        // The last continuation byte, at i + extra, has to exist. With three bytes of text, i = 1
        // and extra = 2, the index would be 3, so this throws.
        if (i + std::size_t(extra) >= text.size() && extra > 0)
            throw FontError("the name is not valid UTF-8");
        for (int k = 1; k <= extra; ++k) {
            const auto next = std::uint8_t(text[i + std::size_t(k)]);
            if ((next & 0xC0) != 0x80)
                throw FontError("the name is not valid UTF-8");
            code = code << 6 | (next & 0x3F);
        }
        // The smallest code that needs each length. The bytes C0 AF decode to 0x2F, which is below
        // 0x80 and would fit in one byte, so they are refused as overlong.
        constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            throw FontError("the name is not valid UTF-8");
        if (code == 0)
            throw FontError("the name contains a NUL character");
        if (code >= 0x10000) {
            // Splits a code above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
            // which gives 0xD83D and 0xDE00.
            code -= 0x10000;
            out.push_back(char16_t(0xD800 + (code >> 10)));
            out.push_back(char16_t(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(char16_t(code));
        }
        i += std::size_t(extra) + 1;
    }
    return out;
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& path)
{
    std::error_code error;
    // On some systems a folder can be opened as a stream and fails only when read, so it is ruled
    // out first with a clear message.
    if (std::filesystem::is_directory(path, error))
        throw FontError("cannot read " + path.string() + ": it is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FontError("cannot open " + path.string());
    // The inner parentheses keep this from being parsed as a function declaration. The buffer
    // iterators do not skip whitespace, as formatted input would.
    std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw FontError("cannot read " + path.string());
    return data;
}

FontRenamer::FontRenamer(std::span<const std::uint8_t> source)
{
    constexpr std::size_t kOffsetTableSize = 12;
    constexpr std::size_t kTableRecordSize = 16;
    if (source.size() < kOffsetTableSize)
        throw FontError("not a TrueType or OpenType font: too short");
    m_sfntVersion = readU32(source, 0);
    if (m_sfntVersion == tag("ttcf"))
        throw FontError("font collections (.ttc) are not supported");
    if (m_sfntVersion != kTrueTypeVersion && m_sfntVersion != tag("OTTO") && m_sfntVersion != tag("true"))
        throw FontError("not a TrueType or OpenType font");
    const std::size_t tableCount = readU16(source, 4);
    // Ensures that each directory record read in the loop below lies inside the source.
    if (tableCount == 0 || kOffsetTableSize + tableCount * kTableRecordSize > source.size())
        throw FontError("the table directory is cut short");

    std::vector<Table> sourceTables;
    for (std::size_t i = 0; i < tableCount; ++i) {
        const std::size_t record = kOffsetTableSize + i * kTableRecordSize;
        // The checksum starts at 0 because the source's value is not used; it is computed anew
        // once the table is in place.
        Table table{readU32(source, record), 0, readU32(source, record + 8), readU32(source, record + 12)};
        // Added in 64 bits, as two 32-bit values could wrap to a small sum and pass. The test
        // comes before the signature is skipped, so a signature table out of bounds also rejects
        // the font.
        if (std::uint64_t(table.offset) + table.length > source.size())
            throw FontError("a table lies past the end of the file: the file is cut short");
        if (table.tag == kSignatureTag)
            continue;
        // The lookups below take the first match, so a second table with the same tag would make
        // the choice ambiguous.
        for (const Table& other : sourceTables) {
            if (other.tag == table.tag)
                throw FontError("a table appears twice in the directory");
        }
        sourceTables.push_back(table);
    }
    auto find = [&](std::uint32_t wanted) {
        return std::find_if(sourceTables.begin(), sourceTables.end(),
                            [wanted](const Table& t) { return t.tag == wanted; });
    };
    const auto head = find(kHeadTag);
    const auto name = find(kNameTag);
    // With 54 bytes present, both the adjustment at 8 and the style bits at 44 can be accessed
    // without another check.
    if (head == sourceTables.end() || head->length < kHeadMinimumLength)
        throw FontError("the font has no complete 'head' table");
    if (name == sourceTables.end())
        throw FontError("the font has no 'name' table");

    // The layout: the offset table and directory, the other tables in their source order, the name table last,
    // so that copies differ only in the directory, one head field and the tail.
    const std::size_t headerSize = kOffsetTableSize + sourceTables.size() * kTableRecordSize;
    // Sorts a copy, since `head` and `name` are iterators into sourceTables and must keep pointing
    // at the same records.
    std::vector<Table> byOffset = sourceTables;
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const Table& a, const Table& b) { return a.offset < b.offset; });
    for (const Table& table : byOffset) {
        if (table.tag == kNameTag)
            continue;
        Table placed = table;
        // Offsets count from the start of the file, so the header comes first. Its size already
        // includes the record of the name table: ten tables make 12 + 160 = 172 bytes.
        placed.offset = std::uint32_t(headerSize + m_body.size());
        const auto start = m_body.size();
        m_body.insert(m_body.end(), source.begin() + table.offset, source.begin() + table.offset + table.length);
        if (table.tag == kHeadTag) {
            m_adjustmentOffset = start + kAdjustmentInHead;
            // The checksums of the head table and of the whole file are defined with this field at
            // zero, so it is cleared before the sum is taken. The value for each copy is supplied
            // through pieces.
            std::fill_n(m_body.begin() + std::ptrdiff_t(m_adjustmentOffset), 4, 0);
        }
        // Starts the next table on a multiple of four. The directory keeps the unpadded length.
        padToFour(m_body);
        placed.checksum = checksum(std::span(m_body).subspan(start, table.length));
        // As each table starts on a word boundary and is padded with zeros, the sum of the table
        // checksums equals the checksum of the whole body.
        m_bodyChecksum += placed.checksum;
        m_tables.push_back(placed);
    }
    // The body is complete, so the name table's offset is the same for every copy. Its checksum
    // and length depend on the family and are filled in by makeCopy.
    m_tables.push_back(Table{kNameTag, 0, std::uint32_t(headerSize + m_body.size()), 0});
    // The directory must be ordered by tag, whatever the order of the data. The name table's index
    // is looked up only afterwards, because sorting moves it.
    std::sort(m_tables.begin(), m_tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });
    m_nameIndex =
        std::size_t(std::find_if(m_tables.begin(), m_tables.end(), [](const Table& t) { return t.tag == kNameTag; }) -
                    m_tables.begin());

    const auto names = source.subspan(name->offset, name->length);
    if (names.size() < 6)
        throw FontError("the 'name' table is cut short");
    const std::size_t count = readU16(names, 2);
    const std::size_t storage = readU16(names, 4);
    // Each record has 12 bytes after a header of 6, so the loop below stays inside the table.
    if (6 + count * 12 > names.size())
        throw FontError("the 'name' table is cut short");
    std::u16string englishStyle, englishTypographicStyle, otherStyle;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t record = 6 + i * 12;
        const std::uint16_t platform = readU16(names, record);
        const std::uint16_t encoding = readU16(names, record + 2);
        const std::uint16_t language = readU16(names, record + 4);
        const std::uint16_t nameId = readU16(names, record + 6);
        const std::size_t length = readU16(names, record + 8);
        // String offsets count from the storage area, not from the start of the table.
        const std::size_t offset = storage + readU16(names, record + 10);
        if (offset + length > names.size())
            continue; // as FreeType does: a record that points outside the table is ignored
        const auto bytes = names.subspan(offset, length);
        if (platform == kWindowsPlatform && encoding == kUnicodeBmpEncoding) {
            // The text is copied as raw UTF-16BE, the form makeCopy writes back. Names in other
            // languages are not carried over.
            if (language == kEnglishUs && keepsItsMeaning(nameId))
                m_keptNames.push_back(KeptName{nameId, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
            if (language == kEnglishUs && nameId == kSubfamily)
                englishStyle = fromUtf16be(bytes);
            if (language == kEnglishUs && nameId == kTypographicSubfamily)
                englishTypographicStyle = fromUtf16be(bytes);
        } else if (platform == kMacPlatform && encoding == 0 && language == 0 && nameId == kSubfamily) {
            // Macintosh Roman agrees with ASCII only below 0x80, so other bytes are left out.
            for (std::uint8_t c : bytes) {
                if (c < 0x80)
                    otherStyle.push_back(char16_t(c));
            }
        }
    }
    // The typographic style comes first because it can be any style, such as "Light", while the
    // plain subfamily is limited to four.
    m_style = !englishTypographicStyle.empty() ? englishTypographicStyle
              : !englishStyle.empty()          ? englishStyle
              : !otherStyle.empty()            ? otherStyle
                                               : u"Regular";
    // Taken from the style bits instead of the source's names, so that it is one of the four
    // allowed values.
    m_subfamily = ribbiSubfamily(readU16(source, head->offset + kMacStyleInHead));
}

// Builds everything that depends on the family, and leaves the shared body untouched, so one
// renamer can make any number of copies.
FontRenamer::Copy FontRenamer::makeCopy(std::u16string_view family) const
{
    // Must come before the blank test, since front and back of an empty view are undefined.
    if (family.empty())
        throw FontError("the family name is empty");
    // fontconfig trims blanks around names, so such a copy would not report the family it was given.
    auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0xA0; };
    if (isBlank(family.front()) || isBlank(family.back()))
        throw FontError("the family name starts or ends with a blank");

    const std::u16string familyText(family);
    // "Bench 0001" in the style "Bold" becomes "Bench 0001 Bold"; in a regular style it stays
    // "Bench 0001".
    const std::u16string fullName = isRegularStyle(m_style) ? familyText : familyText + u" " + m_style;
    std::vector<KeptName> records = m_keptNames;
    records.push_back({kFamily, utf16be(familyText)});
    records.push_back({kSubfamily, utf16be(m_subfamily)});
    records.push_back({kUniqueId, utf16be(u"Glyvarin copy: " + fullName)});
    records.push_back({kFullName, utf16be(fullName)});
    records.push_back({kPostScriptName, utf16be(postScriptName(family, m_style))});
    // IDs 16 and 17 carry the font's real style, which IDs 1 and 2 cannot express when it is not
    // one of the four.
    records.push_back({kTypographicFamily, utf16be(familyText)});
    records.push_back({kTypographicSubfamily, utf16be(m_style)});
    // The format wants records ordered by platform, encoding, language and name ID. The first
    // three are the same in all of them, so the ID alone decides.
    std::stable_sort(records.begin(), records.end(),
                     [](const KeptName& a, const KeptName& b) { return a.nameId < b.nameId; });

    // Equal strings (the family as records 1 and 16, often the full name too) are stored once.
    std::vector<std::uint8_t> strings;
    std::vector<std::pair<std::size_t, std::size_t>> placement; // offset and length of each record's string
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& bytes = records[i].utf16be;
        // Starts as the end of the storage, which doubles as the sign that no equal string was
        // found. Record 16 finds the family in record 1 and takes over its offset, so nothing is
        // appended.
        std::size_t offset = strings.size();
        for (std::size_t j = 0; j < i; ++j) {
            if (records[j].utf16be == bytes) {
                offset = placement[j].first;
                break;
            }
        }
        if (offset == strings.size())
            strings.insert(strings.end(), bytes.begin(), bytes.end());
        placement.emplace_back(offset, bytes.size());
    }
    // Offsets and lengths in the name table are 16-bit.
    if (strings.size() > 0xFFFF)
        throw FontError("the family name is too long for the 'name' table");

    Copy copy;
    std::vector<std::uint8_t>& name = copy.name;
    appendU16(name, 0); // format 0: no language-tag records
    appendU16(name, std::uint16_t(records.size()));
    // Where the strings begin, right after the records: nine records give 6 + 108 = 114.
    appendU16(name, std::uint16_t(6 + records.size() * 12));
    for (std::size_t i = 0; i < records.size(); ++i) {
        appendU16(name, kWindowsPlatform);
        appendU16(name, kUnicodeBmpEncoding);
        appendU16(name, kEnglishUs);
        appendU16(name, records[i].nameId);
        appendU16(name, std::uint16_t(placement[i].second));
        appendU16(name, std::uint16_t(placement[i].first));
    }
    name.insert(name.end(), strings.begin(), strings.end());
    // Taken before the padding, because the directory states the real length.
    const auto nameLength = std::uint32_t(name.size());
    padToFour(name);
    const std::uint32_t nameChecksum = checksum(name);

    std::vector<std::uint8_t>& header = copy.header;
    const auto tableCount = std::uint16_t(m_tables.size());
    std::uint16_t entrySelector = 0;
    // Finds the largest power of two that does not exceed the table count. Ten tables give an
    // entrySelector of 3, a searchRange of 128 and, as the last field, 160 - 128 = 32.
    while ((2u << entrySelector) <= tableCount)
        ++entrySelector;
    const auto searchRange = std::uint16_t(16u << entrySelector);
    appendU32(header, m_sfntVersion);
    appendU16(header, tableCount);
    appendU16(header, searchRange);
    appendU16(header, entrySelector);
    appendU16(header, std::uint16_t(tableCount * 16 - searchRange));
    // The name table's checksum and length come from this copy; the other records were settled in
    // the constructor.
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        const Table& table = m_tables[i];
        appendU32(header, table.tag);
        appendU32(header, i == m_nameIndex ? nameChecksum : table.checksum);
        appendU32(header, table.offset);
        appendU32(header, i == m_nameIndex ? nameLength : table.length);
    }

    // The header is a multiple of four bytes long, so the three sums add up to the sum of the file
    // with a zero adjustment. Adding the difference to the constant, modulo 2^32, makes the
    // finished file sum to it.
    const std::uint32_t adjustment = kChecksumMagic - (checksum(header) + m_bodyChecksum + nameChecksum);
    for (int i = 0; i < 4; ++i)
        copy.adjustment[i] = std::uint8_t(adjustment >> (24 - 8 * i));
    return copy;
}

// The pieces point into the copy and into m_body, so both must outlive them. The four zero bytes
// kept in the body are stepped over and the copy's adjustment takes their place.
std::vector<FontRenamer::Piece> FontRenamer::pieces(const Copy& copy) const
{
    return {
        {copy.header.data(), copy.header.size()},
        {m_body.data(), m_adjustmentOffset},
        {copy.adjustment, 4},
        {m_body.data() + m_adjustmentOffset + 4, m_body.size() - m_adjustmentOffset - 4},
        {copy.name.data(), copy.name.size()},
    };
}

std::vector<std::uint8_t> FontRenamer::renamed(std::u16string_view family) const
{
    const Copy copy = makeCopy(family);
    std::vector<std::uint8_t> font;
    // This is the exact size, as the adjustment replaces four bytes of the body and adds none.
    font.reserve(copy.header.size() + m_body.size() + copy.name.size());
    for (const Piece& piece : pieces(copy))
        font.insert(font.end(), piece.data, piece.data + piece.size);
    return font;
}

void FontRenamer::writeRenamed(const std::filesystem::path& path, std::u16string_view family) const
{
    // Made before the file is opened, so a refused family name leaves an existing file as it was.
    const Copy copy = makeCopy(family);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        throw FontError("cannot create " + path.string() + ": " + std::strerror(errno));
    for (const Piece& piece : pieces(copy)) {
        if (std::fwrite(piece.data, 1, piece.size, file.get()) != piece.size)
            throw FontError("cannot write " + path.string() + ": " + std::strerror(errno));
    }
    // Reports errors of buffered data, which the closing fclose could not pass on.
    if (std::fflush(file.get()) != 0)
        throw FontError("cannot write " + path.string() + ": " + std::strerror(errno));
}

// Each font keeps its own directory and tables, even where two fonts hold equal ones. An empty
// list gives just the 12-byte header.
std::vector<std::uint8_t> fontCollection(std::span<const std::vector<std::uint8_t>> fonts)
{
    constexpr std::size_t kTableRecord = 16;
    constexpr std::size_t kOffsetTable = 12;
    std::vector<std::uint8_t> out;
    appendU32(out, tag("ttcf"));
    appendU32(out, 0x00010000);
    appendU32(out, std::uint32_t(fonts.size()));
    const std::size_t offsetsAt = out.size();
    // Reserves one offset per font, filled in when the font's position is known. With two fonts
    // the first directory starts at 12 + 8 = 20.
    out.resize(out.size() + 4 * fonts.size());

    for (std::size_t i = 0; i < fonts.size(); ++i) {
        const std::span<const std::uint8_t> font = fonts[i];
        // The size is tested before the version and the table count are read.
        if (font.size() < kOffsetTable || readU32(font, 0) == tag("ttcf"))
            throw FontError("a collection is made of single fonts only");
        const std::size_t count = readU16(font, 4);
        if (font.size() < kOffsetTable + count * kTableRecord)
            throw FontError("a font's table directory is cut short");

        // This font's offset table and directory, then its tables; table offsets count from the file's start.
        const std::size_t directoryAt = out.size();
        // The directory is copied with its old offsets, which the loop below replaces one by one.
        // Its checksums stay valid because the tables' bytes do not change.
        std::copy_n(font.begin(), kOffsetTable + count * kTableRecord, std::back_inserter(out));
        out[offsetsAt + 4 * i] = std::uint8_t(directoryAt >> 24);
        out[offsetsAt + 4 * i + 1] = std::uint8_t(directoryAt >> 16);
        out[offsetsAt + 4 * i + 2] = std::uint8_t(directoryAt >> 8);
        out[offsetsAt + 4 * i + 3] = std::uint8_t(directoryAt);
        for (std::size_t t = 0; t < count; ++t) {
            const std::size_t record = kOffsetTable + t * kTableRecord;
            // Read from the source font, where the offset still counts from that font's own start.
            const std::uint32_t offset = readU32(font, record + 8);
            const std::uint32_t length = readU32(font, record + 12);
            if (std::size_t(offset) + length > font.size())
                throw FontError("a font's table lies beyond its end");
            padToFour(out);
            const std::size_t at = out.size();
            std::copy_n(font.begin() + offset, length, std::back_inserter(out));
            std::vector<std::uint8_t> newOffset;
            appendU32(newOffset, std::uint32_t(at));
            // `record` counts from the font's start, so directoryAt turns it into a position in
            // the collection.
            std::copy(newOffset.begin(), newOffset.end(), out.begin() + std::ptrdiff_t(directoryAt + record + 8));
        }
        // Puts the next font's directory on a multiple of four as well.
        padToFour(out);
    }
    return out;
}

} // namespace fontcopies
