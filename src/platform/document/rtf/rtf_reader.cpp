#include "platform/document/rtf/rtf_reader.h"

#include "platform/document/code_page.h"
#include "platform/document/rtf/rtf_list_reader.h"
#include "platform/document/rtf/rtf_picture_reader.h"
#include "platform/document/rtf/rtf_table_reader.h"
#include "platform/document/rtf/rtf_tokenizer.h"
#include "platform/document/rtf/rtf_units.h"
#include "platform/document/text_structure.h"

#include <QColor>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace rtf {

namespace {

// Groups nested deeper than this share the state of the deepest one: real documents stay far below it,
// and a file of nothing but braces must not cost memory in proportion to its depth. Their text is kept,
// as LibreOffice keeps it; what they change of the format holds until that deepest group ends, and one
// that would take its text elsewhere (a destination) is skipped whole.
constexpr std::size_t kMaxDepth = 2000;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where the text of a group goes, each with its own table of control words. NestedTableProperties
// is the body's text with the row definitions of a nested table; ListTable and OldNumbering (\pn)
// read control words and no text; Collect gathers the text of a small group for the reader itself
// (a level's marker, a \listtext); Upr holds \ud, the Unicode half of \upr.
enum class Destination {
    Text,
    NestedTableProperties,
    FontTable,
    ColorTable,
    ListTable,
    OldNumbering,
    Picture,
    Collect,
    Upr,
    Skip,
};
constexpr std::size_t kDestinations = std::size_t(Destination::Skip) + 1;

// What a Collect group gathers.
enum class Collected { LevelText, ListText, NumberBefore, NumberAfter };

// The kinds of characters Word tells apart in a run, each with a font of its own: \loch for ASCII,
// \hich for the upper half of a single-byte code page, \dbch for double-byte characters.
enum CharacterClass { LowAnsi, HighAnsi, DoubleByte, kCharacterClasses };

class Reader;
using Handler = void (*)(Reader&, const Token&, int);

// A control word of a destination: what handles it, with which argument, and the destination its
// group goes on in. A word that is a destination may follow \* and still be read.
struct Word {
    Word(Handler handler = nullptr, int argument = 0, bool destination = false,
         std::optional<Destination> enters = std::nullopt)
        : handler(handler), argument(argument), destination(destination), enters(enters)
    {
    }

    Handler handler;
    int argument;
    bool destination;
    std::optional<Destination> enters;
};
using WordTable = std::unordered_map<std::string_view, Word>;

const WordTable& wordsOf(Destination destination);
bool isDestinationWord(std::string_view name);

// What a group carries: it is copied at "{" and dropped at "}".
struct GroupState {
    Destination destination = Destination::Text;
    const WordTable* words = nullptr;                // the destination's control words
    Destination outsideUpr = Destination::Text;      // where \ud, inside \upr, takes its text
    QTextCharFormat format;                          // everything but the family, which comes from the font
    int font = -1;                                   // index in the font table; -1 for \deff's
    int unicodeSkip = 1;                             // \ucN: bytes that stand in for each \uN
    CharacterClass characterClass = LowAnsi;         // the class the text that follows belongs to
    int classFont[kCharacterClasses] = {-1, -1, -1}; // the font each class last chose; -1 for \f's
    bool rightToLeft = false;                        // after \rtlch: an \af names the right-to-left font
    Collected collected = Collected::ListText;       // with Destination::Collect: what the text is for
};

struct FontEntry {
    QString family;
    QStringList families; // the family as a format takes it
    int charset = -1;
    bool complete = false; // the name's ";" was read
};

class Reader {
public:
    Reader(QByteArrayView data, QTextDocument& document) : m_data(data), m_document(document) {}

    void read();

    // The part of the reader whose handler a table names.
    template <class Part> Part& part()
    {
        if constexpr (std::is_same_v<Part, Reader>)
            return *this;
        else if constexpr (std::is_same_v<Part, ListReader>)
            return m_lists;
        else if constexpr (std::is_same_v<Part, TableReader>)
            return m_tables;
        else
            return m_pictures;
    }

    // Handlers of the control-word tables; the int is the table's argument for the word.
    void onCodePage(const Token& token, int codePage);
    void onAnsiCodePage(const Token& token, int);
    void onDefaultFont(const Token& token, int);
    void onUpr(const Token&, int);
    void onUd(const Token&, int);
    void onFont(const Token& token, int);
    void onFontEntry(const Token& token, int);
    void onFontCharset(const Token& token, int);
    void onAssociatedFont(const Token& token, int);
    void onCharacterClass(const Token&, int characterClass);
    void onRunDirection(const Token&, int rightToLeft);
    void onColorComponent(const Token& token, int shift);
    void onFootnoteMark(const Token&, int);
    void onList(const Token&, int);
    void onListOverride(const Token&, int);
    void onOldNumbering(const Token&, int);
    void onCollect(const Token&, int collected);
    void onParagraphDefaults(const Token&, int);
    void onPlain(const Token&, int);
    void onBold(const Token& token, int);
    void onItalic(const Token& token, int);
    void onUnderline(const Token& token, int style);
    void onFontSize(const Token& token, int);
    void onForeground(const Token& token, int);
    void onBackground(const Token& token, int);
    void onParagraph(const Token&, int);
    void onPage(const Token&, int);
    void onCharacter(const Token&, int codePoint);
    void onCell(const Token&, int nested);
    void onRow(const Token&, int nested);
    void onUnicode(const Token& token, int);
    void onUnicodeInFontName(const Token& token, int);
    void onUnicodeSkip(const Token& token, int);
    void onPicture(const Token&, int);

private:
    GroupState& state() { return m_stack.back(); }
    void enter(Destination destination);
    void handleToken(const Token& token);
    void handleControl(std::string_view name, const Token& token, bool ignorable);
    void handleBytes(QByteArrayView bytes);
    void flushBytes();
    void prepareAppend();
    void appendLatin1(QByteArrayView printableAscii);
    void appendText(QStringView text);
    void appendChar(char16_t ch);
    void flushText();
    void endGroup();
    void endFontName();
    void endCollected();
    void finishPicture();
    int codePageOfFont(int font) const;
    // Called before a paragraph gets its first content, or is ended empty: puts it in its table
    // cell and makes it a list item when its properties say so. A paragraph not yet begun has no
    // text waiting in m_text.
    void beginParagraph();
    // The font of the text that follows. Word writes a font for each class of characters, as \f or
    // \af after \loch, \hich or \dbch ("\loch\af2\hich\af2\dbch\f13"); the text takes the one its
    // class chose last, else \f's. An \af after \rtlch names the font of right-to-left text instead.
    int effectiveFont() const;
    QTextCharFormat currentFormat() const;
    QColor color(int index) const;

