#pragma once

#include <QString>

#include <array>

// The texts of the information panel's rows 0 to 4 for a character code: the character itself
// (one UTF-16 code unit), the Alt-key text "ALT + 0<decimal>", the Unicode notation "U + 00<hex>",
// the decimal value and the hexadecimal value (two upper-case digits at least).
std::array<QString, 5> CharacterInfoTexts(quint16 code);

// The name a screen reader gives the grid's cell of a character code: its Unicode notation ("U+0041"), then
// the character itself where it shows as one ("U+0041 A"). A control character, a blank or a format
// character that draws nothing has its notation alone.
QString CharacterCellName(quint16 code);
