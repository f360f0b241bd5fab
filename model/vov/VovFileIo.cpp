// Score files on disk. A save never writes into the file it replaces: the
// bytes go to a temporary file in the same folder, reach the disk (fsync),
// and only then take the target's name (rename). The temporary file has no
// name while it is written when the file system allows it (O_TMPFILE), so
// even a killed process leaves nothing behind; otherwise it is a hidden
// name beside the target, removed again on every failure.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "model/vov/VovFile.h"
#include "model/vov/VovReader.h"
#include "platform/core/MessageSink.h"

namespace lyr {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    bool Close() {
        if (m_fd < 0) return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

// The permissions of the file being replaced; none for a new file, which
// gets the usual ones (0666 less the umask).
std::optional<mode_t> ReplacedMode(const fs::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    return std::nullopt;
}

void KeepMode(int fd, std::optional<mode_t> mode) {
    if (mode) ::fchmod(fd, *mode);
}

// A name beside the target that no other file has yet.
fs::path TemporaryName(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    return target.parent_path() / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "." +
                                   std::to_string(counter++) + ".tmp");
}

void SyncFolder(const fs::path& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir) ::fsync(dir.Get());
}

// Gives the written unnamed file a temporary name; empty when the file
// system cannot link it.
std::optional<fs::path> LinkUnnamed(int fd, const fs::path& target) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path name = TemporaryName(target);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

// The bytes on disk under a temporary name; empty on failure (nothing left behind).
std::optional<fs::path> WriteTemporary(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const fs::path folder = target.parent_path();
    const std::optional<mode_t> mode = ReplacedMode(target);
#ifdef O_TMPFILE
    {
        FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
        if (fd) {
            KeepMode(fd.Get(), mode);
            if (!WriteAll(fd.Get(), bytes)) return std::nullopt;
            if (auto name = LinkUnnamed(fd.Get(), target)) {
                if (fd.Close()) return name;
                ::unlink(name->c_str());
                return std::nullopt;
            }
            // Linking not possible here: write a named file instead.
        }
    }
#endif
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path name = TemporaryName(target);
        FileDescriptor fd(::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
        if (!fd) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        KeepMode(fd.Get(), mode);
        const bool written = WriteAll(fd.Get(), bytes);
        if (fd.Close() && written) return name;
        ::unlink(name.c_str());
        return std::nullopt;
    }
    return std::nullopt;
}

bool ReplaceFile(const fs::path& target, std::span<const std::uint8_t> bytes) {
    const std::optional<fs::path> temporary = WriteTemporary(target, bytes);
    if (!temporary) return false;
    if (::rename(temporary->c_str(), target.c_str()) != 0) {
        ::unlink(temporary->c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

bool ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return false;
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Read straight into a buffer of the file's size (one byte more, so the
    // end is seen without growing it); a file that grows meanwhile still comes in whole.
    bytes.assign(static_cast<std::size_t>(st.st_size) + 1, 0);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(filled + 65536);
        const ssize_t n = ::read(fd.Get(), bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            bytes.clear();
            return false;
        }
        if (n == 0) {
            bytes.resize(filled);
            return true;
        }
        filled += static_cast<std::size_t>(n);
    }
}

// The system's reason for the last failure, in its own words.
void ShowAccessError(const std::string& path, bool reading, int error) {
    const std::string reason = error != 0 ? std::strerror(error) : "the file is not a regular file";
    ShowErrorMessage(std::string(reading ? "Cannot open " : "Cannot save ") + path + ":\n" + reason + ".");
}

// The target with its folder made explicit ("score.vov" is in ".").
fs::path Target(const std::string& path) {
    fs::path target(path);
    if (!target.has_parent_path()) target = fs::path(".") / target;
    return target;
}

}  // namespace

int WriteScoreFile(CEMFScore& score, const std::string& path, const DrumSegmentList* plan) {
    std::vector<std::uint8_t> bytes;
    if (WriteScoreBytes(score, plan, bytes) == 0) return 0;
    errno = 0;
    if (!ReplaceFile(Target(path), bytes)) {
        ShowAccessError(path, false, errno);
        return 0;
    }
    return 1;
}

int ReadScoreFile(CEMFScore& score, const std::string& path, DrumSegmentList* plan, int* fileVersion) {
    // The whole file comes into memory before it is read: a file larger than
    // a score may take is refused without reading it.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::uint64_t>(st.st_size) > kMaxScoreReadMemory) {
        ShowErrorMessage("Cannot open " + path + ":\n" + vov::TooLargeCause({}));
        return 0;
    }
    std::vector<std::uint8_t> bytes;
    errno = 0;
    if (!ReadWholeFile(path, bytes)) {
        ShowAccessError(path, true, errno);
        return 0;
    }
    return ReadScoreBytes(score, bytes, plan, fileVersion, path);
}

}  // namespace lyr
