// Start-up as the user meets it: a new process of the program each time,
// from its launch until its main window is on the screen (mapped, painted
// and flushed), on the display $DISPLAY names (offscreen without one).
// Nothing is warm inside the process: the dynamic loader, Qt, the fonts, the
// timer module and the synthesizer start from nothing at every launch; only
// the system's file cache is warm, as for any start but the first of a day.
//
// The program runs with LYR_EXIT_WHEN_SHOWN: it writes "shown" on its
// standard output once its main window is on the screen, then closes. The
// time is taken here, from before the launch to that line, so it holds the
// loading of the program and its libraries too. The launches share user
// folders made for the run: the first is the user's first start, the others
// find the settings the one before saved. The goal: 350 ms, pinned to one
// core (`taskset -c 2 build/release/bench/lyr_startup_bench`).
//
// Beside the wall time, at the moment the line arrives: the CPU time the
// program's threads have had (cpu_ms) and how long they waited for a core
// that another process held (runqueue_ms): on a busy machine the wall time
// grows by the wait, and by the display server's own waits, far more than
// the CPU time does.
//
// Where MuseScore 3 is installed and there is a display, it is the anchor,
// started the same way in its own folders: from its launch until its main
// window is mapped (seen by the X server; its painting comes after, so the
// anchor's figure is, if anything, low).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef LYR_BENCH_ANCHOR
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLaunches = 11;
constexpr double kGoalMs = 350;
constexpr auto kGiveUp = std::chrono::seconds(30);

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The program the release preset built beside this benchmark.
std::filesystem::path ProgramPath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "app" / "lyrandelle";
}

// A folder of the run, removed at its end.
struct RunFolder {
    RunFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lyr-startup-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~RunFolder() {
        std::error_code ignored;
        if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// This process's environment with some variables set (an empty value removes one).
class Environment {
public:
    explicit Environment(const std::vector<std::pair<std::string, std::string>>& changes) {
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            const bool changed = std::any_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; });
            if (!changed) m_entries.push_back(text);
        }
        for (const auto& [name, value] : changes) {
            if (!value.empty()) m_entries.push_back(name + "=" + value);
        }
        for (std::string& entry : m_entries) m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char** Get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char*> m_pointers;
};

// A launched program; its standard output is a pipe when asked for.
struct Launched {
    pid_t pid = -1;
    int output = -1;
};

Launched Launch(const std::vector<std::string>& arguments, Environment& environment, bool readOutput) {
    Launched launched;
    int pipeEnds[2] = {-1, -1};
    if (readOutput && pipe2(pipeEnds, O_CLOEXEC) != 0) return launched;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (readOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&launched.pid, argv[0], &actions, nullptr, argv.data(), environment.Get()) != 0) launched.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        close(pipeEnds[1]);
        launched.output = pipeEnds[0];
    }
    return launched;
}

// Waits for the program's end; ends it after `patience` (SIGTERM, then SIGKILL).
void Finish(Launched& launched, std::chrono::milliseconds patience) {
    if (launched.output >= 0) close(launched.output);
    if (launched.pid <= 0) return;
    const auto deadline = Clock::now() + patience;
    int status = 0;
    while (waitpid(launched.pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(launched.pid, SIGTERM);
            const auto last = Clock::now() + std::chrono::seconds(5);
            while (waitpid(launched.pid, &status, WNOHANG) == 0) {
                if (Clock::now() > last) {
                    kill(launched.pid, SIGKILL);
                    waitpid(launched.pid, &status, 0);
                    break;
                }
                usleep(10000);
            }
            break;
        }
        usleep(5000);
    }
}

// The CPU time of all the threads of a process so far and their time
// waiting on a run queue, in milliseconds (the scheduler's own counts).
struct Scheduled {
    double cpuMs = 0;
    double waitMs = 0;
};

Scheduled ScheduledSoFar(pid_t pid) {
    Scheduled scheduled;
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ignored)) {
        std::ifstream stat(task.path() / "schedstat");
        double running = 0;
        double waiting = 0;
        if (stat >> running >> waiting) {
            scheduled.cpuMs += running / 1e6;
            scheduled.waitMs += waiting / 1e6;
        }
    }
    return scheduled;
}

// True once the program wrote "shown"; false at its end or after kGiveUp.
bool WaitForShown(int output) {
    std::string line;
    const auto deadline = Clock::now() + kGiveUp;
    while (Clock::now() < deadline) {
        pollfd watched{output, POLLIN, 0};
        if (poll(&watched, 1, 100) <= 0) continue;
        char c = 0;
        if (read(output, &c, 1) != 1) return false;
        if (c == '\n') {
            if (line == "shown") return true;
            line.clear();
        } else {
            line += c;
        }
    }
    return false;
}

std::string DisplayLabel() {
    const char* display = std::getenv("DISPLAY");
    return display && *display ? std::string("X ") + display : std::string("offscreen");
}

