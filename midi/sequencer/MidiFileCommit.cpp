/*
 * Writes the whole span to a temporary file, flushes it with fsync and closes it, then renames it
 * over the target. Every step must succeed before the rename, and a failure after creation unlinks
 * the temporary file. An empty span skips the write loop and commits an empty file.
 */
#include "midi/sequencer/MidiFileCommit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace lyr {
namespace {

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // write may take only part of the span, so the loop goes on with the rest; a call
        // interrupted by a signal is repeated.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// A new file beside the target (the same folder, so that the rename cannot
// cross file systems); its descriptor, or -1.
int CreateBeside(const std::filesystem::path& target, std::filesystem::path& name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = target;
        // The process id separates processes and the atomic counter separates threads; O_EXCL
        // refuses a name that still exists, and the next attempt takes a new number.
        name += "." + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool CommitFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
    const std::filesystem::path target(path);
    std::filesystem::path temporary;
    const int fd = CreateBeside(target, temporary);
    if (fd < 0) return false;
    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        [[maybe_unused]] const int kept = ::fchmod(fd, old.st_mode & 07777);
    }
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even when writing
    // failed.
    if (::close(fd) != 0 || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace lyr
