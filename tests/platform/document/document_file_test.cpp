// Whole-file load and save of the sample document, on real files in a temporary folder.
#include "platform/document/document_file.h"
#include "platform/document/rtf/rtf_reader.h"
#include "platform/document/rtf/rtf_writer.h"
#include "platform/errors/errors.h"
#include "rtf_test_support.h"
#include "support/small_file_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using rtftest::textOf;

namespace {

// The assertions return only from this helper: a failed open or a short write marks the test as
// failed, yet the calling test still goes on to its next line.
void writeFile(const QString& path, const QByteArray& bytes)
{
    // The file closes when this object goes out of scope, so its bytes are written out before the
    // caller loads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty bytes, so a missing file shows up as a failed
// comparison wherever some content is expected.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The message of the platform error that `action` throws, or "(no error)".
template <typename Action> QString errorOf(Action action)
{
    // Turning the outcome into a string lets one comparison check both that an error came and what
    // it says. An exception of another type is not caught here and fails the test through
    // GoogleTest.
    try {
        action();
    } catch (const EPlatformError& error) {
        return error.message();
    }
    return u"(no error)"_s;
}

// insertText starts a new paragraph at each newline, so "a\nb" gives two paragraphs and "a\n"
// gives "a" and an empty one. U+2028 starts none: it stays inside its paragraph as a line break.
void setLines(QTextDocument& document, const QString& text)
{
    document.clear();
    QTextCursor(&document).insertText(text);
}

// GoogleTest builds a new fixture for each test, so each has its own folder, removed with the
// fixture. That is why the tests can share names such as in.txt.
class DocumentFile : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a folder
    // that was not made.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

} // namespace

// Each case is written to disk and loaded as plain text. The loader's return value says which
// encoding it settled on, which may differ from the one requested.
TEST_F(DocumentFile, PlainTextLoadDecodesByTheByteOrderMarkOrTheEncodingGiven)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        TextEncoding requested;
        TextEncoding used;
        QString text;
    };
    // Bytes with NULs carry an explicit length, as a conversion from a plain literal would stop at
    // the first NUL. The surrogate case reads 3D D8 00 DE as the units D83D and DE00, which join
    // into U+1F600.
    const Case cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", TextEncoding::None, TextEncoding::Utf8, u"été\n"_s},
        {"UTF-16LE mark", QByteArray("\xFF\xFE\xE9\0t\0", 6), TextEncoding::None, TextEncoding::Utf16LE, u"ét\n"_s},
        {"UTF-16BE mark", QByteArray("\xFE\xFF\0\xE9\0t", 6), TextEncoding::None, TextEncoding::Utf16BE, u"ét\n"_s},
        {"UTF-16LE surrogates", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::None, TextEncoding::Utf16LE,
         u"😀\n"_s},
        {"no mark: the system's encoding", "\xC3\xA9t\xC3\xA9", TextEncoding::None, TextEncoding::Ansi, u"été\n"_s},
        {"empty file", "", TextEncoding::None, TextEncoding::Ansi, u""_s},
        {"UTF-8 given, mark dropped", "\xEF\xBB\xBFok", TextEncoding::Utf8, TextEncoding::Utf8, u"ok\n"_s},
        {"UTF-8 given over a UTF-16 mark, so no UTF-8", "\xFF\xFEok", TextEncoding::Utf8, TextEncoding::Windows1252,
         u"ÿþok\n"_s},
        {"UTF-16BE given, no mark", QByteArray("\0o\0k", 4), TextEncoding::Utf16BE, TextEncoding::Utf16BE, u"ok\n"_s},
        {"Ansi given keeps a UTF-8 mark's bytes out", "\xEF\xBB\xBFok", TextEncoding::Ansi, TextEncoding::Ansi,
         u"ok\n"_s},
        {"line ends", "a\r\nb\rc\nd\r\n\r\ne", TextEncoding::None, TextEncoding::Ansi, u"a\nb\nc\nd\n\ne\n"_s},
        {"final line end", "a\r\n", TextEncoding::None, TextEncoding::Ansi, u"a\n"_s},
        {"UTF-16 line ends",
         QByteArray("\xFF\xFE"
                    "a\0\r\0\n\0b\0\r\0c\0",
                    14),
         TextEncoding::None, TextEncoding::Utf16LE, u"a\nb\nc\n"_s},
        {"RTF source shown as text", "{\\rtf1 \\b x}", TextEncoding::None, TextEncoding::Ansi, u"{\\rtf1 \\b x}\n"_s},
    };
    for (const Case& c : cases) {
        writeFile(path(u"in.txt"_s), c.bytes);
        QTextDocument document;
        EXPECT_EQ(loadDocumentFile(document, path(u"in.txt"_s), true, c.requested), c.used) << c.what;
        // The expected text ends each line with a newline whether or not the file closed its last
        // line: "a\r\n" gives "a\n", and a bare "ok" gives "ok\n". Only the empty file gives no
        // line at all.
        EXPECT_EQ(textOf(document), c.text) << c.what;
        // The raw text holds the document's own characters, so a mark left in by the decoder is
        // found here whatever textOf does with it.
        EXPECT_FALSE(document.toRawText().contains(QChar(0xFEFF))) << c.what;
    }
}

