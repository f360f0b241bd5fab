// Score files on disk. A save never writes into the file it replaces
// (platform/core/ReplacementFile.h): the bytes go to a temporary file in the
// same folder, reach the disk, and only then take the target's name.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/vov/VovFile.h"
#include "model/vov/VovReader.h"
#include "platform/core/MessageSink.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {

namespace fs = std::filesystem;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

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

}  // namespace

int WriteScoreFile(CEMFScore& score, const std::string& path, const DrumSegmentList* plan) {
    std::vector<std::uint8_t> bytes;
    if (WriteScoreBytes(score, plan, bytes) == 0) return 0;
    errno = 0;
    if (!ReplaceFileBytes(fs::path(path), bytes)) {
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
