#pragma once
// A test's own user data folder, files written into it and read back, and
// the messages shown meanwhile.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "tests/support/RecordingMessageSink.h"
#include "tests/support/ScopedDataHome.h"

namespace lyr::test {

using Bytes = std::vector<std::uint8_t>;

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file's bytes; nothing when there is no file.
inline std::optional<Bytes> ReadBytes(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void PutLE32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

class LibraryFileTest : public ::testing::Test {
protected:
    std::filesystem::path Folder() const { return m_home.ProgramFolder(); }
    // Files in the folder, the library's own among them.
    std::size_t FilesInFolder() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(Folder()), {}));
    }

    ScopedDataHome m_home;
    RecordingMessageSink m_messages;
};

}  // namespace lyr::test