    QByteArrayView m_data;
    QTextDocument& m_document;
    QTextCursor m_cursor;
    CodePageDecoder m_decoder;

    std::vector<GroupState> m_stack;
    std::size_t m_excessDepth = 0;  // groups open beyond kMaxDepth, read in the deepest group's state
    std::size_t m_skippedDepth = 0; // groups open in a destination skipped beyond kMaxDepth
    bool m_ignorable = false;       // \* was just read
    int m_fallbackToSkip = 0;       // bytes of a \uN's fallback still to drop

    int m_ansiCodePage = kDefaultCodePage;
    int m_defaultFont = 0;
    QHash<int, FontEntry> m_fonts;
    int m_fontEntry = -1; // the font table entry being read
    std::vector<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;

    QByteArray m_bytes; // text bytes not yet decoded, in the code page of the moment
    QString m_text;     // decoded text not yet in the document, all in m_textFormat
    QTextCharFormat m_textFormat;
    bool m_formatChanged = true;
    char16_t m_highSurrogate = 0;
    QString m_collected; // the text a Collect group has gathered
    bool m_paragraphBegun = false;
    int m_footnotes = 0;

    ListReader m_lists;
    TableReader m_tables;
    PictureReader m_pictures;
};

// The handler of a table entry: a member function of the reader or of one of its parts.
template <class> struct PartOf;
template <class Part> struct PartOf<void (Part::*)(const Token&, int)> {
    using type = Part;
};
template <auto Method> void call(Reader& reader, const Token& token, int argument)
{
    using Part = typename PartOf<decltype(Method)>::type;
    (reader.part<Part>().*Method)(token, argument);
}
template <auto Method> constexpr Handler on = &call<Method>;

using Words = std::vector<std::pair<std::string_view, Word>>;

// The header's code page and default font.
const Words kHeaderWords = {
    {"ansi", {on<&Reader::onCodePage>, 1252}},  {"mac", {on<&Reader::onCodePage>, 10000}},
    {"pc", {on<&Reader::onCodePage>, 437}},     {"pca", {on<&Reader::onCodePage>, 850}},
    {"ansicpg", {on<&Reader::onAnsiCodePage>}}, {"deff", {on<&Reader::onDefaultFont>}},
};

// Destinations whose groups open in the body.
const Words kBodyDestinations = {
    {"fonttbl", {nullptr, 0, true, Destination::FontTable}},
    {"colortbl", {nullptr, 0, true, Destination::ColorTable}},
    {"listtable", {nullptr, 0, true, Destination::ListTable}},
    {"listoverridetable", {nullptr, 0, true, Destination::ListTable}},
    {"listtext", {on<&Reader::onCollect>, int(Collected::ListText), true, Destination::Collect}},
    {"pntext", {on<&Reader::onCollect>, int(Collected::ListText), true, Destination::Collect}},
    {"pn", {on<&Reader::onOldNumbering>, 0, true, Destination::OldNumbering}},
    {"pict", {on<&Reader::onPicture>, 0, true, Destination::Picture}},
    // Word writes a nested row's properties here; a generator wrote the nested cells' text too,
    // which LibreOffice shows. The text is read, the properties kept for the row they end.
    {"nesttableprops", {nullptr, 0, true, Destination::NestedTableProperties}},
};

// Destinations whose text is kept where it stands.
const Words kKeptDestinations = {
    {"field", {nullptr, 0, true}},
    {"fldrslt", {nullptr, 0, true}},
    {"shppict", {nullptr, 0, true}},
    {"result", {nullptr, 0, true}},
};

// \upr holds the same text twice, in the code page and in Unicode; the Unicode one is in \ud.
const Words kUprWords = {
    {"upr", {on<&Reader::onUpr>, 0, true, Destination::Upr}},
};

// Destinations whose text is not part of the document, wherever they open.
const Words kSkippedDestinations = [] {
    Words words;
    for (const char* name :
         {"stylesheet", "info",     "listname",     "levelnumbers", "pnseclvl",     "revtbl",    "rsidtbl",
          "header",     "headerl",  "headerr",      "headerf",      "footer",       "footerl",   "footerr",
          "footerf",    "footnote", "nonesttables", "ftnsep",       "ftnsepc",      "ftncn",     "aftnsep",
          "aftnsepc",   "aftncn",   "annotation",   "atnid",        "atnauthor",    "author",    "operator",
          "title",      "subject",  "keywords",     "comment",      "doccomm",      "company",   "creatim",
          "revtim",     "printim",  "buptim",       "xe",           "tc",           "txe",       "fldinst",
          "nonshppict", "shp",      "objdata",      "mmathPr",      "latentstyles", "themedata", "colorschememapping",
          "datastore",  "xmlnstbl", "pgdsctbl",     "generator"})
        words.push_back({name, {nullptr, 0, true, Destination::Skip}});
    return words;
}();

// Words that set the format of the text that follows, its font among them.
const Words kCharacterFormatting = [] {
    constexpr int kDot = QTextCharFormat::DotLine;
    constexpr int kDash = QTextCharFormat::DashUnderline;
    constexpr int kDashDot = QTextCharFormat::DashDotLine;
    constexpr int kDashDotDot = QTextCharFormat::DashDotDotLine;
    constexpr int kWave = QTextCharFormat::WaveUnderline;
    constexpr int kSingle = QTextCharFormat::SingleUnderline;
    return Words{
        {"plain", {on<&Reader::onPlain>}},
        {"b", {on<&Reader::onBold>}},
        {"i", {on<&Reader::onItalic>}},
        {"ul", {on<&Reader::onUnderline>, kSingle}},
        {"ulw", {on<&Reader::onUnderline>, kSingle}},
        {"uldb", {on<&Reader::onUnderline>, kSingle}},
        {"ulth", {on<&Reader::onUnderline>, kSingle}},
        {"uld", {on<&Reader::onUnderline>, kDot}},
        {"ulthd", {on<&Reader::onUnderline>, kDot}},
        {"uldash", {on<&Reader::onUnderline>, kDash}},
        {"ulldash", {on<&Reader::onUnderline>, kDash}},
        {"ulthdash", {on<&Reader::onUnderline>, kDash}},
        {"ulthldash", {on<&Reader::onUnderline>, kDash}},
        {"uldashd", {on<&Reader::onUnderline>, kDashDot}},
        {"ulthdashd", {on<&Reader::onUnderline>, kDashDot}},
        {"uldashdd", {on<&Reader::onUnderline>, kDashDotDot}},
        {"ulthdashdd", {on<&Reader::onUnderline>, kDashDotDot}},
        {"ulwave", {on<&Reader::onUnderline>, kWave}},
        {"ulhwave", {on<&Reader::onUnderline>, kWave}},
        {"ululdbwave", {on<&Reader::onUnderline>, kWave}},
        {"ulnone", {on<&Reader::onUnderline>, QTextCharFormat::NoUnderline}},
        {"fs", {on<&Reader::onFontSize>}},
        {"cf", {on<&Reader::onForeground>}},
        {"cb", {on<&Reader::onBackground>}},
        {"chcbpat", {on<&Reader::onBackground>}},
        {"highlight", {on<&Reader::onBackground>}},
        {"f", {on<&Reader::onFont>}},
        {"af", {on<&Reader::onAssociatedFont>}},
        {"loch", {on<&Reader::onCharacterClass>, LowAnsi}},
        {"hich", {on<&Reader::onCharacterClass>, HighAnsi}},
        {"dbch", {on<&Reader::onCharacterClass>, DoubleByte}},
        {"rtlch", {on<&Reader::onRunDirection>, 1}},
        {"ltrch", {on<&Reader::onRunDirection>, 0}},
        {"uc", {on<&Reader::onUnicodeSkip>}},
    };
}();

// Characters written as words and symbols.
const Words kCharacters = {
    {"line", {on<&Reader::onCharacter>, QChar::LineSeparator}},
    {"tab", {on<&Reader::onCharacter>, '\t'}},
    {"emdash", {on<&Reader::onCharacter>, 0x2014}},
    {"endash", {on<&Reader::onCharacter>, 0x2013}},
    {"emspace", {on<&Reader::onCharacter>, 0x2003}},
    {"enspace", {on<&Reader::onCharacter>, 0x2002}},
    {"qmspace", {on<&Reader::onCharacter>, 0x2005}},
    {"bullet", {on<&Reader::onCharacter>, 0x2022}},
    {"lquote", {on<&Reader::onCharacter>, 0x2018}},
    {"rquote", {on<&Reader::onCharacter>, 0x2019}},
    {"ldblquote", {on<&Reader::onCharacter>, 0x201C}},
    {"rdblquote", {on<&Reader::onCharacter>, 0x201D}},
    {"zwj", {on<&Reader::onCharacter>, 0x200D}},
    {"zwnj", {on<&Reader::onCharacter>, 0x200C}},
    {"ltrmark", {on<&Reader::onCharacter>, 0x200E}},
    {"rtlmark", {on<&Reader::onCharacter>, 0x200F}},
    {"~", {on<&Reader::onCharacter>, 0x00A0}},
    {"-", {on<&Reader::onCharacter>, 0x00AD}},
    {"_", {on<&Reader::onCharacter>, 0x2011}},
    {"u", {on<&Reader::onUnicode>}},
};

// The body's paragraphs, breaks, footnote marks and list and table membership.
const Words kParagraphs = {
    {"pard", {on<&Reader::onParagraphDefaults>}},
    {"par", {on<&Reader::onParagraph>}},
    {"sect", {on<&Reader::onParagraph>}},
    {"\n", {on<&Reader::onParagraph>}}, // a backslash before a line end
    {"page", {on<&Reader::onPage>}},
    {"chftn", {on<&Reader::onFootnoteMark>}}, // the mark of the next footnote; the footnote is skipped
    {"ls", {on<&ListReader::onParagraphList>}},
    {"ilvl", {on<&ListReader::onParagraphLevel>}},
    {"intbl", {on<&TableReader::onInTable>}},
    {"itap", {on<&TableReader::onTableDepth>}},
    {"cell", {on<&Reader::onCell>, 0}},
    {"nestcell", {on<&Reader::onCell>, 1}},
    {"row", {on<&Reader::onRow>, 0}},
    {"nestrow", {on<&Reader::onRow>, 1}},
};

// A row's definition: of the outer table, or of a nested one inside \nesttableprops.
template <bool Nested> Words rowDefinition()
{
    return {
        {"trowd", {on<&TableReader::onRowDefaults<Nested>>}},
        {"cellx", {on<&TableReader::onCellEdge<Nested>>}},
        {"clbrdrt", {on<&TableReader::onCellBorderSide<Nested>>, 0}},
        {"clbrdrl", {on<&TableReader::onCellBorderSide<Nested>>, 1}},
        {"clbrdrb", {on<&TableReader::onCellBorderSide<Nested>>, 2}},
        {"clbrdrr", {on<&TableReader::onCellBorderSide<Nested>>, 3}},
        {"brdrs", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrth", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrsh", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrdb", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrdot", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrdash", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrhair", {on<&TableReader::onBorderStyle<Nested>>, 1}},
        {"brdrnone", {on<&TableReader::onBorderStyle<Nested>>, 0}},
        {"brdrw", {on<&TableReader::onBorderWidth<Nested>>}},
    };
}

const Words kFontTable = {
    {"f", {on<&Reader::onFontEntry>}},
    {"fcharset", {on<&Reader::onFontCharset>}},
    {"u", {on<&Reader::onUnicodeInFontName>}},
    {"uc", {on<&Reader::onUnicodeSkip>}},
};

const Words kColorTable = {
    {"red", {on<&Reader::onColorComponent>, 16}},
    {"green", {on<&Reader::onColorComponent>, 8}},
    {"blue", {on<&Reader::onColorComponent>, 0}},
};

const Words kListTable = {
    {"list", {on<&Reader::onList>}},
    {"listlevel", {on<&ListReader::onListLevel>}},
    {"levelnfc", {on<&ListReader::onLevelNumberFormat>}},
    {"levelnfcn", {on<&ListReader::onLevelNumberFormat>}},
    {"levelstartat", {on<&ListReader::onLevelStart>}},
    {"levelnorestart", {on<&ListReader::onLevelNoRestart>}},
    {"leveltext", {on<&Reader::onCollect>, int(Collected::LevelText), true, Destination::Collect}},
    {"listid", {on<&ListReader::onListId>}},
    {"listoverride", {on<&Reader::onListOverride>}},
    {"lfolevel", {on<&ListReader::onOverrideLevel>}},
    {"ls", {on<&ListReader::onOverrideNumber>}},
};

const Words kOldNumbering = {
    {"pnlvl", {on<&ListReader::onOldNumberingLevel>, 0}},
    {"pnlvlblt", {on<&ListReader::onOldNumberingLevel>, -1}},
    {"pnlvlbody", {on<&ListReader::onOldNumberingLevel>, -2}},
    {"pndec", {on<&ListReader::onOldNumberingFormat>, Decimal}},
    {"pnucrm", {on<&ListReader::onOldNumberingFormat>, UpperRoman}},
    {"pnlcrm", {on<&ListReader::onOldNumberingFormat>, LowerRoman}},
    {"pnucltr", {on<&ListReader::onOldNumberingFormat>, UpperLetter}},
    {"pnlcltr", {on<&ListReader::onOldNumberingFormat>, LowerLetter}},
    {"pnord", {on<&ListReader::onOldNumberingFormat>, Ordinal}},
    {"pnstart", {on<&ListReader::onOldNumberingStart>}},
    {"pntxtb", {on<&Reader::onCollect>, int(Collected::NumberBefore), true, Destination::Collect}},
    {"pntxta", {on<&Reader::onCollect>, int(Collected::NumberAfter), true, Destination::Collect}},
};

const Words kPicture = {
    {"pngblip", {on<&PictureReader::onKind>, PictureReader::Png}},
    {"jpegblip", {on<&PictureReader::onKind>, PictureReader::Jpeg}},
    {"wmetafile", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"emfblip", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"macpict", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"pmmetafile", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"dibitmap", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"wbitmap", {on<&PictureReader::onKind>, PictureReader::Unsupported}},
    {"picwgoal", {on<&PictureReader::onGoal>, 0}},
    {"pichgoal", {on<&PictureReader::onGoal>, 1}},
    {"picscalex", {on<&PictureReader::onScale>, 0}},
    {"picscaley", {on<&PictureReader::onScale>, 1}},
};

const Words kUd = {
    {"ud", {on<&Reader::onUd>, 0, true}},
};

// A destination's table from its parts; a later part's word takes the place of an earlier one's.
WordTable tableOf(std::initializer_list<const Words*> parts)
{
    WordTable table;
    for (const Words* words : parts) {
        for (const auto& [name, word] : *words)
            table.insert_or_assign(name, word);
    }
    return table;
}

// Every destination's control words. A word missing from a destination's table is not read there;
// skipped destinations open anywhere.
const std::array<WordTable, kDestinations>& destinationTables()
{
    static const Words outerRow = rowDefinition<false>();
    static const Words nestedRow = rowDefinition<true>();
    static const std::array<WordTable, kDestinations> tables = [] {
        std::array<WordTable, kDestinations> t;
        t[std::size_t(Destination::Text)] =
            tableOf({&kSkippedDestinations, &kHeaderWords, &kBodyDestinations, &kKeptDestinations, &kUprWords,
                     &kCharacterFormatting, &kCharacters, &kParagraphs, &outerRow});
        t[std::size_t(Destination::NestedTableProperties)] =
            tableOf({&kSkippedDestinations, &kHeaderWords, &kBodyDestinations, &kKeptDestinations, &kUprWords,
                     &kCharacterFormatting, &kCharacters, &kParagraphs, &nestedRow});
        t[std::size_t(Destination::FontTable)] = tableOf({&kSkippedDestinations, &kUprWords, &kFontTable});
        t[std::size_t(Destination::ColorTable)] = tableOf({&kSkippedDestinations, &kUprWords, &kColorTable});
        t[std::size_t(Destination::ListTable)] =
            tableOf({&kSkippedDestinations, &kUprWords, &kCharacterFormatting, &kListTable});
        t[std::size_t(Destination::OldNumbering)] =
            tableOf({&kSkippedDestinations, &kUprWords, &kCharacterFormatting, &kOldNumbering});
        t[std::size_t(Destination::Picture)] = tableOf({&kSkippedDestinations, &kPicture});
        t[std::size_t(Destination::Collect)] =
            tableOf({&kSkippedDestinations, &kKeptDestinations, &kUprWords, &kCharacterFormatting, &kCharacters});
        t[std::size_t(Destination::Upr)] = tableOf({&kUd});
        return t;
    }();
    return tables;
}

const WordTable& wordsOf(Destination destination)
{
    return destinationTables()[std::size_t(destination)];
}

// Whether a word opens a destination in any table: where its own table does not read it, its group
// is skipped.
bool isDestinationWord(std::string_view name)
{
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> all;
        for (const WordTable& table : destinationTables()) {
            for (const auto& [word, entry] : table) {
                if (entry.destination)
                    all.insert(word);
            }
        }
        return all;
    }();
    return names.count(name) != 0;
}

