#include "platform/document/rtf/rtf_reader.h"

#include "platform/document/code_page.h"
#include "platform/document/rtf/rtf_lists.h"
#include "platform/document/rtf/rtf_tokenizer.h"
#include "platform/document/rtf/rtf_units.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QImage>
#include <QImageReader>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

// Groups nested deeper than this are read as skipped: real documents stay far below it, and a
// file of nothing but braces must not cost memory in proportion to its depth.
constexpr std::size_t kMaxDepth = 2000;

// Tables nested deeper, or rows with more cells, than Word allows are cut there: the rest of the
// text stays in the deepest table, or the last cell.
constexpr std::size_t kMaxTableDepth = 16;
constexpr int kMaxTableColumns = 64;

// Pictures are shown at most this many pixels wide or high, whatever size the file asks for.
constexpr double kMaxPicturePixels = 16384;
// A cell edge further right than this (200 inches) is damage, not a table.
constexpr int kMaxCellEdgeTwips = 200 * 1440;

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// ListTable reads control words and no text (\listtable, \listoverridetable, \pn); Collect gathers
// the text of a small group for the reader itself (a level's marker, a \listtext).
enum class Destination { Text, Skip, FontTable, ColorTable, Picture, ListTable, Collect };

// What a Collect group gathers.
enum class Collected { LevelText, ListText, NumberBefore, NumberAfter };

// Png and Jpeg are drawn; Unsupported (metafiles, Mac PICT, device bitmaps) keeps its place as an
// empty frame of its goal size; Other (no kind given) is dropped.
enum class PictureKind { Other, Png, Jpeg, Unsupported };

// The kinds of characters Word tells apart in a run, each with a font of its own: \loch for ASCII,
// \hich for the upper half of a single-byte code page, \dbch for double-byte characters.
enum CharacterClass { LowAnsi, HighAnsi, DoubleByte, kCharacterClasses };

// What a group carries: it is copied at "{" and dropped at "}".
struct GroupState {
    Destination destination = Destination::Text;
    Destination outsideUpr = Destination::Text;      // where \ud, inside \upr, takes its text
    QTextCharFormat format;                          // everything but the family, which comes from the font
    int font = -1;                                   // index in the font table; -1 for \deff's
    int unicodeSkip = 1;                             // \ucN: bytes that stand in for each \uN
    CharacterClass characterClass = LowAnsi;         // the class the text that follows belongs to
    int classFont[kCharacterClasses] = {-1, -1, -1}; // the font each class last chose; -1 for \f's
    bool rightToLeft = false;                        // after \rtlch: an \af names the right-to-left font
    bool nestedTableProperties = false;              // inside \nesttableprops
    Collected collected = Collected::ListText;       // with Destination::Collect: what the text is for
};

struct ListDefinition {
    std::array<ListLevel, kListLevels> levels;
};

// A list override (\ls) points at a list definition and may start its levels at other numbers.
struct ListOverride {
    int listId = 0;
    std::array<std::optional<int>, kListLevels> startAt;
};

// The older paragraph numbering, \pn, read into one list level.
struct OldNumbering {
    bool present = false;
    int level = 0; // 0 for \pnlvlbody and \pnlvlblt; \pnlvlN gives N - 1
    ListLevel format;
    QString before; // \pntxtb
    QString after;  // \pntxta
};

// Properties of the paragraph being read, kept until \pard.
struct ParagraphState {
    int listOverride = 0; // \ls; 0 for none
    int listLevel = 0;    // \ilvl
    OldNumbering oldNumbering;
    bool inTable = false; // \intbl
    int tableDepth = 0;   // \itapN; 0 when not given
};

// One side of a cell's border, as \clbrdrt, \clbrdrl, \clbrdrb and \clbrdrr describe it.
struct BorderSide {
    bool drawn = false;
    int widthTwips = 15; // \brdrw; Word's default hairline when none is given
};

// What \trowd and the words after it say of a row: the right edge of each cell in twips, and the
// cells' borders (top, left, bottom, right).
struct RowDefinition {
    std::vector<int> cellEdges;
    std::vector<std::array<BorderSide, 4>> borders;
    std::array<BorderSide, 4> nextBorders; // of the cell whose \cellx comes next
    int side = -1;                         // the side the border words describe; -1 for none
};

// A table being filled, and where in it.
struct TableLevel {
    QTextTable* table = nullptr;
    int row = 0;
    int column = 0;
    bool cellEnded = false; // a \cell came: the next content goes into the next cell
    bool rowEnded = false;  // a \row came: the next content goes into a new row
};

// The lists being filled for one \ls (or for the \pn numbering): the QTextList of each level and the
// number its last item showed. A list of a deeper level ends when an item of a higher level comes.
// Qt deletes a list whose last item goes (a table taking its paragraph's place): the run forgets it.
struct ListRun {
    std::array<QPointer<QTextList>, kListLevels> lists{};
    std::array<int, kListLevels> numbers{};
};

struct FontEntry {
    QString family;
    QStringList families; // the family as a format takes it
    int charset = -1;
    bool complete = false; // the name's ";" was read
};

struct Picture {
    PictureKind kind = PictureKind::Other;
    QByteArray data;
    int pendingNibble = -1;
    int width = 0, height = 0; // \picwgoal, \pichgoal in twips
    int scaleX = 100, scaleY = 100;
};

class Reader;
using Handler = void (Reader::*)(const Token&, int);

struct ControlWord {
    Handler handler;
    int argument;
    bool destination; // may follow \* and still be read
};

class Reader {
public:
    Reader(QByteArrayView data, QTextDocument& document) : m_data(data), m_document(document) {}

    void read();

