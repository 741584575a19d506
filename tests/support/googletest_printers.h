/*
 * GoogleTest finds these overloads by argument type and prints strings in quotes, lists in braces.
 */
#pragma once

#include <QString>
#include <QStringList>

#include <ostream>

// Readable Qt texts in GoogleTest's failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// An empty list prints as {}.
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (qsizetype i = 0; i < texts.size(); ++i)
        *out << (i ? ", \"" : "\"") << texts[i].toStdString() << '"';
    *out << '}';
}