void Reader::read()
{
    const bool undoWasEnabled = m_document.isUndoRedoEnabled();
    m_document.setUndoRedoEnabled(false);
    m_document.clear();
    m_cursor = QTextCursor(&m_document);
    m_cursor.beginEditBlock();

    m_stack.reserve(64);
    m_stack.emplace_back(); // outside the document's group
    enter(Destination::Text);
    Tokenizer tokenizer(m_data);
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        handleToken(token);
        // The document ends where its group closes; what follows is junk.
        if (m_stack.size() == 1 && token.kind == Token::Kind::GroupEnd)
            break;
    }
    flushBytes();
    if (m_pictures.reading())
        finishPicture();
    flushText();
    m_tables.finish(m_cursor);
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(undoWasEnabled);
}

void Reader::enter(Destination destination)
{
    state().destination = destination;
    state().words = &wordsOf(destination);
}

void Reader::handleToken(const Token& token)
{
    using Kind = Token::Kind;
    if (m_skippedDepth > 0) {
        if (token.kind == Kind::GroupStart)
            ++m_skippedDepth;
        else if (token.kind == Kind::GroupEnd)
            --m_skippedDepth;
        return;
    }

    // The fallback of \uN: bytes, \'hh, control words and \bin data count one each; a brace ends it.
    Token current = token;
    if (m_fallbackToSkip > 0) {
        if (token.kind == Kind::Text) {
            const qsizetype dropped = std::min<qsizetype>(m_fallbackToSkip, token.text.size());
            m_fallbackToSkip -= int(dropped);
            current.text = token.text.sliced(dropped);
            if (current.text.isEmpty())
                return;
        } else if (token.kind == Kind::GroupStart || token.kind == Kind::GroupEnd ||
                   (token.kind == Kind::ControlWord && token.text == "u")) {
            // Writers that give no fallback put a surrogate pair's two \uN side by side.
            m_fallbackToSkip = 0;
        } else {
            --m_fallbackToSkip;
            return;
        }
    }

    const bool ignorable = m_ignorable;
    m_ignorable = false;
    switch (current.kind) {
    case Kind::GroupStart:
        flushBytes();
        if (m_stack.size() >= kMaxDepth)
            ++m_excessDepth;
        else
            m_stack.push_back(m_stack.back());
        return;
    case Kind::GroupEnd:
        flushBytes();
        if (m_excessDepth > 0)
            --m_excessDepth;
        else
            endGroup();
        return;
    case Kind::ControlWord:
        flushBytes();
        handleControl(std::string_view(current.text.data(), std::size_t(current.text.size())), current, ignorable);
        return;
    case Kind::ControlSymbol:
        if (current.symbol == '\\' || current.symbol == '{' || current.symbol == '}') {
            handleBytes(QByteArrayView(&current.symbol, 1));
            return;
        }
        flushBytes();
        // \| and \: of formulas and index entries, and a \' with no digits, are in no table.
        if (current.symbol == '*')
            m_ignorable = true;
        else
            handleControl(std::string_view(&current.symbol, 1), current, false);
        return;
    case Kind::HexByte: {
        const char byte = char(current.parameter);
        handleBytes(QByteArrayView(&byte, 1));
        return;
    }
    case Kind::Text:
        handleBytes(current.text);
        return;
    case Kind::Binary:
        flushBytes();
        if (state().destination == Destination::Picture)
            m_pictures.appendBinary(current.text);
        return;
    case Kind::End:
        return;
    }
}

