#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <sys/mount.h>

// A file system of its own, `kibibytes` large, mounted in a temporary folder for one test: a disk that
// is full, or fills during a write. Only root may mount one: elsewhere `mounted()` is false, with the
// reason in `why()`, and the test says it is skipped.
class SmallFileSystem {
public:
    explicit SmallFileSystem(int kibibytes)
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0777";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            m_why = QStringLiteral("a small file system cannot be mounted here (%1): the test needs root")
                        .arg(QString::fromLocal8Bit(strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    const QString& why() const { return m_why; }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList files() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Fills the file system with the file "filler" until no byte more fits, leaving `spare` bytes free
    // (to within a page) for a write that is then to fill it.
    void fill(qint64 spare = 0)
    {
        QFile filler(path(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray page(4096, 'f');
        while (filler.write(page) == page.size()) {
        }
        filler.close();
        if (spare > 0)
            filler.resize(std::max<qint64>(0, filler.size() - spare));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};
