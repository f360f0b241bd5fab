#include "platform/ui/RecentFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/ui/Profile.h"

namespace lyr {
namespace {

constexpr const char* kRecentSection = "Recent File List";

std::string RecentKey(int index) { return "File" + std::to_string(index + 1); }

}  // namespace

std::vector<std::string> RecentFileList() {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string file = GetProfileString(kRecentSection, RecentKey(i));
        if (!file.empty()) files.push_back(std::move(file));
    }
    return files;
}

void AddToRecentFileList(const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string entry = (error ? std::filesystem::path(path) : absolute.lexically_normal()).string();
    std::vector<std::string> files = RecentFileList();
    files.erase(std::remove(files.begin(), files.end(), entry), files.end());
    files.insert(files.begin(), entry);
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        WriteProfileString(kRecentSection, RecentKey(i), at < files.size() ? files[at] : std::string());
    }
}

std::vector<std::string> RecentFolders() {
    std::vector<std::string> folders;
    for (const std::string& file : RecentFileList()) {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

}  // namespace lyr
