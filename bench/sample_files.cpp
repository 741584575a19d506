/*
 * Builds two files of just over 10 MB in memory and writes them into a temporary folder, so that
 * loading and saving are measured on real files. The accessor at the end creates both on its first
 * call and hands out the same object afterwards. The contents come from fixed text and seeded
 * noise, so they repeat from run to run and figures can be compared.
 */
#include "sample_files.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

// A floor, not an exact size: both generators stop once an appended piece reaches it, so the true
// sizes are those write() returns.
constexpr qsizetype kFileSize = 10 * 1024 * 1024;

// Random pixels hardly compress: a side of 256 gives about 256 x 256 x 3 = 196,608 bytes, or some
// 393,000 hex digits in the RTF.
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
// letters as \'hh and Greek, CJK and emoji as \uN?, five 256 x 256 pictures spread through it, and
// every twentieth paragraph a list of three items on two levels or a table of two rows, one of whose
// cells holds a nested table.
QByteArray generatedRtf()
{
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
        "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fmodern\\fcharset0 Courier New;}}"
        "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green90\\blue200;}\n"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}}\\listid1}}\n"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\n\\pard\\plain\n";
    rtf.reserve(kFileSize + 1024 * 1024);
    const char* const runs[] = {
        "{\\f0\\fs24 Le vif z\\'e9phyr jubile sur les kumquats du clown gracieux. }",
        "{\\f1\\fs32\\b\\cf1 \\u937?\\u955?\\u966?\\u945? \\u8364? }",
        "{\\f2\\fs20\\i\\ul na\\'efve fa\\'e7ade \\u20013?\\u25991? }",
        "{\\f0\\fs28\\highlight2 \\u-10179?\\u-8704? \\'ab guillemets \\'bb }",
    };
    // Sixths put the five pictures near 1.75, 3.5, 5.24, 6.99 and 8.74 million bytes, so none
    // lands at the very end.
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
        // Lists follow paragraphs 19, 59, 99 and so on, tables 39, 79, 119.
        if (paragraph % 40 == 19) {
            rtf.append("{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0 Premier point\\par\n"
                       "{\\listtext \\'95\\tab}\\pard\\ls1\\ilvl1 D\\'e9tail\\par\n"
                       "{\\listtext 2.\\tab}\\pard\\ls1\\ilvl0 Second point\\par\n\\pard\n");
        } else if (paragraph % 40 == 39) {
            const char* row = "\\trowd\\clbrdrt\\brdrs\\brdrw10\\cellx3000\\clbrdrt\\brdrs\\brdrw10\\cellx6000\n";
            rtf.append(row).append("\\pard\\intbl\\itap1 Nom\\cell\\pard\\intbl\\itap1 Valeur\\cell\\row\n");
            rtf.append(row).append(
                "\\pard\\intbl\\itap1 Alpha\\cell\\pard\\intbl\\itap2 un\\nestcell\\pard\\intbl\\itap2 deux"
                "\\nestcell{\\*\\nesttableprops\\trowd\\cellx1500\\cellx3000\\nestrow}{\\nonesttables\\par}"
                "\\pard\\intbl\\itap1 fin\\cell\\row\n\\pard\n");
        }
    }
    rtf.append('}');
    return rtf;
}

QByteArray generatedText()
{
    QByteArray text = "\xEF\xBB\xBF";
    text.reserve(kFileSize + 1024);
    const QByteArray line = QStringLiteral("Portez ce vieux whisky au juge blond qui fume — Ωμέγα 中文 😀 ").toUtf8();
    // The break after even i makes the first line one copy long and the later ones two.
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
    // A short write or failed commit ends the process, so no benchmark runs on a truncated sample.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(path));
    return bytes.size();
}

} // namespace

// The path initialisers use dir, which must stay declared before them.
SampleFiles::SampleFiles()
{
    rtfSize = write(rtfPath, generatedRtf());
    textSize = write(textPath, generatedText());
}

const SampleFiles& sampleFiles()
{
    // Destroyed at normal exit, which removes the folder.
    static const SampleFiles files;
    return files;
}
