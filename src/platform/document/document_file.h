#pragma once

#include "platform/document/rtf/rtf_writer.h"
#include "platform/document/text_encoding.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

class QTextDocument;

// Whole-file load and save of the sample document, as RTF or as plain text. Errors are thrown as
// EPlatformError with the program's own texts.

// The largest file the sample loads: 10 MB of text loads in well under a second, while a file of
// hundreds of megabytes would exhaust memory as a document.
constexpr qint64 kLargestDocumentFile = 100 * 1024 * 1024;

// From this many characters on a text is long: a plain text's lines are held in paragraphs of many lines
// (see loadDocumentFile), and clearing it gives its memory back to the system.
constexpr qsizetype kLongText = 1024 * 1024;

// Replaces the whole content of `document` with the file at `path` and returns the encoding used,
// which becomes the sample encoding.
// - plainText: the bytes are decoded as text; every CR LF, lone CR and lone LF ends a paragraph and
//   all text takes the document's default format. A text of kLongText characters or more (with no line
//   break U+2028 of its own) is held in paragraphs of 1,000 lines, each line ended inside its paragraph
//   by a line break, the paragraph marked by kJoinsLinesProperty: saves and copies give its lines as
//   paragraphs.
// - otherwise the bytes are read as RTF; bytes that are not RTF are read again as plain text, and
//   when they are not text either (a NUL byte in a narrow encoding, an odd number of bytes in
//   UTF-16) the load fails with "Erreur au chargement du flux".
// - requested: the encoding to decode with, or TextEncoding::None to let the first bytes decide:
//   FF FE UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8, anything else `withoutMark` (Ansi unless given).
//   The mark never becomes text; a U+FEFF after it is a character of the text. Bytes without a mark
//   that are not UTF-8 (in Ansi or Utf8) are read as Windows1252, every byte a character, and that is
//   the encoding reported. An RTF load reports the encoding the mark or `requested` gave.
// A file that cannot be opened or read throws "Impossible d'ouvrir le fichier "<path>". <reason>", a
// file larger than kLargestDocumentFile too, with a reason that says so.
// On any error the document is left as it was.
//
// A long file's beginning can be shown while the rest is read: `showBeginning`, when given, is called
// with the document holding only the file's first paragraphs, once the file is known to load, and
// returns whether they fill what the reader sees first. If they do not, a longer beginning is tried,
// up to a quarter of the file. The whole file is read after it either way.
using ShowBeginning = std::function<bool()>;
TextEncoding loadDocumentFile(QTextDocument& document, const QString& path, bool plainText, TextEncoding requested,
                              TextEncoding withoutMark = TextEncoding::Ansi, const ShowBeginning& showBeginning = {});

// The same for the bytes of a file already read.
TextEncoding loadDocumentBytes(QTextDocument& document, QByteArrayView bytes, bool plainText, TextEncoding requested,
                               TextEncoding withoutMark = TextEncoding::Ansi, const ShowBeginning& showBeginning = {});

// Writes the whole document to `path` as replaceFileContents does: a failed save leaves the old file whole.
// - plainText: `encoding`'s byte-order mark (none for Ansi and None), then every paragraph followed by
//   CR LF, in that encoding (Ansi for None). Windows1252 stays so while every character has a byte
//   in it; otherwise the whole text is written as UTF-8 with its mark. Characters the other encodings
//   lack do not come through intact.
// - otherwise the RTF of the document, with no byte-order mark.
// A file that cannot be created or replaced throws "Impossible de créer le fichier "<path>". <reason>"
// (a folder without write access too, where no new file can be made); a failed write throws
// "Erreur à l'enregistrement du flux". The document is never changed.
// - defaults: in RTF, what the control shows beyond the document's formats (see writeRtf).
void saveDocumentFile(const QTextDocument& document, const QString& path, bool plainText, TextEncoding encoding,
                      const rtf::RtfDefaults& defaults = {});

// The bytes of a plain-text save of the document, as saveDocumentFile writes them.
QByteArray encodePlainText(const QTextDocument& document, TextEncoding encoding);

// The encoding that the first bytes of a file announce by their byte-order mark; Ansi without one.
TextEncoding detectTextEncoding(QByteArrayView bytes);

// The document's paragraphs, each followed by `lineEnd`; a list item begins with its marker and a tab. A line break
// inside a paragraph counts as a paragraph end, pictures are left out, and an empty last paragraph, the place after the
// final line end, is not a paragraph of its own.
QString documentPlainText(const QTextDocument& document, QStringView lineEnd);
