#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <unordered_map>

// Windows code pages, the unit in which RTF names the encoding of its \'hh bytes, decoded through
// the C library's iconv so that no code page table is typed into the program.
namespace rtf {

// The code page of an RTF \fcharsetN value; 0 when the charset leaves the choice to the document's
// \ansicpg, kSymbolCodePage for symbol fonts.
int codePageOfCharset(int charset);

// Pseudo code page of symbol fonts: their bytes are not characters of any code page, and are kept
// as U+F000 + byte, the private-use range where symbol fonts map their glyphs.
constexpr int kSymbolCodePage = -2;

// The code page that \ansi means, and the one used when a file names a code page iconv does not know.
constexpr int kDefaultCodePage = 1252;

class CodePageDecoder {
public:
    CodePageDecoder() = default;
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;
    ~CodePageDecoder();

    // The bytes as text. Double-byte code pages decode lead and trail bytes together; a byte the code
    // page does not define, or a lead byte with nothing after it, becomes U+FFFD.
    QString decode(int codePage, QByteArrayView bytes);

private:
    void* converterFor(int codePage);

    std::unordered_map<int, void*> m_converters;
};

// The byte of `ch` in code page 1252, or -1 when code page 1252 has no such character.
int cp1252Byte(char16_t ch);

// Text of code page 1252, Windows' "ANSI" in western Europe, one character per byte with nothing lost:
// the five bytes the code page leaves undefined (81, 8D, 8F, 90, 9D) are read as the control
// characters of their value, as Windows reads them.
QString decodeWindows1252(QByteArrayView bytes);
// The text in code page 1252, those five control characters back to their bytes; nothing when a
// character has no byte there.
std::optional<QByteArray> encodeWindows1252(QStringView text);

} // namespace rtf