// A word the destination's table reads is handled there. A group that opens with a destination the
// table does not read, or with \* and a word that is no destination of the table, is skipped whole.
void Reader::handleControl(std::string_view name, const Token& token, bool ignorable)
{
    const WordTable& words = *state().words;
    const auto found = words.find(name);
    const bool skipsGroup =
        found == words.end() ? ignorable || isDestinationWord(name) : ignorable && !found->second.destination;
    // Beyond kMaxDepth no group has a state of its own to leave: one that would go elsewhere is skipped.
    if (m_excessDepth > 0 && (skipsGroup || (found != words.end() && found->second.destination &&
                                             found->second.enters != state().destination))) {
        --m_excessDepth;
        m_skippedDepth = 1;
        return;
    }
    if (found == words.end()) {
        if (skipsGroup)
            enter(Destination::Skip);
        return;
    }
    const Word& word = found->second;
    if (skipsGroup) {
        enter(Destination::Skip);
        return;
    }
    if (word.handler)
        word.handler(*this, token, word.argument);
    if (word.enters)
        enter(*word.enters);
}

// Bytes of text, \'hh and escaped characters: they are collected so that the bytes of a double-byte
// character, which files write as two \'hh, decode together.
void Reader::handleBytes(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Text:
    case Destination::NestedTableProperties:
    case Destination::Collect:
        break;
    case Destination::FontTable: {
        if (m_fontEntry < 0)
            return;
        const qsizetype end = bytes.indexOf(';');
        if (m_fonts[m_fontEntry].complete)
            return;
        m_bytes.append(end < 0 ? bytes : bytes.first(end));
        if (end >= 0)
            endFontName();
        return;
    }
    case Destination::ColorTable: {
        // Each ";" ends an entry; an entry without components is the "auto" colour.
        const qsizetype entries = bytes.count(';');
        for (qsizetype i = 0; i < entries; ++i) {
            const bool given = m_red >= 0 || m_green >= 0 || m_blue >= 0;
            m_colors.push_back(given ? QColor(std::max(m_red, 0), std::max(m_green, 0), std::max(m_blue, 0))
                                     : QColor());
            m_red = m_green = m_blue = -1;
        }
        return;
    }
    case Destination::Picture:
        m_pictures.appendHexDigits(bytes);
        return;
    case Destination::ListTable:
    case Destination::OldNumbering:
    case Destination::Upr:
    case Destination::Skip:
        return;
    }

    // Plain ASCII outside a double-byte sequence needs no decoding.
    if (m_bytes.isEmpty() && codePageOfFont(effectiveFont()) != kSymbolCodePage &&
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) < 0x80; })) {
        appendLatin1(bytes);
        return;
    }
    m_bytes.append(bytes);
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QByteArray bytes = std::exchange(m_bytes, {});
    if (state().destination == Destination::FontTable) {
        if (m_fontEntry >= 0) {
            // A symbol font's name is still written in the document's code page.
            const int codePage = codePageOfFont(m_fontEntry);
            m_fonts[m_fontEntry].family +=
                m_decoder.decode(codePage == kSymbolCodePage ? m_ansiCodePage : codePage, bytes);
        }
        return;
    }
    appendText(m_decoder.decode(codePageOfFont(effectiveFont()), bytes));
}

