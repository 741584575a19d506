#include "platform/document/document_file.h"

#include "platform/document/code_page.h"
#include "platform/document/file_replacement.h"
#include "platform/errors/errors.h"
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_writer.h"
#include "platform/document/text_structure.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextBlock>
#include <QTextDocument>

namespace {

QStringConverter::Encoding converterEncoding(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringConverter::Utf8;
    case TextEncoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case TextEncoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case TextEncoding::Ansi:
    case TextEncoding::None:
    case TextEncoding::Windows1252: // decoded and encoded by the program itself
        break;
    }
    return QStringConverter::System;
}

QString fullPath(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QByteArray readWholeFile(const QString& path)
{
    const auto cannotOpen = [&](const QString& reason) {
        return EPlatformError(QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(fullPath(path), reason));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(file.errorString());
    if (file.size() > kLargestDocumentFile)
        throw cannotOpen(QStringLiteral("Le fichier est trop volumineux : l'exemple ouvre %1 Mo au plus")
                             .arg(kLargestDocumentFile / (1024 * 1024)));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    return bytes;
}

struct DecodedText {
    QString text;
    TextEncoding encoding; // the one the text was read in
    bool isText = true;    // false for bytes no text file holds
};

DecodedText decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    DecodedText decoded;
    decoded.encoding = encoding;
    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    if (encoding == TextEncoding::Windows1252) {
        decoded.text = rtf::decodeWindows1252(bytes);
    } else {
        // The decoder drops a byte-order mark of its own encoding (the system's encoding is UTF-8 here).
        // Stateless: an incomplete sequence at the very end becomes a replacement character, not nothing.
        QStringDecoder decoder(converterEncoding(encoding), QStringConverter::Flag::Stateless);
        decoded.text = decoder.decode(bytes);
        // Bytes without a mark that are not UTF-8 were written in Windows' code page, as French text
        // files of the Windows years were: read so, every byte a character, rather than as "\uFFFD".
        // (Qt reads the system's narrow encoding as UTF-8 on Linux.)
        if (decoder.hasError() && !wide && !bytes.startsWith("\xEF\xBB\xBF")) {
            decoded.text = rtf::decodeWindows1252(bytes);
            decoded.encoding = TextEncoding::Windows1252;
        }
        if (wide)
            decoded.isText = bytes.size() % 2 == 0 && !decoder.hasError();
    }
    if (!wide)
        decoded.isText = !bytes.contains('\0');

    // CR LF, a lone CR and a lone LF each end a paragraph.
    decoded.text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.text.replace(u'\r', u'\n');
    return decoded;
}

void setDocumentText(QTextDocument& document, const QString& text)
{
    const bool undoWasEnabled = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.setPlainText(text);
    document.setUndoRedoEnabled(undoWasEnabled);
}

} // namespace

QByteArray encodePlainText(const QTextDocument& document, TextEncoding encoding)
{
    // A byte-order mark is U+FEFF in the file's encoding, written also before an empty text. The
    // system's narrow encoding and Windows-1252 get none, nor does a sample no file has set an encoding for.
    QString text = documentPlainText(document, u"\r\n");
    if (encoding == TextEncoding::Windows1252) {
        // Kept in the file's code page while every character has a byte there; a text that has grown
        // beyond it is written whole as UTF-8 with its mark, which every reader recognises.
        if (const std::optional<QByteArray> bytes = rtf::encodeWindows1252(text))
            return *bytes;
        encoding = TextEncoding::Utf8;
    }
    if (encoding != TextEncoding::Ansi && encoding != TextEncoding::None)
        text.prepend(QChar::ByteOrderMark);
    return QStringEncoder(converterEncoding(encoding)).encode(text);
}

