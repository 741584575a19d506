/*
 * Compares all five texts of CharacterInfoTexts for six codes, from 0 to 255.
 */
#include <gtest/gtest.h>

#include "charmap/character_info.h"

TEST(CharacterInfo, TextsOfRowsZeroToFour)
{
    struct Case {
        quint16 code;
        std::array<QString, 5> texts;
    };
    // The ALT text is the decimal code behind one zero, not padded to a width: 9 gives 09, 65
    // gives 065, 233 gives 0233. Code 0 still needs a first text of one character.
    const Case cases[] = {
        {0, {QString(QChar(0)), "ALT + 00", "U + 0000", "0", "00"}},
        {9, {"\t", "ALT + 09", "U + 0009", "9", "09"}},
        {65, {"A", "ALT + 065", "U + 0041", "65", "41"}},
        {128, {QString(QChar(0x80)), "ALT + 0128", "U + 0080", "128", "80"}},
        {233, {QStringLiteral("é"), "ALT + 0233", "U + 00E9", "233", "E9"}},
        {255, {QStringLiteral("ÿ"), "ALT + 0255", "U + 00FF", "255", "FF"}},
    };
    for (const Case& c : cases) {
        const auto texts = CharacterInfoTexts(c.code);
        EXPECT_EQ(texts, c.texts) << c.code;
        EXPECT_EQ(texts[0].size(), 1) << c.code;
    }
}
