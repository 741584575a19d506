// glyvarin-e2e-grab X Y WIDTH HEIGHT [--bands N | --ink | --darkness] [PNG]
//
// Reads a rectangle of the X screen as a person would see it. Prints a fingerprint of its pixels, or
// with --bands N, cuts it into N bands from top to bottom and prints one character per band: "1" when
// the band holds a pixel of another colour than the rectangle's bottom right corner (its background),
// "0" when it is plain; a control's frame, the outer two pixels, is not looked at. With --ink, prints
// "1" when any pixel of the whole rectangle stands out from its top left pixel by more than
// antialiasing's faintest grey, "0" when none does. With --darkness, prints how much darker than its
// top left pixel the rectangle is, in whole black pixels: the ink of dark text on a light ground. Saves the pixels as
// PNG when a file is named. The end-to-end tests compare fingerprints to see a control change on screen, and count a
// list's drawn rows with bands.
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray inkedBands(QImage pixels, int bands)
{
    constexpr int kFrame = 2;
    pixels = pixels.copy(pixels.rect().adjusted(kFrame, kFrame, -kFrame, -kFrame));
    const QRgb background = pixels.pixel(pixels.width() - 1, pixels.height() - 1);
    QByteArray marks(bands, '0');
    for (int y = 0; y < pixels.height(); ++y) {
        const int band = y * bands / pixels.height();
        for (int x = 0; x < pixels.width() && marks[band] == '0'; ++x) {
            if (pixels.pixel(x, y) != background)
                marks[band] = '1';
        }
    }
    return marks;
}

bool holdsInk(const QImage& pixels)
{
    const QRgb ground = pixels.pixel(0, 0);
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x) {
            const QRgb here = pixels.pixel(x, y);
            if (std::abs(qRed(here) - qRed(ground)) + std::abs(qGreen(here) - qGreen(ground)) +
                    std::abs(qBlue(here) - qBlue(ground)) >
                96)
                return true;
        }
    }
    return false;
}

double darkness(const QImage& pixels)
{
    const int ground = qGray(pixels.pixel(0, 0));
    double sum = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            sum += std::max(0, ground - qGray(pixels.pixel(x, y)));
    return sum / 255;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    int bands = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--bands")); at > 0 && at + 1 < args.size()) {
        bands = args[at + 1].toInt();
        args.remove(at, 2);
    }
    const bool ink = args.removeAll(QStringLiteral("--ink")) > 0;
    const bool dark = args.removeAll(QStringLiteral("--darkness")) > 0;
    if (args.size() < 5 || bands < 0) {
        std::fputs("usage: glyvarin-e2e-grab X Y WIDTH HEIGHT [--bands N | --ink | --darkness] [PNG]\n", stderr);
        return 2;
    }
    const QImage pixels = QGuiApplication::primaryScreen()
                              ->grabWindow(0, args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull()) {
        std::fputs("glyvarin-e2e-grab: the screen could not be read\n", stderr);
        return 1;
    }
    if (args.size() > 5 && !pixels.save(args[5]))
        std::fprintf(stderr, "glyvarin-e2e-grab: could not save %s\n", qPrintable(args[5]));
    if (dark) {
        std::printf("%.0f\n", darkness(pixels));
        return 0;
    }
    if (ink) {
        std::printf("%d\n", holdsInk(pixels) ? 1 : 0);
        return 0;
    }
    if (bands > 0) {
        std::printf("%s\n", inkedBands(pixels, bands).constData());
        return 0;
    }
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(pixels.constScanLine(y), pixels.width() * 4));
    std::printf("%s\n", hash.result().toHex().constData());
    return 0;
}