void Report(benchmark::State& state, const std::vector<double>& times, const std::string& label) {
    state.counters["median_ms"] = Median(times);
    state.counters["min_ms"] = times.empty() ? 0 : *std::min_element(times.begin(), times.end());
    state.SetLabel(label);
}

void BM_LaunchUntilMainWindowShows(benchmark::State& state) {
    const RunFolder folders;
    const std::filesystem::path program = ProgramPath();
    const bool x = DisplayLabel() != "offscreen";
    Environment environment({{"LYR_EXIT_WHEN_SHOWN", "1"},
                             {"XDG_CONFIG_HOME", folders.path + "/config"},
                             {"XDG_DATA_HOME", folders.path + "/data"},
                             {"QT_QPA_PLATFORM", x ? "" : "offscreen"}});
    std::vector<double> times;
    std::vector<double> cpu;
    std::vector<double> waits;
    for (auto _ : state) {
        const auto start = Clock::now();
        Launched launched = Launch({program.string()}, environment, true);
        const bool shown = launched.pid > 0 && WaitForShown(launched.output);
        const double ms = MillisecondsSince(start);
        if (shown) {
            const Scheduled scheduled = ScheduledSoFar(launched.pid);
            cpu.push_back(scheduled.cpuMs);
            waits.push_back(scheduled.waitMs);
        }
        Finish(launched, std::chrono::seconds(30));
        if (!shown) {
            state.SkipWithError(("no main window from " + program.string()).c_str());
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["goal_ms"] = kGoalMs;
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["runqueue_ms"] = Median(waits);
    Report(state, times, DisplayLabel());
}
BENCHMARK(BM_LaunchUntilMainWindowShows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

#ifdef LYR_BENCH_ANCHOR

// The title of a window, as the window manager would show it.
std::string WindowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data) XFree(data);
    if (title.empty()) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) title = name;
        if (name) XFree(name);
    }
    return title;
}

// Waits until a top-level window whose title starts with `prefix` is mapped
// (Qt may name a window after it maps it: the titles of mapped windows are
// watched too).
bool WaitForMappedWindow(Display* display, const std::string& prefix) {
    const auto deadline = Clock::now() + kGiveUp;
    const auto named = [&](Window window) { return WindowTitle(display, window).rfind(prefix, 0) == 0; };
    while (Clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                XSelectInput(display, event.xmap.window, PropertyChangeMask);
                if (named(event.xmap.window)) return true;
            } else if (event.type == PropertyNotify && named(event.xproperty.window)) {
                XWindowAttributes attributes;
                if (XGetWindowAttributes(display, event.xproperty.window, &attributes) &&
                    attributes.map_state == IsViewable)
                    return true;
            }
        }
        pollfd watched{ConnectionNumber(display), POLLIN, 0};
        poll(&watched, 1, 100);
    }
    return false;
}

void BM_AnchorMuseScoreUntilMainWindowMaps(benchmark::State& state) {
    const char* displayName = std::getenv("DISPLAY");
    Display* display = displayName && *displayName ? XOpenDisplay(nullptr) : nullptr;
    if (!display || std::system("command -v mscore3 > /dev/null 2>&1") != 0) {
        if (display) XCloseDisplay(display);
        state.SkipWithError("no anchor: MuseScore 3 (mscore3) is not installed, or there is no display");
        for (auto _ : state) {
        }
        return;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    // Its own folders, past its first-start wizard, as for a user who has run it before.
    const RunFolder home;
    std::filesystem::create_directories(home.path + "/config/MuseScore");
    std::ofstream(home.path + "/config/MuseScore/MuseScore3.ini") << "[application]\nstartup\\firstStart=false\n";
    Environment environment({{"HOME", home.path},
                             {"XDG_CONFIG_HOME", home.path + "/config"},
                             {"XDG_DATA_HOME", home.path + "/data"},
                             {"XDG_CACHE_HOME", home.path + "/cache"},
                             {"QT_QPA_PLATFORM", ""}});
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        Launched launched = Launch({"mscore3"}, environment, false);
        const bool mapped = launched.pid > 0 && WaitForMappedWindow(display, "MuseScore 3");
        const double ms = MillisecondsSince(start);
        Finish(launched, std::chrono::milliseconds(0));
        // Ended, not quit: without this its next start would offer to restore the session.
        std::filesystem::remove(home.path + "/data/MuseScore/MuseScore3/session");
        if (!mapped) {
            state.SkipWithError("MuseScore 3 showed no main window");
            break;
        }
        times.push_back(ms);
        state.SetIterationTime(ms / 1000);
    }
    XCloseDisplay(display);
    Report(state, times, "MuseScore 3, main window mapped, " + DisplayLabel());
}
BENCHMARK(BM_AnchorMuseScoreUntilMainWindowMaps)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kLaunches);

#endif

}  // namespace

BENCHMARK_MAIN();