    // Handlers of the control-word table; the int is the table's argument for the word.
    void onCodePage(const Token& token, int codePage);
    void onAnsiCodePage(const Token& token, int);
    void onDefaultFont(const Token& token, int);
    void onFontTable(const Token&, int);
    void onColorTable(const Token&, int);
    void onSkippedDestination(const Token&, int);
    void onKeptDestination(const Token&, int) {}
    void onUpr(const Token&, int);
    void onUd(const Token&, int);
    void onFont(const Token& token, int);
    void onAssociatedFont(const Token& token, int);
    void onCharacterClass(const Token&, int characterClass);
    void onRunDirection(const Token&, int rightToLeft);
    void onFootnoteMark(const Token&, int);
    void onListTable(const Token&, int);
    void onList(const Token&, int);
    void onListLevel(const Token&, int);
    void onLevelNumberFormat(const Token& token, int);
    void onLevelStart(const Token& token, int);
    void onLevelNoRestart(const Token&, int);
    void onCollect(const Token&, int collected);
    void onListId(const Token& token, int);
    void onListOverride(const Token&, int);
    void onListOverrideNumber(const Token& token, int);
    void onListLevelNumber(const Token& token, int);
    void onOverrideLevel(const Token&, int);
    void onOldNumbering(const Token&, int);
    void onOldNumberingLevel(const Token& token, int level);
    void onOldNumberingFormat(const Token&, int numberFormat);
    void onOldNumberingStart(const Token& token, int);
    void onParagraphDefaults(const Token&, int);
    void onFontCharset(const Token& token, int);
    void onColorComponent(const Token& token, int shift);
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
    void onInTable(const Token&, int);
    void onTableDepth(const Token& token, int);
    void onNestedTableProperties(const Token&, int);
    void onRowDefaults(const Token&, int);
    void onCellEdge(const Token& token, int);
    void onCellBorderSide(const Token&, int side);
    void onBorderStyle(const Token&, int drawn);
    void onBorderWidth(const Token& token, int);
    void onUnicode(const Token& token, int);
    void onUnicodeSkip(const Token& token, int);
    void onPicture(const Token&, int);
    void onPictureKind(const Token&, int kind);
    void onPictureGoal(const Token& token, int vertical);
    void onPictureScale(const Token& token, int vertical);

private:
    GroupState& state() { return m_stack.back(); }
    void handleToken(const Token& token);
    void handleControlWord(const Token& token);
    void handleControlSymbol(char symbol);
    void handleBytes(QByteArrayView bytes);
    void flushBytes();
    void prepareAppend();
    void appendLatin1(QByteArrayView printableAscii);
    void appendText(QStringView text);
    void appendChar(char16_t ch);
    void flushText();
    void endGroup();
    void endFontName();
    void finishPicture();
    void insertEmptyFrame(const Picture& picture);
    int codePageOfFont(int font) const;
    // Called before a paragraph gets its first content, or is ended empty: makes it a list item when
    // its properties say so.
    void beginParagraph();
    void makeListItem();
    // Puts the cursor where a paragraph of this table depth goes: into the next cell or a new row,
    // into a table made for it, or after the tables it has left.
    void enterTableDepth(std::size_t depth);
    void openTable();
    void closeTable();
    void appendColumn(QTextTable* table);
    void finishRow(TableLevel& table, const RowDefinition& definition);
    void endCollected();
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
    std::size_t m_excessDepth = 0; // groups open beyond kMaxDepth
    bool m_ignorable = false;      // \* was just read
    int m_fallbackToSkip = 0;      // bytes of a \uN's fallback still to drop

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

    Picture m_picture;
    std::size_t m_pictureDepth = 0; // stack size of the group that holds \pict; 0 when none
    int m_pictureCount = 0;
    int m_footnotes = 0;

    std::map<int, ListDefinition> m_listDefinitions; // by \listid
    std::map<int, ListOverride> m_listOverrides;     // by \ls
    ListDefinition m_definingList;                   // the \list being read
    int m_definingListId = 0;
    int m_definingLevel = -1;
    std::size_t m_listDepth = 0;     // stack size of the \list group being read; 0 when none
    std::size_t m_overrideDepth = 0; // the same for a \listoverride
    bool m_inList = false;           // reading a \list of the list table
    bool m_inOverride = false;       // reading a \listoverride
    ListOverride m_definingOverride;
    int m_definingOverrideNumber = 0;
    int m_overrideLevel = -1; // the \lfolevel being read
    QString m_collected;
    std::optional<QString> m_listText; // the \listtext or \pntext before the paragraph's content
    ParagraphState m_paragraph;
    bool m_paragraphBegun = false;
    std::map<int, ListRun> m_listRuns; // by \ls; -1 for the \pn numbering

    std::vector<TableLevel> m_tables; // the tables the cursor is in, outermost first
    RowDefinition m_outerRow;         // the last \trowd outside \nesttableprops
    RowDefinition m_nestedRow;        // the last \trowd inside it
};

// A picture Qt cannot draw keeps its place: one transparent pixel shown at the picture's goal size.
constexpr char kEmptyFrame[] = "rtf-picture:empty.png";

