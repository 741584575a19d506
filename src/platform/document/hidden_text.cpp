/*
 * Keeps hidden text in a document as object characters whose format carries the text and an object
 * type that marks them. The handler registered on the layout gives these characters no size. Raw
 * text taken from the document loses them by position, found through the fragments' formats.
 */
#include "platform/document/hidden_text.h"

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

#include <algorithm>

QSizeF HiddenTextHandler::intrinsicSize(QTextDocument*, int, const QTextFormat&)
{
    return {0, 0};
}

void HiddenTextHandler::drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&)
{
}

QTextCharFormat hiddenTextFormat(const QTextCharFormat& format, const QString& text)
{
    QTextCharFormat hidden = format;
    hidden.setObjectType(kHiddenTextObject);
    hidden.setProperty(kHiddenTextProperty, text);
    return hidden;
}

bool isHiddenText(const QTextFormat& format)
{
    return format.objectType() == kHiddenTextObject;
}

QString hiddenText(const QTextFormat& format)
{
    return format.stringProperty(kHiddenTextProperty);
}

void registerHiddenText(QTextDocument& document)
{
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    // A second call adds no other handler, and the layout, as its parent, deletes the one it has.
    if (!layout->handlerForObject(kHiddenTextObject))
        layout->registerHandler(kHiddenTextObject, new HiddenTextHandler(layout));
}

QString withoutHiddenText(const QTextDocument& document, int start, QString text)
{
    const int end = start + int(text.size());
    QList<int> hidden; // places in `text`, in order
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            if (!isHiddenText(piece.charFormat()))
                continue;
            for (int at = std::max(piece.position(), start); at < std::min(piece.position() + piece.length(), end);
                 ++at)
                hidden.append(at - start);
        }
    }
    // Last place first, so that a removal does not shift the places still to come: with 2 and 5,
    // removing 2 first would move the other to 4.
    for (auto at = hidden.crbegin(); at != hidden.crend(); ++at)
        text.remove(*at, 1);
    return text;
}
