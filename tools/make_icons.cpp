// glyvarin-make-icons OUTDIR: writes the program's icon, drawn as the program draws it, into OUTDIR
// as a hicolor icon theme folder: OUTDIR/SIZExSIZE/apps/fr.glyvarin.Glyvarin.png for each usual size.
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include <cstdio>

#include "app/pictures.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: glyvarin-make-icons OUTDIR\n", stderr);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        const QString path = out.filePath(folder + QStringLiteral("/fr.glyvarin.Glyvarin.png"));
        if (!out.mkpath(folder) || !AppIconPicture(size).save(path, "PNG")) {
            std::fprintf(stderr, "glyvarin-make-icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
