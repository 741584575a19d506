/*
 * Turns symbol-font bytes into Unicode characters and back through one table per font, chosen by
 * family name; the position in the table gives the byte.
 */
#include "platform/document/symbol_fonts.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace rtf {

namespace {

#include "platform/document/symbol_font_tables.inc"

} // namespace

const SymbolFontTable* symbolFontNamed(QStringView family)
{
    QString key;
    for (const QChar ch : family) {
        if (ch != u' ' && ch != u'-')
            key.append(ch.toLower());
    }
    // Keys must be lower case without blanks or hyphens, or the folded name never matches: "Zapf
    // Dingbats" arrives as zapfdingbats.
    static const std::pair<const char16_t*, const SymbolFontTable*> fonts[] = {
        {u"symbol", &kSymbol},
        {u"standardsymbolsps", &kSymbol},
        {u"zapfdingbats", &kZapfDingbats},
        {u"itczapfdingbats", &kZapfDingbats},
        {u"dingbats", &kZapfDingbats},
        {u"d050000l", &kZapfDingbats},
        {u"wingdings", &kWingdings},
        {u"wingdings2", &kWingdings2},
        {u"wingdings3", &kWingdings3},
        {u"webdings", &kWebdings},
    };
    for (const auto& [name, table] : fonts) {
        if (key == QStringView(name))
            return table;
    }
    return nullptr;
}

char32_t symbolCharacter(const SymbolFontTable& font, int byte)
{
    // Entry 0 is byte 0x20, so byte 0x41 reads entry 0x21.
    return byte >= 0x20 && byte <= 0xFF ? font[std::size_t(byte - 0x20)] : 0;
}

int symbolByte(const SymbolFontTable& font, char32_t character)
{
    // Zero fills the gaps of a table, so a search for it could return a byte with no character.
    if (character == 0)
        return -1;
    const auto found = std::find(font.begin(), font.end(), character);
    return found == font.end() ? -1 : int(found - font.begin()) + 0x20;
}

} // namespace rtf
