#include "platform/faces/open_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_DRIVER_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TYPE1_TABLES_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>
#include <memory>

// FreeType's memory for one library, with what it holds counted against what its open files allow.
// Each block carries its size before it, which FreeType's free does not give.
struct FaceMemory {
    FT_MemoryRec_ record{}; // first: FreeType hands its address back to the functions
    std::size_t inUse = 0;
    std::size_t peak = 0;
    std::size_t filesOpen = 0; // the bytes of the files faces are open on

    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    bool allows(std::size_t more) const
    {
        const std::size_t limit =
            FreeTypeLibrary::kFaceMemoryAllowance + FreeTypeLibrary::kFaceMemoryPerFileByte * filesOpen;
        return more <= limit && inUse <= limit - more;
    }
    void took(std::size_t bytes)
    {
        inUse += bytes;
        peak = std::max(peak, inUse);
    }

    static FaceMemory* of(FT_Memory memory) { return static_cast<FaceMemory*>(memory->user); }
    static std::size_t& sizeOf(void* block) { return *reinterpret_cast<std::size_t*>(block); }

    static void* allocate(FT_Memory memory, long size) noexcept
    {
        FaceMemory* self = of(memory);
        if (size <= 0 || !self->allows(std::size_t(size)))
            return nullptr;
        void* block = std::malloc(kHeader + std::size_t(size));
        if (!block)
            return nullptr;
        sizeOf(block) = std::size_t(size);
        self->took(std::size_t(size));
        return static_cast<char*>(block) + kHeader;
    }
    static void release(FT_Memory memory, void* data) noexcept
    {
        if (!data)
            return;
        void* block = static_cast<char*>(data) - kHeader;
        of(memory)->inUse -= sizeOf(block);
        std::free(block);
    }
    static void* reallocate(FT_Memory memory, long, long newSize, void* data) noexcept
    {
        if (!data)
            return allocate(memory, newSize);
        FaceMemory* self = of(memory);
        void* block = static_cast<char*>(data) - kHeader;
        const std::size_t oldSize = sizeOf(block);
        if (newSize <= 0 || (std::size_t(newSize) > oldSize && !self->allows(std::size_t(newSize) - oldSize)))
            return nullptr; // FreeType keeps the old block, as after a failed realloc
        void* moved = std::realloc(block, kHeader + std::size_t(newSize));
        if (!moved)
            return nullptr;
        sizeOf(moved) = std::size_t(newSize);
        self->inUse -= oldSize;
        self->took(std::size_t(newSize));
        return static_cast<char*>(moved) + kHeader;
    }
};

