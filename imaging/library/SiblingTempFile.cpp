/*
 * Writes a new file under a temporary name and puts it in the target's place in one rename. The
 * order is construct, check that it opened, write, commit; without a successful commit the
 * destructor deletes the temporary file.
 */
#include "imaging/library/SiblingTempFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace lyr {

namespace fs = std::filesystem;

SiblingTempFile::SiblingTempFile(fs::path target) : m_target(std::move(target)) {
    static unsigned counter = 0;
    // The same folder keeps both names on one file system, which rename needs.
    fs::path folder = m_target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string stem = "." + m_target.filename().string() + ".~" + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100 && m_nFd < 0; ++attempt) {
        m_path = folder / (stem + std::to_string(++counter) + ".tmp");
        // O_EXCL refuses an existing name, so only EEXIST is worth another number; other errors
        // end the loop.
        m_nFd = open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_nFd < 0 && errno != EEXIST) break;
    }
    if (m_nFd < 0) m_path.clear();
}

SiblingTempFile::~SiblingTempFile() {
    if (m_nFd >= 0) close(m_nFd);
    if (!m_bCommitted && !m_path.empty()) {
        std::error_code error;
        fs::remove(m_path, error);
    }
}

bool SiblingTempFile::WriteAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && m_nFd >= 0) {
        const ssize_t written = write(m_nFd, bytes, size);
        // An interrupted write is repeated, and a short one continues from where it stopped.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return size == 0;
}

bool SiblingTempFile::Commit() {
    if (m_path.empty() || m_bCommitted) return false;
    if (m_nFd >= 0) {
        const bool synced = fsync(m_nFd) == 0;
        const bool closed = close(m_nFd) == 0;
        m_nFd = -1;
        // m_path stays set, so the destructor still removes the file.
        if (!synced || !closed) return false;
    }
    std::error_code error;
    fs::rename(m_path, m_target, error);
    if (error) return false;
    m_bCommitted = true;
    return true;
}

}  // namespace lyr
