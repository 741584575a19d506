// The RTF reader's control words: for each destination, the words it reads and what handles each.

#include "platform/document/rtf/rtf_reading.h"

#include <QChar>
#include <QTextCharFormat>

#include <array>
#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace rtf::reading {

namespace {

// The handler of a table entry: a member function of the reader or of one of its parts.
template <class> struct PartOf;
// Takes the class out of a member pointer's type. The general template has no body, so a method
// with any other signature than (const Token&, int) does not compile as a handler.
template <class Part> struct PartOf<void (Part::*)(const Token&, int)> {
    using type = Part;
};
// Turns a member function into a plain function, one for each method, so that methods of different
// classes fit the same Handler type and can stand side by side in one table. The object is found
// by the method's class: for &ListReader::onListId, Part is ListReader and the call goes to
// reader.part<ListReader>().
template <auto Method> void call(Reader& reader, const Token& token, int argument)
{
    using Part = typename PartOf<decltype(Method)>::type;
    (reader.part<Part>().*Method)(token, argument);
}
// The number written beside a handler in the tables below is how words that share a method are
// told apart, as \ansi with 1252 and \mac with 10000 both go to onCodePage.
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
    // The table keys are views of these literals, which last as long as the program; a name built
    // at run time would leave its key dangling.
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
        {"strike", {on<&Reader::onStrikeOut>, 0}},
        {"striked", {on<&Reader::onStrikeOut>, 1}},
        {"super", {on<&Reader::onVerticalAlignment>, QTextCharFormat::AlignSuperScript}},
        {"sub", {on<&Reader::onVerticalAlignment>, QTextCharFormat::AlignSubScript}},
        {"nosupersub", {on<&Reader::onVerticalAlignment>, QTextCharFormat::AlignNormal}},
        {"up", {on<&Reader::onRaise>, 1}},
        {"dn", {on<&Reader::onRaise>, -1}},
        {"scaps", {on<&Reader::onSmallCapitals>}},
        {"v", {on<&Reader::onHidden>}},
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
    // Both instantiations read the same words, but each binds them to its own handlers, so a
    // nested row's definition never reaches the outer row's methods. Sides are numbered 0 top, 1
    // left, 2 bottom, 3 right. In RTF a side word comes first and the \brdr words after it
    // describe that side. The seven line styles all pass 1, so only having a border or none (0) is
    // told apart.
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

// The numbers are the bit positions of each part in a 0xRRGGBB color: \red255\green128\blue0
// stands for 0xFF8000.
const Words kColorTable = {
    {"red", {on<&Reader::onColorComponent>, 16}},
    {"green", {on<&Reader::onColorComponent>, 8}},
    {"blue", {on<&Reader::onColorComponent>, 0}},
};

// \listtable and \listoverridetable both open this destination, so the words of both stand
// together. \ls gives the number of an override here, while in the body it picks the list of a
// paragraph. \leveltext opens a group of its own whose text is collected.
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

// The negative numbers set the bulleted and body forms apart from \pnlvl, as neither can be a
// level. The texts before and after the number both go through onCollect, which learns from the
// Collected value which of them it is given.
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

// Formats other than PNG and JPEG are listed too, so that the picture reader is told of a kind it
// does not support; without an entry the word would be passed over and the kind would stay unset.
// For goals and scales, 0 is the width and 1 the height.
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
    // The entries are copied, so the table does not depend on the lists once it is built.
    WordTable table;
    for (const Words* words : parts) {
        for (const auto& [name, word] : *words)
            table.insert_or_assign(name, word);
    }
    // Skipped destinations come first in every list of parts that has them, so a destination can
    // still read one of those words by naming it in a later part.
    return table;
}

