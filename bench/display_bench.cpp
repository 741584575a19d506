// display_bench PROGRAM [--pages N] [--clicks N] [--sample] [--open FILE] [--grab PPM] [--verbose]
//
// Drives the real program on an X display as a user does, from outside, and measures what the user waits for:
//
// - start: from the launch to the main window mapped, and to the program's first idle moment after that (its
//   first paint done), with the CPU it spent and its resident memory then;
// - paging: the installed list chosen by a click on its first entry, then Page Down pressed N times (default:
//   until the list's end, seen as pages that cost nothing); for each, the program's CPU from the key until it is
//   idle again, and its busy time, from its first activity after the key to its last. Each page moves the
//   selection, so the grid, the magnifier and the sample take the new family;
// - clicks: N presses (default 20) on entries of the installed list never chosen before, measured the same way
//   (the entry is chosen as the button goes down);
// - resident memory after all.
//
// With --verbose, each page's and click's figures, and each drawing of the start: when, the CPU then, its window and
// rectangle.
//
// For each page and click it also gives the CPU to the frame: from the input to the program's last drawing into its
// windows, as the X server reports it (the Damage extension), before it is idle again. What the program does after
// that frame (the list draws the next screenful ahead, off screen) counts in the CPU to idle only.
//
// With --sample the sample window is shown first ("Voir ou cacher l'exemple"), with the CPU that took, so
// that each page and click also lays the sample's text out anew in the family and paints it.
//
// With --open FILE (which shows the sample window too) FILE is then opened in the sample with "Ou&vrir", its
// path typed into the file dialog: from the Return that closes the dialog, the time and CPU to the program's first
// drawing into the sample window, and to the closing message's window mapped, once the whole file is read.
// With --grab PPM the whole screen is saved there (as a binary PPM picture) once the file is in and its messages
// answered, so that two builds' drawings of the same file can be compared.
//
// The X display is $DISPLAY (bench/run-display-bench.sh starts Xvfb); keys and clicks are sent with xdotool.
// CPU is the sum over the program's threads of /proc/PID/task/*/schedstat, in nanoseconds; the program is idle
// when that sum has grown less than 0.2 ms in 60 ms.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <mutex>
#include <poll.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start, Clock::time_point end = Clock::now())
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

pid_t spawn(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "display_bench: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    return pid;
}

// Runs a command to its end and returns what it printed.
std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

long long cpuNanoseconds(pid_t pid)
{
    long long total = 0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* dir = opendir(tasks.c_str())) {
        while (dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
            long long onCpu = 0;
            if (in >> onCpu)
                total += onCpu;
        }
        closedir(dir);
    }
    return total;
}

long residentKilobytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return 0;
}

// The program's drawing as the X server sees it: each window mapped on the display from the watch's start is
// watched, and every rectangle drawn into it comes as a damage event, read on a thread of its own, which notes when
// the first and the last one came and the program's CPU at that moment.
class DrawingWatch {
public:
    DrawingWatch()
    {
        XInitThreads();
        m_display = XOpenDisplay(nullptr);
        int error = 0;
        if (!m_display || !XDamageQueryExtension(m_display, &m_eventBase, &error)) {
            std::fprintf(stderr, "display_bench: the X server has no Damage extension: no frame figures\n");
            return;
        }
        XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
        XFlush(m_display);
        m_reader = std::thread([this] { read(); });
    }

    ~DrawingWatch()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The program whose CPU is read at each drawing.
    void setProgram(pid_t pid) { m_pid = pid; }