void Reader::endFontName()
{
    flushBytes();
    FontEntry& entry = m_fonts[m_fontEntry];
    entry.family = entry.family.trimmed();
    entry.families = QStringList{entry.family};
    entry.complete = true;
    m_formatChanged = true;
}

void Reader::prepareAppend()
{
    if (m_formatChanged) {
        const QTextCharFormat format = currentFormat();
        if (format != m_textFormat) {
            flushText();
            m_textFormat = format;
        }
        m_formatChanged = false;
    }
    if (!m_paragraphBegun)
        beginParagraph();
}

void Reader::appendLatin1(QByteArrayView printableAscii)
{
    if (state().destination == Destination::Collect) {
        m_collected.append(QLatin1StringView(printableAscii));
        return;
    }
    prepareAppend();
    if (m_highSurrogate != 0) {
        m_text.append(QChar::ReplacementCharacter);
        m_highSurrogate = 0;
    }
    m_text.append(QLatin1StringView(printableAscii));
}

void Reader::appendText(QStringView text)
{
    if (state().destination == Destination::Collect) {
        // Level texts hold their number placeholders as control characters: they are kept.
        m_collected.append(text);
        return;
    }
    prepareAppend();
    const bool plain =
        std::none_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() < 0x20 || ch.isSurrogate(); });
    if (plain && m_highSurrogate == 0) {
        m_text.append(text);
        return;
    }
    for (const QChar ch : text) {
        // Control characters other than the tab are not text; surrogates only come from \uN.
        if (ch.unicode() < 0x20 && ch != u'\t')
            continue;
        if (m_highSurrogate != 0) {
            if (ch.isLowSurrogate()) {
                m_text.append(QChar(m_highSurrogate));
                m_text.append(ch);
                m_highSurrogate = 0;
                continue;
            }
            m_text.append(QChar::ReplacementCharacter);
            m_highSurrogate = 0;
        }
        if (ch.isHighSurrogate())
            m_highSurrogate = ch.unicode();
        else if (ch.isLowSurrogate())
            m_text.append(QChar::ReplacementCharacter);
        else
            m_text.append(ch);
    }
}