// Every control word the reader acts on. Words not listed are ignored, and a group that starts with
// \* and an unlisted word, or with a listed destination to skip, is skipped whole.
const std::unordered_map<std::string_view, ControlWord>& controlWords()
{
    constexpr int kUnderlineDot = QTextCharFormat::DotLine;
    constexpr int kUnderlineDash = QTextCharFormat::DashUnderline;
    constexpr int kUnderlineDashDot = QTextCharFormat::DashDotLine;
    constexpr int kUnderlineDashDotDot = QTextCharFormat::DashDotDotLine;
    constexpr int kUnderlineWave = QTextCharFormat::WaveUnderline;
    constexpr int kUnderlineSingle = QTextCharFormat::SingleUnderline;
    constexpr int kUnderlineNone = QTextCharFormat::NoUnderline;

    static const std::unordered_map<std::string_view, ControlWord> table = {
        // Header
        {"ansi", {&Reader::onCodePage, 1252, false}},
        {"mac", {&Reader::onCodePage, 10000, false}},
        {"pc", {&Reader::onCodePage, 437, false}},
        {"pca", {&Reader::onCodePage, 850, false}},
        {"ansicpg", {&Reader::onAnsiCodePage, 0, false}},
        {"deff", {&Reader::onDefaultFont, 0, false}},
        // Tables
        {"fonttbl", {&Reader::onFontTable, 0, true}},
        {"f", {&Reader::onFont, 0, false}},
        {"af", {&Reader::onAssociatedFont, 0, false}},
        {"loch", {&Reader::onCharacterClass, LowAnsi, false}},
        {"hich", {&Reader::onCharacterClass, HighAnsi, false}},
        {"dbch", {&Reader::onCharacterClass, DoubleByte, false}},
        {"rtlch", {&Reader::onRunDirection, 1, false}},
        {"ltrch", {&Reader::onRunDirection, 0, false}},
        {"fcharset", {&Reader::onFontCharset, 0, false}},
        {"colortbl", {&Reader::onColorTable, 0, true}},
        {"red", {&Reader::onColorComponent, 16, false}},
        {"green", {&Reader::onColorComponent, 8, false}},
        {"blue", {&Reader::onColorComponent, 0, false}},
        // Destinations whose text is not part of the document
        {"stylesheet", {&Reader::onSkippedDestination, 0, true}},
        {"info", {&Reader::onSkippedDestination, 0, true}},
        {"listname", {&Reader::onSkippedDestination, 0, true}},
        {"levelnumbers", {&Reader::onSkippedDestination, 0, true}},
        {"pnseclvl", {&Reader::onSkippedDestination, 0, true}},
        {"revtbl", {&Reader::onSkippedDestination, 0, true}},
        {"rsidtbl", {&Reader::onSkippedDestination, 0, true}},
        {"header", {&Reader::onSkippedDestination, 0, true}},
        {"headerl", {&Reader::onSkippedDestination, 0, true}},
        {"headerr", {&Reader::onSkippedDestination, 0, true}},
        {"headerf", {&Reader::onSkippedDestination, 0, true}},
        {"footer", {&Reader::onSkippedDestination, 0, true}},
        {"footerl", {&Reader::onSkippedDestination, 0, true}},
        {"footerr", {&Reader::onSkippedDestination, 0, true}},
        {"footerf", {&Reader::onSkippedDestination, 0, true}},
        {"footnote", {&Reader::onSkippedDestination, 0, true}},
        {"chftn", {&Reader::onFootnoteMark, 0, false}},
        // Lists
        {"listtable", {&Reader::onListTable, 0, true}},
        {"listoverridetable", {&Reader::onListTable, 0, true}},
        {"list", {&Reader::onList, 0, false}},
        {"listlevel", {&Reader::onListLevel, 0, false}},
        {"levelnfc", {&Reader::onLevelNumberFormat, 0, false}},
        {"levelnfcn", {&Reader::onLevelNumberFormat, 0, false}},
        {"levelstartat", {&Reader::onLevelStart, 0, false}},
        {"levelnorestart", {&Reader::onLevelNoRestart, 0, false}},
        {"leveltext", {&Reader::onCollect, int(Collected::LevelText), true}},
        {"listid", {&Reader::onListId, 0, false}},
        {"listoverride", {&Reader::onListOverride, 0, false}},
        {"lfolevel", {&Reader::onOverrideLevel, 0, false}},
        {"ls", {&Reader::onListOverrideNumber, 0, false}},
        {"ilvl", {&Reader::onListLevelNumber, 0, false}},
        {"listtext", {&Reader::onCollect, int(Collected::ListText), true}},
        {"pntext", {&Reader::onCollect, int(Collected::ListText), true}},
        {"pn", {&Reader::onOldNumbering, 0, true}},
        {"pnlvl", {&Reader::onOldNumberingLevel, 0, false}},
        {"pnlvlblt", {&Reader::onOldNumberingLevel, -1, false}},
        {"pnlvlbody", {&Reader::onOldNumberingLevel, -2, false}},
        {"pndec", {&Reader::onOldNumberingFormat, Decimal, false}},
        {"pnucrm", {&Reader::onOldNumberingFormat, UpperRoman, false}},
        {"pnlcrm", {&Reader::onOldNumberingFormat, LowerRoman, false}},
        {"pnucltr", {&Reader::onOldNumberingFormat, UpperLetter, false}},
        {"pnlcltr", {&Reader::onOldNumberingFormat, LowerLetter, false}},
        {"pnord", {&Reader::onOldNumberingFormat, Ordinal, false}},
        {"pnstart", {&Reader::onOldNumberingStart, 0, false}},
        {"pntxtb", {&Reader::onCollect, int(Collected::NumberBefore), true}},
        {"pntxta", {&Reader::onCollect, int(Collected::NumberAfter), true}},
        {"pard", {&Reader::onParagraphDefaults, 0, false}},
        {"nonesttables", {&Reader::onSkippedDestination, 0, true}},
        {"ftnsep", {&Reader::onSkippedDestination, 0, true}},
        {"ftnsepc", {&Reader::onSkippedDestination, 0, true}},
        {"ftncn", {&Reader::onSkippedDestination, 0, true}},
        {"aftnsep", {&Reader::onSkippedDestination, 0, true}},
        {"aftnsepc", {&Reader::onSkippedDestination, 0, true}},
        {"aftncn", {&Reader::onSkippedDestination, 0, true}},
        {"annotation", {&Reader::onSkippedDestination, 0, true}},
        {"atnid", {&Reader::onSkippedDestination, 0, true}},
        {"atnauthor", {&Reader::onSkippedDestination, 0, true}},
        {"author", {&Reader::onSkippedDestination, 0, true}},
        {"operator", {&Reader::onSkippedDestination, 0, true}},
        {"title", {&Reader::onSkippedDestination, 0, true}},
        {"subject", {&Reader::onSkippedDestination, 0, true}},
        {"keywords", {&Reader::onSkippedDestination, 0, true}},
        {"comment", {&Reader::onSkippedDestination, 0, true}},
        {"doccomm", {&Reader::onSkippedDestination, 0, true}},
        {"company", {&Reader::onSkippedDestination, 0, true}},
        {"creatim", {&Reader::onSkippedDestination, 0, true}},
        {"revtim", {&Reader::onSkippedDestination, 0, true}},
        {"printim", {&Reader::onSkippedDestination, 0, true}},
        {"buptim", {&Reader::onSkippedDestination, 0, true}},
        {"xe", {&Reader::onSkippedDestination, 0, true}},
        {"tc", {&Reader::onSkippedDestination, 0, true}},
        {"txe", {&Reader::onSkippedDestination, 0, true}},
        {"fldinst", {&Reader::onSkippedDestination, 0, true}},
        {"nonshppict", {&Reader::onSkippedDestination, 0, true}},
        {"shp", {&Reader::onSkippedDestination, 0, true}},
        {"objdata", {&Reader::onSkippedDestination, 0, true}},
        {"mmathPr", {&Reader::onSkippedDestination, 0, true}},
        {"latentstyles", {&Reader::onSkippedDestination, 0, true}},
        {"themedata", {&Reader::onSkippedDestination, 0, true}},
        {"colorschememapping", {&Reader::onSkippedDestination, 0, true}},
        {"datastore", {&Reader::onSkippedDestination, 0, true}},
        {"xmlnstbl", {&Reader::onSkippedDestination, 0, true}},
        {"pgdsctbl", {&Reader::onSkippedDestination, 0, true}},
        {"generator", {&Reader::onSkippedDestination, 0, true}},
        // Destinations whose text is kept
        {"field", {&Reader::onKeptDestination, 0, true}},
        {"fldrslt", {&Reader::onKeptDestination, 0, true}},
        {"shppict", {&Reader::onKeptDestination, 0, true}},
        {"result", {&Reader::onKeptDestination, 0, true}},
        // A generator writes the text of nested table cells here; Word only the row's properties.
        {"nesttableprops", {&Reader::onNestedTableProperties, 0, true}},
        {"upr", {&Reader::onUpr, 0, true}},
        {"ud", {&Reader::onUd, 0, true}},
        // Character formatting
        {"plain", {&Reader::onPlain, 0, false}},
        {"b", {&Reader::onBold, 0, false}},
        {"i", {&Reader::onItalic, 0, false}},
        {"ul", {&Reader::onUnderline, kUnderlineSingle, false}},
        {"ulw", {&Reader::onUnderline, kUnderlineSingle, false}},
        {"uldb", {&Reader::onUnderline, kUnderlineSingle, false}},
        {"ulth", {&Reader::onUnderline, kUnderlineSingle, false}},
        {"uld", {&Reader::onUnderline, kUnderlineDot, false}},
        {"ulthd", {&Reader::onUnderline, kUnderlineDot, false}},
        {"uldash", {&Reader::onUnderline, kUnderlineDash, false}},
        {"ulldash", {&Reader::onUnderline, kUnderlineDash, false}},
        {"ulthdash", {&Reader::onUnderline, kUnderlineDash, false}},
        {"ulthldash", {&Reader::onUnderline, kUnderlineDash, false}},
        {"uldashd", {&Reader::onUnderline, kUnderlineDashDot, false}},
        {"ulthdashd", {&Reader::onUnderline, kUnderlineDashDot, false}},
        {"uldashdd", {&Reader::onUnderline, kUnderlineDashDotDot, false}},
        {"ulthdashdd", {&Reader::onUnderline, kUnderlineDashDotDot, false}},
        {"ulwave", {&Reader::onUnderline, kUnderlineWave, false}},
        {"ulhwave", {&Reader::onUnderline, kUnderlineWave, false}},
        {"ululdbwave", {&Reader::onUnderline, kUnderlineWave, false}},
        {"ulnone", {&Reader::onUnderline, kUnderlineNone, false}},
        {"fs", {&Reader::onFontSize, 0, false}},
        {"cf", {&Reader::onForeground, 0, false}},
        {"cb", {&Reader::onBackground, 0, false}},
        {"chcbpat", {&Reader::onBackground, 0, false}},
        {"highlight", {&Reader::onBackground, 0, false}},
        // Breaks and special characters
        {"par", {&Reader::onParagraph, 0, false}},
        {"sect", {&Reader::onParagraph, 0, false}},
        {"page", {&Reader::onPage, 0, false}},
        {"line", {&Reader::onCharacter, QChar::LineSeparator, false}},
        {"tab", {&Reader::onCharacter, '\t', false}},
        {"cell", {&Reader::onCell, 0, false}},
        {"nestcell", {&Reader::onCell, 1, false}},
        {"row", {&Reader::onRow, 0, false}},
        {"nestrow", {&Reader::onRow, 1, false}},
        // Tables
        {"intbl", {&Reader::onInTable, 0, false}},
        {"itap", {&Reader::onTableDepth, 0, false}},
        {"trowd", {&Reader::onRowDefaults, 0, false}},
        {"cellx", {&Reader::onCellEdge, 0, false}},
        {"clbrdrt", {&Reader::onCellBorderSide, 0, false}},
        {"clbrdrl", {&Reader::onCellBorderSide, 1, false}},
        {"clbrdrb", {&Reader::onCellBorderSide, 2, false}},
        {"clbrdrr", {&Reader::onCellBorderSide, 3, false}},
        {"brdrs", {&Reader::onBorderStyle, 1, false}},
        {"brdrth", {&Reader::onBorderStyle, 1, false}},
        {"brdrsh", {&Reader::onBorderStyle, 1, false}},
        {"brdrdb", {&Reader::onBorderStyle, 1, false}},
        {"brdrdot", {&Reader::onBorderStyle, 1, false}},
        {"brdrdash", {&Reader::onBorderStyle, 1, false}},
        {"brdrhair", {&Reader::onBorderStyle, 1, false}},
        {"brdrnone", {&Reader::onBorderStyle, 0, false}},
        {"brdrw", {&Reader::onBorderWidth, 0, false}},
        {"emdash", {&Reader::onCharacter, 0x2014, false}},
        {"endash", {&Reader::onCharacter, 0x2013, false}},
        {"emspace", {&Reader::onCharacter, 0x2003, false}},
        {"enspace", {&Reader::onCharacter, 0x2002, false}},
        {"qmspace", {&Reader::onCharacter, 0x2005, false}},
        {"bullet", {&Reader::onCharacter, 0x2022, false}},
        {"lquote", {&Reader::onCharacter, 0x2018, false}},
        {"rquote", {&Reader::onCharacter, 0x2019, false}},
        {"ldblquote", {&Reader::onCharacter, 0x201C, false}},
        {"rdblquote", {&Reader::onCharacter, 0x201D, false}},
        {"zwj", {&Reader::onCharacter, 0x200D, false}},
        {"zwnj", {&Reader::onCharacter, 0x200C, false}},
        {"ltrmark", {&Reader::onCharacter, 0x200E, false}},
        {"rtlmark", {&Reader::onCharacter, 0x200F, false}},
        {"u", {&Reader::onUnicode, 0, false}},
        {"uc", {&Reader::onUnicodeSkip, 0, false}},
        // Pictures
        {"pict", {&Reader::onPicture, 0, true}},
        {"pngblip", {&Reader::onPictureKind, int(PictureKind::Png), false}},
        {"jpegblip", {&Reader::onPictureKind, int(PictureKind::Jpeg), false}},
        {"wmetafile", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"emfblip", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"macpict", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"pmmetafile", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"dibitmap", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"wbitmap", {&Reader::onPictureKind, int(PictureKind::Unsupported), false}},
        {"picwgoal", {&Reader::onPictureGoal, 0, false}},
        {"pichgoal", {&Reader::onPictureGoal, 1, false}},
        {"picscalex", {&Reader::onPictureScale, 0, false}},
        {"picscaley", {&Reader::onPictureScale, 1, false}},
    };
    return table;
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
    Tokenizer tokenizer(m_data);
    for (Token token = tokenizer.next(); token.kind != Token::Kind::End; token = tokenizer.next()) {
        handleToken(token);
        // The document ends where its group closes; what follows is junk.
        if (m_stack.size() == 1 && token.kind == Token::Kind::GroupEnd)
            break;
    }
    flushBytes();
    if (m_pictureDepth != 0)
        finishPicture();
    flushText();
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(undoWasEnabled);
}

