// RTF files written by other programs (Word, WordPad, LibreOffice, TextEdit, ...), those the project
// holds and those of the shared folder beside it, and the project's own fixtures: their text must be
// LibreOffice's, white space folded.
#include "platform/document/rtf/rtf_reader.h"
#include "rtf_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTextDocument>

namespace {

// Runs of white space, line ends included, become one blank; none at either end. LibreOffice puts
// table cells on lines of their own where the reader separates them by tabs.
QString folded(const QString& text)
{
    return text.simplified();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every NAME.rtf of the folder reads as NAME.expected.txt says.
void expectFolderReadsAsExpected(const QDir& folder)
{
    const QStringList files = folder.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty()) << "no .rtf file in " << folder.path().toStdString();
    for (const QString& file : files) {
        const QString name = file.chopped(4);
        const QByteArray expectedBytes = readAll(folder.filePath(name + u".expected.txt"));
        ASSERT_FALSE(expectedBytes.isNull()) << "no expected text for " << file.toStdString();
        const QString expected = folded(QString::fromUtf8(expectedBytes));

        QTextDocument document;
        ASSERT_TRUE(rtf::readRtf(readAll(folder.filePath(file)), document)) << file.toStdString();
        const QString actual = folded(rtftest::textOf(document));

        EXPECT_EQ(actual, expected) << file.toStdString();
    }
}

} // namespace

TEST(RtfCorpus, EachFileOfTheProjectReadsAsLibreOfficeReadsIt)
{
    expectFolderReadsAsExpected(QDir(QStringLiteral(GLYVARIN_RTF_CORPUS)));
}

TEST(RtfCorpus, EachFileOfTheSharedFolderReadsAsLibreOfficeReadsIt)
{
    const QString shared = qEnvironmentVariable("GLYVARIN_SHARED");
    const QDir corpus(shared + u"/rtf-corpus");
    if (shared.isEmpty() || !corpus.exists())
        GTEST_SKIP() << "the RTF corpus is absent: set GLYVARIN_SHARED to the folder holding rtf-corpus/";
    expectFolderReadsAsExpected(corpus);
}

TEST(RtfFixtures, EachFileReadsAsLibreOfficeReadsIt)
{
    expectFolderReadsAsExpected(QDir(QStringLiteral(GLYVARIN_RTF_FIXTURES)));
}