// A long text file is held in paragraphs of many lines each, which Qt lays out in a third of the memory
// and fills in a twentieth of the time; what is saved of it, as text or RTF, is what a paragraph for each
// line gives. A text with line breaks of its own keeps a paragraph for each line.
TEST_F(DocumentFile, ALongTextIsHeldInParagraphsOfLinesAndSavedAsItCame)
{
    QByteArray file;
    // The size is tested before each line is added, so the file ends on a whole line just past
    // 1,228,800 bytes. The literal is split after \xE9 because the "c" that follows would be read
    // as a further hex digit. E9 before "c" is not valid UTF-8, which is what makes the loader
    // choose Windows-1252.
    for (int line = 0; file.size() < 1200 * 1024; ++line)
        file += "ligne " + QByteArray::number(line) +
                " d'un long fichier \xE9"
                "crit sous Windows\r\n";
    const int lines = int(file.count("\r\n"));
    writeFile(path(u"long.txt"_s), file);

    QTextDocument document;
    EXPECT_EQ(loadDocumentFile(document, path(u"long.txt"_s), true, TextEncoding::None), TextEncoding::Windows1252);
    // At about 50 bytes a line the file has some 24,800 lines, so the bound allows fewer than 248
    // paragraphs. One paragraph for each line would exceed it a hundredfold.
    EXPECT_LT(document.blockCount(), lines / 100) << "lines joined in paragraphs";
    // The joined lines must come out exactly as they came in: CR LF after each, and é as the
    // single byte E9.
    EXPECT_EQ(encodePlainText(document, TextEncoding::Windows1252), file);
    QString text = rtftest::textOf(document);
    EXPECT_EQ(text.count(u'\n'), lines);
    EXPECT_FALSE(text.contains(QChar::LineSeparator));

    const QByteArray rtf = rtf::writeRtf(document);
    // The control word is counted with the character that ends it, a space or a newline, so \pard
    // is not taken for \par. The two patterns cannot match at the same place, so their sum is the
    // number of paragraph ends.
    EXPECT_EQ(rtf.count("\\par ") + rtf.count("\\par\n"), lines);
    // A \line here would mean that the way lines are joined in memory had leaked into the saved
    // RTF.
    EXPECT_FALSE(rtf.contains("\\line"));
    QTextDocument again;
    ASSERT_TRUE(rtf::readRtf(rtf, again));
    EXPECT_EQ(rtftest::textOf(again), text);

    // Line breaks of its own: each line its paragraph, each break kept.
    QByteArray withBreaks = file;
    // The three bytes of U+2028 take the place of "lig", so the first line becomes a break
    // followed by "ne 0" and the number of CR LF pairs stays the same.
    withBreaks.replace(0, 3, "\xE2\x80\xA8"); // U+2028 in UTF-8 makes the file UTF-8
    // Each E9 must go too: a single one left would make the file invalid UTF-8, and the three
    // bytes above would then be read as three Windows-1252 characters instead of a line break.
    withBreaks.replace('\xE9', 'e');
    writeFile(path(u"breaks.txt"_s), withBreaks);
    loadDocumentFile(document, path(u"breaks.txt"_s), true, TextEncoding::None);
    // Each CR LF ends a paragraph, and the text after the last one is an empty paragraph, hence
    // one more than the lines. The U+2028 adds none, as it lies inside the first paragraph.
    EXPECT_EQ(document.blockCount(), lines + 1);
    // The break is written as CR LF like any line end, and the "n" after it is what remains of
    // "ligne 0". Ansi puts no mark in front, so these are the first bytes.
    EXPECT_EQ(encodePlainText(document, TextEncoding::Ansi).left(3), "\r\nn");
}

