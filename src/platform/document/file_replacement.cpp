#include "platform/document/file_replacement.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <unistd.h>

EPlatformError cannotCreateFile(const QString& path, const QString& reason)
{
    return EPlatformError(
        QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(QFileInfo(path).absoluteFilePath(), reason));
}

namespace {

// Whether the new file's bytes have reached the disk. QSaveFile syncs only after it has closed the file,
// which cannot fail visibly, and never reports what its last buffer's write met: an error that comes
// only now (a network or quota file system) would otherwise pass for success.
bool syncedToDisk(int handle)
{
    int result = 0;
    do
        result = ::fdatasync(handle);
    while (result != 0 && errno == EINTR);
    // A file system that keeps no data of its own to sync says so; that is no failure of the write.
    return result == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

} // namespace

void replaceFileContents(const QString& path, QByteArrayView bytes, WriteFailure failure)
{
    // Replacing a file through a new one would also replace a read-only file; refuse it as the
    // system refuses to open one for writing.
    const QFileInfo target(path);
    if (target.exists() && target.isFile() && !target.isWritable())
        throw cannotCreateFile(path, qt_error_string(EACCES));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotCreateFile(path, file.errorString());
    // QSaveFile renames its file over the old one unless a write() failed, and a write() only fills its
    // buffer: the buffer's own write, where a full disk fails, is checked here. On any failure the new
    // file is discarded, by the destructor.
    bool failed = true;
    QString reason;
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !file.flush())
        reason = file.errorString();
    else if (!syncedToDisk(int(file.handle())))
        reason = qt_error_string(errno);
    else
        failed = false;
    if (failed) {
        if (failure == WriteFailure::CannotCreate)
            throw cannotCreateFile(path, reason);
        throw EPlatformError(QStringLiteral("Erreur à l'enregistrement du flux"));
    }
    // The rename that puts the new file in the old one's place.
    if (!file.commit())
        throw cannotCreateFile(path, file.errorString());
}