namespace {

// FreeType reads the file through pread, never through a memory map, so that a font file cut short
// while it is open gives read errors rather than a bus error. FreeType asks for many small pieces
// (a table directory, then a few bytes of each table, then the glyphs' outlines and metrics): they come
// from blocks read whole and kept while the face is open, the least recently used read again. Sixteen
// blocks hold what opening a face and drawing a name come back to; with four, half the blocks read
// were ones read before for the same face.
struct FileStream {
    FT_StreamRec stream{}; // first: FreeType hands its address back to the callbacks
    int descriptor = -1;
    FaceMemory* memory = nullptr; // counts the file's size while it is open
    static constexpr unsigned long kBlockSize = 4096;
    struct Block {
        unsigned long start = ~0UL;
        unsigned long length = 0;
        unsigned long lastUse = 0;
        std::array<unsigned char, kBlockSize> bytes{};
    };
    std::array<Block, 16> blocks;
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
    file->memory->filesOpen -= stream->size;
    delete file;
}

// Qt draws glyphs from its cache of rasterised glyphs up to this pixel size, and as filled outlines beyond
// it (QT_MAX_CACHED_GLYPH_SIZE).
constexpr int kQtsLargestCachedGlyph = 64;

// A line metric in font units at a pixel size, in whole pixels, by Qt's arithmetic: scaled to 26.6
// fixed point rounding to the nearest 1/64, then rounded to the pixel, halves up.
// Font units at a pixel size, in 64ths of a pixel.
int lineFixed(int units, int pixelSize, int unitsPerEm)
{
    const qint64 em = std::max(unitsPerEm, 1) * qint64(64);
    const qint64 scaled = qint64(std::abs(units)) * pixelSize * 64 * 64;
    return (units < 0 ? -1 : 1) * int((scaled + em / 2) / em);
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

FreeTypeLibrary::FreeTypeLibrary() : m_memory(std::make_unique<FaceMemory>())
{
    FT_MemoryRec_& memory = m_memory->record;
    memory.user = m_memory.get();
    memory.alloc = FaceMemory::allocate;
    memory.free = FaceMemory::release;
    memory.realloc = FaceMemory::reallocate;
    // As FT_Init_FreeType makes a library, with this memory.
    if (FT_New_Library(&memory, &m_library) != 0) {
        m_library = nullptr;
        return;
    }
    FT_Add_Default_Modules(m_library);
    FT_Set_Default_Properties(m_library);
    // Qt darkens the stems of CFF outlines at small sizes, which FreeType does not by default.
    FT_Bool noStemDarkening = false;
    FT_Property_Set(m_library, "cff", "no-stem-darkening", &noStemDarkening);
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    if (m_library)
        FT_Done_Library(m_library);
}

std::size_t FreeTypeLibrary::peakBytes() const
{
    return m_memory->peak;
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
    bool darkened = false;  // CFF outlines, whose stems FreeType darkens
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

    // The font HarfBuzz shapes with, remade when the size changes: HarfBuzz's FreeType font, with each
    // glyph's advance taken as Qt takes it, and in a symbol face the glyphs found through glyphFor().
    void makeShaper()
    {
        if (shaper)
            hb_font_destroy(shaper);
        shaper = hb_font_create_sub_font(glyphs);
        hb_font_set_funcs(shaper, shaperFunctions(symbolMap != nullptr), this, nullptr);
    }

    static hb_font_funcs_t* shaperFunctions(bool symbol)
    {
        const auto make = [](bool symbolLookup) {
            hb_font_funcs_t* funcs = hb_font_funcs_create();
            // The unhinted advance in 16.16, cut to 26.6 as Qt cuts it: HarfBuzz's own FreeType font
            // rounds it, which puts some glyphs a pixel away from where Qt puts them.
            hb_font_funcs_set_glyph_h_advance_func(
                funcs,
                [](hb_font_t*, void* face, hb_codepoint_t glyph, void*) -> hb_position_t {
                    FT_Fixed advance = 0;
                    if (FT_Get_Advance(static_cast<const OpenFace*>(face)->face, glyph, FT_LOAD_NO_HINTING, &advance) !=
                        0)
                        return 0;
                    return hb_position_t(advance >> 10);
                },
                nullptr, nullptr);
            if (symbolLookup) {
                hb_font_funcs_set_nominal_glyph_func(
                    funcs,
                    [](hb_font_t*, void* face, hb_codepoint_t code, hb_codepoint_t* glyph, void*) -> hb_bool_t {
                        *glyph = static_cast<const OpenFace*>(face)->glyphFor(code);
                        return *glyph != 0;
                    },
                    nullptr, nullptr);
            }
            hb_font_funcs_make_immutable(funcs);
            return funcs;
        };
        static hb_font_funcs_t* const plain = make(false);
        static hb_font_funcs_t* const symbols = make(true);
        return symbol ? symbols : plain;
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
    struct stat status = {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        ::close(descriptor);
        return nullptr;
    }
    auto* reader = new FileStream;
    reader->descriptor = descriptor;
    reader->memory = library.memory();
    FT_Stream stream = &reader->stream;
    stream->size = static_cast<unsigned long>(status.st_size);
    reader->memory->filesOpen += stream->size;
    stream->read = readFile;
    stream->close = closeFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = stream;
    OpenFacePtr opened(new OpenFace);
    // FreeType closes the stream itself, also when the face fails to open.
    if (FT_Open_Face(library.handle(), &args, file.index, &opened->face) != 0 || !opened->face)
        return nullptr;
    FT_Face ft = opened->face;
    if (!FT_IS_SCALABLE(ft)) { // bitmaps only, such as colour emoji: Qt scales them its own way
        opened->qtsToDraw = true;
        return opened;
    }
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
    const char* format = FT_Get_Font_Format(ft);
    opened->darkened = format && std::strcmp(format, "CFF") == 0;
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

std::optional<DrawnText> Render(OpenFace& open, int pixelSize, const QString& text, Shaping shaping)
{
    if (pixelSize < 1 || pixelSize > kLargestDrawnPixelSize || !open.shaper)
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

    const std::unique_ptr<hb_buffer_t, decltype(&hb_buffer_destroy)> shaped(hb_buffer_create(), &hb_buffer_destroy);
    hb_buffer_t* buffer = shaped.get();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0, int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    if (shaping == Shaping::EveryCharacter)
        hb_buffer_set_flags(buffer, HB_BUFFER_FLAG_PRESERVE_DEFAULT_IGNORABLES);
    hb_shape(open.shaper, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* glyphs = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);

    DrawnText drawn;
    if (open.lineFromTables) {
        drawn.exactAscent = lineFixed(open.ascent, pixelSize, ft->units_per_EM);
        drawn.exactDescent = lineFixed(open.descent, pixelSize, ft->units_per_EM);
    } else { // Type 1 and other faces without tables: FreeType's metrics, as Qt takes them
        drawn.exactAscent = int(ft->size->metrics.ascender);
        drawn.exactDescent = int(-ft->size->metrics.descender);
    }
    drawn.ascent = rounded26Dot6(drawn.exactAscent);
    drawn.descent = rounded26Dot6(drawn.exactDescent);
    FT_Pos advance = 0;
    for (unsigned int i = 0; i < count; ++i)
        advance += positions[i].x_advance;
    drawn.advance = rounded26Dot6(advance);

    // From 64 pixels on, Qt fills each glyph's outline as a path: unhinted, where it falls, with no
    // darkening and no blending in linear light. Below, it draws glyphs rasterised by FreeType with light
    // hinting, each on its own quarter of a pixel.
    const bool asPaths = pixelSize > kQtsLargestCachedGlyph;
    // Qt takes those outlines in font units (where FreeType darkens no stems) and scales them itself.
    const FT_Int32 loading = asPaths ? FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP : FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP;
    const FT_Fixed toPixels = FT_Fixed(std::llround(65536.0 * 64 * pixelSize / std::max<int>(ft->units_per_EM, 1)));
    const FT_Matrix scaling{toPixels, 0, 0, toPixels};

    // Each glyph's coverage where it falls, relative to the text's start on the baseline; the picture is
    // as large as the glyphs together, wherever they reach beyond the advance or the line.
    struct Piece {
        QRect place;
        std::vector<uchar> values;
    };
    std::vector<Piece> pieces;
    QRect reach;
    qint64 covered = 0; // pixels of all the pieces together
    const qint64 limit = largestCoverage(pixelSize);
    FT_Pos penX = 0;
    for (unsigned int i = 0; i < count; ++i) {
        const FT_Pos at = penX + positions[i].x_offset;
        penX += positions[i].x_advance;
        const FT_Pos whole = at & ~FT_Pos(63);
        const FT_Pos within = asPaths ? at - whole : (at - whole) / 16 * 16 + 1;
        if (FT_Load_Glyph(ft, glyphs[i].codepoint, loading) != 0)
            return std::nullopt; // a file cut short or damaged: its glyphs do not load
        FT_GlyphSlot slot = ft->glyph;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (asPaths)
                FT_Outline_Transform(&slot->outline, &scaling);
            FT_Outline_Translate(&slot->outline, within, 0);
            // Glyphs of absurd size, from a damaged face, are not drawn: the text's glyphs together cover at
            // most largestCoverage() pixels. Checked before FreeType fills a glyph's whole picture.
            FT_BBox box{};
            FT_Outline_Get_CBox(&slot->outline, &box);
            if (covered + (qint64(box.xMax) - box.xMin) / 64 * ((qint64(box.yMax) - box.yMin) / 64) > limit)
                return std::nullopt;
            if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
                return std::nullopt;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP || bitmap.rows == 0 || bitmap.width == 0)
            continue;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
            continue;
        covered += qint64(bitmap.width) * bitmap.rows;
        if (covered > limit)
            return std::nullopt;
        Piece& piece = pieces.emplace_back();
        piece.place =
            QRect(int(whole / 64) + slot->bitmap_left, -rounded26Dot6(positions[i].y_offset) - slot->bitmap_top,
                  int(bitmap.width), int(bitmap.rows));
        piece.values.resize(std::size_t(bitmap.width) * bitmap.rows);
        for (unsigned int row = 0; row < bitmap.rows; ++row) {
            const uchar* source = bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
            uchar* to = piece.values.data() + std::size_t(row) * bitmap.width;
            for (unsigned int column = 0; column < bitmap.width; ++column)
                to[column] = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY         ? source[column]
                             : (source[column / 8] & (0x80 >> (column % 8))) ? 255
                                                                             : 0;
        }
        reach |= piece.place;
        if (qint64(reach.width()) * reach.height() > limit)
            return std::nullopt;
    }

    QImage coverage;
    if (!reach.isEmpty()) {
        coverage = QImage(reach.size(), QImage::Format_Alpha8);
        if (coverage.isNull())
            return std::nullopt;
        coverage.fill(0);
        for (const Piece& piece : pieces) {
            const QPoint corner = piece.place.topLeft() - reach.topLeft();
            for (int row = 0; row < piece.place.height(); ++row) {
                uchar* line = coverage.scanLine(corner.y() + row) + corner.x();
                const uchar* from = piece.values.data() + std::size_t(row) * piece.place.width();
                for (int column = 0; column < piece.place.width(); ++column)
                    line[column] = std::max(line[column], from[column]);
            }
        }
    }
    drawn.coverage = coverage;
    drawn.origin = -reach.topLeft();
    drawn.blendInLinearLight = open.darkened && !asPaths;
    return drawn;
}

namespace {

// The legacy family of the name table (name ID 1) as Windows reads it: its Windows entry, in American
// English where there is one, else in the first language given; else the Macintosh entry in Roman.
QString WindowsFamilyName(FT_Face face)
{
    constexpr FT_UShort kFamily = 1;
    QString windows;
    QString macintosh;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName entry;
        if (FT_Get_Sfnt_Name(face, i, &entry) != 0 || entry.name_id != kFamily || entry.string_len == 0)
            continue;
        if (entry.platform_id == TT_PLATFORM_MICROSOFT &&
            (entry.encoding_id == TT_MS_ID_UNICODE_CS || entry.encoding_id == TT_MS_ID_SYMBOL_CS)) {
            if (!windows.isEmpty() && entry.language_id != TT_MS_LANGID_ENGLISH_UNITED_STATES)
                continue;
            QString name;
            for (FT_UInt k = 0; k + 1 < entry.string_len; k += 2)
                name.append(QChar(char16_t(entry.string[k] << 8 | entry.string[k + 1])));
            windows = name;
        } else if (entry.platform_id == TT_PLATFORM_MACINTOSH && entry.encoding_id == TT_MAC_ID_ROMAN &&
                   macintosh.isEmpty()) {
            macintosh = QString::fromLatin1(reinterpret_cast<const char*>(entry.string), int(entry.string_len));
        }
    }
    return !windows.isEmpty() ? windows : macintosh;
}

} // namespace

QByteArray TableOf(const OpenFace& open, const char tag[4])
{
    const FT_ULong name = FT_MAKE_TAG(tag[0], tag[1], tag[2], tag[3]);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(open.face, name, 0, nullptr, &length) != 0 || length == 0 ||
        length > FT_ULong(std::numeric_limits<int>::max()))
        return {};
    QByteArray table(qsizetype(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(open.face, name, 0, reinterpret_cast<FT_Byte*>(table.data()), &length) != 0)
        return {};
    return table;
}

NamedFace NamesOf(const OpenFace& open, const FaceFile& file)
{
    const FT_Face face = open.face;
    NamedFace named;
    named.file = file;
    // FreeType's names hold only ASCII, each other character a question mark: the font faces take the family
    // Qt registered (FontFaces::addFontFile).
    named.family = QString::fromUtf8(face->family_name ? face->family_name : "");
    named.style = QString::fromUtf8(face->style_name ? face->style_name : "");
    named.name = WindowsFamilyName(face).trimmed();
    if (named.name.isEmpty())
        named.name = named.family; // Type 1 and other faces without a name table
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        named.bold = os2->usWeightClass >= 600;
        named.italic = (os2->fsSelection & 1) != 0;
    } else {
        named.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        named.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        // Type 1 faces say their weight in words; FreeType counts only "Bold" and "Black".
        PS_FontInfoRec info;
        if (FT_Get_PS_Font_Info(face, &info) == 0 && info.weight) {
            const QString weight = QString::fromLatin1(info.weight).toLower();
            for (const char* heavy : {"bold", "black", "heavy", "demi", "semi"})
                named.bold = named.bold || weight.contains(QLatin1String(heavy));
        }
    }
    return named;
}