void Reader::appendChar(char16_t ch)
{
    appendText(QStringView(&ch, 1));
}

void Reader::flushText()
{
    if (m_highSurrogate != 0) {
        m_text.append(QChar::ReplacementCharacter);
        m_highSurrogate = 0;
    }
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, m_textFormat);
    m_text.clear();
}

void Reader::endGroup()
{
    if (m_stack.size() <= 1)
        return;
    // The group that began a collection ends it; groups inside it add to it.
    if (state().destination == Destination::Collect &&
        (m_stack[m_stack.size() - 2].destination != Destination::Collect ||
         m_stack[m_stack.size() - 2].collected != state().collected))
        endCollected();
    m_lists.endGroup(m_stack.size());
    if (m_pictures.endsWith(m_stack.size()))
        finishPicture();
    if (state().destination == Destination::FontTable && m_fontEntry >= 0 && !m_fonts[m_fontEntry].complete)
        endFontName(); // an entry whose name lacks its ";"

    m_stack.pop_back();
    m_formatChanged = true;
}

int Reader::codePageOfFont(int font) const
{
    const auto found = m_fonts.constFind(font < 0 ? m_defaultFont : font);
    if (found == m_fonts.constEnd())
        return m_ansiCodePage;
    // \fcharset0 is Windows-1252 whatever the \ansicpg, as LibreOffice reads it; \fcharset1 and
    // unknown charsets leave the code page to the document.
    const int codePage = codePageOfCharset(found->charset);
    return codePage == 0 ? m_ansiCodePage : codePage;
}

