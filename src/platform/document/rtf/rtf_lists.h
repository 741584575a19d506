#pragma once

#include <QString>
#include <QTextListFormat>

#include <array>
#include <optional>
#include <utility>

// Numbered and bulleted paragraphs as RTF defines them: the levels of \listtable (and of the older
// \pn numbering, read into the same form), and the marker each item of a level shows.
namespace rtf {

constexpr int kListLevels = 9;

// Word's number formats (\levelnfc, \pndec...): the ones Glyvarin draws; any other is read as decimal.
enum NumberFormat {
    Decimal = 0,
    UpperRoman = 1,
    LowerRoman = 2,
    UpperLetter = 3,
    LowerLetter = 4,
    Ordinal = 5,
    DecimalZero = 22,
    Bullet = 23,
    NoNumber = 255,
};

// The number formats Qt 6.4 draws itself, each with its list style.
inline constexpr std::pair<NumberFormat, QTextListFormat::Style> kQtNumberStyles[] = {
    {Decimal, QTextListFormat::ListDecimal},        {UpperRoman, QTextListFormat::ListUpperRoman},
    {LowerRoman, QTextListFormat::ListLowerRoman},  {UpperLetter, QTextListFormat::ListUpperAlpha},
    {LowerLetter, QTextListFormat::ListLowerAlpha},
};

struct ListLevel {
    int numberFormat = Decimal;
    int start = 1;
    // The marker's text: characters, with U+0000 to U+0008 standing for the numbers of levels 1 to 9.
    // Unset when the file gave none.
    std::optional<QString> text;
    bool restartsAfterHigherLevel = true; // false with \levelnorestart

    bool operator==(const ListLevel&) const = default;
};

// A number as a format writes it: 4 gives "4", "IV", "iv", "D", "d", "4th" or "04".
QString numberText(int number, int numberFormat);

// The marker of an item: the level's text with each placeholder replaced by that level's current
// number in its own format. Bullets from symbol fonts (U+F0xx) become their Unicode characters.
QString markerText(const std::array<ListLevel, kListLevels>& levels, int level,
                   const std::array<int, kListLevels>& numbers);

// How Qt can draw the markers of a level by itself: a style, with the text before and after the
// number. None when it cannot: a start other than 1, a marker made of several levels' numbers, or a
// bullet Qt has no shape for.
struct QtListStyle {
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    QString prefix;
    QString suffix;
};
std::optional<QtListStyle> qtListStyle(const ListLevel& level, int levelIndex);

// The character a symbol font's byte stands for, as Word writes list bullets (U+F0B7 in Symbol is
// "•"); other characters come back as they are.
QChar bulletCharacter(QChar symbol);

} // namespace rtf
