#include "platform/services/shell.h"

#include <QMimeData>

#include <QDesktopServices>
#include <QFileInfo>

QUrl FileUrl(const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // An empty host, present: the path then follows "file://" whole, leading separators and all.
    url.setHost(QStringLiteral(""));
    // DecodedMode takes "%" as a plain character: "a%20b" is encoded as "a%2520b" and still names
    // the same file. A relative path is first resolved against the current directory.
    url.setPath(QFileInfo(path).isAbsolute() ? path : QFileInfo(path).absoluteFilePath(), QUrl::DecodedMode);
    return url;
}

bool OpenWithDefaultProgram(const QString& path)
{
    return QDesktopServices::openUrl(FileUrl(path));
}

bool OpenAddress(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

QStringList DroppedFiles(const QMimeData& data)
{
    QStringList files;
    // A file on another host is no local file, whatever its scheme: "file://serveur/a.ttf" would otherwise
    // name "/serveur/a.ttf" here.
    for (QUrl url : data.urls()) {
        if (url.host() == QLatin1String("localhost"))
            url.setHost(QString());
        files.append(url.isLocalFile() && url.host().isEmpty() ? url.toLocalFile() : url.toString());
    }
    return files;
}
