#pragma once

#include <QByteArrayView>

class QTextDocument;

namespace rtf {

// Whether the bytes start as an RTF document does: "{\rtf" then anything but a letter.
bool isRtf(QByteArrayView data);

// Replaces the content of `document` with the RTF document in `data`: text, font families, sizes
// (as pixel sizes at 96 dpi), colours, bold, italic, underline, strikeout, superscript and subscript, raised
// and lowered text, small capitals, hidden text (hidden_text.h), the bytes of the symbol fonts it knows as the
// characters they stand for (symbol_fonts.h), line, paragraph and page breaks,
// table cells as tab-separated text and PNG or JPEG pictures. Damage is read as far as it makes
// sense. Returns false, leaving the document untouched, when `data` is not RTF at all.
bool readRtf(QByteArrayView data, QTextDocument& document);

} // namespace rtf