void Reader::handleToken(const Token& token)
{
    using Kind = Token::Kind;
    if (m_excessDepth > 0) {
        if (token.kind == Kind::GroupStart)
            ++m_excessDepth;
        else if (token.kind == Kind::GroupEnd)
            --m_excessDepth;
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
        if (m_stack.size() >= kMaxDepth) {
            m_excessDepth = 1;
            return;
        }
        m_stack.push_back(m_stack.back());
        return;
    case Kind::GroupEnd:
        flushBytes();
        endGroup();
        return;
    case Kind::ControlWord:
        flushBytes();
        if (ignorable) {
            const auto found = controlWords().find(std::string_view(current.text.data(), current.text.size()));
            if (found == controlWords().end() || !found->second.destination) {
                state().destination = Destination::Skip;
                return;
            }
        }
        handleControlWord(current);
        return;
    case Kind::ControlSymbol:
        if (current.symbol == '\\' || current.symbol == '{' || current.symbol == '}') {
            handleBytes(QByteArrayView(&current.symbol, 1));
            return;
        }
        flushBytes();
        if (current.symbol == '*')
            m_ignorable = true;
        else
            handleControlSymbol(current.symbol);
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
        if (state().destination == Destination::Picture && m_pictureDepth != 0)
            m_picture.data.append(current.text);
        return;
    case Kind::End:
        return;
    }
}

