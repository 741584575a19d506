// Opening face files with FreeType: what a file may make it hold.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include "platform/faces/open_face.h"

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A WOFF file of one 4-byte table that says it unpacks to 2 GB.
QByteArray woffDeclaringTwoGigabytes()
{
    QByteArray woff(44 + 20 + 4, '\0');
    auto put32 = [&](int at, quint32 value) { qToBigEndian(value, woff.data() + at); };
    auto put16 = [&](int at, quint16 value) { qToBigEndian(value, woff.data() + at); };
    put32(0, 0x774F4646); // "wOFF"
    put32(4, 0x00010000); // TrueType outlines
    put32(8, quint32(woff.size()));
    put16(12, 1);          // one table
    put32(16, 0x7FFFFFF0); // the whole font, unpacked
    put32(44, 0x68656164); // "head"
    put32(48, 64);         // its offset
    put32(52, 4);          // packed
    put32(56, 0x7FFFFF00); // unpacked
    return woff;
}

} // namespace

// FreeType allocates what a file's header declares before it reads what stands there: a file that declares
// more than it can hold fails to open, as a damaged file does, and FreeType never holds more than the
// library's allowance and a multiple of the file's size. A real face opens and draws within its own.
TEST(OpenFace, AFileNeverMakesFreeTypeHoldMoreThanItsSizeAllows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* what;
        QByteArray bytes;
        bool opens;
    };
    const Case cases[] = {
        {"a Type 1 segment of 3.5 GB in 20 bytes",
         readFile(QStringLiteral(GLYVARIN_FACE_FINDINGS "/type1-segment-longer-than-the-file.pfb")), false},
        {"a WOFF file that unpacks to 2 GB", woffDeclaringTwoGigabytes(), false},
        {"DejaVu Sans", readFile(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        const QString path = folder.filePath(QString::fromLatin1(c.what));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.bytes) == c.bytes.size());
        file.close();

        const FreeTypeLibrary library;
        {
            OpenFacePtr face = OpenFaceFile(library, {QFile::encodeName(path), 0});
            EXPECT_EQ(face != nullptr, c.opens);
            if (face) {
                EXPECT_TRUE(Render(*face, 96, QStringLiteral("Wagon façade")).has_value());
            }
        }
        EXPECT_LE(library.peakBytes(), FreeTypeLibrary::kFaceMemoryAllowance +
                                           FreeTypeLibrary::kFaceMemoryPerFileByte * std::size_t(c.bytes.size()));
    }
}
