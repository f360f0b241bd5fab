#pragma once
// A file written beside its target and renamed over it once complete, so that
// a save that fails half-way leaves the target as it was.

#include <filesystem>

namespace lyr {

class SiblingTempFile {
public:
    // Creates a new empty file in the target's folder (the current folder for a
    // bare name), open for writing; IsOpen() tells whether that worked.
    explicit SiblingTempFile(std::filesystem::path target);
    // Removes the file unless it was committed.
    ~SiblingTempFile();
    SiblingTempFile(const SiblingTempFile&) = delete;
    SiblingTempFile& operator=(const SiblingTempFile&) = delete;

    bool IsOpen() const { return m_nFd >= 0; }
    int Fd() const { return m_nFd; }
    const std::filesystem::path& Path() const { return m_path; }

    // Writes all the bytes; false on any failure.
    bool WriteAll(const void* data, std::size_t size);

    // The descriptor is now closed by someone else (a libtiff handle that took it over).
    void ForgetFd() { m_nFd = -1; }

    // Makes the written bytes durable, closes the file and renames it over the
    // target; false (and the file removed) on failure.
    bool Commit();

private:
    std::filesystem::path m_target;
    std::filesystem::path m_path;
    int m_nFd = -1;
    bool m_bCommitted = false;
};

}  // namespace lyr