void Reader::handleControlWord(const Token& token)
{
    const auto found = controlWords().find(std::string_view(token.text.data(), token.text.size()));
    if (found == controlWords().end())
        return;
    (this->*found->second.handler)(token, found->second.argument);
}

void Reader::handleControlSymbol(char symbol)
{
    switch (symbol) {
    case '~':
        onCharacter({}, 0x00A0);
        break;
    case '-':
        onCharacter({}, 0x00AD);
        break;
    case '_':
        onCharacter({}, 0x2011);
        break;
    case '\n': // a backslash before a line end
        onParagraph({}, 0);
        break;
    default: // \| and \: of formulas and index entries, a \' with no digits
        break;
    }
}

// Bytes of text, \'hh and escaped characters: they are collected so that the bytes of a double-byte
// character, which files write as two \'hh, decode together.
void Reader::handleBytes(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Text:
    case Destination::Collect:
        break;
    case Destination::ListTable:
        return;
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
        for (const char c : bytes) {
            const int value = hexValue(c);
            if (value < 0)
                continue;
            if (m_picture.pendingNibble < 0) {
                m_picture.pendingNibble = value;
            } else {
                m_picture.data.append(char(m_picture.pendingNibble * 16 + value));
                m_picture.pendingNibble = -1;
            }
        }
        return;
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
    // A list definition or override is whole when its group ends.
    if (m_stack.size() == m_listDepth) {
        m_listDefinitions[m_definingListId] = m_definingList;
        m_listDepth = 0;
        m_inList = false;
    }
    if (m_stack.size() == m_overrideDepth) {
        if (m_definingOverrideNumber > 0)
            m_listOverrides[m_definingOverrideNumber] = m_definingOverride;
        m_overrideDepth = 0;
        m_inOverride = false;
    }
    if (m_stack.size() == m_pictureDepth)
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

void Reader::onFontTable(const Token&, int)
{
    if (state().destination != Destination::Skip)
        state().destination = Destination::FontTable;
}

void Reader::onColorTable(const Token&, int)
{
    if (state().destination != Destination::Skip)
        state().destination = Destination::ColorTable;
}

void Reader::onSkippedDestination(const Token&, int)
{
    state().destination = Destination::Skip;
}

void Reader::onUpr(const Token&, int)
{
    // \upr holds the same text twice, in the code page and in Unicode; the Unicode one is in \ud.
    state().outsideUpr = state().destination;
    state().destination = Destination::Skip;
}

void Reader::onUd(const Token&, int)
{
    state().destination = state().outsideUpr;
}

void Reader::onFont(const Token& token, int)
{
    if (state().destination == Destination::FontTable) {
        m_fontEntry = token.parameter;
        m_fonts[m_fontEntry] = FontEntry{};
        return;
    }
    state().font = token.parameter;
    state().classFont[state().characterClass] = token.parameter;
    m_formatChanged = true;
}

void Reader::onAssociatedFont(const Token& token, int)
{
    if (state().destination == Destination::FontTable || state().rightToLeft)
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

void Reader::onFootnoteMark(const Token&, int)
{
    // In the body, the mark of the next footnote; the footnote's own text is skipped.
    if (state().destination == Destination::Text)
        appendText(QString::number(++m_footnotes));
}

void Reader::onFontCharset(const Token& token, int)
{
    if (state().destination == Destination::FontTable && m_fontEntry >= 0)
        m_fonts[m_fontEntry].charset = token.parameter;
}

void Reader::onColorComponent(const Token& token, int shift)
{
    const int value = std::clamp(token.parameter, 0, 255);
    (shift == 16 ? m_red : shift == 8 ? m_green : m_blue) = value;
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
    if (state().destination != Destination::Text)
        return;
    if (!m_paragraphBegun)
        beginParagraph();
    flushText();
    m_cursor.insertBlock(QTextBlockFormat(), currentFormat());
    m_paragraphBegun = false;
}

void Reader::onPage(const Token&, int)
{
    if (state().destination != Destination::Text)
        return;
    flushText();
    if (!m_paragraphBegun)
        beginParagraph();
    QTextBlockFormat format;
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_cursor.insertBlock(format, currentFormat());
    m_paragraphBegun = false;
}

void Reader::onCharacter(const Token&, int codePoint)
{
    if (state().destination == Destination::Text || state().destination == Destination::Collect)
        appendChar(char16_t(codePoint));
}

void Reader::onCell(const Token&, int nested)
{
    if (state().destination != Destination::Text)
        return;
    if (!m_paragraphBegun)
        beginParagraph(); // an empty cell is a paragraph too
    flushText();
    if (m_tables.empty())
        openTable(); // a cell of a file that never said \intbl
    // \cell ends a cell of the outermost table, \nestcell one of the innermost.
    if (!nested) {
        while (m_tables.size() > 1)
            closeTable(); // tables inside the cell end with it
    }
    m_tables.back().cellEnded = true;
    m_paragraphBegun = false;
}

void Reader::onRow(const Token&, int nested)
{
    if (state().destination != Destination::Text || m_tables.empty())
        return;
    flushText();
    const std::size_t depth = nested ? m_tables.size() : 1;
    // Rows of tables inside this one end with it.
    while (m_tables.size() > depth)
        closeTable();
    TableLevel& table = m_tables.back();
    finishRow(table, nested && !m_nestedRow.cellEdges.empty() ? m_nestedRow : m_outerRow);
    table.rowEnded = true;
    table.cellEnded = false;
    m_paragraphBegun = false;
}

void Reader::onInTable(const Token&, int)
{
    if (state().destination == Destination::Text)
        m_paragraph.inTable = true;
}

void Reader::onTableDepth(const Token& token, int)
{
    if (state().destination == Destination::Text)
        m_paragraph.tableDepth = std::max(token.parameter, 0);
}

void Reader::onNestedTableProperties(const Token&, int)
{
    // Word writes a nested row's properties here; a generator wrote the nested cells' text too,
    // which LibreOffice shows. The text is read, the properties kept for the row they end.
    state().nestedTableProperties = true;
}

void Reader::onRowDefaults(const Token&, int)
{
    (state().nestedTableProperties ? m_nestedRow : m_outerRow) = RowDefinition{};
}

void Reader::onCellEdge(const Token& token, int)
{
    RowDefinition& row = state().nestedTableProperties ? m_nestedRow : m_outerRow;
    if (row.cellEdges.size() >= std::size_t(kMaxTableColumns))
        return;
    row.cellEdges.push_back(std::clamp(token.parameter, 0, kMaxCellEdgeTwips));
    row.borders.push_back(row.nextBorders);
    row.nextBorders = {};
    row.side = -1;
}

void Reader::onCellBorderSide(const Token&, int side)
{
    RowDefinition& row = state().nestedTableProperties ? m_nestedRow : m_outerRow;
    row.side = side;
    row.nextBorders[std::size_t(side)].drawn = true;
}

void Reader::onBorderStyle(const Token&, int drawn)
{
    RowDefinition& row = state().nestedTableProperties ? m_nestedRow : m_outerRow;
    if (row.side >= 0)
        row.nextBorders[std::size_t(row.side)].drawn = drawn != 0;
}

void Reader::onBorderWidth(const Token& token, int)
{
    RowDefinition& row = state().nestedTableProperties ? m_nestedRow : m_outerRow;
    if (row.side >= 0)
        row.nextBorders[std::size_t(row.side)].widthTwips = std::clamp(token.parameter, 1, 255);
}

void Reader::enterTableDepth(std::size_t depth)
{
    depth = std::min(depth, kMaxTableDepth);
    if (depth == m_tables.size() && depth == 0)
        return;
    flushText();
    while (m_tables.size() > depth)
        closeTable();
    while (true) {
        if (!m_tables.empty()) {
            // Move on to the cell or row the last \cell or \row asked for.
            TableLevel& level = m_tables.back();
            QTextTable* table = level.table;
            if (level.rowEnded) {
                table->appendRows(1);
                ++level.row;
                level.column = 0;
            } else if (level.cellEnded) {
                if (level.column + 1 < kMaxTableColumns) {
                    if (level.column + 1 >= table->columns())
                        appendColumn(table);
                    ++level.column;
                }
            }
            if (level.rowEnded || level.cellEnded) {
                level.rowEnded = level.cellEnded = false;
                m_cursor = table->cellAt(level.row, level.column).firstCursorPosition();
            }
        }
        if (m_tables.size() >= depth)
            return;
        openTable();
    }
}

void Reader::appendColumn(QTextTable* table)
{
    // Qt 6.4 copies garbage into the widths of a table that has them when it adds a column: the
    // widths are taken off first and given back with one for the new column.
    QTextTableFormat format = table->format();
    QList<QTextLength> widths = format.columnWidthConstraints();
    if (!widths.isEmpty()) {
        format.clearColumnWidthConstraints();
        table->setFormat(format);
    }
    table->appendColumns(1);
    if (!widths.isEmpty()) {
        widths.resize(table->columns(), QTextLength());
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
}

void Reader::openTable()
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    format.setCellPadding(2);
    // Qt keeps the paragraph the cursor is in before the table: an empty one, begun for the table,
    // is given back to the paragraph before it, unless that one lies in another frame.
    const QTextBlock current = m_cursor.block();
    const QTextBlock previous = current.previous();
    if (current.length() == 1 && previous.isValid() && QTextCursor(previous).currentFrame() == m_cursor.currentFrame())
        m_cursor.deletePreviousChar();
    QTextTable* table = m_cursor.insertTable(1, 1, format);
    m_tables.push_back(TableLevel{table});
    m_cursor = table->cellAt(0, 0).firstCursorPosition();
}

void Reader::closeTable()
{
    QTextTable* table = m_tables.back().table;
    m_tables.pop_back();
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
}

void Reader::finishRow(TableLevel& level, const RowDefinition& definition)
{
    QTextTable* table = level.table;
    // Column widths from the cells' right edges, for the columns the row defines.
    if (!definition.cellEdges.empty()) {
        QTextTableFormat format = table->format();
        QList<QTextLength> widths = format.columnWidthConstraints();
        int left = 0;
        for (std::size_t i = 0; i < definition.cellEdges.size() && int(i) < table->columns(); ++i) {
            const int right = std::max(definition.cellEdges[i], left);
            const QTextLength width(QTextLength::FixedLength, pixelsFromTwips(right - left));
            if (qsizetype(i) < widths.size())
                widths[qsizetype(i)] = width;
            else
                widths.append(width);
            left = right;
        }
        format.setColumnWidthConstraints(widths);
        table->setFormat(format);
    }
    // Borders where the file draws them.
    for (std::size_t i = 0; i < definition.borders.size() && int(i) < table->columns(); ++i) {
        QTextTableCell cell = table->cellAt(level.row, int(i));
        if (!cell.isValid())
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto& sides = definition.borders[i];
        const auto width = [&](int side) {
            return sides[std::size_t(side)].drawn ? pixelsFromTwips(sides[std::size_t(side)].widthTwips) : 0.0;
        };
        format.setTopBorder(width(0));
        format.setLeftBorder(width(1));
        format.setBottomBorder(width(2));
        format.setRightBorder(width(3));
        format.setBorderBrush(QBrush(Qt::black));
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        cell.setFormat(format);
    }
}

void Reader::onUnicode(const Token& token, int)
{
    // \uN is a signed 16-bit number: negative values stand for U+8000 to U+FFFF.
    const int value = token.parameter < 0 ? token.parameter + 0x10000 : token.parameter;
    m_fallbackToSkip = state().unicodeSkip;
    if (value <= 0 || value > 0xFFFF)
        return;
    if (state().destination == Destination::Text || state().destination == Destination::Collect)
        appendChar(char16_t(value));
    else if (state().destination == Destination::FontTable && m_fontEntry >= 0 && !m_fonts[m_fontEntry].complete)
        m_fonts[m_fontEntry].family.append(QChar(char16_t(value)));
}

void Reader::onUnicodeSkip(const Token& token, int)
{
    // Fallbacks are a few bytes long; a huge count would swallow the rest of the file.
    state().unicodeSkip = std::clamp(token.parameter, 0, 8);
}

void Reader::onPicture(const Token&, int)
{
    if (state().destination != Destination::Text || m_pictureDepth != 0) {
        state().destination = Destination::Skip;
        return;
    }
    flushText();
    m_picture = Picture{};
    m_pictureDepth = m_stack.size();
    state().destination = Destination::Picture;
}

void Reader::onPictureKind(const Token&, int kind)
{
    if (state().destination == Destination::Picture)
        m_picture.kind = PictureKind(kind);
}

void Reader::onPictureGoal(const Token& token, int vertical)
{
    if (state().destination == Destination::Picture)
        (vertical ? m_picture.height : m_picture.width) = std::max(token.parameter, 0);
}

void Reader::onPictureScale(const Token& token, int vertical)
{
    if (state().destination == Destination::Picture)
        (vertical ? m_picture.scaleY : m_picture.scaleX) = std::clamp(token.parameter, 1, 10000);
}

void Reader::finishPicture()
{
    m_pictureDepth = 0;
    const Picture picture = std::exchange(m_picture, {});
    if (picture.kind == PictureKind::Unsupported) {
        insertEmptyFrame(picture);
        return;
    }
    if (picture.kind == PictureKind::Other || picture.data.isEmpty())
        return;

    // The bytes are kept as they came, so that saving writes the same picture back.
    QBuffer buffer;
    buffer.setData(picture.data);
    QImageReader imageReader(&buffer, picture.kind == PictureKind::Png ? "png" : "jpeg");
    const QSize size = imageReader.size();
    if (!size.isValid())
        return;

    auto shown = [](int goalTwips, int pixels, int scale) {
        const double base = goalTwips > 0 ? pixelsFromTwips(goalTwips) : double(pixels);
        return std::clamp(base * scale / 100.0, 1.0, kMaxPicturePixels);
    };
    const QString name = QStringLiteral("rtf-picture:%1.%2")
                             .arg(++m_pictureCount)
                             .arg(picture.kind == PictureKind::Png ? QLatin1String("png") : QLatin1String("jpg"));
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), picture.data);
    QTextImageFormat format;
    format.setName(name);
    format.setWidth(shown(picture.width, size.width(), picture.scaleX));
    format.setHeight(shown(picture.height, size.height(), picture.scaleY));
    if (!m_paragraphBegun)
        beginParagraph();
    flushText();
    m_cursor.insertImage(format);
    m_formatChanged = true;
}

