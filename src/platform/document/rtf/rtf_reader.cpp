#include "platform/document/rtf/rtf_reader.h"

#include "platform/document/hidden_text.h"
#include "platform/document/rtf/rtf_reading.h"
#include "platform/document/rtf/rtf_units.h"
#include "platform/document/text_structure.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace rtf::reading {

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

} // namespace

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
    entry.symbols = codePageOfCharset(entry.charset) == kSymbolCodePage ? symbolFontNamed(entry.family) : nullptr;
    m_formatChanged = true;
}

void Reader::prepareAppend()
{
    if (m_formatChanged) {
        QTextCharFormat format = currentFormat();
        if (state().hidden)
            format.setObjectType(kHiddenTextObject); // its text goes into the object at the flush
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
    // A symbol font's bytes, and \uN of the same private-use characters, as the characters they stand for; hidden
    // text keeps them as they are.
    const auto font = m_fonts.constFind(effectiveFont() < 0 ? m_defaultFont : effectiveFont());
    if (font != m_fonts.constEnd() && font->symbols && !state().hidden) {
        const auto isSymbol = [&](QChar ch) {
            return ch.unicode() >= 0xF020 && ch.unicode() <= 0xF0FF &&
                   symbolCharacter(*font->symbols, ch.unicode() - 0xF000) != 0;
        };
        if (std::any_of(text.begin(), text.end(), isSymbol)) {
            const SymbolFontTable& symbols = *font->symbols;
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (!isSymbol(text[i])) {
                    qsizetype end = i + 1;
                    while (end < text.size() && !isSymbol(text[end]))
                        ++end;
                    appendText(text.sliced(i, end - i)); // no symbol there: read as other text
                    i = end - 1;
                    continue;
                }
                const int byte = text[i].unicode() - 0xF000;
                appendSymbol(symbolCharacter(symbols, byte), byte, *font);
            }
            return;
        }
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

void Reader::appendSymbol(char32_t character, int byte, const FontEntry& font)
{
    prepareAppend();
    // Shown in the text's own family, a character its face lacks from any face that has it: the faces that
    // stand for symbol fonts keep their glyphs at the bytes (URW's Standard Symbols PS) or are no symbol font at
    // all, and Qt takes no glyph from another face for a face it counts as a symbol font's. The symbol font's
    // name is kept for the save.
    QTextCharFormat format = m_textFormat;
    format.clearProperty(QTextFormat::FontFamilies);
    format.clearProperty(QTextFormat::FontFamily);
    format.setFontStyleStrategy(QFont::PreferDefault);
    format.setProperty(kSymbolFontProperty, font.family);
    if (symbolByte(*font.symbols, character) != byte)
        format.setProperty(kSymbolByteProperty, byte);
    if (format != m_textFormat) {
        flushText();
        m_textFormat = format;
    }
    m_text.append(QString::fromUcs4(&character, 1));
    m_formatChanged = true; // the text that follows takes its own format again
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
    if (isHiddenText(m_textFormat))
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), hiddenTextFormat(m_textFormat, m_text));
    else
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
    if (format.hasProperty(kRaiseProperty))
        format.setBaselineOffset(baselineOffsetOf(format));
    return format;
}

qreal Reader::baselineOffsetOf(const QTextCharFormat& format) const
{
    // Qt raises text by a share of its font's ascent and descent: that height is measured once for each
    // family and size, the size the file gives or its 12 points.
    const int pixels = format.hasProperty(QTextFormat::FontPixelSize) ? format.intProperty(QTextFormat::FontPixelSize)
                                                                      : pixelsFromHalfPoints(24);
    const QStringList families = format.fontFamilies().toStringList();
    const QString key = families.join(u'\n') + u'\n' + QString::number(pixels);
    auto height = m_fontHeights.constFind(key);
    if (height == m_fontHeights.constEnd()) {
        QFont font;
        if (!families.isEmpty())
            font.setFamilies(families);
        font.setPixelSize(pixels);
        const QFontMetricsF metrics(font);
        height = m_fontHeights.insert(key, std::max(metrics.ascent() + metrics.descent(), 1.0));
    }
    const qreal raised = format.intProperty(kRaiseProperty) * kPixelsPerInch / 144.0;
    return 100 * raised / *height;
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
    state().hidden = false;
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

void Reader::onStrikeOut(const Token& token, int doubled)
{
    const bool on = !(token.hasParameter && token.parameter == 0);
    state().format.setFontStrikeOut(on);
    if (on && doubled)
        state().format.setProperty(kDoubleStrikeProperty, true);
    else
        state().format.clearProperty(kDoubleStrikeProperty);
    m_formatChanged = true;
}

void Reader::onVerticalAlignment(const Token& token, int alignment)
{
    const bool off = token.hasParameter && token.parameter == 0;
    state().format.setVerticalAlignment(off ? QTextCharFormat::AlignNormal
                                            : QTextCharFormat::VerticalAlignment(alignment));
    m_formatChanged = true;
}

void Reader::onRaise(const Token& token, int direction)
{
    // \up and \dn count half-points, 6 when the number is missing; \up0 sets the text on the line again.
    const int halfPoints = token.hasParameter ? std::clamp(token.parameter, 0, 2 * kMaxFontPixels) : 6;
    if (halfPoints == 0)
        state().format.clearProperty(kRaiseProperty);
    else
        state().format.setProperty(kRaiseProperty, direction * halfPoints);
    m_formatChanged = true;
}

void Reader::onSmallCapitals(const Token& token, int)
{
    const bool off = token.hasParameter && token.parameter == 0;
    state().format.setFontCapitalization(off ? QFont::MixedCase : QFont::SmallCaps);
    m_formatChanged = true;
}

void Reader::onHidden(const Token& token, int)
{
    state().hidden = !(token.hasParameter && token.parameter == 0);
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
    const QString marker = m_lists.beginParagraph(m_cursor);
    if (marker.isEmpty() || !isHiddenText(m_textFormat)) {
        m_text.append(marker);
        return;
    }
    // An item whose text begins hidden shows its marker all the same.
    QTextCharFormat shown = m_textFormat;
    shown.clearProperty(QTextFormat::ObjectType);
    m_cursor.insertText(marker, shown);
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

} // namespace rtf::reading

namespace rtf {

bool isRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf") && (data.size() == 5 || !reading::isAsciiLetter(data[5]));
}

bool readRtf(QByteArrayView data, QTextDocument& document)
{
    if (!isRtf(data))
        return false;
    reading::Reader(data, document).read();
    return true;
}

} // namespace rtf