TextEncoding detectTextEncoding(QByteArrayView bytes)
{
    // A UTF-32 mark is no mark here: FF FE 00 00 starts with the UTF-16 little-endian one.
    switch (QStringConverter::encodingForData(bytes).value_or(QStringConverter::System)) {
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf32LE:
        return TextEncoding::Utf16LE;
    case QStringConverter::Utf16BE:
        return TextEncoding::Utf16BE;
    case QStringConverter::Utf8:
        return TextEncoding::Utf8;
    default:
        return TextEncoding::Ansi;
    }
}

TextEncoding loadDocumentFile(QTextDocument& document, const QString& path, bool plainText, TextEncoding requested,
                              TextEncoding withoutMark, const ShowBeginning& showBeginning)
{
    return loadDocumentBytes(document, readWholeFile(path), plainText, requested, withoutMark, showBeginning);
}

namespace {

// A file this long takes a tenth of a second or more to read whole: its beginning is shown first.
constexpr qsizetype kLongFile = 1024 * 1024;

// Fills `document` with longer and longer beginnings of a long file, `fillBeginning(length)` reading
// about `length` units of it, until `showBeginning` says one fills the view.
template <class FillBeginning>
void showLongFilesBeginning(qsizetype fileLength, const ShowBeginning& showBeginning, FillBeginning fillBeginning)
{
    if (!showBeginning || fileLength < kLongFile)
        return;
    // A window's first page holds a few thousand characters; RTF's commands and pictures take more.
    for (qsizetype length = 16 * 1024; length <= fileLength / 4; length *= 4) {
        fillBeginning(length);
        if (showBeginning())
            return;
    }
}

} // namespace

TextEncoding loadDocumentBytes(QTextDocument& document, QByteArrayView bytes, bool plainText, TextEncoding requested,
                               TextEncoding withoutMark, const ShowBeginning& showBeginning)
{
    TextEncoding encoding = requested;
    if (encoding == TextEncoding::None) {
        encoding = detectTextEncoding(bytes);
        if (encoding == TextEncoding::Ansi)
            encoding = withoutMark;
    }

    if (!plainText && rtf::isRtf(bytes)) {
        // A beginning is read as a damaged file is: up to where it stops, its last paragraph cut short.
        showLongFilesBeginning(bytes.size(), showBeginning,
                               [&](qsizetype length) { rtf::readRtf(bytes.first(length), document); });
        rtf::readRtf(bytes, document);
        return encoding;
    }

    const DecodedText decoded = decodeText(bytes, encoding);
    if (!plainText && !decoded.isText)
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    showLongFilesBeginning(decoded.text.size(), showBeginning, [&](qsizetype length) {
        const qsizetype lineEnd = decoded.text.indexOf(u'\n', length);
        setDocumentText(document, decoded.text.first(lineEnd < 0 ? length : lineEnd));
    });
    setDocumentText(document, decoded.text);
    return decoded.encoding;
}

void saveDocumentFile(const QTextDocument& document, const QString& path, bool plainText, TextEncoding encoding,
                      const rtf::RtfDefaults& defaults)
{
    const QByteArray bytes = plainText ? encodePlainText(document, encoding) : rtf::writeRtf(document, defaults);
    replaceFileContents(path, bytes, WriteFailure::StreamError);
}

QString documentPlainText(const QTextDocument& document, QStringView lineEnd)
{
    QString text;
    text.reserve(document.characterCount() + document.blockCount() * lineEnd.size());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString paragraph = block.text();
        if (paragraph.isEmpty() && !block.next().isValid())
            break;
        if (holdsOnlyATablePlace(block))
            continue;
        // A list item's marker comes first, then a tab, as LibreOffice writes list items as text.
        if (const QString marker = listItemMarker(block); !marker.isEmpty())
            text.append(marker + u'\t');
        for (const QChar ch : paragraph) {
            if (ch == QChar::LineSeparator)
                text.append(lineEnd);
            else if (ch != QChar::ObjectReplacementCharacter)
                text.append(ch);
        }
        text.append(lineEnd);
    }
    return text;
}
