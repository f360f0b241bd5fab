#pragma once
// Reading and writing the libraries' files. A file is read whole (the
// libraries are small, and their readers then work on bytes alone, as the
// fuzz targets do) and written in place of the old one only once complete.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace lyr {

struct LibraryFileBytes {
    bool opened = false;    // false: no file, or it could not be opened
    bool readError = false; // the file could not be read to its end: `bytes` holds what came before
    std::vector<std::uint8_t> bytes;
};

LibraryFileBytes ReadLibraryFileBytes(const std::filesystem::path& path);

// Writes `bytes` as the file at `path`, making its folder when missing;
// false, with the reason shown to the user, when it cannot be written
// (`what` names the library in the message).
bool WriteLibraryFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, std::string_view what);

}  // namespace lyr
