#pragma once

#include <QString>

// Strict text to integer: an empty text, anything but an optionally signed decimal number, or a
// number outside the signed 32-bit range throws EConvertError
// "'<text>' n'est pas une valeur entière correcte".
int StrToInt(const QString& text);

// The screen resolution the windows are laid out for.
constexpr int kPixelsPerInch = 96;

// The tallest font the program asks for, in pixels. Sizes typed far beyond the spinners' range
// are kept by the font objects at this height so that no glyph is ever rendered gigantic.
constexpr int kMaxFontPixels = 2000;

// Font size in points to font height in pixels at 96 dpi: -(size * 96 / 72) rounded half away
// from zero, kept within +-kMaxFontPixels.
int HeightFromSize(int points);

// Font height in pixels to size in points at 96 dpi: -(height * 72 / 96), rounded half away from zero.
int SizeFromHeight(int pixels);