TEST_F(DocumentFile, TextThatIsNotUtf8IsReadAsWindows1252AndSavedBackByteForByte)
{
    // A French letter of the Windows years: accents, the euro, œ, « », typographic quotes, and the
    // five bytes code page 1252 leaves undefined, which Windows reads as control characters.
    const QByteArray windows = "\xAB Cr\xE8me br\xFBl\xE9"
                               "e \xBB \x80 5, \x9C"
                               "uvre \x93ok\x94\r\n"
                               "\x81\x8D\x8F\x90\x9D fin\r\n";
    const QString text = u"« Crème brûlée » € 5, œuvre “ok”\n\u0081\u008D\u008F\u0090\u009D fin\n"_s;
    // The last argument of the load differs between the two passes, but bytes that are not valid
    // UTF-8 must come out as Windows-1252 in both.
    for (const TextEncoding withoutMark : {TextEncoding::Ansi, TextEncoding::Utf8}) {
        writeFile(path(u"lettre.txt"_s), windows);
        QTextDocument document;
        EXPECT_EQ(loadDocumentFile(document, path(u"lettre.txt"_s), true, TextEncoding::None, withoutMark),
                  TextEncoding::Windows1252);
        EXPECT_EQ(textOf(document), text);
        saveDocumentFile(document, path(u"copie.txt"_s), true, TextEncoding::Windows1252);
        EXPECT_EQ(readFile(path(u"copie.txt"_s)), windows) << "byte for byte";

        // A character the code page lacks: the whole text in UTF-8 with its mark, nothing dropped.
        QTextCursor(&document).insertText(u"中文 "_s);
        // The copy is asked for in Windows-1252 again, although the text now holds characters that
        // encoding cannot express.
        saveDocumentFile(document, path(u"copie.txt"_s), true, TextEncoding::Windows1252);
        const QByteArray widened = readFile(path(u"copie.txt"_s));
        // After the mark come E4 B8 AD and E6 96 87 for the two inserted characters, a space, then
        // C2 AB: the « that was the single byte AB before. The old text is converted as well, not
        // only the new.
        EXPECT_TRUE(widened.startsWith("\xEF\xBB\xBF\xE4\xB8\xAD\xE6\x96\x87 \xC2\xAB")) << widened.toHex().constData();
        QTextDocument again;
        // No encoding is requested, so it is the written mark that lets the widened file load as
        // UTF-8.
        EXPECT_EQ(loadDocumentFile(again, path(u"copie.txt"_s), true, TextEncoding::None), TextEncoding::Utf8);
        EXPECT_EQ(textOf(again), u"中文 "_s + text);
    }

    // Valid UTF-8 stays UTF-8, and a UTF-8 mark decides even over a bad byte.
    const std::pair<QByteArray, TextEncoding> others[] = {{"\xC3\xA9t\xC3\xA9", TextEncoding::Ansi},
                                                          {"\xEF\xBB\xBF\xE9t\xE9", TextEncoding::Utf8}};
    for (const auto& [bytes, used] : others) {
        writeFile(path(u"in.txt"_s), bytes);
        QTextDocument document;
        EXPECT_EQ(loadDocumentFile(document, path(u"in.txt"_s), true, TextEncoding::None), used);
    }
}

