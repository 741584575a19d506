/*
 * Strict parsing of integers and conversion between font sizes in points and heights in pixels.
 * The two conversions share one rounding helper and flip the sign, so a positive size gives a
 * negative height and back.
 */
#include "platform/services/convert.h"

#include "platform/errors/errors.h"

#include <algorithm>
#include <cstdint>

int StrToInt(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
    return value;
}

namespace {

// numerator / denominator rounded to the nearest integer, halves away from zero.
std::int64_t divideRounded(std::int64_t numerator, std::int64_t denominator)
{
    // Doubling both terms adds the half before the division truncates: 2 pixels give 144 / 96, so
    // (288 + 96) / 192 = 2. The denominator must be positive.
    const std::int64_t magnitude = ((numerator < 0 ? -numerator : numerator) * 2 + denominator) / (2 * denominator);
    return numerator < 0 ? -magnitude : magnitude;
}

} // namespace

int HeightFromSize(int points)
{
    // The product is taken in 64 bits and clamped before the cast, so a huge size cannot overflow.
    // 10 points give 960 / 72, hence -13.
    const std::int64_t height = -divideRounded(std::int64_t{points} * kPixelsPerInch, 72);
    return static_cast<int>(std::clamp<std::int64_t>(height, -kMaxFontPixels, kMaxFontPixels));
}

int SizeFromHeight(int pixels)
{
    return static_cast<int>(-divideRounded(std::int64_t{pixels} * 72, kPixelsPerInch));
}