// Every destination's control words. A word missing from a destination's table is not read there;
// skipped destinations open anywhere.
const std::array<WordTable, kDestinations>& destinationTables()
{
    // Both row lists must be made before the tables, whose initializer reads them. Everything here
    // is built once, at the first call. That call must come after this file's own lists have been
    // filled, so not from the initializer of a global in another file, which may run earlier.
    static const Words outerRow = rowDefinition<false>();
    static const Words nestedRow = rowDefinition<true>();
    static const std::array<WordTable, kDestinations> tables = [] {
        // Indexed by the destination's value. A destination that gets no line below keeps an empty
        // table, and no word is read in it.
        std::array<WordTable, kDestinations> t;
        // The header's words are here because an RTF header has no group of its own: \ansi and
        // \deff stand in the outermost group, where the body's text follows them.
        t[std::size_t(Destination::Text)] =
            tableOf({&kSkippedDestinations, &kHeaderWords, &kBodyDestinations, &kKeptDestinations, &kUprWords,
                     &kCharacterFormatting, &kCharacters, &kParagraphs, &outerRow});
        // The same parts as the body but for the last: \trowd and \cellx inside \nesttableprops
        // define the nested row and leave the outer one alone. A part added to one of the two
        // tables usually belongs in the other as well.
        t[std::size_t(Destination::NestedTableProperties)] =
            tableOf({&kSkippedDestinations, &kHeaderWords, &kBodyDestinations, &kKeptDestinations, &kUprWords,
                     &kCharacterFormatting, &kCharacters, &kParagraphs, &nestedRow});
        // Character formatting is left out, so that \b or \fs in a font entry changes nothing.
        t[std::size_t(Destination::FontTable)] = tableOf({&kSkippedDestinations, &kUprWords, &kFontTable});
        t[std::size_t(Destination::ColorTable)] = tableOf({&kSkippedDestinations, &kUprWords, &kColorTable});
        // Formatting is read here because a list level carries the format of its number or bullet,
        // such as its font and size.
        t[std::size_t(Destination::ListTable)] =
            tableOf({&kSkippedDestinations, &kUprWords, &kCharacterFormatting, &kListTable});
        t[std::size_t(Destination::OldNumbering)] =
            tableOf({&kSkippedDestinations, &kUprWords, &kCharacterFormatting, &kOldNumbering});
        t[std::size_t(Destination::Picture)] = tableOf({&kSkippedDestinations, &kPicture});
        // Characters written as words are read, so the \tab after a marker in \listtext is not
        // lost. The paragraph words are missing on purpose of the table's scope: a \par inside
        // collected text does not end a paragraph of the body.
        t[std::size_t(Destination::Collect)] =
            tableOf({&kSkippedDestinations, &kKeptDestinations, &kUprWords, &kCharacterFormatting, &kCharacters});
        t[std::size_t(Destination::Upr)] = tableOf({&kUd});
        return t;
    }();
    return tables;
}

} // namespace

// The reference stays valid for the whole run, since the tables are never rebuilt. The index is
// not checked: `destination` must be below kDestinations.
const WordTable& wordsOf(Destination destination)
{
    return destinationTables()[std::size_t(destination)];
}

// Whether a word opens a destination in any table: where its own table does not read it, its group
// is skipped.
bool isDestinationWord(std::string_view name)
{
    // Gathered once from all the tables, so a destination added to any list above is known here
    // without a second list to keep in step. A name found in several tables, as \stylesheet is, is
    // held once.
    static const std::unordered_set<std::string_view> names = [] {
        std::unordered_set<std::string_view> all;
        for (const WordTable& table : destinationTables()) {
            for (const auto& [word, entry] : table) {
                // Only words that open a group count: \fonttbl does, \b does not. So a \fonttbl
                // inside a picture, whose table lacks it, is still known as a destination, and its
                // font names are not taken for the picture's data.
                if (entry.destination)
                    all.insert(word);
            }
        }
        return all;
    }();
    // False for a word that is in none of the tables as well as for one that is read but opens no
    // destination.
    return names.count(name) != 0;
}

} // namespace rtf::reading