// Bold text is put in first so that the document has a character format which the loaded text
// could inherit.
TEST_F(DocumentFile, PlainTextLoadGivesAllTextTheDefaultFormat)
{
    writeFile(path(u"in.txt"_s), "one\r\ntwo");
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"old"_s, bold);
    loadDocumentFile(document, path(u"in.txt"_s), true, TextEncoding::None);
    EXPECT_EQ(textOf(document), u"one\ntwo\n");
    // The property must be absent, not merely set to normal weight. Position 0 lies in "one" and
    // position 5 in "two", since "one" and its paragraph end take 0 to 3, so both paragraphs are
    // checked.
    EXPECT_FALSE(rtftest::formatAt(document, 0).hasProperty(QTextFormat::FontWeight));
    EXPECT_FALSE(rtftest::formatAt(document, 5).hasProperty(QTextFormat::FontWeight));
}

// With plain text not asked for, the content decides, not the .rtf name: bytes that are not RTF
// are decoded as text, by their mark if they have one.
TEST_F(DocumentFile, RtfLoadReadsRtfAndFallsBackToText)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        TextEncoding used;
        QString text;
        bool bold; // the first character
    };
    const Case cases[] = {
        {"RTF", "{\\rtf1 {\\b x}y}", TextEncoding::Ansi, u"xy\n"_s, true},
        {"text without mark", "plain\nté", TextEncoding::Ansi, u"plain\nté\n"_s, false},
        {"UTF-16 text", QByteArray("\xFF\xFEh\0i\0", 6), TextEncoding::Utf16LE, u"hi\n"_s, false},
        {"UTF-8 text with mark", "\xEF\xBB\xBFhi", TextEncoding::Utf8, u"hi\n"_s, false},
    };
    for (const Case& c : cases) {
        writeFile(path(u"in.rtf"_s), c.bytes);
        QTextDocument document;
        EXPECT_EQ(loadDocumentFile(document, path(u"in.rtf"_s), false, TextEncoding::None), c.used) << c.what;
        EXPECT_EQ(textOf(document), c.text) << c.what;
        // The bold "x" shows that the RTF was interpreted and not shown as source. The text cases
        // must start without bold.
        EXPECT_EQ(rtftest::formatAt(document, 0).fontWeight() == QFont::Bold, c.bold) << c.what;
    }
}

TEST_F(DocumentFile, RtfLoadOfBytesThatAreNeitherRtfNorTextFailsAndKeepsTheDocument)
{
    // The first case is 16 bytes with NULs among them and no mark that would make them UTF-16. The
    // second has three bytes after its UTF-16LE mark, so its last code unit is only half there.
    const std::pair<const char*, QByteArray> cases[] = {
        {"NUL bytes", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"odd UTF-16", QByteArray("\xFF\xFE"
                                  "a\0b",
                                  5)},
    };
    for (const auto& [what, bytes] : cases) {
        writeFile(path(u"in.rtf"_s), bytes);
        QTextDocument document;
        // The document starts with text of its own, so a load that cleared it before finding the
        // bytes unreadable would be noticed.
        setLines(document, u"kept"_s);
        EXPECT_EQ(errorOf([&] { loadDocumentFile(document, path(u"in.rtf"_s), false, TextEncoding::None); }),
                  u"Erreur au chargement du flux")
            << what;
        EXPECT_EQ(textOf(document), u"kept\n") << what;
        // With plain text asked for, the same bytes load, letters wrong or not.
        EXPECT_NO_THROW(loadDocumentFile(document, path(u"in.rtf"_s), true, TextEncoding::None)) << what;
    }
}

