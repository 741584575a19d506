#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextDocument;

namespace rtf {

// The whole document as RTF, with no byte-order mark: "{\rtf1\ansi\ansicpg1252\deff0\uc1", a font
// table (\f0 is the document's default family), a colour table, then each paragraph's runs with
// their family, size, colours, bold, italic, underline, strikeout, superscript or subscript, raised or lowered
// text, small capitals and hidden text, and PNG or JPEG pictures. Characters of code page 1252 are written as
// themselves or \'hh, the characters of symbol fonts as the bytes of their font, all others as \uN? (two for a
// surrogate pair).
// What the control showing the document draws that the document's own formats do not hold.
struct RtfDefaults {
    // When given, names the default family instead of the document's default font: the family asked
    // for, where the document shows the installed face that stands for it.
    QString family;
    // The colour of text with no colour of its own, written as each such run's \cf; invalid for the
    // reader's automatic colour.
    QColor text;
    // The page's colour, written as the document background Word and LibreOffice read; invalid for
    // the reader's own.
    QColor background;
};
QByteArray writeRtf(const QTextDocument& document, const RtfDefaults& defaults = {});

} // namespace rtf
