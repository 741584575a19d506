/*
 * Checks the conversion of texts to integers and of font sizes in points to heights in pixels and
 * back. Good values are compared directly, while bad texts must throw an error whose French
 * message quotes the text as given. Heights are negative, and sizes too large are held at a limit.
 */
#include <gtest/gtest.h>

#include "platform/services/convert.h"
#include "platform/errors/errors.h"

TEST(StrToInt, AcceptsWholeNumbersInTheSigned32BitRange)
{
    // The lowest value is written as a subtraction because 2147483648 does not fit an int literal.
    const std::pair<const char*, int> cases[] = {
        {"0", 0}, {"16", 16}, {"100", 100}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToInt(QString::fromLatin1(text)), value) << text;
}

TEST(StrToInt, RefusesEmptyAndOutOfRangeTextsWithTheFrenchMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "'' n'est pas une valeur entière correcte"},
        {"2147483648", "'2147483648' n'est pas une valeur entière correcte"},
        {"12a", "'12a' n'est pas une valeur entière correcte"},
        {"99999999999999999999", "'99999999999999999999' n'est pas une valeur entière correcte"},
    };
    for (const auto& [text, message] : cases) {
        try {
            StrToInt(QString::fromLatin1(text));
            // Without this line a text wrongly accepted would pass unnoticed.
            ADD_FAILURE() << "no error for '" << text << "'";
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(message));
        }
    }
}

TEST(FontHeight, SizesAndHeightsConvertAt96Dpi)
{
    // At 96 dpi a point is 96/72 pixel, rounded to the nearest: 10 gives 13.33, so -13, and back
    // 13 × 72/96 = 9.75 gives 10.
    const std::pair<int, int> cases[] = {{5, -7}, {10, -13}, {16, -21}, {36, -48}, {72, -96}, {0, 0}, {11, -15}};
    for (const auto& [size, height] : cases) {
        EXPECT_EQ(HeightFromSize(size), height) << size;
        EXPECT_EQ(SizeFromHeight(height), size) << height;
    }
}

TEST(FontHeight, HugeSizesStopAtTheTallestFont)
{
    EXPECT_EQ(HeightFromSize(2147483647), -kMaxFontPixels);
    EXPECT_EQ(HeightFromSize(100), -133);
    // 1500 points are 2000 pixels.
    EXPECT_EQ(SizeFromHeight(-kMaxFontPixels), 1500);
}
