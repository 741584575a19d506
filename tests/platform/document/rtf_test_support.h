#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

#include "support/googletest_printers.h"

class QTextDocument;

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
