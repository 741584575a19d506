// glyvarin-e2e-grab X Y WIDTH HEIGHT [PNG]
//
// Prints a fingerprint of the pixels of a rectangle of the X screen, as a person would see them, and
// saves them as PNG when a file is named. The end-to-end tests compare fingerprints to see a control
// change on screen.
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fputs("usage: glyvarin-e2e-grab X Y WIDTH HEIGHT [PNG]\n", stderr);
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
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int y = 0; y < pixels.height(); ++y)
        hash.addData(QByteArrayView(pixels.constScanLine(y), pixels.width() * 4));
    if (args.size() > 5 && !pixels.save(args[5]))
        std::fprintf(stderr, "glyvarin-e2e-grab: could not save %s\n", qPrintable(args[5]));
    std::printf("%s\n", hash.result().toHex().constData());
    return 0;
}