    struct Drawing {
        Clock::time_point at;
        long long cpuNs = 0;
    };
    // The last drawing since `since`; none when the program drew nothing since.
    std::optional<Drawing> lastSince(Clock::time_point since)
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (!m_last || m_last->at < since)
            return std::nullopt;
        return m_last;
    }
    std::optional<Drawing> first()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        return m_first;
    }
    // The first drawing into `window` since `since`.
    std::optional<Drawing> firstInto(Window window, Clock::time_point since)
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        for (const auto& [into, drawn] : m_log) {
            if (into == window && drawn.at >= since)
                return drawn;
        }
        return std::nullopt;
    }
    // When a window was last mapped since `since`, and the program's CPU then; `window` becomes that window.
    std::optional<Drawing> mappedSince(Clock::time_point since, Window& window)
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        if (!m_mapped || m_mapped->at < since)
            return std::nullopt;
        window = m_mappedWindow;
        return m_mapped;
    }
    // Drawings are logged by window from here on.
    void logByWindow() { m_logging = true; }
    // Every drawing is kept, with its window and rectangle, until takeTrace.
    void trace(bool on) { m_trace = on; }
    struct Traced {
        Drawing drawn;
        Window window;
        int x, y, width, height;
    };
    std::vector<Traced> takeTrace()
    {
        const std::lock_guard<std::mutex> lock(m_guard);
        return std::exchange(m_traced, {});
    }

private:
    void read()
    {
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        while (!m_stop) {
            while (XPending(m_display) > 0) {
                XEvent event;
                XNextEvent(m_display, &event);
                if (event.type == MapNotify) {
                    XDamageCreate(m_display, event.xmap.window, XDamageReportRawRectangles);
                    XFlush(m_display);
                    const Drawing mapped{Clock::now(), m_pid > 0 ? cpuNanoseconds(m_pid) : 0};
                    const std::lock_guard<std::mutex> lock(m_guard);
                    m_mapped = mapped;
                    m_mappedWindow = event.xmap.window;
                } else if (event.type == m_eventBase + XDamageNotify) {
                    const Drawing drawn{Clock::now(), m_pid > 0 ? cpuNanoseconds(m_pid) : 0};
                    const std::lock_guard<std::mutex> lock(m_guard);
                    m_last = drawn;
                    if (!m_first)
                        m_first = drawn;
                    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                    if (m_logging)
                        m_log.emplace_back(damage.drawable, drawn);
                    if (m_trace)
                        m_traced.push_back({drawn, damage.drawable, damage.area.x, damage.area.y, damage.area.width,
                                            damage.area.height});
                }
            }
            poll(&connection, 1, 5);
        }
    }

    std::atomic<pid_t> m_pid{0};
    Display* m_display = nullptr;
    int m_eventBase = 0;
    std::thread m_reader;
    std::atomic<bool> m_stop{false};
    std::mutex m_guard;
    std::optional<Drawing> m_first;
    std::optional<Drawing> m_last;
    std::optional<Drawing> m_mapped;
    Window m_mappedWindow = 0;
    std::atomic<bool> m_logging{false};
    std::atomic<bool> m_trace{false};
    std::vector<Traced> m_traced;
    std::vector<std::pair<Window, Drawing>> m_log;
};

struct Busy {
    double cpuMs = 0;                 // CPU from the input until idle
    double wallMs = 0;                // wall time from the program's first activity after the input to its last
    std::optional<double> frameCpuMs; // CPU from the input to its last drawing
};

// Sends an input with the xdotool command (none when empty) and waits until the program is idle again. The program's
// CPU is watched from before the command starts, every 2 ms, on this thread while another runs the command: xdotool
// takes some tens of milliseconds and sleeps between its events, which must not count.
Busy sendAndWait(pid_t pid, const std::string& command, DrawingWatch* drawing = nullptr)
{
    const Clock::time_point asked = Clock::now();
    constexpr auto kPoll = std::chrono::milliseconds(2);
    constexpr double kQuietMs = 60;
    constexpr long long kNoiseNs = 200'000;
    const long long cpuAtStart = cpuNanoseconds(pid);
    std::atomic<bool> sent{false};
    std::thread sender([&] {
        if (!command.empty())
            run(command);
        sent = true;
    });
    long long last = cpuAtStart;
    std::optional<Clock::time_point> firstBusy;
    Clock::time_point lastBusy = Clock::now();
    Clock::time_point quietSince = Clock::now();
    long long quietBase = cpuAtStart;
    while (!sent || msSince(quietSince) < kQuietMs) {
        std::this_thread::sleep_for(kPoll);
        const long long now = cpuNanoseconds(pid);
        if (now != last) {
            lastBusy = Clock::now();
            if (!firstBusy)
                firstBusy = lastBusy;
        }
        if (now - quietBase > kNoiseNs || !sent) {
            quietSince = Clock::now();
            quietBase = now;
        }
        last = now;
    }
    sender.join();
    Busy busy{double(last - cpuAtStart) / 1e6, firstBusy ? msSince(*firstBusy, lastBusy) : 0.0, std::nullopt};
    if (drawing) {
        if (const auto drawn = drawing->lastSince(asked))
            busy.frameCpuMs = double(drawn->cpuNs - cpuAtStart) / 1e6;
    }
    return busy;
}

