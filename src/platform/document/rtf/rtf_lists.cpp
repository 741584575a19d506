/*
 * Works out what a list item's marker reads and whether Qt can draw it unaided. markerText builds
 * the full marker from a level's text, with numberText writing each number in its format.
 * qtListStyle reduces the same text to a Qt style with a prefix and suffix, or gives nothing when
 * that would lose something. Both map bullets through bulletCharacter, so they agree on the shape.
 * Nothing is stored between calls, and the level index passed in must be from 0 to 8.
 */
#include "platform/document/rtf/rtf_lists.h"

#include <algorithm>
#include <iterator>

namespace rtf {

namespace {

QString romanNumber(int number)
{
    // Values run from largest to smallest and include the subtractive pairs, so taking the largest
    // that fits is enough: 1994 gives m, cm, xc, iv.
    static const std::pair<int, const char*> digits[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                                         {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                                         {5, "v"},    {4, "iv"},   {1, "i"}};
    // Roman letters here reach 3999; zero, negative and larger numbers are written in decimal.
    if (number <= 0 || number >= 4000)
        return QString::number(number);
    QString text;
    for (const auto& [value, letters] : digits) {
        while (number >= value) {
            text += QLatin1String(letters);
            number -= value;
        }
    }
    return text;
}

// Word's letters: a to z, then aa to zz, then aaa...
QString letterNumber(int number)
{
    if (number <= 0)
        return QString::number(number);
    // 26 gives one "z"; 28 gives 27 / 26 + 1 = 2 repeats of letter 27 % 26 = 1, so "bb". The cap
    // of 1000 keeps a huge start number in the file from building an enormous string.
    const int repeats = (number - 1) / 26 + 1;
    return QString(std::min(repeats, 1000), QChar(u'a' + (number - 1) % 26));
}

QString ordinalNumber(int number)
{
    const int lastTwo = number % 100;
    const int last = number % 10;
    // 11, 12 and 13 take "th" in every hundred, so they are tested before the last digit: 112
    // gives "112th" but 122 gives "122nd".
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return QString::number(number) + QLatin1String(suffix);
}

} // namespace

QString numberText(int number, int numberFormat)
{
    switch (numberFormat) {
    case UpperRoman:
        return romanNumber(number).toUpper();
    case LowerRoman:
        return romanNumber(number);
    case UpperLetter:
        return letterNumber(number).toUpper();
    case LowerLetter:
        return letterNumber(number);
    case Ordinal:
        return ordinalNumber(number);
    case DecimalZero:
        return number >= 0 && number < 10 ? QStringLiteral("0%1").arg(number) : QString::number(number);
    case Bullet:
    case NoNumber:
        return QString();
    default:
        return QString::number(number);
    }
}

QChar bulletCharacter(QChar symbol)
{
    switch (symbol.unicode()) {
    case 0xF0B7: // Symbol
    case 0xF06C: // Wingdings: a round bullet
        return QChar(0x2022);
    case 0xF0A7: // Wingdings: a small square
    case 0xF06E:
        return QChar(0x25AA);
    case 0xF0D8: // Wingdings: an arrowhead
        return QChar(0x27A2);
    case 0xF0FC: // Wingdings: a check mark
        return QChar(0x2713);
    case 0xF076: // Wingdings: a diamond
        return QChar(0x2756);
    default:
        // Other symbol-font codes fall back to the character with the same low byte, so U+F06F
        // becomes "o", which qtListStyle draws as a circle.
        return symbol.unicode() >= 0xF020 && symbol.unicode() < 0xF100 ? QChar(symbol.unicode() - 0xF000) : symbol;
    }
}

QString markerText(const std::array<ListLevel, kListLevels>& levels, int level,
                   const std::array<int, kListLevels>& numbers)
{
    const ListLevel& own = levels[std::size_t(level)];
    if (own.numberFormat == NoNumber)
        return QString();
    // Without a text of its own, a level shows a round bullet or its number and a full stop.
    if (!own.text)
        return own.numberFormat == Bullet ? QString(QChar(0x2022))
                                          : numberText(numbers[std::size_t(level)], own.numberFormat) + u'.';
    QString marker;
    for (const QChar ch : *own.text) {
        // Codes below 9 are level indexes, so they fit both arrays. With numbers 2 and 3 in
        // decimal, the text U+0000, ".", U+0001 gives "2.3"; each number takes the format of the
        // level it refers to, not of this one.
        if (ch.unicode() < kListLevels) {
            const ListLevel& referred = levels[ch.unicode()];
            marker += numberText(numbers[ch.unicode()], referred.numberFormat);
        } else {
            marker += bulletCharacter(ch);
        }
    }
    return marker;
}

std::optional<QtListStyle> qtListStyle(const ListLevel& level, int levelIndex)
{
    QtListStyle style;
    if (level.numberFormat == Bullet) {
        const QString text = level.text.value_or(QString(QChar(0x2022)));
        // Qt draws a single shape, so a bullet of several characters, or an empty one, has to be
        // written as text.
        if (text.size() != 1)
            return std::nullopt;
        switch (bulletCharacter(text.front()).unicode()) {
        case 0x00B7: // the Symbol bullet read as Windows-1252
        case 0x2022:
        case 0x25CF:
            style.style = QTextListFormat::ListDisc;
            return style;
        case 'o':
        case 0x25E6:
        case 0x25CB:
            style.style = QTextListFormat::ListCircle;
            return style;
        case 0x25AA:
        case 0x25A0:
            style.style = QTextListFormat::ListSquare;
            return style;
        default:
            return std::nullopt;
        }
    }
    // Qt 6.4 numbers every list from 1, one number per item, in five formats.
    if (level.start != 1)
        return std::nullopt;
    const auto drawn = std::find_if(std::begin(kQtNumberStyles), std::end(kQtNumberStyles),
                                    [&](const auto& known) { return known.first == level.numberFormat; });
    // Ordinal, DecimalZero, NoNumber and unknown formats end here.
    if (drawn == std::end(kQtNumberStyles))
        return std::nullopt;
    style.style = drawn->second;
    if (!level.text) {
        style.suffix = QStringLiteral(".");
        return style;
    }
    const QString& text = *level.text;
    qsizetype placeholder = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < kListLevels) {
            // Qt inserts only the item's own number, once. At index 1, the text U+0000, ".",
            // U+0001 is refused because its first placeholder belongs to another level.
            if (placeholder >= 0 || text[i].unicode() != levelIndex)
                return std::nullopt;
            placeholder = i;
        }
    }
    // A fixed text without a number would gain one if Qt drew it.
    if (placeholder < 0)
        return std::nullopt;
    // "(", U+0000, ")" splits into the prefix "(" and the suffix ")".
    style.prefix = text.left(placeholder);
    style.suffix = text.mid(placeholder + 1);
    // Qt draws the suffix after the number; with none it would draw its own ".".
    return style;
}

} // namespace rtf
