/*
 * Builds the new contents in a temporary file beside the target and renames it over the target
 * once synced. The constructor opens the temporary, the caller fills it, and Commit syncs it,
 * names it if it has no name, renames it and syncs the folder, in that order. The methods share
 * m_fd and m_path, and at least one of them is set while a temporary is open. A failed Commit and
 * the destructor of an uncommitted object both end in Discard.
 */
#include "platform/core/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/core/UnfinishedSaves.h"

namespace lyr {

namespace fs = std::filesystem;

namespace {

std::atomic<TemporaryFileKind> g_kind{TemporaryFileKind::Best};
std::atomic<ReplaceStepProbe> g_probe{nullptr};

void Reached(ReplaceStep step) {
    if (const ReplaceStepProbe probe = g_probe.load()) probe(step);
}

// Keeps errno of the failure across the clean-up that follows it.
class KeptErrno {
public:
    KeptErrno() : m_error(errno) {}
    ~KeptErrno() { errno = m_error; }
    KeptErrno(const KeptErrno&) = delete;
    KeptErrno& operator=(const KeptErrno&) = delete;

private:
    int m_error;
};

bool WriteEvery(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that takes nothing sets no errno, so one is supplied for callers that report
            // it.
            if (written == 0) errno = EIO;
            return false;
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the next round starts 4
        // further on with 6 left.
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The permissions of the file being replaced; none for a new file, which
// gets the usual ones (0666 less the umask).
std::optional<mode_t> ReplacedMode(const fs::path& target) {
    struct stat st {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    return std::nullopt;
}

void KeepMode(int fd, std::optional<mode_t> mode) {
    if (mode) {
        // fchmod ignores the umask, so the old mode carries over exactly. A failure is tolerated:
        // the save goes on with the mode the file was created with.
        [[maybe_unused]] const int kept = ::fchmod(fd, *mode);
    }
}

fs::path TemporaryName(const fs::path& folder, const fs::path& target) {
    // One counter for the whole process keeps simultaneous saves of the same target apart: process
    // 812 gets .song.mid.~812-1.tmp, then .song.mid.~812-2.tmp.
    static std::atomic<unsigned> counter{0};
    return folder /
           ("." + target.filename().string() + ".~" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".tmp");
}

void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort, as the rename has already happened by then.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Copies the whole of `from` (from its start) to `to`; false on failure.
bool CopyContents(int from, int to) {
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        // Reading by offset matters here: after the caller's writes the file position stands at
        // the end, where a plain read would find nothing.
        const ssize_t n = ::pread(from, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (!WriteEvery(to, buffer, static_cast<std::size_t>(n))) return false;
        at += n;
    }
}

}  // namespace

void SetTemporaryFileKind(TemporaryFileKind kind) { g_kind = kind; }
void SetReplaceStepProbe(ReplaceStepProbe probe) { g_probe = probe; }

ReplacementFile::ReplacementFile(fs::path target, Access access) : m_access(access) {
    // The target's folder made explicit: "song.mid" is in ".".
    std::error_code error;
    // An absolute path keeps the save on the same file if the working directory changes, and
    // RemoveAbandonedSaveFiles acts only on notes that hold absolute paths.
    m_target = fs::absolute(target, error);
    if (error) m_target = target;
    m_folder = m_target.parent_path();
    if (m_folder.empty()) m_folder = ".";
    const bool unnamed = access == Access::Descriptor && g_kind.load() != TemporaryFileKind::NamedOnly;
    // The named file is tried when an unnamed one is not wanted or cannot be opened. If that fails
    // too, m_fd stays -1 and m_path empty, which IsOpen reports as false.
    if (!(unnamed && OpenUnnamed()) && !OpenNamed()) return;
    if (m_access == Access::Path) {
        ::close(m_fd);
        // The empty file stays on disk for the writer to open by name; from here m_path alone
        // marks the object as open.
        m_fd = -1;
    }
    Reached(ReplaceStep::Created);
}

ReplacementFile::~ReplacementFile() {
    if (!m_bCommitted) Discard();
}

bool ReplacementFile::OpenUnnamed() {
#ifdef O_TMPFILE
    // O_EXCL must stay out of these flags: with O_TMPFILE it would forbid linking the file to a
    // name later, which GiveName depends on.
    m_fd = ::open(m_folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd >= 0) KeepMode(m_fd, ReplacedMode(m_target));
    return m_fd >= 0;
#else
    return false;
#endif
}

// A new file under a hidden name beside the target, noted before it exists.
bool ReplacementFile::OpenNamed() {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path name = TemporaryName(m_folder, m_target);
        // Noting first means a kill between the two steps leaves a note without a file, which the
        // next clean-up drops, and not a file nobody knows of.
        const fs::path note = NoteUnfinishedSave(name);
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) {
            const KeptErrno kept;
            ForgetUnfinishedSave(note);
            if (errno == EEXIST) continue;
            return false;
        }
        KeepMode(fd, ReplacedMode(m_target));
        m_fd = fd;
        m_path = name;
        m_note = note;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool ReplacementFile::WriteAll(const void* data, std::size_t size) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    return WriteEvery(m_fd, data, size);
}

// The unnamed file gets a hidden name (noted first). Where it cannot be
// linked (no /proc), its bytes are copied to a named file instead.
bool ReplacementFile::GiveName() {
    const bool linkable = g_kind.load() != TemporaryFileKind::UnnamedWithoutLink;
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; linkable && attempt < 16; ++attempt) {
        const fs::path name = TemporaryName(m_folder, m_target);
        const fs::path note = NoteUnfinishedSave(name);
        // The /proc entry is a symbolic link to the open file, so AT_SYMLINK_FOLLOW is needed to
        // link the file itself. linkat refuses an existing name, so the file gets a temporary name
        // first and rename does the replacing.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_path = name;
            m_note = note;
            return true;
        }
        const KeptErrno kept;
        ForgetUnfinishedSave(note);
        if (errno != EEXIST) break;
    }
    // OpenNamed overwrites m_fd, so the unnamed descriptor is set aside as the source of the copy.
    // The copy needs its own fsync, since the one in Commit covered only the unnamed file.
    const int unnamed = m_fd;
    m_fd = -1;
    const bool opened = OpenNamed();
    const bool copied = opened && CopyContents(unnamed, m_fd) && ::fsync(m_fd) == 0;
    {
        const KeptErrno kept;
        ::close(unnamed);
    }
    return copied;
}

