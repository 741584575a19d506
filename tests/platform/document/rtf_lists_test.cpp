/*
 * Checks how list numbers are spelled, how a level's marker text is put together, and when Qt can
 * draw that marker by itself.
 */
#include "platform/document/rtf/rtf_lists.h"
#include "rtf_test_support.h"

#include <gtest/gtest.h>

using namespace rtf;

TEST(RtfLists, NumbersInEachFormat)
{
    // 1994 is m, cm, xc, iv; letters repeat after z, so 28, two past 26, is bb. Zero has no Roman
    // or letter form and comes out in decimal, as does a number in format 57.
    const struct {
        int number;
        int format;
        const char* text;
    } cases[] = {
        {4, Decimal, "4"},       {4, UpperRoman, "IV"},   {1994, LowerRoman, "mcmxciv"},
        {3, UpperLetter, "C"},   {28, LowerLetter, "bb"}, {1, Ordinal, "1st"},
        {12, Ordinal, "12th"},   {23, Ordinal, "23rd"},   {7, DecimalZero, "07"},
        {12, DecimalZero, "12"}, {5, Bullet, ""},         {5, NoNumber, ""},
        {0, UpperRoman, "0"},    {0, LowerLetter, "0"},   {9, 57, "9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numberText(c.number, c.format), QString::fromUtf8(c.text)) << c.number << " " << c.format;
}

TEST(RtfLists, MarkersJoinTheNumbersTheirTextNames)
{
    std::array<ListLevel, kListLevels> levels;
    levels[0].numberFormat = UpperRoman;
    levels[0].text = QStringLiteral("Chapitre ") + QChar(0);
    levels[1].numberFormat = Decimal;
    // In a level's text, QChar(n) stands for the number of level n, counted from 0. With the
    // numbers 3, 2, 1 this text gives III for level 0, a full stop, 2 for level 1 and the bracket.
    levels[1].text = QString(QChar(0)) + u'.' + QChar(1) + u')';
    levels[2].numberFormat = Bullet;
    levels[2].text = QString(QChar(0xF0B7));
    const std::array<int, kListLevels> numbers{3, 2, 1};
    EXPECT_EQ(markerText(levels, 0, numbers), QStringLiteral("Chapitre III"));
    EXPECT_EQ(markerText(levels, 1, numbers), QStringLiteral("III.2)"));
    EXPECT_EQ(markerText(levels, 2, numbers), QStringLiteral("\u2022"));

    // Qt draws a level by itself only with its own number alone, from 1.
    EXPECT_FALSE(qtListStyle(levels[1], 1));
    ListLevel simple;
    simple.numberFormat = LowerLetter;
    simple.text = QString(QChar(2)) + u')';
    ASSERT_TRUE(qtListStyle(simple, 2));
    EXPECT_EQ(qtListStyle(simple, 2)->style, QTextListFormat::ListLowerAlpha);
    EXPECT_EQ(qtListStyle(simple, 2)->suffix, QStringLiteral(")"));
    simple.start = 3;
    EXPECT_FALSE(qtListStyle(simple, 2));
}