void Reader::onListTable(const Token&, int)
{
    if (state().destination != Destination::Skip)
        state().destination = Destination::ListTable;
}

void Reader::onList(const Token&, int)
{
    if (state().destination != Destination::ListTable)
        return;
    m_definingList = ListDefinition{};
    m_definingListId = 0;
    m_definingLevel = -1;
    m_inList = true;
    m_inOverride = false;
    m_listDepth = m_stack.size();
}

void Reader::onListLevel(const Token&, int)
{
    if (state().destination == Destination::ListTable && m_inList && m_definingLevel + 1 < kListLevels)
        ++m_definingLevel;
}

void Reader::onLevelNumberFormat(const Token& token, int)
{
    // \levelnfcn comes with \levelnfc and says the same; either will do.
    if (state().destination == Destination::ListTable && m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].numberFormat = token.parameter;
}

void Reader::onLevelStart(const Token& token, int)
{
    if (state().destination != Destination::ListTable)
        return;
    if (m_inOverride && m_overrideLevel >= 0)
        m_definingOverride.startAt[std::size_t(m_overrideLevel)] = token.parameter;
    else if (m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].start = token.parameter;
}

void Reader::onLevelNoRestart(const Token&, int)
{
    if (state().destination == Destination::ListTable && m_inList && m_definingLevel >= 0)
        m_definingList.levels[std::size_t(m_definingLevel)].restartsAfterHigherLevel = false;
}

