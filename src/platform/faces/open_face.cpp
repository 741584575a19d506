#include "platform/faces/open_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// FreeType reads the file through pread, never through a memory map, so that a font file cut short
// while it is open gives read errors rather than a bus error. FreeType asks for many small pieces
// (a table directory, then a few bytes of each table): they come from a few blocks read whole and
// kept while the face is open.
struct FileStream {
    FT_StreamRec stream{}; // first: FreeType hands its address back to the callbacks
    int descriptor = -1;
    static constexpr unsigned long kBlockSize = 4096;
    struct Block {
        unsigned long start = ~0UL;
        unsigned long length = 0;
        unsigned long lastUse = 0;
        std::array<unsigned char, kBlockSize> bytes{};
    };
    std::array<Block, 4> blocks;
    unsigned long uses = 0;

    const Block* blockAt(unsigned long start)
    {
        Block* oldest = &blocks[0];
        for (Block& block : blocks) {
            if (block.start == start) {
                block.lastUse = ++uses;
                return &block;
            }
            if (block.lastUse < oldest->lastUse)
                oldest = &block;
        }
        const ssize_t got = pread(descriptor, oldest->bytes.data(), kBlockSize, static_cast<off_t>(start));
        if (got <= 0)
            return nullptr;
        oldest->start = start;
        oldest->length = static_cast<unsigned long>(got);
        oldest->lastUse = ++uses;
        return oldest;
    }
};

static_assert(std::is_standard_layout_v<FileStream>, "FreeType's stream record must come first");

unsigned long readFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    auto* file = reinterpret_cast<FileStream*>(stream);
    if (count == 0) // a seek: an offset within the file is accepted
        return offset <= stream->size ? 0 : 1;
    if (count > FileStream::kBlockSize) {
        const ssize_t got = pread(file->descriptor, buffer, count, static_cast<off_t>(offset));
        return got > 0 ? static_cast<unsigned long>(got) : 0;
    }
    unsigned long copied = 0;
    while (copied < count) {
        const unsigned long at = offset + copied;
        const unsigned long start = at - at % FileStream::kBlockSize;
        const FileStream::Block* block = file->blockAt(start);
        if (!block || at - start >= block->length)
            break;
        const unsigned long piece = std::min(count - copied, block->length - (at - start));
        std::memcpy(buffer + copied, block->bytes.data() + (at - start), piece);
        copied += piece;
    }
    return copied;
}

void closeFile(FT_Stream stream)
{
    auto* file = reinterpret_cast<FileStream*>(stream);
    close(file->descriptor);
    delete file;
}

// A line metric in font units at a pixel size, in whole pixels, by Qt's arithmetic: scaled to 26.6
// fixed point rounding to the nearest 1/64, then rounded to the pixel, halves up.
int linePixels(int units, int pixelSize, int unitsPerEm)
{
    const qint64 em = std::max(unitsPerEm, 1) * qint64(64);
    const qint64 scaled = qint64(std::abs(units)) * pixelSize * 64 * 64;
    const qint64 fixed = (scaled + em / 2) / em;
    return (units < 0 ? -1 : 1) * int((fixed + 32) / 64);
}

int rounded26Dot6(FT_Pos value)
{
    return static_cast<int>(std::lround(value / 64.0));
}

bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

// Whether Qt draws text as this does: grey antialiasing with light hinting, glyphs placed on quarter
// pixels. That is fontconfig's setting by default; with another, Qt draws every face.
bool settingsDrawnHere()
{
    static const bool drawnHere = [] {
        FcPattern* pattern = FcPatternCreate();
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcBool antialias = FcTrue;
        int hintStyle = FC_HINT_SLIGHT;
        int rgba = FC_RGBA_UNKNOWN;
        FcBool hinting = FcTrue;
        FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias);
        FcPatternGetBool(pattern, FC_HINTING, 0, &hinting);
        FcPatternGetInteger(pattern, FC_HINT_STYLE, 0, &hintStyle);
        FcPatternGetInteger(pattern, FC_RGBA, 0, &rgba);
        FcPatternDestroy(pattern);
        return antialias && hinting && hintStyle == FC_HINT_SLIGHT && (rgba == FC_RGBA_UNKNOWN || rgba == FC_RGBA_NONE);
    }();
    return drawnHere;
}

} // namespace

FreeTypeLibrary::FreeTypeLibrary()
{
    if (FT_Init_FreeType(&m_library) != 0)
        m_library = nullptr;
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    if (m_library)
        FT_Done_FreeType(m_library);
}

struct OpenFace {
    FT_Face face = nullptr;
    hb_font_t* glyphs = nullptr; // HarfBuzz's view of the FreeType face
    hb_font_t* shaper = nullptr; // the same, finding glyphs as glyphFor() does
    // The charmap texts are read through, and a symbol face's own encoding, where its glyphs stand
    // at the codes of Latin letters (Adobe's custom encoding, Microsoft's symbol cmap).
    FT_CharMap unicodeMap = nullptr;
    FT_CharMap symbolMap = nullptr;
    int pixelSize = 0;
    bool qtsToDraw = false; // bitmaps or colour in the face: Qt draws them its own way
    bool lineFromTables = false;
    int ascent = 0; // in font units, from the hhea and OS/2 tables as Qt reads them
    int descent = 0;

