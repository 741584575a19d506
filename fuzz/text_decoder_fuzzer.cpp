// libFuzzer target for the plain-text side of a whole-file load: every input is decoded as the
// sample decodes a text file (its byte-order mark deciding, else the encoding the first byte picks),
// read as a non-RTF file in RTF mode (text or "not text"), and saved as plain text, which must load
// back as the same text in the same encoding.
#include "platform/document/document_file.h"
#include "platform/errors/errors.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const TextEncoding withoutMark = size > 0 && data[0] % 2 ? TextEncoding::Utf8 : TextEncoding::Ansi;

    QTextDocument document;
    const TextEncoding used = loadDocumentBytes(document, bytes, true, TextEncoding::None, withoutMark);
    if (used == TextEncoding::None)
        std::abort(); // a load always settles on an encoding

    // What a plain-text save writes loads back as the same paragraphs in the same encoding. A U+FEFF
    // after the mark is a character of the text, kept through the save.
    const QString text = documentPlainText(document, u"\r\n");
    QTextDocument again;
    if (loadDocumentBytes(again, encodePlainText(document, used), true, TextEncoding::None, withoutMark) != used ||
        documentPlainText(again, u"\r\n") != text)
        std::abort();

    // Bytes that are not RTF, loaded in RTF mode, are text or the load error, nothing else.
    QTextDocument rtfMode;
    try {
        loadDocumentBytes(rtfMode, bytes, false, TextEncoding::None, withoutMark);
    } catch (const EPlatformError&) {
    }
    return 0;
}
