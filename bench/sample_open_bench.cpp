// sample_open_bench: opens a 10 MB RTF file and a 10 MB text file in the shown sample window with
// "Ou&vrir", as a user does (the dialog's answer and the message boxes are given at once), on Qt's
// offscreen platform. For each it prints the time from the dialog's OK to the first page painted (the
// first paint of the text's view with text in it, which for a long file comes while the rest is read),
// the time to the whole file read (the command's end, its closing message answered at once), and
// the longest time the event loop stays blocked from the OK until the window has been idle for two
// seconds (the load itself, then whatever the text control does after it), when the program was last at
// work in that time (from the OK: the end of the layout in the background), and the CPU the program
// then spends in two more seconds of its event loop (the layout of the rest in the background; near 0
// once it is done, some 2,000 ms while it goes on). Where the event loop stays blocked for more than a
// minute (Qt's layout of a very tall document may never end), it says so and stops with status 2.
//
//     sample_open_bench [FILE...]
//
// opens the files named instead of its own two, each as "Ou&vrir" takes it (a name ending in ".rtf" as
// RTF, any other as text).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QEventLoop>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include <sys/resource.h>

#include "app/Unit1.h"
#include "platform/services/application.h"
#include "platform/services/dialogs.h"
#include "sample/Unit2.h"
#include "sample_files.h"

namespace {

struct Figures {
    double rssBeforeMb = 0;
    double rssAfterMb = 0;   // once the program has been idle for two seconds
    double rssClearedMb = 0; // after the sample is cleared, as its double-click clears it
    double firstPageMs = 0;
    double loadMs = 0;
    double longestBlockMs = 0;
    double idleMs = 0; // from the OK to the end of the last work the event loop did
    double laterCpuMs = 0;
};

double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The program's resident memory now, in MB.
double rssMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * 4096 / 1048576;
}

// The CPU spent while the event loop runs on its own for `ms`.
double cpuWhileIdle(int ms)
{
    const double before = cpuMs();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return cpuMs() - before;
}

constexpr auto kLongestWait = std::chrono::minutes(1);

// The last turn of the event loop, in the steady clock's milliseconds; 0 while nothing is watched.
std::atomic<qint64> lastTurn{0};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Stops the program when the event loop has not turned for kLongestWait while watched.
void watchEventLoop()
{
    std::thread([] {
        const qint64 limit = std::chrono::duration_cast<std::chrono::milliseconds>(kLongestWait).count();
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            const qint64 turn = lastTurn.load();
            if (turn != 0 && steadyMs() - turn > limit) {
                std::printf("\nthe event loop has been blocked for more than %lld s: stopped\n",
                            static_cast<long long>(limit / 1000));
                std::fflush(stdout);
                std::_Exit(2);
            }
        }
    }).detach();
}

struct Stalls {
    double longestMs = 0;   // the widest gap between two turns of the event loop
    double busyUntilMs = 0; // on `since`, the end of the last turn that found the program at work
};

// The CPU the calling thread has used, in ms, to the microsecond (getrusage counts in the scheduler's ticks).
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The event loop's stalls while it runs until it has been idle for `idleMs`: the gaps between two turns of
// a timer that asks to run every millisecond. A gap of over 10 ms that the GUI thread spent mostly on the CPU
// was work (the text's layout in the background), not the timer's lateness or the caret's blinking.
Stalls watchStalls(int idleMs, const QElapsedTimer& since)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double lastCpu = threadCpuMs();
    Stalls stalls;
    stalls.busyUntilMs = since.nsecsElapsed() / 1e6;
    qint64 busyAt = clock.elapsed();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    lastTurn = steadyMs();
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        const double cpu = threadCpuMs();
        const double gapMs = (now - last) / 1e6;
        stalls.longestMs = std::max(stalls.longestMs, gapMs);
        if (gapMs > 10 && cpu - lastCpu > gapMs / 2) {
            stalls.busyUntilMs = since.nsecsElapsed() / 1e6;
            busyAt = clock.elapsed();
        }
        last = now;
        lastCpu = cpu;
        lastTurn = steadyMs();
    });
    // The event loop waits for its events, as the program's does: it spends no CPU of its own while idle.
    QEventLoop loop;
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (clock.elapsed() - busyAt >= idleMs)
            loop.quit();
    });
    tick.start(1);
    done.start(50);
    loop.exec();
    lastTurn = 0;
    return stalls;
}

