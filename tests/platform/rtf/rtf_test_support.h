#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

#include <ostream>

class QTextDocument;

// Test messages show texts as UTF-8.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace rtftest {

// The document's text, paragraphs ended by "\n".
QString textOf(const QTextDocument& document);

// The text that reading `rtf` gives; fails the test when the bytes are refused as not RTF.
QString readText(const QByteArray& rtf);

// The character format of the character at `position` of the document's text.
QTextCharFormat formatAt(const QTextDocument& document, int position);

// The family a format names, or an empty text.
QString familyOf(const QTextCharFormat& format);

} // namespace rtftest
