// The font search on the real main window, on Qt's offscreen platform: registering and listing the
// files of one search (the handler of Ctrl+O's dialog, with the installed list refilled and counted),
// then the first paint of the loaded list, then the release. The files are renamed copies of a small
// OpenType font (named .ttf, which the font table does not mind), written into BUILD/bench-fonts/search/. Run through
// bench/with-extra-fonts.sh to measure with thousands of installed families:
//
//   bench/with-extra-fonts.sh 2000 build-bench/bench/font_search_bench
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPixmap>

#include "app/Unit1.h"
#include "copy_sets.h"
#include "font_renamer.h"
#include "platform/services/application.h"
#include "sample/Unit2.h"

namespace {

constexpr int kMostFiles = 1000;

QStringList searchFiles()
{
    static QStringList files;
    if (!files.isEmpty())
        return files;
    const QString folder = QStringLiteral(GLYVARIN_BENCH_FONTS_DIR "/search");
    const std::string source = GLYVARIN_BENCH_SOURCE_FONT;
    const auto families = fontcopies::writeManyCopies(fontcopies::FontRenamer(fontcopies::readFile(source)),
                                                      folder.toStdString(), kMostFiles, u"Glyvarin Search");
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        files.append(QDir(folder).absoluteFilePath(name));
    return files;
}

// One search of state.range(0) files, as the dialog's OK starts it; then the loaded list's first paint
// and the release, timed apart and reported as counters.
void BM_SearchRegistersAndLists(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const QStringList files = searchFiles().mid(0, count);
    double searchMs = 0;
    double paintMs = 0;
    double releaseMs = 0;
    int listed = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        Form1->FileOpen1->Dialog.Files = files;
        Form1->FileOpen1Accept();
        const double search = clock.nsecsElapsed() / 1e6;
        state.SetIterationTime(search / 1e3);
        searchMs += search;
        listed = Form1->ListNonInstal->Count();

        clock.restart();
        QPixmap shown = Form1->ListNonInstal->viewport()->grab();
        benchmark::DoNotOptimize(shown);
        paintMs += clock.nsecsElapsed() / 1e6;

        clock.restart();
        Form1->ReleaseLoadedFonts();
        releaseMs += clock.nsecsElapsed() / 1e6;
        Form1->FillInstalledList();
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["files"] = count;
    state.counters["listed"] = listed;
    state.counters["ms_per_file"] = searchMs / iterations / count;
    state.counters["first_paint_ms"] = paintMs / iterations;
    state.counters["release_ms"] = releaseMs / iterations;
    state.counters["families"] = Form1->ListInstal->Count();
}
BENCHMARK(BM_SearchRegistersAndLists)
    ->Arg(100)
    ->Arg(kMostFiles)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    TApplication app(argc, argv);
    searchFiles();
    Form1 = new TForm1(app.faces());
    Form2 = new TForm2(app.faces(), Form1);
    Form1->show();
    QCoreApplication::processEvents();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form1;
    return 0;
}
