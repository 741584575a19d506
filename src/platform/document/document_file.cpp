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
#include <QTextCursor>
#include <QTextDocument>

#include <cstring>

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

// Whether the bytes are UTF-8 throughout: eight bytes at a time while they are ASCII, which the text of
// a long file mostly is, then each sequence as the decoder would take it.
bool isUtf8(QByteArrayView bytes)
{
    const auto* at = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = at + bytes.size();
    while (at < end) {
        if (end - at >= 8) {
            quint64 eight;
            std::memcpy(&eight, at, 8);
            if ((eight & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (*at < 0x80) {
            ++at;
            continue;
        }
        int following = 0;
        char32_t least = 0;
        if ((*at & 0xE0) == 0xC0) {
            following = 1;
            least = 0x80;
        } else if ((*at & 0xF0) == 0xE0) {
            following = 2;
            least = 0x800;
        } else if ((*at & 0xF8) == 0xF0) {
            following = 3;
            least = 0x10000;
        } else {
            return false;
        }
        if (end - at <= following)
            return false;
        char32_t code = *at & (0x3F >> following);
        for (int i = 1; i <= following; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (at[i] & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        at += following + 1;
    }
    return true;
}

bool isWide(TextEncoding encoding)
{
    return encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
}

// The encoding the text is read in: bytes without a mark that are not UTF-8 were written in Windows'
// code page, as French text files of the Windows years were, and are read so, every byte a character,
// rather than as "\uFFFD" (Qt reads the system's narrow encoding as UTF-8 on Linux).
TextEncoding textEncodingOf(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252 || isWide(encoding) || bytes.startsWith("\xEF\xBB\xBF"))
        return encoding;
    return isUtf8(bytes) ? encoding : TextEncoding::Windows1252;
}

// The text of the bytes in the encoding, each CR LF, lone CR and lone LF a line feed. The decoder drops
// a byte-order mark of its own encoding. Stateless: an incomplete sequence at the very end becomes a
// replacement character, not nothing.
QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    QString text = encoding == TextEncoding::Windows1252
                       ? rtf::decodeWindows1252(bytes)
                       : QStringDecoder(converterEncoding(encoding), QStringConverter::Flag::Stateless).decode(bytes);
    // In one pass: Qt's replace() moves the rest of the text along for every thousand line ends.
    if (const qsizetype first = text.indexOf(u'\r'); first >= 0) {
        QChar* const begin = text.data();
        QChar* to = begin + first;
        const QChar* const end = begin + text.size();
        for (const QChar* from = to; from < end; ++from) {
            if (*from != u'\r')
                *to++ = *from;
            else if (from + 1 < end && from[1] == u'\n')
                continue; // the LF that follows ends the line
            else
                *to++ = u'\n';
        }
        text.truncate(to - begin);
    }
    return text;
}

// Whether the bytes can be a text file in the encoding: no NUL byte in a narrow encoding, an even
// number of bytes in UTF-16 (where an odd last byte is the decoder's only error).
bool holdsText(QByteArrayView bytes, TextEncoding encoding)
{
    return isWide(encoding) ? bytes.size() % 2 == 0 : !bytes.contains('\0');
}

// A long text is held in paragraphs of this many lines, each line but the last ended inside its paragraph by a
// line break, the paragraph marked as one whose line breaks are the file's line ends: Qt keeps hundreds of bytes
// of layout for each paragraph it lays out, so that a file of a line per paragraph takes many times its size in
// memory, and seconds to fill (docs/PERFORMANCE.md).
constexpr qsizetype kLinesPerParagraph = 1000;

void setDocumentText(QTextDocument& document, QString text)
{
    const bool undoWasEnabled = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    // A text that has line breaks of its own keeps a paragraph for each line: its line breaks stay line breaks.
    const bool joinLines = text.size() >= kLongText && !text.contains(QChar::LineSeparator);
    if (joinLines) {
        // The last line end stays a paragraph's end: what follows it is the empty place after the text.
        qsizetype lines = 0;
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if (text[i] == u'\n' && ++lines % kLinesPerParagraph != 0)
                text[i] = QChar::LineSeparator;
        }
    }
    document.setPlainText(text);
    if (joinLines) {
        QTextCursor whole(&document);
        whole.select(QTextCursor::Document);
        QTextBlockFormat joins;
        joins.setProperty(kJoinsLinesProperty, true);
        whole.mergeBlockFormat(joins);
    }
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

    encoding = textEncodingOf(bytes, encoding);
    if (!plainText && !holdsText(bytes, encoding))
        throw EPlatformError(QStringLiteral("Erreur au chargement du flux"));
    // A long file's beginning is decoded alone, up to a line's end, to be shown while the rest is.
    showLongFilesBeginning(bytes.size(), showBeginning, [&](qsizetype length) {
        const QByteArrayView lineEnd = isWide(encoding)
                                           ? QByteArrayView(encoding == TextEncoding::Utf16LE ? "\n\0" : "\0\n", 2)
                                           : QByteArrayView("\n", 1);
        qsizetype end = bytes.indexOf(lineEnd, length);
        while (end >= 0 && isWide(encoding) && end % 2 != 0)
            end = bytes.indexOf(lineEnd, end + 1);
        setDocumentText(document, decodeText(bytes.first(end < 0 ? length - length % 2 : end), encoding));
    });
    setDocumentText(document, decodeText(bytes, encoding));
    return encoding;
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
