#pragma once

#include <QString>
#include <QStringList>

// The order of names in sorted lists, as a French reader looks a name up, letter case ignored: a letter with an
// accent sorts with its base letter ("Émigré" between "Eric" and "Fable"), after it only where the names are
// otherwise the same, and "Œ", "Æ" and "ß" as the letters they stand for; digits, blanks and punctuation keep
// the places their codes give them. The order French collation gives the names of fonts, without the tables of
// the collation library, which the start would have to load.
bool SortsBefore(const QString& a, const QString& b);
// Whether the names sort as equal: the same but for letter case.
bool SortsEqual(const QString& a, const QString& b);
// Sorts the names in that order, names that sort as equal keeping theirs.
void SortNames(QStringList& names);