int Reader::effectiveFont() const
{
    const GroupState& current = m_stack.back();
    const int chosen = current.classFont[current.characterClass];
    return chosen >= 0 ? chosen : current.font;
}

QTextCharFormat Reader::currentFormat() const
{
    QTextCharFormat format = m_stack.back().format;
    const int font = effectiveFont() < 0 ? m_defaultFont : effectiveFont();
    const auto found = m_fonts.constFind(font);
    if (found != m_fonts.constEnd() && !found->families.isEmpty())
        format.setFontFamilies(found->families);
    return format;
}

QColor Reader::color(int index) const
{
    return index > 0 && std::size_t(index) < m_colors.size() ? m_colors[std::size_t(index)] : QColor();
}

void Reader::onCodePage(const Token&, int codePage)
{
    m_ansiCodePage = codePage;
}

void Reader::onAnsiCodePage(const Token& token, int)
{
    // \ansicpg0 and other nonsense leave the code page that \ansi, \mac or \pc set.
    if (token.parameter > 0)
        m_ansiCodePage = token.parameter;
}

void Reader::onDefaultFont(const Token& token, int)
{
    m_defaultFont = token.parameter;
    m_formatChanged = true;
}

void Reader::onUpr(const Token&, int)
{
    state().outsideUpr = state().destination;
}

void Reader::onUd(const Token&, int)
{
    enter(state().outsideUpr);
}

void Reader::onFont(const Token& token, int)
{
    state().font = token.parameter;
    state().classFont[state().characterClass] = token.parameter;
    m_formatChanged = true;
}

void Reader::onFontEntry(const Token& token, int)
{
    m_fontEntry = token.parameter;
    m_fonts[m_fontEntry] = FontEntry{};
}

void Reader::onFontCharset(const Token& token, int)
{
    if (m_fontEntry >= 0)
        m_fonts[m_fontEntry].charset = token.parameter;
}

void Reader::onAssociatedFont(const Token& token, int)
{
    if (state().rightToLeft)
        return;
    state().classFont[state().characterClass] = token.parameter;
    m_formatChanged = true;
}

void Reader::onRunDirection(const Token&, int rightToLeft)
{
    state().rightToLeft = rightToLeft != 0;
}

void Reader::onCharacterClass(const Token&, int characterClass)
{
    state().characterClass = CharacterClass(characterClass);
    m_formatChanged = true;
}

void Reader::onColorComponent(const Token& token, int shift)
{
    const int value = std::clamp(token.parameter, 0, 255);
    (shift == 16 ? m_red : shift == 8 ? m_green : m_blue) = value;
}

void Reader::onFootnoteMark(const Token&, int)
{
    appendText(QString::number(++m_footnotes));
}

void Reader::onList(const Token&, int)
{
    m_lists.beginList(m_stack.size());
}

void Reader::onListOverride(const Token&, int)
{
    m_lists.beginOverride(m_stack.size());
}

void Reader::onOldNumbering(const Token&, int)
{
    m_lists.beginOldNumbering();
}

void Reader::onCollect(const Token&, int collected)
{
    m_collected.clear();
    state().collected = Collected(collected);
}

