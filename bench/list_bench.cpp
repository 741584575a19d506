// The installed font list on the real main window, on Qt's offscreen platform: refilling it at a new
// size, painting a screenful with faces new to the process and with faces already drawn, scrolling the
// whole list, and starting the program. Run it through bench/run-list-benchmarks.sh, which gives each
// benchmark a process of its own: painting leaves faces warm for whatever runs after it.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPixmap>
#include <QProcess>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <chrono>

#include "app/Unit1.h"
#include "platform/services/application.h"
#include "sample/Unit2.h"

namespace {

// The size the window starts with; the benchmarks that want faces not drawn yet avoid it.
constexpr int kStartSize = 16;
// Fresh processes per start measurement.
constexpr int kStarts = 10;
// How long the program stays idle on a page before the user pages on, in milliseconds.
constexpr int kPauseMs = 300;

// A field of /proc/self/status ("VmRSS", "VmHWM") in MB.
double statusMegabytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

TListBox* installedList()
{
    return Form1->ListInstal;
}

// Entries in one screenful: with one item per scroll step, the page step of the scroll bar.
int rowsPerScreen()
{
    return installedList()->verticalScrollBar()->pageStep();
}

// Scrolls so that the row stands at the top. Nothing is painted here: the scroll only marks the
// viewport for a repaint that paintScreenful() then does.
void scrollToRow(int row)
{
    installedList()->verticalScrollBar()->setValue(row);
}

// Paints the screenful the list shows now, every entry through the list's own draw step.
void paintScreenful()
{
    QPixmap shown = installedList()->viewport()->grab();
    benchmark::DoNotOptimize(shown);
}

// As a keystroke in the size box does: the handler refills the list, then the view lays out the
// entries with their new heights before it can paint.
void setInstalledSize(int size)
{
    Form1->EdFInst->setText(QString::number(size));
    installedList()->doItemsLayout();
}

void addMemoryCounters(benchmark::State& state)
{
    state.counters["rss_MB"] = statusMegabytes("VmRSS");
    state.counters["peak_rss_MB"] = statusMegabytes("VmHWM");
}

void addListCounters(benchmark::State& state)
{
    state.counters["families"] = installedList()->Count();
    state.counters["rows_per_screen"] = rowsPerScreen();
}

// One keystroke in EdFInst: two sizes in turn, so that every refill is at a size other than the last.
void BM_RefillAtNewSize(benchmark::State& state)
{
    int size = kStartSize;
    for (auto _ : state) {
        size = size == kStartSize ? kStartSize + 1 : kStartSize;
        setInstalledSize(size);
    }
    addListCounters(state);
}

// A screenful of families never drawn before in this process: each iteration scrolls one screenful
// further down. Needs a list of several screenfuls.
void BM_PaintScreenfulNewFamilies(benchmark::State& state)
{
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row += rowsPerScreen();
        scrollToRow(row);
        state.ResumeTiming();
        paintScreenful();
    }
    addListCounters(state);
}

// Paging down after a pause: a screenful of families never drawn before, painted after the program
// has been idle a moment with the screenful above it on screen (as a user reads a page before the next).
void BM_PaintScreenfulNextAfterPause(benchmark::State& state)
{
    int row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        row += rowsPerScreen();
        scrollToRow(row);
        paintScreenful();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < kPauseMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        row += rowsPerScreen();
        scrollToRow(row);
        state.ResumeTiming();
        paintScreenful();
    }
    addListCounters(state);
}

// The first screenful at a size never drawn before: new font engines for families whose files are
// already open. This is the only way to paint faces new to the process when the whole list fits
// on one screen, as it nearly does with the machine's fonts alone.
void BM_PaintScreenfulNewSize(benchmark::State& state)
{
    int size = kStartSize + 1;
    for (auto _ : state) {
        state.PauseTiming();
        setInstalledSize(++size);
        scrollToRow(0);
        state.ResumeTiming();
        paintScreenful();
    }
    state.counters["last_size"] = size;
    addListCounters(state);
}

// The screenful the window showed at start, painted again.
void BM_PaintScreenfulAlreadyUsed(benchmark::State& state)
{
    scrollToRow(0);
    paintScreenful();
    for (auto _ : state)
        paintScreenful();
    addListCounters(state);
}