// The clock's time at the end of the first paint of a text control's view while its document holds text.
class PaintWatch : public QObject {
public:
    PaintWatch(QTextEdit* edit, const QElapsedTimer& clock) : m_edit(edit), m_clock(clock)
    {
        m_edit->viewport()->installEventFilter(this);
    }

    qint64 firstPageNs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || firstPageNs >= 0 || m_edit->document()->isEmpty())
            return false;
        // Painted here, to know when the paint ends.
        m_edit->viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        firstPageNs = m_clock.nsecsElapsed();
        return true;
    }

private:
    QTextEdit* m_edit;
    const QElapsedTimer& m_clock;
};

Figures openInSample(const char* what, const QString& path)
{
    FillDefaultSample();
    QCoreApplication::processEvents();
    dialogs::setResponder([&](const dialogs::Request& request) {
        return request.kind == dialogs::Kind::OpenFiles ? dialogs::Answer::withPaths({path}) : dialogs::Answer();
    });
    Figures figures;
    figures.rssBeforeMb = rssMb();
    QElapsedTimer clock;
    // The first page is the first paint of the text's view with text in it, during the load (a long
    // file's beginning) or after it.
    PaintWatch watch(Form2->RE, clock);
    clock.start();
    lastTurn = steadyMs(); // the load and the first page are watched too
    Form2->Action1->trigger();
    if (watch.firstPageNs < 0)
        Form2->RE->viewport()->repaint();
    figures.firstPageMs = watch.firstPageNs / 1e6;
    figures.loadMs = clock.nsecsElapsed() / 1e6;
    // The row so far, in case the event loop never comes back.
    std::printf("%-22s %10.1f %16.0f %10.0f ", what, QFileInfo(path).size() / 1048576.0, figures.firstPageMs,
                figures.loadMs);
    std::fflush(stdout);
    const Stalls stalls = watchStalls(2000, clock);
    figures.longestBlockMs = std::max(figures.loadMs, stalls.longestMs);
    figures.idleMs = stalls.busyUntilMs;
    std::printf("%18.0f %14.0f ", figures.longestBlockMs, figures.idleMs);
    std::fflush(stdout);
    figures.laterCpuMs = cpuWhileIdle(2000);
    figures.rssAfterMb = rssMb();
    dialogs::setResponder([](const dialogs::Request&) { return dialogs::Answer(); }); // "&Oui"
    Form2->REDblClick();
    cpuWhileIdle(200);
    figures.rssClearedMb = rssMb();
    dialogs::setResponder({});
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // Its own files are made before the windows, as they always were, so that the figures stay comparable.
    QList<std::pair<QByteArray, QString>> cases;
    for (int i = 1; i < argc; ++i)
        cases.append({QFileInfo(QString::fromLocal8Bit(argv[i])).fileName().toUtf8(), QString::fromLocal8Bit(argv[i])});
    if (cases.isEmpty())
        cases = {{"RTF (sample.rtf)", sampleFiles().rtfPath}, {"UTF-8 text (sample.txt)", sampleFiles().textPath}};
    Form1 = new TForm1(app.faces());
    Form2 = new TForm2(app.faces(), Form1);
    Form1->show();
    Form1->Action1Execute();
    QCoreApplication::processEvents();
    watchEventLoop();

    // The family the sample is in, when GLYVARIN_BENCH_SAMPLE_FAMILY names one (the installed list's first
    // family otherwise, which may be a face of tall lines).
    if (const QString family = qEnvironmentVariable("GLYVARIN_BENCH_SAMPLE_FAMILY"); !family.isEmpty())
        Form2->RE->setFontName(family);
    std::printf("the sample in %s, %d px\n", qPrintable(Form2->RE->Font().Name()), -Form2->RE->Font().Height());
    std::printf("%-22s %10s %16s %10s %18s %14s %22s %26s\n", "file", "MB", "first page (ms)", "load (ms)",
                "longest block (ms)", "idle at (ms)", "CPU in 2 s after (ms)", "RSS before/after/cleared");
    for (const auto& [what, path] : cases) {
        const Figures figures = openInSample(what.constData(), path);
        std::printf("%22.0f %10.0f/%.0f/%.0f MB\n", figures.laterCpuMs, figures.rssBeforeMb, figures.rssAfterMb,
                    figures.rssClearedMb);
    }
    delete Form1;
    return 0;
}
