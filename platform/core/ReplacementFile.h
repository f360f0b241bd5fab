#pragma once
// Saving a file without risking the one it replaces. The new bytes go to a
// temporary file in the target's folder (so the rename cannot cross file
// systems), reach the disk, and only then take the target's name; the
// folder is synced after the rename. A save that fails, or a process killed
// at any moment, leaves the target as it was.
//
// The temporary file has no name while it is written where the file system
// allows it (O_TMPFILE): a killed save leaves nothing. It gets a hidden name
// ".<target>.~<pid>-<n>.tmp" only for the instant before the rename, or for
// the whole save on file systems without unnamed files and for writers that
// need a path (another library opening the file by name). Every such name is
// noted among the unfinished saves first (UnfinishedSaves.h), so that the
// next start removes what a killed save left.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace lyr {

class ReplacementFile {
public:
    enum class Access {
        Descriptor,  // written through Fd() or WriteAll (unnamed where possible)
        Path,        // written by name through Path(), by whoever the caller hands it to
    };

    // Creates the empty temporary file for `target`; IsOpen() tells whether
    // that worked (errno then tells why not).
    explicit ReplacementFile(std::filesystem::path target, Access access = Access::Descriptor);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    bool IsOpen() const { return m_fd >= 0 || !m_path.empty(); }
    // Open for reading and writing (Access::Descriptor); -1 for Access::Path.
    int Fd() const { return m_fd; }
    // The temporary file's name (Access::Path, and the named fallback); empty while it has none.
    const std::filesystem::path& Path() const { return m_path; }

    // Writes all the bytes at the file's position; false on any failure.
    bool WriteAll(const void* data, std::size_t size);

    // Makes the bytes durable, puts the file in the target's place and syncs
    // the folder; false (errno set, the temporary removed) on failure.
    bool Commit();

private:
    bool OpenUnnamed();
    bool OpenNamed();
    bool GiveName();
    void Discard();

    std::filesystem::path m_target;
    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::filesystem::path m_note;  // the unfinished-save note of m_path
    Access m_access;
    int m_fd = -1;
    bool m_bCommitted = false;
};

// The whole of `bytes` as the new contents of `target`; false (errno set,
// the target untouched) on failure.
bool ReplaceFileBytes(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// Tests: how temporary files are made, and a call at each step of a commit.
enum class TemporaryFileKind {
    Best,                // unnamed where the file system allows it, else named
    NamedOnly,           // as on a file system without unnamed files
    UnnamedWithoutLink,  // unnamed, but naming it fails (no /proc): copied to a named file
};
void SetTemporaryFileKind(TemporaryFileKind kind);

enum class ReplaceStep {
    Created,   // the temporary file exists, empty
    Durable,   // every byte is on disk
    Named,     // it has its temporary name, just before the rename
    Replaced,  // it has the target's name, before the folder is synced
};
using ReplaceStepProbe = void (*)(ReplaceStep step);
void SetReplaceStepProbe(ReplaceStepProbe probe);

}  // namespace lyr
