#pragma once

#include "platform/errors/errors.h"

#include <QByteArrayView>
#include <QString>

// What a failed write of the new file's bytes is reported as.
enum class WriteFailure {
    StreamError,  // "Erreur à l'enregistrement du flux"
    CannotCreate, // "Impossible de créer le fichier "<path>". <reason>", as for a file that cannot be made
};

// Puts `bytes` in the place of the file at `path`, or in a new file there. They are written to a new
// file beside it, which takes the old one's place only once every byte is on the disk: a save that fails,
// however it fails (a full disk, one that fills during the write, a file-size limit, an error the disk
// reports only when the file is synced), leaves the old file byte for byte and no new file behind.
// A file that cannot be made in the folder, or cannot replace the old one (a read-only file, a folder
// without write access), throws "Impossible de créer le fichier "<path>". <reason>" with the full path
// and the system's reason; bytes that cannot all be written throw as `failure` says.
void replaceFileContents(const QString& path, QByteArrayView bytes, WriteFailure failure);

// "Impossible de créer le fichier "<path>". <reason>", with the full path.
EPlatformError cannotCreateFile(const QString& path, const QString& reason);
