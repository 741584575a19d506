/*
 * Loads RTF bytes into a document and reads back text, formats and font families for the tests to
 * compare.
 */
#include "rtf_test_support.h"

#include "platform/document/document_file.h"
#include "platform/document/rtf/rtf_reader.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>

namespace rtftest {

QString textOf(const QTextDocument& document)
{
    return documentPlainText(document, u"\n");
}

QString readText(const QByteArray& rtf)
{
    QTextDocument document;
    // An ASSERT would not compile here, as it needs a void function.
    EXPECT_TRUE(rtf::readRtf(rtf, document)) << rtf.constData();
    return textOf(document);
}

QTextCharFormat formatAt(const QTextDocument& document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    // charFormat() describes the character before the cursor, so character 0 is read from position
    // 1.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

QString familyOf(const QTextCharFormat& format)
{
    return format.property(QTextFormat::FontFamilies).toStringList().value(0);
}

} // namespace rtftest