void Reader::onCollect(const Token&, int collected)
{
    const Destination where = state().destination;
    const bool wanted = collected == int(Collected::LevelText)  ? where == Destination::ListTable
                        : collected == int(Collected::ListText) ? where == Destination::Text
                                                                : where == Destination::ListTable;
    if (!wanted) {
        state().destination = Destination::Skip;
        return;
    }
    m_collected.clear();
    state().destination = Destination::Collect;
    state().collected = Collected(collected);
}

void Reader::endCollected()
{
    flushBytes();
    QString text = std::exchange(m_collected, {});
    switch (state().collected) {
    case Collected::LevelText: {
        // The first character gives the length of the marker's text, which a ";" ends.
        if (!m_inList || m_definingLevel < 0 || text.isEmpty())
            return;
        const int length = text.front().unicode();
        QString marker = text.mid(1);
        const qsizetype end = marker.lastIndexOf(u';');
        if (end >= 0)
            marker.truncate(end);
        m_definingList.levels[std::size_t(m_definingLevel)].text = marker.left(std::max(length, 0));
        return;
    }
    case Collected::ListText:
        if (text.endsWith(u'\t'))
            text.chop(1);
        m_listText = text;
        return;
    case Collected::NumberBefore:
        m_paragraph.oldNumbering.before = text;
        return;
    case Collected::NumberAfter:
        m_paragraph.oldNumbering.after = text;
        return;
    }
}

void Reader::onListId(const Token& token, int)
{
    if (state().destination != Destination::ListTable)
        return;
    if (m_inOverride)
        m_definingOverride.listId = token.parameter;
    else if (m_inList)
        m_definingListId = token.parameter;
}

