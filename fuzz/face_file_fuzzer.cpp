// libFuzzer target for everything of ours that reads a face file: each input is written to a file and opened
// as the font lists open a family's face (its first face, and its second as in a collection), its kind read,
// a text cut into the runs the face has, and the line metrics and each run the face has shaped and
// rasterised at one of the sizes the lists draw. A drawing must stay within the limit a drawing has.
#include "platform/faces/open_face.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <unistd.h>

namespace {

FreeTypeLibrary* library = nullptr;
QByteArray facePath;

// Latin with accents, a symbol face's letters, a ligature, Thai, Arabic and a character beyond U+FFFF.
const QString kText = QStringLiteral("Wagon façade ffi Ä ไทย عربي 😀 ");

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    static FreeTypeLibrary freeType;
    library = &freeType;
    PrepareShapingForThreads();
    facePath = QFile::encodeName(QDir::temp().filePath(QStringLiteral("glyvarin-face-fuzz-%1.font").arg(getpid())));
    std::atexit([] { unlink(facePath.constData()); }); // each run's input file goes with it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromLocal8Bit(facePath));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    // One entry drawn, as a list draws it: at one of the list's sizes, chosen by the last byte, from the
    // smallest to one that Qt would draw as outlines and the largest drawn from face files.
    static constexpr int kSizes[] = {7, 13, 21, 35, 65, 96, kLargestDrawnPixelSize};
    const int pixels = kSizes[size > 0 ? data[size - 1] % std::size(kSizes) : 0];
    for (const int index : {0, 1}) {
        OpenFacePtr face = OpenFaceFile(*library, {facePath, index});
        if (!face)
            continue;
        const FaceKind kind = KindOf(*face);
        check(kind == FaceKind::Drawn || kind == FaceKind::QtDraws);
        const QList<TextRun> runs = RunsOf(*face, kText);
        QString joined;
        for (const TextRun& run : runs)
            joined += run.text;
        check(joined == kText);
        if (const std::optional<DrawnText> line = Render(*face, pixels, QString()))
            check(line->coverage.isNull() && line->advance == 0);
        for (const TextRun& run : runs) {
            if (!run.covered)
                continue;
            const std::optional<DrawnText> drawn = Render(*face, pixels, run.text);
            if (!drawn || drawn->coverage.isNull())
                continue;
            check(drawn->coverage.format() == QImage::Format_Alpha8);
            check(qint64(drawn->coverage.width()) * drawn->coverage.height() <= largestCoverage(pixels));
        }
    }
    return 0;
}
