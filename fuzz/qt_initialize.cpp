// Start-up shared by the fuzz targets: the reader and the decoder fill QTextDocuments, which need a
// QGuiApplication, here on Qt's offscreen platform.
#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}