void Reader::onListOverride(const Token&, int)
{
    if (state().destination != Destination::ListTable)
        return;
    m_inList = false;
    m_inOverride = true;
    m_definingOverride = ListOverride{};
    m_definingOverrideNumber = 0;
    m_overrideLevel = -1;
    m_overrideDepth = m_stack.size();
}

void Reader::onOverrideLevel(const Token&, int)
{
    if (state().destination == Destination::ListTable && m_inOverride && m_overrideLevel + 1 < kListLevels)
        ++m_overrideLevel;
}

void Reader::onListOverrideNumber(const Token& token, int)
{
    if (state().destination == Destination::ListTable) {
        if (m_inOverride)
            m_definingOverrideNumber = token.parameter;
        return;
    }
    m_paragraph.listOverride = token.parameter;
}

void Reader::onListLevelNumber(const Token& token, int)
{
    if (state().destination == Destination::Text)
        m_paragraph.listLevel = std::clamp(token.parameter, 0, kListLevels - 1);
}

void Reader::onOldNumbering(const Token&, int)
{
    if (state().destination != Destination::Text) {
        state().destination = Destination::Skip;
        return;
    }
    m_paragraph.oldNumbering = OldNumbering{};
    m_paragraph.oldNumbering.present = true;
    m_listRuns.erase(-1); // numbering given anew starts anew
    state().destination = Destination::ListTable;
}

void Reader::onOldNumberingLevel(const Token& token, int level)
{
    if (state().destination != Destination::ListTable || !m_paragraph.oldNumbering.present)
        return;
    OldNumbering& numbering = m_paragraph.oldNumbering;
    if (level == -1) // \pnlvlblt
        numbering.format.numberFormat = Bullet;
    numbering.level = level < 0 ? 0 : std::clamp(token.parameter - 1, 0, kListLevels - 1);
}

void Reader::onOldNumberingFormat(const Token&, int numberFormat)
{
    if (state().destination == Destination::ListTable && m_paragraph.oldNumbering.present)
        m_paragraph.oldNumbering.format.numberFormat = numberFormat;
}

void Reader::onOldNumberingStart(const Token& token, int)
{
    if (state().destination == Destination::ListTable && m_paragraph.oldNumbering.present)
        m_paragraph.oldNumbering.format.start = token.parameter;
}

void Reader::onParagraphDefaults(const Token&, int)
{
    if (state().destination == Destination::Text)
        m_paragraph = ParagraphState{};
}

void Reader::beginParagraph()
{
    m_paragraphBegun = true;
    const int depth = m_paragraph.tableDepth > 0 ? m_paragraph.tableDepth : (m_paragraph.inTable ? 1 : 0);
    enterTableDepth(std::size_t(depth));
    // The older numbering counts only paragraphs that follow each other.
    if (!m_paragraph.oldNumbering.present)
        m_listRuns.erase(-1);
    makeListItem();
    m_listText.reset();
}

void Reader::makeListItem()
{
    // The levels of the item's list, and which of them the item is at.
    std::array<ListLevel, kListLevels> levels;
    int level = 0;
    int runKey = 0;
    if (m_paragraph.listOverride > 0) {
        const auto override = m_listOverrides.find(m_paragraph.listOverride);
        if (override == m_listOverrides.end())
            return; // no list by that number: no marker, as LibreOffice reads it
        const auto definition = m_listDefinitions.find(override->second.listId);
        if (definition == m_listDefinitions.end())
            return;
        levels = definition->second.levels;
        for (int i = 0; i < kListLevels; ++i) {
            if (override->second.startAt[std::size_t(i)])
                levels[std::size_t(i)].start = *override->second.startAt[std::size_t(i)];
        }
        level = m_paragraph.listLevel;
        runKey = m_paragraph.listOverride;
    } else if (m_paragraph.oldNumbering.present) {
        const OldNumbering& numbering = m_paragraph.oldNumbering;
        level = numbering.level;
        ListLevel& own = levels[std::size_t(level)];
        own = numbering.format;
        if (own.numberFormat == Bullet)
            own.text = numbering.before.isEmpty() ? QString(QChar(0x2022)) : numbering.before;
        else
            own.text = numbering.before + QChar(char16_t(level)) + numbering.after;
        runKey = -1;
    } else {
        return;
    }

    ListRun& run = m_listRuns[runKey];
    const std::size_t at = std::size_t(level);
    const bool continues = run.lists[at] != nullptr;
    run.numbers[at] = continues ? run.numbers[at] + 1 : levels[at].start;
    for (std::size_t deeper = at + 1; deeper < std::size_t(kListLevels); ++deeper) {
        if (levels[deeper].restartsAfterHigherLevel)
            run.lists[deeper] = nullptr;
    }

    QString marker = markerText(levels, level, run.numbers);
    if (marker.isEmpty() && levels[at].numberFormat != NoNumber && m_listText)
        marker = *m_listText; // what the writer showed, where the definitions give nothing
    const std::optional<QtListStyle> drawn = qtListStyle(levels[at], level);

    flushText();
    if (continues) {
        run.lists[at]->add(m_cursor.block());
    } else {
        QTextListFormat format;
        format.setIndent(level + 1);
        if (drawn) {
            format.setStyle(drawn->style);
            format.setNumberPrefix(drawn->prefix);
            format.setNumberSuffix(drawn->suffix);
        } else {
            format.setStyle(QTextListFormat::ListStyleUndefined);
        }
        run.lists[at] = m_cursor.createList(format);
    }
    // A marker Qt cannot draw stands at the start of the item, as its text.
    const bool drawnByQt = run.lists[at]->format().style() != QTextListFormat::ListStyleUndefined;
    if (!drawnByQt && !marker.isEmpty())
        m_text.append(marker + u'\t');
}

void Reader::insertEmptyFrame(const Picture& picture)
{
    if (picture.width <= 0 || picture.height <= 0)
        return;
    const QUrl name(QString::fromLatin1(kEmptyFrame));
    if (!m_document.resource(QTextDocument::ImageResource, name).isValid()) {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        m_document.addResource(QTextDocument::ImageResource, name, pixel);
    }
    QTextImageFormat format;
    format.setName(name.toString());
    format.setWidth(std::min(pixelsFromTwips(picture.width) * picture.scaleX / 100.0, kMaxPicturePixels));
    format.setHeight(std::min(pixelsFromTwips(picture.height) * picture.scaleY / 100.0, kMaxPicturePixels));
    if (!m_paragraphBegun)
        beginParagraph();
    flushText();
    m_cursor.insertImage(format);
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
