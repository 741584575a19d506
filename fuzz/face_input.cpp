// Start-up shared by the face targets: Qt on its offscreen platform, a FreeType library, and HarfBuzz made ready
// as the program makes it before its threads shape.
#include "face_input.h"

#include "platform/faces/open_face.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdlib>
#include <unistd.h>

namespace {

FreeTypeLibrary* g_library = nullptr;
QByteArray g_facePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    static FreeTypeLibrary freeType;
    g_library = &freeType;
    PrepareShapingForThreads();
    g_facePath = QFile::encodeName(QDir::temp().filePath(QStringLiteral("glyvarin-face-fuzz-%1.font").arg(getpid())));
    std::atexit([] { unlink(g_facePath.constData()); }); // each run's input file goes with it
    return 0;
}

FreeTypeLibrary& FaceLibrary()
{
    return *g_library;
}

const QByteArray& WriteFaceInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromLocal8Bit(g_facePath));
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    return g_facePath;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}