// The geometry of the main window, once it is mapped: x, y.
struct Geometry {
    int x = 0, y = 0, width = 0;
};

// The window's place and width on the screen.
Geometry windowGeometry(const std::string& id)
{
    Geometry window;
    std::istringstream geometry(run("xdotool getwindowgeometry --shell " + id));
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("X=", 0) == 0)
            window.x = std::atoi(line.c_str() + 2);
        else if (line.rfind("Y=", 0) == 0)
            window.y = std::atoi(line.c_str() + 2);
        else if (line.rfind("WIDTH=", 0) == 0)
            window.width = std::atoi(line.c_str() + 6);
    }
    return window;
}

bool mainWindowOrigin(int& x, int& y)
{
    const std::string id = run("xdotool search --onlyvisible --name '^Glyvarin$' 2>/dev/null | head -n 1");
    if (id.empty())
        return false;
    const Geometry window = windowGeometry(id);
    x = window.x;
    y = window.y;
    return true;
}

// The visible window whose title matches, waited for up to ten seconds; empty when none came. Only the first
// line of xdotool's answer is kept.
std::string waitForWindow(const std::string& title)
{
    const Clock::time_point asked = Clock::now();
    while (msSince(asked) < 10000) {
        const std::string id = run("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -n 1");
        if (!id.empty())
            return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

// "Ou&vrir" in the sample window, the file's path typed into the dialog and Return pressed; then the two closing
// messages closed. Prints the time and the program's CPU from the Return to its first drawing into the sample
// window and to the message's window mapped.
// The whole screen as a binary PPM picture.
void grabScreen(const std::string& path)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    if (XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                                  AllPlanes, ZPixmap)) {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << image->width << ' ' << image->height << "\n255\n";
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                const char rgb[] = {char((pixel >> 16) & 0xff), char((pixel >> 8) & 0xff), char(pixel & 0xff)};
                out.write(rgb, 3);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
}

bool openInSample(pid_t pid, Window sample, const std::string& path, DrawingWatch& drawing)
{
    // "Ou&vrir" is the last item of the window's tool bar, at its top right.
    const Geometry window = windowGeometry(std::to_string(sample));
    run("xdotool mousemove " + std::to_string(window.x + window.width - 35) + " " + std::to_string(window.y + 12) +
        " click 1");
    const std::string dialog = waitForWindow("^Ouvrir");
    if (dialog.empty()) {
        std::fprintf(stderr, "display_bench: \"Ou&vrir\" opened no file dialog\n");
        return false;
    }
    run("xdotool windowfocus --sync " + dialog + " key ctrl+a type --delay 5 '" + path + "'");
    sendAndWait(pid, {}); // the dialog's completion of the typed name done
    drawing.logByWindow();
    const Clock::time_point asked = Clock::now();
    const long long cpuAtStart = cpuNanoseconds(pid);
    run("xdotool key Return");
    // The closing message is the first window mapped after the Return.
    Window box = 0;
    std::optional<DrawingWatch::Drawing> mapped;
    while (!(mapped = drawing.mappedSince(asked, box)) && msSince(asked) < 30000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    sendAndWait(pid, {});
    const auto firstDrawing = drawing.firstInto(sample, asked);
    if (!firstDrawing || !mapped) {
        std::fprintf(stderr, "display_bench: the file was not drawn or no closing message came\n");
        return false;
    }
    std::printf("open     first drawing in the sample %.0f ms  CPU %.1f ms  message mapped %.0f ms  CPU %.1f ms\n",
                msSince(asked, firstDrawing->at), double(firstDrawing->cpuNs - cpuAtStart) / 1e6,
                msSince(asked, mapped->at), double(mapped->cpuNs - cpuAtStart) / 1e6);
    // "Ou&vrir" says two things once the file is in: the first message, then the second.
    for (int message = 0; message < 2; ++message) {
        const Clock::time_point answered = Clock::now();
        run("xdotool windowfocus --sync " + std::to_string(box) + " key Return");
        sendAndWait(pid, {});
        if (message == 0 && !drawing.mappedSince(answered, box)) {
            std::fprintf(stderr, "display_bench: no second message came\n");
            return false;
        }
    }
    return true;
}

struct Figures {
    std::vector<double> cpu, wall, frame;

    void add(const Busy& busy)
    {
        cpu.push_back(busy.cpuMs);
        wall.push_back(busy.wallMs);
        if (busy.frameCpuMs)
            frame.push_back(*busy.frameCpuMs);
    }
};

void summarize(const char* what, const Figures& figures)
{
    if (figures.cpu.empty())
        return;
    auto sorted = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values;
    };
    const std::vector<double> cpu = sorted(figures.cpu), wall = sorted(figures.wall);
    double cpuSum = 0;
    for (double value : cpu)
        cpuSum += value;
    const auto at = [](const std::vector<double>& values, double share) {
        return values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
    };
    std::printf("%-8s %4zu  CPU in all %8.0f ms  CPU median %6.1f ms  p90 %6.1f ms  max %6.1f ms  "
                "busy median %6.1f ms  max %6.1f ms\n",
                what, cpu.size(), cpuSum, at(cpu, 0.5), at(cpu, 0.9), cpu.back(), at(wall, 0.5), wall.back());
    if (figures.frame.empty())
        return;
    const std::vector<double> frame = sorted(figures.frame);
    double frameSum = 0;
    for (double value : frame)
        frameSum += value;
    std::printf("%-8s %4zu  to the frame: CPU in all %8.0f ms  CPU median %6.1f ms  p90 %6.1f ms  max %6.1f ms\n", what,
                frame.size(), frameSum, at(frame, 0.5), at(frame, 0.9), frame.back());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: display_bench PROGRAM [--pages N] [--clicks N] [--sample] [--open FILE] [--grab PPM] "
                     "[--verbose]\n");
        return 2;
    }
    const std::string program = argv[1];
    int pages = -1;
    int clicks = 20;
    bool verbose = false;
    bool sample = false;
    std::string openPath;
    std::string grabPath;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--verbose")
            verbose = true;
        else if (option == "--sample")
            sample = true;
        else if (i + 1 >= argc)
            break;
        else if (option == "--pages")
            pages = std::atoi(argv[++i]);
        else if (option == "--clicks")
            clicks = std::atoi(argv[++i]);
        else if (option == "--open")
            openPath = argv[++i];
        else if (option == "--grab")
            grabPath = argv[++i];
    }
    sample = sample || !openPath.empty();

    // Start.
    DrawingWatch drawing;
    drawing.trace(verbose);
    const Clock::time_point launch = Clock::now();
    const pid_t pid = spawn({program});
    drawing.setProgram(pid);
    int x = 0, y = 0;
    while (!mainWindowOrigin(x, y)) {
        if (msSince(launch) > 30000) {
            std::fprintf(stderr, "display_bench: no main window after 30 s\n");
            kill(pid, SIGKILL);
            return 1;
        }
    }
    const double mapped = msSince(launch);
    sendAndWait(pid, {}); // no input: until the program is idle
    // The CPU the program spent to its first idle moment, and when it last worked before it.
    const double idleAfter = msSince(launch) - 60;
    std::printf("start    mapped %.0f ms  idle after about %.0f ms  CPU %.0f ms  resident %ld kB\n", mapped, idleAfter,
                double(cpuNanoseconds(pid)) / 1e6, residentKilobytes(pid));
    if (const auto painted = drawing.lastSince(launch)) {
        std::printf("start    first drawing %.0f ms  painted %.0f ms  CPU then %.0f ms\n",
                    msSince(launch, drawing.first()->at), msSince(launch, painted->at), double(painted->cpuNs) / 1e6);
    }
    if (verbose) {
        for (const auto& traced : drawing.takeTrace())
            std::printf("start    drawing at %.1f ms  CPU %.1f ms  window 0x%lx  %dx%d at %d,%d\n",
                        msSince(launch, traced.drawn.at), double(traced.drawn.cpuNs) / 1e6, traced.window, traced.width,
                        traced.height, traced.x, traced.y);
        drawing.trace(false);
    }

    if (sample) {
        // "Voir ou cacher l'exemple", the last item of the tool bar at the top right of the main window's panel;
        // asked again if the window has not shown within two seconds (a click while the bar was not ready).
        const auto sampleWindow = [] {
            return run("xdotool search --onlyvisible --name '^Vous pouvez sauvegarder' 2>/dev/null | head -n 1");
        };
        const auto shown = [&] { return !sampleWindow().empty(); };
        Busy showing;
        for (int attempt = 0; attempt < 3 && !shown(); ++attempt) {
            showing = sendAndWait(pid, "xdotool mousemove " + std::to_string(x + 938 + 301 - 30) + " " +
                                           std::to_string(y + 36 + 12) + " click 1");
            const Clock::time_point asked = Clock::now();
            while (!shown() && msSince(asked) < 2000) {
            }
        }
        if (!shown()) {
            std::fprintf(stderr, "display_bench: the sample window did not show\n");
            kill(pid, SIGKILL);
            return 1;
        }
        std::printf("sample   shown: CPU %.1f ms  busy %.1f ms\n", showing.cpuMs, showing.wallMs);

        if (!openPath.empty() && !openInSample(pid, std::stoul(sampleWindow()), openPath, drawing)) {
            kill(pid, SIGKILL);
            return 1;
        }
        if (!grabPath.empty())
            grabScreen(grabPath);
    }

    // The installed list's first entry, chosen by a click: the keys go to the list from then on.
    const int listLeft = x + 391, listTop = y + 105;
    sendAndWait(pid,
                "xdotool mousemove " + std::to_string(listLeft + 20) + " " + std::to_string(listTop + 6) + " click 1");

    Figures paging;
    int idlePages = 0;
    for (int page = 0; pages < 0 ? idlePages < 3 : page < pages; ++page) {
        const Busy busy = sendAndWait(pid, "xdotool key Page_Down", &drawing);
        // At the list's end a page changes nothing and costs the key's handling alone.
        idlePages = busy.cpuMs < 1.0 ? idlePages + 1 : 0;
        if (verbose)
            std::printf("page %d: CPU %.1f ms, busy %.1f ms, to the frame %.1f ms\n", page + 1, busy.cpuMs, busy.wallMs,
                        busy.frameCpuMs.value_or(0));
        if (idlePages == 0)
            paging.add(busy);
    }
    summarize("page", paging);
    std::printf("resident after paging %ld kB\n", residentKilobytes(pid));

    // Clicks on rows of the last screenful, each a family not chosen before (the paging ended on the last).
    Figures clicking;
    for (int i = 0; i < clicks; ++i) {
        const int row = 1 + i * 7 % 30;
        // The pointer is brought over the entry first.
        sendAndWait(pid, "xdotool mousemove " + std::to_string(listLeft + 40) + " " +
                             std::to_string(listTop + 10 + row * 27));
        // The entry is chosen, and its family applied, as the button goes down.
        const Busy busy = sendAndWait(pid, "xdotool mousedown 1", &drawing);
        sendAndWait(pid, "xdotool mouseup 1");
        if (verbose)
            std::printf("click on row %d: CPU %.1f ms, busy %.1f ms, to the frame %.1f ms\n", row, busy.cpuMs,
                        busy.wallMs, busy.frameCpuMs.value_or(0));
        clicking.add(busy);
    }
    summarize("click", clicking);
    std::printf("resident at the end %ld kB\n", residentKilobytes(pid));

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return 0;
}
