#include "platform/faces/name_order.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

bool isAscii(const QString& name)
{
    return std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

// The letters a name sorts by: accents taken off, the ligatures of French spelt out, letter case folded.
QString lettersOf(const QString& name)
{
    const QString decomposed = name.normalized(QString::NormalizationForm_D);
    QString letters;
    letters.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isMark())
            continue;
        switch (c.unicode()) {
        case u'Œ':
        case u'œ':
            letters += u"oe";
            break;
        case u'Æ':
        case u'æ':
            letters += u"ae";
            break;
        case u'ß':
            letters += u"ss";
            break;
        default:
            letters += c;
        }
    }
    return letters.toCaseFolded();
}

// What a name sorts by: its letters, then, between names of the same letters, its accents (the name
// decomposed, letter case folded), an unaccented letter before an accented one.
struct SortKey {
    QString letters;
    QString accented;
};

SortKey keyOf(const QString& name)
{
    return {lettersOf(name), name.normalized(QString::NormalizationForm_D).toCaseFolded()};
}

int compareKeys(const SortKey& a, const SortKey& b)
{
    if (const int letters = a.letters.compare(b.letters); letters != 0)
        return letters;
    return a.accented.compare(b.accented);
}

int compareNames(const QString& a, const QString& b)
{
    // Most names are ASCII, which sort by their letters case-folded: compared without the keys.
    if (isAscii(a) && isAscii(b))
        return a.compare(b, Qt::CaseInsensitive);
    return compareKeys(keyOf(a), keyOf(b));
}

} // namespace

bool SortsBefore(const QString& a, const QString& b)
{
    return compareNames(a, b) < 0;
}

bool SortsEqual(const QString& a, const QString& b)
{
    return compareNames(a, b) == 0;
}

void SortNames(QStringList& names)
{
    // Qt delivers its families sorted by their letters' codes, in this order already unless some bear accents.
    if (std::is_sorted(names.cbegin(), names.cend(), SortsBefore))
        return;
    std::vector<SortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : std::as_const(names))
        keys.push_back(keyOf(name));
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return compareKeys(keys[size_t(a)], keys[size_t(b)]) < 0; });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype index : order)
        sorted.append(names[index]);
    names = std::move(sorted);
}
