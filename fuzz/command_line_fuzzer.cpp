// libFuzzer target for the files given from outside: each input is a command line (its arguments
// separated by NUL bytes) read as Glyvarin reads its own, and a list of addresses dropped from a file
// manager (text/uri-list) read as a drop on the lists or the sample reads it. Every file a command
// line gives is an absolute, clean path, and an unknown option gives a message and no file.
#include "app/startup.h"
#include "platform/services/shell.h"

#include <QDir>
#include <QMimeData>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments;
    for (const QByteArray& argument : bytes.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    const CommandLineFiles given = filesOnCommandLine(arguments, QStringLiteral("/home/dossier courant"));
    check(given.error.isEmpty() || given.files.isEmpty());
    for (const QString& file : given.files)
        check(QDir::isAbsolutePath(file) && QDir::cleanPath(file) == file);

    QMimeData dropped;
    dropped.setData(QStringLiteral("text/uri-list"), bytes);
    const QStringList files = DroppedFiles(dropped);
    check(files.size() == dropped.urls().size());
    return 0;
}