    ~OpenFace()
    {
        if (shaper)
            hb_font_destroy(shaper);
        if (glyphs)
            hb_font_destroy(glyphs);
        if (face)
            FT_Done_Face(face);
    }

    // The glyph of a character, as Qt finds it: through the Unicode charmap; in a symbol face, failing
    // that, at the same code of its own encoding, then for codes below 256 at U+F000 and up, where
    // Microsoft's symbol fonts put them.
    FT_UInt glyphFor(char32_t code) const
    {
        FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph != 0 || !symbolMap)
            return glyph;
        FT_Set_Charmap(face, symbolMap);
        glyph = FT_Get_Char_Index(face, code);
        if (unicodeMap)
            FT_Set_Charmap(face, unicodeMap);
        if (glyph == 0 && code < 0x100)
            glyph = FT_Get_Char_Index(face, 0xF000 + code);
        return glyph;
    }

    // The font HarfBuzz shapes with, remade when the size changes. A symbol face finds its glyphs
    // through glyphFor(); HarfBuzz's FreeType font gives everything else.
    void makeShaper()
    {
        if (shaper)
            hb_font_destroy(shaper);
        if (!symbolMap) {
            shaper = hb_font_reference(glyphs);
            return;
        }
        static hb_font_funcs_t* const symbolLookup = [] {
            hb_font_funcs_t* funcs = hb_font_funcs_create();
            hb_font_funcs_set_nominal_glyph_func(
                funcs,
                [](hb_font_t*, void* face, hb_codepoint_t code, hb_codepoint_t* glyph, void*) -> hb_bool_t {
                    *glyph = static_cast<const OpenFace*>(face)->glyphFor(code);
                    return *glyph != 0;
                },
                nullptr, nullptr);
            hb_font_funcs_make_immutable(funcs);
            return funcs;
        }();
        shaper = hb_font_create_sub_font(glyphs);
        hb_font_set_funcs(shaper, symbolLookup, this, nullptr);
    }

    // Qt's line metrics for a face without embedded bitmaps: those of the hhea table, replaced by the
    // OS/2 table's Windows metrics, or its typographic ones when the face asks for them.
    void readLineMetrics()
    {
        qtsToDraw = FT_HAS_COLOR(face) || hasTable(face, FT_MAKE_TAG('E', 'B', 'L', 'C')) ||
                    hasTable(face, FT_MAKE_TAG('b', 'd', 'a', 't')) || !settingsDrawnHere();
        if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
            hhea && (hhea->Ascender != 0 || hhea->Descender != 0)) {
            ascent = hhea->Ascender;
            descent = -hhea->Descender;
            lineFromTables = true;
        }
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (!os2 || os2->version == 0xFFFF)
            return;
        constexpr FT_UShort kUseTypoMetrics = 0x80;
        if (os2->fsSelection & kUseTypoMetrics) {
            if (os2->sTypoAscender == 0 && os2->sTypoDescender == 0)
                return;
            ascent = os2->sTypoAscender;
            descent = -os2->sTypoDescender;
        } else {
            if (os2->usWinAscent == 0 && os2->usWinDescent == 0)
                return;
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        lineFromTables = true;
    }
};

void OpenFaceCloser::operator()(OpenFace* face) const
{
    delete face;
}

void PrepareShapingForThreads()
{
    // HarfBuzz reads the locale's language on its first use and asks that this happen before threads
    // shape; fontconfig's drawing settings are read once too.
    hb_language_get_default();
    settingsDrawnHere();
}

OpenFacePtr OpenFaceFile(const FreeTypeLibrary& library, const FaceFile& file)
{
    if (!library.handle() || file.index < 0)
        return nullptr;
    const int descriptor = ::open(file.path.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        ::close(descriptor);
        return nullptr;
    }
    auto* reader = new FileStream;
    reader->descriptor = descriptor;
    FT_Stream stream = &reader->stream;
    stream->size = static_cast<unsigned long>(status.st_size);
    stream->read = readFile;
    stream->close = closeFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    OpenFacePtr opened(new OpenFace);
    // FreeType closes the stream itself, also when the face fails to open.
    if (FT_Open_Face(library.handle(), &args, file.index, &opened->face) != 0 || !opened->face ||
        !FT_IS_SCALABLE(opened->face)) {
        return nullptr;
    }
    FT_Face ft = opened->face;
    for (int i = 0; i < ft->num_charmaps; ++i) {
        FT_CharMap map = ft->charmaps[i];
        if (map->encoding == FT_ENCODING_UNICODE)
            opened->unicodeMap = map;
        else if ((map->encoding == FT_ENCODING_APPLE_ROMAN || map->encoding == FT_ENCODING_ADOBE_LATIN_1) &&
                 (!opened->unicodeMap || opened->unicodeMap->encoding != FT_ENCODING_UNICODE))
            opened->unicodeMap = map;
        else if ((map->encoding == FT_ENCODING_ADOBE_CUSTOM || map->encoding == FT_ENCODING_MS_SYMBOL) &&
                 !opened->symbolMap)
            opened->symbolMap = map;
    }
    if (opened->unicodeMap)
        FT_Set_Charmap(ft, opened->unicodeMap);
    opened->glyphs = hb_ft_font_create_referenced(ft);
    opened->makeShaper();
    opened->readLineMetrics();
    return opened;
}

