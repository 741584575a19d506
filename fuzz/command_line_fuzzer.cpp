// libFuzzer target for the files given from outside: each input is a command line (its arguments
// separated by NUL bytes) read as Glyvarin reads its own, and a list of addresses dropped from a file
// manager (text/uri-list) read as a drop on the lists or the sample reads it. Every local file a command
// line gives is an absolute, clean path, a file of another host is never made a local path, and an
// unknown option gives a message and no file.
#include "app/startup.h"
#include "platform/services/shell.h"

#include <QDir>
#include <QMimeData>
#include <QUrl>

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
    // A local file by its absolute, clean path; a file on another host by its address, as given.
    for (const QString& file : given.files) {
        const bool remote =
            file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && !QUrl(file).host().isEmpty();
        check(remote || (file.startsWith(u'/') && QDir::cleanPath(file) == file));
    }

    QMimeData dropped;
    dropped.setData(QStringLiteral("text/uri-list"), bytes);
    const QStringList files = DroppedFiles(dropped);
    check(files.size() == dropped.urls().size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QUrl url = dropped.urls()[i];
        const bool remote = !url.host().isEmpty() && url.host() != QLatin1String("localhost");
        check(!remote || files[i] == url.toString()); // never a local path for a file elsewhere
    }
    return 0;
}
