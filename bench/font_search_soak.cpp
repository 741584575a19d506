// font_search_soak [CYCLES]: repeats a font search of three files (two fonts and one file that is not a
// font) and its release, CYCLES times (1,000 by default), on the real main window on Qt's offscreen
// platform, and prints the resident memory and the open file descriptors as it goes. Both must stay flat.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

#include "app/Unit1.h"
#include "copy_sets.h"
#include "font_renamer.h"
#include "platform/services/application.h"
#include "platform/services/dialogs.h"
#include "sample/Unit2.h"

namespace {

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

qsizetype openFiles()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    const int cycles = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;

    const QString folder = QStringLiteral(GLYVARIN_BENCH_FONTS_DIR "/soak");
    const auto source = fontcopies::readFile(GLYVARIN_BENCH_SOURCE_FONT);
    fontcopies::writeManyCopies(fontcopies::FontRenamer(source), folder.toStdString(), 2, u"Glyvarin Soak");
    fontcopies::writeBrokenInputs(source, QString(folder + QStringLiteral("/broken")).toStdString());
    const QStringList files{folder + QStringLiteral("/glyvarin-soak-0001.ttf"),
                            folder + QStringLiteral("/broken/random-bytes.ttf"),
                            folder + QStringLiteral("/glyvarin-soak-0002.ttf")};
    int boxes = 0;
    dialogs::setResponder([&](const dialogs::Request&) {
        ++boxes;
        return dialogs::Answer{};
    });

    Form1 = new TForm1(app.faces());
    Form2 = new TForm2(app.faces(), Form1);
    Form1->show();
    QCoreApplication::processEvents();

    std::printf("%8s %12s %10s %8s\n", "cycle", "rss_kB", "open_fds", "boxes");
    for (int cycle = 0; cycle <= cycles; ++cycle) {
        if (cycle > 0) {
            Form1->FileOpen1->Dialog.Files = files;
            Form1->FileOpen1Accept();
            Form1->ListNonInstal->viewport()->grab();
            Form1->ReleaseLoadedFonts();
            Form1->FillInstalledList();
            QCoreApplication::processEvents();
        }
        if (cycle == 0 || cycle == 1 || cycle == 10 || cycle % 100 == 0)
            std::printf("%8d %12ld %10lld %8d\n", cycle, residentKilobytes(), static_cast<long long>(openFiles()),
                        boxes);
    }
    delete Form1;
    return 0;
}
