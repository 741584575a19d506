#pragma once

#include <QObject>
#include <QString>
#include <QTextFormat>
#include <QTextObjectInterface>

class QTextCharFormat;
class QTextDocument;

// Hidden text (RTF's \v): kept in the document so that it is saved back, never shown, printed or copied. Qt has
// no hidden characters: each run of it stands in the text as one object character (U+FFFC) whose format, the
// run's own, holds its text. The object takes no room and draws nothing where the document's layout knows it
// (registerHiddenText); the plain text of the document leaves object characters out, and Qt's HTML has nothing
// of it but an empty span.

constexpr int kHiddenTextObject = QTextFormat::UserObject + 1;
constexpr int kHiddenTextProperty = QTextFormat::UserProperty + 6; // the run's text

// The format of the object character that holds `text` hidden, in the run's `format`.
QTextCharFormat hiddenTextFormat(const QTextCharFormat& format, const QString& text);
bool isHiddenText(const QTextFormat& format);
QString hiddenText(const QTextFormat& format);

// Makes the hidden text of `document` take no room and draw nothing in its layout, on the screen and on paper;
// without it, Qt gives each run a width of -1 pixel. Each document that is laid out needs it, a clone too.
void registerHiddenText(QTextDocument& document);

// What registerHiddenText gives the layout: no room and no drawing for the object of a run of hidden text.
class HiddenTextHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override;
    void drawObject(QPainter*, const QRectF&, QTextDocument*, int, const QTextFormat&) override;
};

// `text`, the raw text of the document from `start` on, without the characters that stand for hidden text.
QString withoutHiddenText(const QTextDocument& document, int start, QString text);
