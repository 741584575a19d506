#include "sample_files.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr qsizetype kFileSize = 10 * 1024 * 1024;

QByteArray noisePng(int side, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x)
            image.setPixel(x, y, random.generate() & 0xFFFFFF);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paragraphs of runs in three fonts, sizes and colours, bold, italic and underline, with accented
// letters as \'hh and Greek, CJK and emoji as \uN?, and five 256 x 256 pictures spread through it.
QByteArray generatedRtf()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                     "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green90\\blue200;}\n\\pard\\plain\n";
    rtf.reserve(kFileSize + 1024 * 1024);
    const char* const runs[] = {
        "{\\f0\\fs24 Le vif z\\'e9phyr jubile sur les kumquats du clown gracieux. }",
        "{\\f1\\fs32\\b\\cf1 \\u937?\\u955?\\u966?\\u945? \\u8364? }",
        "{\\f2\\fs20\\i\\ul na\\'efve fa\\'e7ade \\u20013?\\u25991? }",
        "{\\f0\\fs28\\highlight2 \\u-10179?\\u-8704? \\'ab guillemets \\'bb }",
    };
    const qsizetype pictureEvery = kFileSize / 6;
    qsizetype nextPicture = pictureEvery;
    quint32 pictures = 0;
    for (int paragraph = 0; rtf.size() < kFileSize; ++paragraph) {
        for (int run = 0; run < 8; ++run)
            rtf.append(runs[(paragraph + run) % 4]);
        if (rtf.size() >= nextPicture && pictures < 5) {
            rtf.append("{\\pict\\pngblip\\picwgoal3840\\pichgoal3840\n")
                .append(noisePng(256, ++pictures).toHex())
                .append('}');
            nextPicture += pictureEvery;
        }
        rtf.append("\\par\n");
    }
    rtf.append('}');
    return rtf;
}

QByteArray generatedText()
{
    QByteArray text = "\xEF\xBB\xBF";
    text.reserve(kFileSize + 1024);
    const QByteArray line = QStringLiteral("Portez ce vieux whisky au juge blond qui fume — Ωμέγα 中文 😀 ").toUtf8();
    for (int i = 0; text.size() < kFileSize; ++i) {
        text.append(line);
        if (i % 2 == 0)
            text.append("\r\n");
    }
    return text;
}

qsizetype write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
    return bytes.size();
}

} // namespace

SampleFiles::SampleFiles()
{
    rtfSize = write(rtfPath, generatedRtf());
    textSize = write(textPath, generatedText());
}

const SampleFiles& sampleFiles()
{
    static const SampleFiles files;
    return files;
}