TEST_F(DocumentFile, LoadOfAFileThatCannotBeOpenedNamesTheFullPathAndTheReason)
{
    const QString missing = path(u"missing file.txt"_s);
    const QString folder = path(u"a folder"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // Opening fails for both targets, but for different reasons: one does not exist, the other
    // exists and is a folder.
    for (const QString& target : {missing, folder}) {
        for (const bool plainText : {true, false}) {
            QTextDocument document;
            setLines(document, u"kept"_s);
            const QString message = errorOf([&] { loadDocumentFile(document, target, plainText, TextEncoding::None); });
            const QString prefix = u"Impossible d'ouvrir le fichier \"%1\". "_s.arg(target);
            // The reason after the prefix is not compared, as its wording may vary with the
            // system. The size check only requires that some reason follows.
            EXPECT_TRUE(message.startsWith(prefix) && message.size() > prefix.size()) << message.toStdString();
            EXPECT_EQ(textOf(document), u"kept\n");
        }
    }

    // A relative path is reported in full.
    const QString relative = QDir::current().relativeFilePath(missing);
    const QString message = errorOf([&] {
        QTextDocument document;
        loadDocumentFile(document, relative, true, TextEncoding::None);
    });
    EXPECT_TRUE(message.startsWith(u"Impossible d'ouvrir le fichier \"%1\". "_s.arg(missing))) << message.toStdString();
}

// Text goes from a document to a file in each encoding, and the file is compared byte by byte,
// mark included.
TEST_F(DocumentFile, PlainTextSaveWritesTheMarkThenEachParagraphEndedByCrLf)
{
    struct Case {
        TextEncoding encoding;
        QString text;
        QByteArray bytes;
    };
    // A last empty paragraph adds no line end: "a\n\nb\n" is four paragraphs, yet the file ends
    // after the CR LF of "b". An empty document therefore writes its mark alone, or nothing where
    // the encoding has none. In the UTF-16 cases, CR and LF take two bytes each, in the file's
    // byte order.
    const Case cases[] = {
        {TextEncoding::None, u"a\nb"_s, "a\r\nb\r\n"},
        {TextEncoding::Ansi, u"é\n"_s, "\xC3\xA9\r\n"},
        {TextEncoding::Utf8, u"a\n\nb\n"_s,
         "\xEF\xBB\xBF"
         "a\r\n\r\nb\r\n"},
        {TextEncoding::Utf16LE, u"é"_s, QByteArray("\xFF\xFE\xE9\0\r\0\n\0", 8)},
        {TextEncoding::Utf16BE, u"😀"_s, QByteArray("\xFE\xFF\xD8\x3D\xDE\x00\0\r\0\n", 10)},
        {TextEncoding::Utf8, u""_s, "\xEF\xBB\xBF"},
        {TextEncoding::Utf16LE, u""_s, "\xFF\xFE"},
        {TextEncoding::None, u""_s, ""},
        {TextEncoding::Utf8, u"line\u2028break"_s, "\xEF\xBB\xBFline\r\nbreak\r\n"},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        setLines(document, c.text);
        // Saving must leave the document as it was; the raw text is compared again after the save.
        const QString before = document.toRawText();
        saveDocumentFile(document, path(u"out.txt"_s), true, c.encoding);
        EXPECT_EQ(readFile(path(u"out.txt"_s)), c.bytes) << c.text.toStdString();
        EXPECT_EQ(document.toRawText(), before);
    }
}

TEST_F(DocumentFile, SavedTextLoadsBackInEachEncoding)
{
    const QString text = u"Première ligne € œ\nΩ 中文 😀\n\n\tfin"_s;
    // The first three encodings are recognised by their marks. Ansi writes none and is recognised
    // because its bytes are valid UTF-8. Windows-1252 is left out, as it lacks some of these
    // characters and the save would switch to UTF-8.
    for (const TextEncoding encoding :
         {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE, TextEncoding::Ansi}) {
        QTextDocument document;
        setLines(document, text);
        saveDocumentFile(document, path(u"round.txt"_s), true, encoding);
        QTextDocument loaded;
        EXPECT_EQ(loadDocumentFile(loaded, path(u"round.txt"_s), true, TextEncoding::None), encoding);
        // The text has no final newline, but its last paragraph is saved with a line end and reads
        // back as a closed line.
        EXPECT_EQ(textOf(loaded), text + u'\n');
    }
}

TEST_F(DocumentFile, AMarkAfterTheMarkIsACharacterKeptThroughASave)
{
    // Only the first U+FEFF announces the encoding; a second one is a zero-width no-break space.
    const QByteArray files[] = {
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx\r\n", 9),
        QByteArray("\xFF\xFE\xFF\xFEx\0\r\0\n\0", 10),
        QByteArray("\xFE\xFF\xFE\xFF\0x\0\r\0\n", 10),
    };
    for (const QByteArray& bytes : files) {
        writeFile(path(u"in.txt"_s), bytes);
        QTextDocument document;
        const TextEncoding used = loadDocumentFile(document, path(u"in.txt"_s), true, TextEncoding::None);
        EXPECT_EQ(textOf(document), u"\uFEFFx\n"_s) << bytes.toHex().constData();
        // Saving in the encoding that the load reported writes a fresh mark, then the U+FEFF held
        // in the text. If the load had dropped both, the file would come back one mark short.
        saveDocumentFile(document, path(u"out.txt"_s), true, used);
        EXPECT_EQ(readFile(path(u"out.txt"_s)), bytes);
    }
}

TEST_F(DocumentFile, RtfSaveWritesTheRtfAndReplacesAnOldFile)
{
    writeFile(path(u"Exemple.rtf"_s), "old content that is longer than the new one, much longer");
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(u"Été"_s, bold);
    // UTF-16LE is passed on purpose: the checks below find plain single-byte RTF with no mark, so
    // the encoding has no effect on an RTF save.
    saveDocumentFile(document, path(u"Exemple.rtf"_s), false, TextEncoding::Utf16LE);
    const QByteArray saved = readFile(path(u"Exemple.rtf"_s));
    EXPECT_TRUE(saved.startsWith("{\\rtf1\\ansi")) << saved.constData();
    // Accented letters are written as hex escapes of their Windows-1252 codes, C9 for É and E9 for
    // é, inside the group that carries the bold.
    EXPECT_TRUE(saved.contains("\\b \\'c9t\\'e9}")) << saved.constData();

    QTextDocument loaded;
    EXPECT_EQ(loadDocumentFile(loaded, path(u"Exemple.rtf"_s), false, TextEncoding::None), TextEncoding::Ansi);
    EXPECT_EQ(textOf(loaded), u"Été\n");
    EXPECT_EQ(rtftest::formatAt(loaded, 0).fontWeight(), QFont::Bold);
}

TEST_F(DocumentFile, SaveWhereNoFileCanBeCreatedFailsAndWritesNothing)
{
    writeFile(path(u"plain file"_s), "I am a file");
    // The target's parent is a plain file, not a folder, so nothing can be created there whatever
    // rights the user has, root included.
    const QString target = path(u"plain file/out.rtf"_s);
    for (const bool plainText : {true, false}) {
        QTextDocument document;
        setLines(document, u"text"_s);
        const QString message = errorOf([&] { saveDocumentFile(document, target, plainText, TextEncoding::Utf8); });
        const QString prefix = u"Impossible de créer le fichier \"%1\". "_s.arg(target);
        EXPECT_TRUE(message.startsWith(prefix) && message.size() > prefix.size()) << message.toStdString();
    }
    EXPECT_EQ(readFile(path(u"plain file"_s)), "I am a file");
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{u"plain file"_s});
}

