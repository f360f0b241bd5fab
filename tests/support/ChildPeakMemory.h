#pragma once
// Runs one test of this test program again in a child process, to measure
// the memory it takes: its exit status and its peak resident set. An address
// space limit would say nothing under the sanitizers (their shadow memory is
// reserved up front), so the peak is read with getrusage(RUSAGE_CHILDREN).
//
// The kernel counts into a process's peak the resident set it had when it
// started another program (exec), and a process forked from this one starts
// with all of this one's. So the run is started by a launcher: this program
// started again, which before anything else (before main) starts the run,
// waits for it and reads getrusage(RUSAGE_CHILDREN): its only child is the
// run, and what it held itself when it forked is next to nothing.
//
// The run is this program with only that test selected (DISABLED_ tests
// included). Under AddressSanitizer it is stopped once it passes 2 GB, so
// that a test of a fault that has come back cannot take the machine's memory.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace lyr::test {

struct ChildRun {
    bool exited = false;  // ended by itself (not by a signal)
    int code = -1;        // its exit code when it did
    long peakKb = 0;      // its peak resident set, in KB
    std::string output;   // what it wrote (standard output and error)
};

ChildRun RunTestInChild(const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment);

// The value of a variable of the environment, empty when it is not set: the
// runs learn from it what to do.
inline std::string ChildArgument(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : std::string();
}

// The peak resident set a test of a bounded reader may take: 256 MB, and
// twice that under the sanitizers, whose allocator, shadow memory and
// quarantine add their own (the unbounded readers take gigabytes in either
// build).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr long kBoundedPeakKb = 512 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr long kBoundedPeakKb = 512 * 1024;
#else
inline constexpr long kBoundedPeakKb = 256 * 1024;
#endif
#else
inline constexpr long kBoundedPeakKb = 256 * 1024;
#endif

}  // namespace lyr::test