FaceKind KindOf(const OpenFace& face)
{
    return face.qtsToDraw ? FaceKind::QtDraws : FaceKind::Drawn;
}

QList<TextRun> RunsOf(const OpenFace& face, const QString& text)
{
    QList<TextRun> runs;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character.
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        const qsizetype length = pair ? 2 : 1;
        const bool covered = face.glyphFor(code) != 0;
        if (runs.isEmpty() || runs.last().covered != covered)
            runs.append({QString(), covered});
        runs.last().text.append(QStringView(text).mid(i, length));
        i += length;
    }
    return runs;
}

std::optional<DrawnText> Render(OpenFace& open, int pixelSize, const QString& text)
{
    if (pixelSize < 1 || pixelSize > kLargestDrawnPixelSize)
        return std::nullopt;
    FT_Face ft = open.face;
    if (open.pixelSize != pixelSize) {
        // The em square is the pixel size, as Qt sizes a font given in pixels.
        if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) != 0)
            return std::nullopt;
        hb_ft_font_changed(open.glyphs);
        open.makeShaper();
        open.pixelSize = pixelSize;
    }

    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(open.shaper, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    DrawnText drawn;
    if (open.lineFromTables) {
        drawn.ascent = linePixels(open.ascent, pixelSize, ft->units_per_EM);
        drawn.descent = linePixels(open.descent, pixelSize, ft->units_per_EM);
    } else { // Type 1 and other faces without tables: FreeType's metrics, as Qt takes them
        drawn.ascent = rounded26Dot6(ft->size->metrics.ascender);
        drawn.descent = rounded26Dot6(-ft->size->metrics.descender);
    }
    FT_Pos advance = 0;
    for (unsigned int i = 0; i < count; ++i)
        advance += positions[i].x_advance;
    drawn.advance = rounded26Dot6(advance);

    // A margin on each side for glyphs that reach beyond their advance or the line.
    const int margin = pixelSize / 2 + 2;
    const int width = std::max(drawn.advance, 0) + 2 * margin;
    const int height = drawn.ascent + drawn.descent + 2 * margin;
    // Metrics a damaged face makes absurd would ask for a picture of gigabytes: such a face is not drawn.
    constexpr qint64 kLargestMask = 16 * 1024 * 1024;
    QImage coverage;
    if (width > 0 && height > 0 && qint64(width) * height <= kLargestMask)
        coverage = QImage(width, height, QImage::Format_Alpha8);
    if (coverage.isNull()) {
        hb_buffer_destroy(buffer);
        return std::nullopt;
    }
    coverage.fill(0);
    FT_Pos penX = 0;
    bool failed = false;
    for (unsigned int i = 0; i < count && !failed; ++i) {
        // Each glyph on its own quarter of a pixel, as Qt places glyphs of a lightly hinted face.
        const FT_Pos at = penX + positions[i].x_offset;
        const FT_Pos whole = at & ~FT_Pos(63);
        const FT_Pos quarter = (at - whole) / 16 * 16 + 1;
        if (FT_Load_Glyph(ft, glyphs[i].codepoint, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) {
            failed = true;
        } else if (ft->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_Outline_Translate(&ft->glyph->outline, quarter, 0);
            failed = failed || FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0;
        }
        if (!failed && ft->glyph->format == FT_GLYPH_FORMAT_BITMAP) {
            const FT_Bitmap& bitmap = ft->glyph->bitmap;
            const int left = margin + int(whole / 64) + ft->glyph->bitmap_left;
            const int top = margin + drawn.ascent - rounded26Dot6(positions[i].y_offset) - ft->glyph->bitmap_top;
            for (unsigned int row = 0; row < bitmap.rows; ++row) {
                const int y = top + int(row);
                if (y < 0 || y >= height)
                    continue;
                uchar* line = coverage.scanLine(y);
                const uchar* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
                for (unsigned int column = 0; column < bitmap.width; ++column) {
                    const int x = left + int(column);
                    if (x < 0 || x >= width)
                        continue;
                    uchar value = 0;
                    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                        value = source[column];
                    else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                        value = (source[column / 8] & (0x80 >> (column % 8))) ? 255 : 0;
                    line[x] = std::max(line[x], value);
                }
            }
        }
        penX += positions[i].x_advance;
    }
    hb_buffer_destroy(buffer);
    if (failed)
        return std::nullopt; // a file cut short or damaged: its glyphs do not load

    // The mask keeps its margins; the caller places it by them.
    drawn.coverage = coverage;
    drawn.margin = margin;
    return drawn;
}