namespace {

// Makes a file or folder one that its owner may read but not change, as a read-only file is to its
// user; for root, for whom no permission forbids, immutable (chattr). False where neither can be done.
bool lock(const QString& path, bool on)
{
    // QProcess::execute gives a negative result when the program cannot be started or crashes, so
    // a missing chattr also ends as false and the test is skipped.
    if (geteuid() == 0)
        return QProcess::execute(u"chattr"_s, {on ? u"+i"_s : u"-i"_s, path}) == 0;
    // A folder keeps its execute permission, without which its entries could not be reached to
    // read them back. Taking away write is what stops files from being added, replaced or removed
    // in it.
    const QFile::Permissions readOnly = QFileInfo(path).isDir() ? QFile::ReadOwner | QFile::ExeOwner : QFile::ReadOwner;
    return QFile::setPermissions(path, on ? readOnly : readOnly | QFile::WriteOwner);
}

} // namespace

// The folder itself stays writable, so for an ordinary user a new file could still be made and
// moved over the old one. The refusal therefore has to come from the old file's own permission.
TEST_F(DocumentFile, SaveOverAReadOnlyFileFailsAndKeepsIt)
{
    writeFile(path(u"locked.txt"_s), "old");
    if (!lock(path(u"locked.txt"_s), true))
        GTEST_SKIP() << "this file system cannot lock a file (chattr)";
    // The guard runs before the fixture is destroyed, even when a check fails, so the temporary
    // folder can be deleted: an immutable file could not be removed.
    const auto unlock = qScopeGuard([&] { lock(path(u"locked.txt"_s), false); });
    QTextDocument document;
    setLines(document, u"new"_s);
    const QString message =
        errorOf([&] { saveDocumentFile(document, path(u"locked.txt"_s), true, TextEncoding::None); });
    EXPECT_TRUE(message.startsWith(u"Impossible de créer le fichier \"%1\". "_s.arg(path(u"locked.txt"_s))))
        << message.toStdString();
    EXPECT_EQ(readFile(path(u"locked.txt"_s)), "old");
}

