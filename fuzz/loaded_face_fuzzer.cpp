// libFuzzer target for a font file the user loads: each input is written to a file and read as the loaded
// list reads it once Qt has registered it: its faces opened (the first, and the second as in a collection),
// the names the list shows and sorts by (the Windows family, the family and style, bold and italic), and the
// tables read of it. Every table is bytes the file holds, or unpacks to within what the face may hold.
#include "platform/faces/open_face.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

FreeTypeLibrary* library = nullptr;
QByteArray facePath;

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
    facePath = QFile::encodeName(QDir::temp().filePath(QStringLiteral("glyvarin-loaded-fuzz-%1.font").arg(getpid())));
    std::atexit([] { unlink(facePath.constData()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QFile file(QString::fromLocal8Bit(facePath));
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size));
    file.close();

    const std::size_t allowed = FreeTypeLibrary::kFaceMemoryAllowance + FreeTypeLibrary::kFaceMemoryPerFileByte * size;
    for (const int index : {0, 1}) {
        const FaceFile face{facePath, index};
        OpenFacePtr open = OpenFaceFile(*library, face);
        if (!open)
            continue;
        const NamedFace named = NamesOf(*open, face);
        check(named.file.path == facePath && named.file.index == index);
        check(named.name.size() <= qsizetype(size)); // each character from a byte of the file at least
        for (const char* tag : {"head", "name", "OS/2", "cmap", "hhea", "maxp", "post", "GSUB"})
            check(std::size_t(TableOf(*open, tag).size()) <= allowed);
    }
    return 0;
}
