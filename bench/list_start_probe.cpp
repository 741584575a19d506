// Starts the program as main() does, waits for the installed list's first paint to complete, and
// writes one line: "painted_ns main_ns rss_kB" (the machine-wide monotonic clock when the paint was done
// and when main() was entered, and the resident memory then). list_bench launches it once per start
// measurement, so that every start is a fresh process.
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/Unit1.h"
#include "platform/services/application.h"
#include "sample/Unit2.h"

namespace {

class PaintWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }

    bool painted = false;
};

qint64 monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QByteArray residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first();
        }
    }
    return "0";
}

} // namespace

int main(int argc, char** argv)
{
    const qint64 mainEntered = monotonicNs();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TApplication application(argc, argv);
    installFrenchTranslations();
    Form1 = new TForm1(application.faces());
    Form2 = new TForm2(application.faces(), Form1);
    PaintWatch watch;
    Form1->ListInstal->viewport()->installEventFilter(&watch);
    Form1->show();

    // The paint event is delivered inside processEvents(): once it returns with the flag set, the paint is done.
    QTimer::singleShot(20000, [] {
        std::fputs("list_start_probe: the installed list was never painted\n", stderr);
        std::_Exit(1);
    });
    while (!watch.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 painted = monotonicNs();

    std::printf("%lld %lld %s\n", static_cast<long long>(painted), static_cast<long long>(mainEntered),
                residentKb().constData());
    std::fflush(stdout);
    delete Form1;
    return 0;
}