// A file is only ever replaced by a new one beside it: where none can be made, the old file stays as it is.
TEST_F(DocumentFile, SaveOverAWritableFileInALockedFolderFailsAndKeepsIt)
{
    const QString folder = path(u"verrouillé"_s);
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = folder + u"/liste.txt"_s;
    writeFile(target, "old");
    if (!lock(folder, true))
        GTEST_SKIP() << "this file system cannot lock a folder (chattr)";
    const auto unlock = qScopeGuard([&] { lock(folder, false); });
    // The probe proves that the lock works before anything is concluded from the save. It comes
    // after the guard, so the folder is unlocked even if this assertion ends the test.
    QFile probe(folder + u"/nouveau.txt"_s);
    ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "no new file can be made in the folder";

    QTextDocument document;
    setLines(document, u"new"_s);
    const QString message = errorOf([&] { saveDocumentFile(document, target, true, TextEncoding::None); });
    const QString prefix = u"Impossible de créer le fichier \"%1\". "_s.arg(target);
    EXPECT_TRUE(message.startsWith(prefix) && message.size() > prefix.size()) << message.toStdString();
    EXPECT_EQ(readFile(target), "old");
    // Hidden files are listed too, so a leftover temporary file with a dot name would be seen.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"liste.txt"_s});
}

namespace {

// Every kind of save the sample makes: the lists as text in each encoding, and the sample as RTF.
struct SaveKind {
    // Names the kind in the trace of a failure; the other two fields are passed to
    // saveDocumentFile as they stand.
    const char* what;
    bool plainText;
    TextEncoding encoding;
};
constexpr SaveKind kSaveKinds[] = {
    {"text, no encoding yet", true, TextEncoding::None},     {"text, UTF-8", true, TextEncoding::Utf8},
    {"text, UTF-16LE", true, TextEncoding::Utf16LE},         {"text, UTF-16BE", true, TextEncoding::Utf16BE},
    {"text, Windows-1252", true, TextEncoding::Windows1252}, {"RTF", false, TextEncoding::None},
};

} // namespace

