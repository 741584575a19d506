// libFuzzer target for everything of ours that reads a face file: each input is written to a file and opened
// as the font lists open a family's face (its first face, and its second as in a collection), its kind read,
// a text cut into the runs the face has, and the line metrics and each run the face has shaped and
// rasterised at one of the sizes the lists draw. A drawing must stay within the limit a drawing has.
#include "face_input.h"
#include "platform/faces/open_face.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

namespace {

// Latin with accents, a symbol face's letters, a ligature, Thai, Arabic and a character beyond U+FFFF.
const QString kText = QStringLiteral("Wagon façade ffi Ä ไทย عربي 😀 ");

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray& facePath = WriteFaceInput(data, size);

    // One entry drawn, as a list draws it: at one of the list's sizes, chosen by the last byte, from the
    // smallest to one that Qt would draw as outlines and the largest drawn from face files.
    static constexpr int kSizes[] = {7, 13, 21, 35, 65, 96, kLargestDrawnPixelSize};
    const int pixels = kSizes[size > 0 ? data[size - 1] % std::size(kSizes) : 0];
    for (const int index : {0, 1}) {
        OpenFacePtr face = OpenFaceFile(FaceLibrary(), {facePath, index});
        if (!face)
            continue;
        const FaceKind kind = KindOf(*face);
        Check(kind == FaceKind::Drawn || kind == FaceKind::QtDraws);
        const QList<TextRun> runs = RunsOf(*face, kText);
        QString joined;
        for (const TextRun& run : runs)
            joined += run.text;
        Check(joined == kText);
        if (const std::optional<DrawnText> line = Render(*face, pixels, QString()))
            Check(line->coverage.isNull() && line->advance == 0);
        for (const TextRun& run : runs) {
            if (!run.covered)
                continue;
            const std::optional<DrawnText> drawn = Render(*face, pixels, run.text);
            if (!drawn || drawn->coverage.isNull())
                continue;
            Check(drawn->coverage.format() == QImage::Format_Alpha8);
            Check(qint64(drawn->coverage.width()) * drawn->coverage.height() <= largestCoverage(pixels));
        }
    }
    return 0;
}
