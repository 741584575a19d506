#pragma once

#include <QStringView>

#include <array>

// The characters that the bytes of symbol fonts (RTF's \fcharset2) stand for: no installed face has them at
// the private-use code points U+F020 to U+F0FF where Windows' symbol fonts keep them, so the document holds the
// Unicode characters instead, each written back as the byte it came from.
namespace rtf {

// For bytes 0x20 to 0xFF, the character each stands for; 0 for none.
using SymbolFontTable = std::array<char32_t, 0xE0>;

// The table of the symbol font of that family: Symbol, Zapf Dingbats (Dingbats, URW's D050000L), Wingdings,
// Wingdings 2, Wingdings 3, Webdings; letter case, blanks and hyphens aside. Null for any other family.
const SymbolFontTable* symbolFontNamed(QStringView family);

// The character `byte` stands for in the font; 0 for none.
char32_t symbolCharacter(const SymbolFontTable& font, int byte);

// The byte that stands for `character` in the font, the lowest where several do (Symbol's serif and
// sans-serif ©, ®, ™); -1 for none.
int symbolByte(const SymbolFontTable& font, char32_t character);

} // namespace rtf