void Reader::endCollected()
{
    flushBytes();
    const QString text = std::exchange(m_collected, {});
    switch (state().collected) {
    case Collected::LevelText:
        m_lists.setLevelText(text);
        return;
    case Collected::ListText:
        m_lists.setListText(text);
        return;
    case Collected::NumberBefore:
    case Collected::NumberAfter:
        m_lists.setOldNumberingText(state().collected == Collected::NumberAfter, text);
        return;
    }
}

void Reader::onParagraphDefaults(const Token&, int)
{
    m_lists.resetParagraph();
    m_tables.resetParagraph();
}

void Reader::onPlain(const Token&, int)
{
    state().format = QTextCharFormat();
    state().font = -1;
    state().characterClass = LowAnsi;
    std::fill(std::begin(state().classFont), std::end(state().classFont), -1);
    state().rightToLeft = false;
    m_formatChanged = true;
}

void Reader::onBold(const Token& token, int)
{
    state().format.setFontWeight(token.hasParameter && token.parameter == 0 ? QFont::Normal : QFont::Bold);
    m_formatChanged = true;
}

void Reader::onItalic(const Token& token, int)
{
    state().format.setFontItalic(!(token.hasParameter && token.parameter == 0));
    m_formatChanged = true;
}

void Reader::onUnderline(const Token& token, int style)
{
    const bool off = token.hasParameter && token.parameter == 0;
    state().format.setUnderlineStyle(off ? QTextCharFormat::NoUnderline : QTextCharFormat::UnderlineStyle(style));
    m_formatChanged = true;
}

void Reader::onFontSize(const Token& token, int)
{
    // \fs is in half-points; 24, 12 points, when missing or nonsense.
    const int halfPoints = token.hasParameter && token.parameter > 0 ? token.parameter : 24;
    state().format.clearProperty(QTextFormat::FontPointSize);
    state().format.setProperty(QTextFormat::FontPixelSize, pixelsFromHalfPoints(halfPoints));
    m_formatChanged = true;
}

void Reader::onForeground(const Token& token, int)
{
    const QColor value = color(token.parameter);
    if (value.isValid())
        state().format.setForeground(value);
    else
        state().format.clearForeground();
    m_formatChanged = true;
}

void Reader::onBackground(const Token& token, int)
{
    const QColor value = color(token.parameter);
    if (value.isValid())
        state().format.setBackground(value);
    else
        state().format.clearBackground();
    m_formatChanged = true;
}

void Reader::onParagraph(const Token&, int)
{
    if (!m_paragraphBegun)
        beginParagraph();
    flushText();
    m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    m_paragraphBegun = false;
}

void Reader::onPage(const Token&, int)
{
    flushText();
    if (!m_paragraphBegun)
        beginParagraph();
    QTextBlockFormat format;
    format.setProperty(kPageBreakBeforeProperty, true);
    m_cursor.insertBlock(format, currentFormat());
    m_paragraphBegun = false;
}

void Reader::onCharacter(const Token&, int codePoint)
{
    appendChar(char16_t(codePoint));
}

void Reader::onCell(const Token& token, int nested)
{
    if (nested && m_tables.beyondDeepest()) {
        onParagraph(token, 0); // a cell of a table laid out flat
        return;
    }
    if (!m_paragraphBegun)
        beginParagraph(); // an empty cell is a paragraph too
    flushText();
    m_tables.endCell(m_cursor, nested != 0);
    m_paragraphBegun = false;
}

void Reader::onRow(const Token&, int nested)
{
    if (!m_tables.inTable() || (nested && m_tables.beyondDeepest()))
        return;
    flushText();
    m_tables.endRow(m_cursor, nested != 0);
    m_paragraphBegun = false;
}

void Reader::beginParagraph()
{
    m_paragraphBegun = true;
    m_tables.enterParagraph(m_cursor);
    m_text.append(m_lists.beginParagraph(m_cursor));
}

// \uN is a signed 16-bit number: negative values stand for U+8000 to U+FFFF.
int unicodeValue(const Token& token)
{
    return token.parameter < 0 ? token.parameter + 0x10000 : token.parameter;
}

void Reader::onUnicode(const Token& token, int)
{
    const int value = unicodeValue(token);
    m_fallbackToSkip = state().unicodeSkip;
    if (value > 0 && value <= 0xFFFF)
        appendChar(char16_t(value));
}

void Reader::onUnicodeInFontName(const Token& token, int)
{
    const int value = unicodeValue(token);
    m_fallbackToSkip = state().unicodeSkip;
    if (value > 0 && value <= 0xFFFF && m_fontEntry >= 0 && !m_fonts[m_fontEntry].complete)
        m_fonts[m_fontEntry].family.append(QChar(char16_t(value)));
}

void Reader::onUnicodeSkip(const Token& token, int)
{
    // Fallbacks are a few bytes long; a huge count would swallow the rest of the file.
    state().unicodeSkip = std::clamp(token.parameter, 0, 8);
}

void Reader::onPicture(const Token&, int)
{
    flushText();
    m_pictures.begin(m_stack.size());
}

void Reader::finishPicture()
{
    const std::optional<QTextImageFormat> image = m_pictures.finish(m_document);
    if (!image)
        return;
    if (!m_paragraphBegun)
        beginParagraph();
    flushText();
    m_cursor.insertImage(*image);
    m_formatChanged = true;
}

} // namespace

bool isRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf") && (data.size() == 5 || !isAsciiLetter(data[5]));
}

bool readRtf(QByteArrayView data, QTextDocument& document)
{
    if (!isRtf(data))
        return false;
    Reader(data, document).read();
    return true;
}

} // namespace rtf
