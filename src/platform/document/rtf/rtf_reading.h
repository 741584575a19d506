#pragma once

// The RTF reader's parts, shared by the reader (rtf_reader.cpp) and its tables of control words
// (rtf_control_words.cpp): where a group's text goes, what a group carries, and the reader itself.

#include "platform/document/code_page.h"
#include "platform/document/symbol_fonts.h"
#include "platform/document/rtf/rtf_list_reader.h"
#include "platform/document/rtf/rtf_picture_reader.h"
#include "platform/document/rtf/rtf_table_reader.h"
#include "platform/document/rtf/rtf_tokenizer.h"

#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace rtf::reading {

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
    bool hidden = false;                             // \v: the text is kept, hidden
    Collected collected = Collected::ListText;       // with Destination::Collect: what the text is for
};

struct FontEntry {
    QString family;
    QStringList families; // the family as a format takes it
    int charset = -1;
    bool complete = false;                    // the name's ";" was read
    const SymbolFontTable* symbols = nullptr; // the characters of a symbol font known by name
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
    void onStrikeOut(const Token& token, int doubled);
    void onVerticalAlignment(const Token& token, int alignment);
    void onRaise(const Token& token, int direction);
    void onSmallCapitals(const Token& token, int);
    void onHidden(const Token& token, int);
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
    // A character of the symbol font `font`, which the byte `byte` of it stands for.
    void appendSymbol(char32_t character, int byte, const FontEntry& font);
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
    // The baseline offset, in hundredths of the font's height as Qt takes it, that raises text in `format`
    // by its kRaiseProperty.
    qreal baselineOffsetOf(const QTextCharFormat& format) const;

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
    QString m_text;     // decoded text not yet in the document, all in m_textFormat (hidden when its object's)
    QTextCharFormat m_textFormat;
    bool m_formatChanged = true;
    char16_t m_highSurrogate = 0;
    QString m_collected; // the text a Collect group has gathered
    bool m_paragraphBegun = false;
    int m_footnotes = 0;
    mutable QHash<QString, qreal> m_fontHeights; // pixel heights of fonts by family and size, for \up and \dn

    ListReader m_lists;
    TableReader m_tables;
    PictureReader m_pictures;
};

} // namespace rtf::reading