// Choosing a family never chosen before in the installed list, as a click does: the character grid,
// the magnifier and the sample take its face and are painted.
void BM_FamilySwitch(benchmark::State& state)
{
    const int count = installedList()->Count();
    int row = 0;
    for (auto _ : state) {
        row = (row + 37) % count;
        installedList()->setItemIndex(row);
        Form1->ListInstalClick();
        QPixmap grid = Form1->SG1->viewport()->grab();
        QPixmap magnifier = Form1->EdZoom->grab();
        QPixmap sample = Form2->RE->viewport()->grab();
        benchmark::DoNotOptimize(grid);
        benchmark::DoNotOptimize(magnifier);
        benchmark::DoNotOptimize(sample);
    }
    addListCounters(state);
}

// From the top to the bottom once, screenful by screenful, painting each.
void BM_ScrollWholeList(benchmark::State& state)
{
    int screens = 0;
    for (auto _ : state) {
        screens = 0;
        for (int row = 0; row < installedList()->Count(); row += rowsPerScreen()) {
            scrollToRow(row);
            paintScreenful();
            // As between two screenfuls a user scrolls through: timers run, among them the one with which Qt
            // drops the font engines nobody holds any more.
            QCoreApplication::processEvents();
            ++screens;
        }
    }
    state.counters["screens"] = screens;
    addMemoryCounters(state);
    addListCounters(state);
}

// A fresh process starts the program as main() does and reports when the installed list's first
// paint has completed, on the machine-wide monotonic clock, and its resident memory then.
void BM_StartToFirstPaint(benchmark::State& state)
{
    double rssTotal = 0;
    double sinceMainTotal = 0;
    for (auto _ : state) {
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto launched = std::chrono::steady_clock::now().time_since_epoch();
        probe.start(QStringLiteral(GLYVARIN_START_PROBE), {});
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
            state.SkipWithError("the start probe failed");
            break;
        }
        // "painted_ns main_ns rss_kB"
        const QList<QByteArray> report = probe.readAllStandardOutput().trimmed().split(' ');
        if (report.size() != 3) {
            state.SkipWithError("the start probe's report is unreadable");
            break;
        }
        const double painted = report[0].toDouble();
        const double mainEntered = report[1].toDouble();
        state.SetIterationTime((painted - static_cast<double>(launched.count())) / 1e9);
        sinceMainTotal += (painted - mainEntered) / 1e6;
        rssTotal += report[2].toDouble() / 1024.0;
    }
    if (state.iterations() > 0) {
        state.counters["rss_MB"] = rssTotal / static_cast<double>(state.iterations());
        state.counters["from_main_ms"] = sinceMainTotal / static_cast<double>(state.iterations());
    }
}

void registerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("RefillAtNewSize", BM_RefillAtNewSize)->Unit(benchmark::kMillisecond);

    // Every screenful below the first, which the window painted when it was shown.
    const int freshScreens = (installedList()->Count() - 1) / rowsPerScreen();
    if (freshScreens > 0) {
        RegisterBenchmark("PaintScreenful/NewFamilies", BM_PaintScreenfulNewFamilies)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(freshScreens);
    }
    if (freshScreens > 1) {
        RegisterBenchmark("PaintScreenful/NextAfterPause", BM_PaintScreenfulNextAfterPause)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(freshScreens / 2);
    }
    // Sizes 18 to 41: fonts of the same sizes as those in use, so the screenful holds about as many rows.
    RegisterBenchmark("PaintScreenful/NewSize", BM_PaintScreenfulNewSize)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(24);
    RegisterBenchmark("PaintScreenful/AlreadyUsed", BM_PaintScreenfulAlreadyUsed)->Unit(benchmark::kMillisecond);
    // Steps of 37 entries reach a family not chosen before as long as there are more than this many.
    RegisterBenchmark("FamilySwitch", BM_FamilySwitch)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(std::max(1, std::min(50, installedList()->Count() / 37)));
    // Once: a second pass would find faces the first left warm.
    RegisterBenchmark("ScrollWholeList", BM_ScrollWholeList)->Unit(benchmark::kMillisecond)->Iterations(1);
    RegisterBenchmark("StartToFirstPaint", BM_StartToFirstPaint)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kStarts);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    TApplication application(argc, argv);
    installFrenchTranslations();
    Form1 = new TForm1(application.faces());
    Form2 = new TForm2(application.faces(), Form1);
    Form1->show();
    // The window's first paint, as at start: the top screenful of the list is drawn once.
    QCoreApplication::processEvents();

    benchmark::AddCustomContext("families", std::to_string(installedList()->Count()));
    benchmark::AddCustomContext("extra_families",
                                qEnvironmentVariable("GLYVARIN_BENCH_EXTRA_FAMILIES", "0").toStdString());
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Form1;
    return 0;
}
