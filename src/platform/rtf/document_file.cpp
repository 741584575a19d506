#include "platform/rtf/document_file.h"

#include "platform/rtf/errors.h"
#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"
#include "platform/rtf/text_structure.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringConverter>
#include <QTextBlock>
#include <QTextDocument>

#include <cerrno>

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
    bool isText = true; // false for bytes no text file holds
};

DecodedText decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    // The decoder drops a byte-order mark of its own encoding (the system's encoding is UTF-8 here).
    // Stateless: an incomplete sequence at the very end becomes a replacement character, not nothing.
    QStringDecoder decoder(converterEncoding(encoding), QStringConverter::Flag::Stateless);
    DecodedText decoded;
    decoded.text = decoder.decode(bytes);

    const bool wide = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    decoded.isText = wide ? bytes.size() % 2 == 0 && !decoder.hasError() : !bytes.contains('\0');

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
    // system's narrow encoding gets none, as before any file set an encoding.
    QString text = documentPlainText(document, u"\r\n");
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
                              TextEncoding withoutMark)
{
    return loadDocumentBytes(document, readWholeFile(path), plainText, requested, withoutMark);
}

TextEncoding loadDocumentBytes(QTextDocument& document, QByteArrayView bytes, bool plainText, TextEncoding requested,
                               TextEncoding withoutMark)
{
    TextEncoding encoding = requested;
    if (encoding == TextEncoding::None) {
        encoding = detectTextEncoding(bytes);
        if (encoding == TextEncoding::Ansi)
            encoding = withoutMark;
    }

    if (!plainText && rtf::readRtf(bytes, document))
        return encoding;

    const DecodedText decoded = decodeText(bytes, encoding);
    if (!plainText && !decoded.isText)
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    setDocumentText(document, decoded.text);
    return encoding;
}

void saveDocumentFile(const QTextDocument& document, const QString& path, bool plainText, TextEncoding encoding,
                      const QString& defaultFamily)
{
    // Replacing a file through a new one would also replace a read-only file; refuse it as the
    // system refuses to open one for writing.
    const QFileInfo target(path);
    if (target.exists() && target.isFile() && !target.isWritable())
        throw EPlatformError(
            QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(fullPath(path), qt_error_string(EACCES)));

    const QByteArray bytes = plainText ? encodePlainText(document, encoding) : rtf::writeRtf(document, defaultFamily);
    const auto cannotCreate = [&](const QString& reason) {
        return EPlatformError(QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(fullPath(path), reason));
    };
    // A new file replaces the old one once it is whole, so that a failed write leaves the old one.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        if (file.write(bytes) != bytes.size() || !file.commit())
            throw EPlatformError(QStringLiteral("Erreur à l'enregistrement du flux"));
        return;
    }
    // In a folder where no new file can be made, a file there that may be written is written in place,
    // as the sample always could.
    if (!target.exists() || !target.isFile())
        throw cannotCreate(file.errorString());
    QFile inPlace(path);
    if (!inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw cannotCreate(inPlace.errorString());
    if (inPlace.write(bytes) != bytes.size() || !inPlace.flush())
        throw EPlatformError(QStringLiteral("Erreur à l'enregistrement du flux"));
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
