/*
 * Finds the temporary folders and creates or deletes files in them, reporting failure through
 * empty or zero results and not by exceptions from the file system calls.
 */
#include "platform/core/TempFiles.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace lyr {

namespace fs = std::filesystem;

fs::path SystemTempFolder() {
    if (const char* dir = std::getenv("TMPDIR"); dir && *dir) return fs::path(dir);
    return fs::path("/tmp");
}

fs::path PrivateTempFolder() {
    const fs::path folder = SystemTempFolder() / ("lyrandelle-" + std::to_string(getuid()));
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories also answers false for a folder that already exists, so the test is
    // whether a folder is there now.
    if (!fs::is_directory(folder, error)) return {};
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return folder;
}

std::optional<fs::path> CreateUniqueFile(const fs::path& folder, std::string_view prefix, std::string_view extension) {
    if (folder.empty()) return std::nullopt;
    std::string pattern = (folder / std::string(prefix)).string() + "XXXXXX" + std::string(extension);
    // mkstemps replaces the six X in place, so it needs a writable, terminated copy; the
    // extension's length tells it where they end.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = mkstemps(buffer.data(), static_cast<int>(extension.size()));
    if (fd < 0) return std::nullopt;
    close(fd);
    return fs::path(buffer.data());
}

int DeleteFileIfExists(const fs::path& path) {
    std::error_code error;
    return fs::remove(path, error) ? 1 : 0;
}

}  // namespace lyr