bool ReplacementFile::Commit() {
    // A failed Commit leaves nothing open, so calling it again also ends here with EINVAL.
    if (m_bCommitted || !IsOpen()) {
        errno = EINVAL;
        return false;
    }
    bool done = true;
    if (m_fd >= 0) {
        done = ::fsync(m_fd) == 0;
    } else {
        // Written by name, perhaps even replaced by another writer: synced by name.
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
        done = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) {
            const KeptErrno kept;
            ::close(fd);
        }
    }
    if (done) Reached(ReplaceStep::Durable);
    if (done && m_path.empty()) done = GiveName();
    if (done && m_fd >= 0) {
        // Closing can still report a write error, so it comes before the rename, while the target
        // is untouched. m_fd is cleared even on failure, so that Discard does not close the same
        // number twice.
        done = ::close(m_fd) == 0;
        m_fd = -1;
    }
    if (done) Reached(ReplaceStep::Named);
    if (done) done = ::rename(m_path.c_str(), m_target.c_str()) == 0;
    if (!done) {
        const KeptErrno kept;
        Discard();
        return false;
    }
    // m_path still holds the old temporary name; this flag keeps the destructor from unlinking it.
    m_bCommitted = true;
    Reached(ReplaceStep::Replaced);
    SyncFolder(m_folder);
    ForgetUnfinishedSave(m_note);
    m_note.clear();
    return true;
}

void ReplacementFile::Discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    // The file goes before its note, so a kill in between still leaves the note for the next
    // clean-up. Clearing the members makes a second call do nothing.
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    ForgetUnfinishedSave(m_note);
    m_note.clear();
}

bool ReplaceFileBytes(const fs::path& target, std::span<const std::uint8_t> bytes) {
    ReplacementFile file(target);
    // If any step fails, the destructor of `file` removes the temporary.
    return file.IsOpen() && file.WriteAll(bytes.data(), bytes.size()) && file.Commit();
}

}  // namespace lyr
