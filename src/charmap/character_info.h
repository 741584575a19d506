#pragma once

#include <QString>

#include <array>

// The texts of the information panel's rows 0 to 4 for a character code: the character itself
// (one UTF-16 code unit), the Alt-key text "ALT + 0<decimal>", the Unicode notation "U + 00<hex>",
// the decimal value and the hexadecimal value (two upper-case digits at least).
std::array<QString, 5> CharacterInfoTexts(quint16 code);
