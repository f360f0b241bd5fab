/*
 * Measures one test by running this executable twice over: RunTestInChild starts a launcher copy,
 * and a static initialiser in that copy hands control to Launch, which forks the run proper. Two
 * longs, the wait status and the peak, come back through a pipe whose descriptor number travels in
 * an environment variable. The run's text takes a separate route, a file the caller reads after
 * reaping the launcher. Both sides must agree on the two-long layout, and both need /proc.
 */
#include "tests/support/ChildPeakMemory.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

extern char** environ;

namespace lyr::test {
namespace {

// Set for the launcher: the descriptor it writes the run's status and peak to.
constexpr const char* kLaunchVariable = "LYR_PEAK_LAUNCH";

// This program's arguments, as it was started.
std::vector<std::string> OwnArguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    // Each argument ends in a NUL: "x\0--y\0" gives "x" at 0, then "--y" at 2, and stops at 6.
    for (std::size_t at = 0; at < all.size();) {
        const std::size_t end = all.find('\0', at);
        args.push_back(all.substr(at, end - at));
        at = end == std::string::npos ? all.size() : end + 1;
    }
    return args;
}

// The launcher's work, before main: starts the run with its own arguments
// (without the variable), waits for it and reports. It never returns.
[[noreturn]] void Launch(int result) {
    ::unsetenv(kLaunchVariable);
    ::fcntl(result, F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = OwnArguments();
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // A status of -1 tells the caller that no run was started or waited for.
    long answer[2] = {-1, 0};
    const pid_t run = argv.size() > 1 ? ::fork() : -1;
    if (run == 0) {
        ::execv("/proc/self/exe", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (run > 0 && ::waitpid(run, &status, 0) == run) {
        // RUSAGE_CHILDREN counts only children already waited for, so this has to follow waitpid.
        struct rusage usage {};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        answer[0] = status;
        answer[1] = usage.ru_maxrss;
    }
    [[maybe_unused]] const ssize_t written = ::write(result, answer, sizeof answer);
    ::_exit(0);
}

// Does nothing in an ordinary start; with the variable set, main is never reached, which is why
// the arguments come from /proc.
[[maybe_unused]] const bool g_launcher = [] {
    if (const char* result = std::getenv(kLaunchVariable)) Launch(std::atoi(result));
    return false;
}();

}  // namespace

ChildRun RunTestInChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment) {
    ChildRun run;
    int channel[2];
    if (::pipe(channel) != 0) return run;
    // The run's output goes to an unnamed file, read once it has ended.
    const int output = ::open(std::filesystem::temp_directory_path().c_str(), O_TMPFILE | O_RDWR, 0600);
    if (output < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return run;
    }
    ::fcntl(channel[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(output, F_SETFD, FD_CLOEXEC);

    // Everything the launcher is started with is made before the fork.
    std::vector<std::string> args = {"lyr-peak-launcher", "--gtest_filter=" + test, "--gtest_also_run_disabled_tests",
                                     "--gtest_brief=1"};
    std::vector<std::string> env;
    std::string sanitizer = "hard_rss_limit_mb=2048";
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        if (entry.starts_with("ASAN_OPTIONS=")) {
            // The inherited options stay in front: "detect_leaks=0" becomes
            // "detect_leaks=0:hard_rss_limit_mb=2048".
            sanitizer = entry.substr(13) + ":" + sanitizer;
        } else if (!entry.starts_with("GTEST_")) {
            env.push_back(entry);
        }
    }
    env.push_back("ASAN_OPTIONS=" + sanitizer);
    for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
    // The write end is left without FD_CLOEXEC so that this number is still open after the
    // launcher's exec.
    env.push_back(std::string(kLaunchVariable) + "=" + std::to_string(channel[1]));
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t launcher = ::fork();
    if (launcher == 0) {
        ::dup2(output, 1);
        ::dup2(output, 2);
        ::execve("/proc/self/exe", argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    // With our write end closed, a launcher that dies early gives end of file here, not an endless
    // wait.
    long answer[2] = {-1, 0};
    const bool got = launcher > 0 && ::read(channel[0], answer, sizeof answer) == static_cast<ssize_t>(sizeof answer);
    ::close(channel[0]);
    if (launcher > 0) {
        int status = 0;
        ::waitpid(launcher, &status, 0);
    }
    std::string written;
    char buffer[4096];
    ::lseek(output, 0, SEEK_SET);
    // The duplicated descriptors share one file offset, left at the end by the run, hence the
    // rewind.
    for (ssize_t n; (n = ::read(output, buffer, sizeof buffer)) > 0;) written.append(buffer, static_cast<std::size_t>(n));
    ::close(output);
    // Without the memory map the sanitizer prints when it stops a run.
    for (std::size_t at = 0; at < written.size();) {
        // A last line without a newline ends at size(); append cuts the count that is then one too
        // long.
        const std::size_t end = std::min(written.find('\n', at), written.size());
        if (written.compare(at, 3, "\t0x") != 0) run.output.append(written, at, end + 1 - at);
        at = end + 1;
    }
    if (!got || answer[0] < 0) return run;
    const int status = static_cast<int>(answer[0]);
    // A run ended by a signal keeps code -1 but still reports its peak; a failed exec shows as
    // code 127.
    run.exited = WIFEXITED(status);
    run.code = run.exited ? WEXITSTATUS(status) : -1;
    run.peakKb = answer[1];
    return run;
}

}  // namespace lyr::test