// The process may write no file longer than 4 KB: the new file fails as on a full disk, whoever runs the
// test. A short text fails only when the file's buffer is written out, a long one in the write itself.
TEST_F(DocumentFile, AWriteBeyondTheFileSizeLimitLeavesTheOldFileWhole)
{
    const QString target = path(u"sample.rtf"_s);
    const QByteArray old = "{\\rtf1 the old sample}";
    writeFile(target, old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ignore = {};
    // By default SIGXFSZ ends the process when a write passes the limit. Once it is ignored, the
    // write fails with an error instead, which the save can report.
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldAction = {};
    sigaction(SIGXFSZ, &ignore, &oldAction);
    // The limit and the signal action belong to the whole process, so later tests would inherit
    // them. The guard is set before the limit is lowered and puts both back however the test ends.
    const auto restore = qScopeGuard([&] {
        setrlimit(RLIMIT_FSIZE, &saved);
        sigaction(SIGXFSZ, &oldAction, nullptr);
    });
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so a process without
    // privileges may raise the soft one again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    // Even the smallest result is over 4096 bytes: 5000 characters at one byte each and a CR LF
    // make 5002.
    for (const int length : {5000, 20000}) {
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(testing::Message() << kind.what << ", " << length << " characters");
            QTextDocument document;
            setLines(document, QString(length, u'x'));
            // The message is the one for a failed write, not for a file that could not be created:
            // the new file opens, and only its content does not fit.
            EXPECT_EQ(errorOf([&] { saveDocumentFile(document, target, kind.plainText, kind.encoding); }),
                      u"Erreur à l'enregistrement du flux");
            EXPECT_EQ(readFile(target), old);
            EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{u"sample.rtf"_s});
        }
    }
}

// On a real disk that is full, or that fills during the write, over an old file and under a new name.
TEST(DocumentFileOnAFullDisk, AFailedSaveLeavesTheOldFileByteForByteAndNoNewFile)
{
    struct Disk {
        const char* what;
        qint64 spare; // bytes left free before the save
        int length;   // characters of the document
    };
    // In the last case the text must outgrow the 16,384 free bytes in each kind of save. The
    // tightest is Windows-1252, where 30,000 é take one byte each and a CR LF follows, 30,002
    // bytes in all.
    const Disk disks[] = {{"a full disk, a short list", 0, 40},
                          {"a full disk, a long text", 0, 30000},
                          {"a disk that fills during the write", 16 * 1024, 30000}};
    const QByteArray old = "l'ancienne liste\r\n";
    for (const Disk& disk : disks) {
        for (const SaveKind& kind : kSaveKinds) {
            SCOPED_TRACE(testing::Message() << disk.what << ", " << kind.what);
            // Each combination gets a file system of its own, so the space used by one save does
            // not change what is free for the next.
            SmallFileSystem small(64);
            if (!small.mounted())
                GTEST_SKIP() << small.why().toStdString();
            // The old file has to be written before the disk is filled, or there would be no room
            // left for it.
            writeFile(small.path(u"liste.txt"_s), old);
            small.fill(disk.spare);
            QTextDocument document;
            setLines(document, QString(disk.length, u'é'));

            // The first name has an old file to preserve. The second has none, so the failed save
            // must not leave an empty or partial file under it.
            for (const QString& name : {u"liste.txt"_s, u"nouvelle.txt"_s}) {
                EXPECT_EQ(errorOf([&] { saveDocumentFile(document, small.path(name), kind.plainText, kind.encoding); }),
                          u"Erreur à l'enregistrement du flux")
                    << name.toStdString();
            }
            EXPECT_EQ(readFile(small.path(u"liste.txt"_s)), old);
            // The exact list rules out both a file under the new name and a temporary one left
            // beside the old.
            EXPECT_EQ(small.files(), (QStringList{u"filler"_s, u"liste.txt"_s}));
        }
    }
}
