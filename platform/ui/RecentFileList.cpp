/*
 * Keeps a short list of file paths in the profile and builds the menu pieces that show it. Each
 * change reads the stored list, edits it in memory and writes the slots back, so the profile is
 * the only state. The writes go through WriteProfileString and reach the disk when the profile is
 * flushed.
 */
#include "platform/ui/RecentFileList.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QDir>

#include "platform/ui/CommandIds.h"
#include "platform/ui/Profile.h"

namespace lyr {
namespace {

constexpr const char* kRecentSection = "Recent File List";

std::string RecentKey(int index) { return "File" + std::to_string(index + 1); }

// Blanks the slots past the end of the list, so a removed entry does not linger in the profile.
// Entries past the last slot are not written, which is how the oldest one drops out.
void WriteRecentFileList(const std::vector<std::string>& files) {
    for (int i = 0; i < kRecentFileCount; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        WriteProfileString(kRecentSection, RecentKey(i), at < files.size() ? files[at] : std::string());
    }
}

}  // namespace

std::vector<std::string> RecentFileList() {
    std::vector<std::string> files;
    for (int i = 0; i < kRecentFileCount; ++i) {
        std::string file = GetProfileString(kRecentSection, RecentKey(i));
        // Blank slots are skipped, so File1 and File3 alone come back as positions 0 and 1.
        if (!file.empty()) files.push_back(std::move(file));
    }
    return files;
}

void AddToRecentFileList(const std::string& path) {
    if (path.empty()) return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // Normalising is textual: /a/b/../c.txt becomes /a/c.txt, so both spellings share one entry,
    // but links are not resolved. If no absolute path can be made, the path is kept as given.
    const std::string entry = (error ? std::filesystem::path(path) : absolute.lexically_normal()).string();
    std::vector<std::string> files = RecentFileList();
    files.erase(std::remove(files.begin(), files.end(), entry), files.end());
    files.insert(files.begin(), entry);
    WriteRecentFileList(files);
}

// Compares exact text, so pass the path as RecentFileList returns it.
void RemoveFromRecentFileList(const std::string& path) {
    std::vector<std::string> files = RecentFileList();
    const auto kept = std::remove(files.begin(), files.end(), path);
    if (kept == files.end()) return;
    files.erase(kept, files.end());
    WriteRecentFileList(files);
}

std::vector<std::string> RecentFolders() {
    std::vector<std::string> folders;
    for (const std::string& file : RecentFileList()) {
        const std::string folder = std::filesystem::path(file).parent_path().string();
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

MenuBarDef WithRecentFiles(MenuBarDef menu) {
    for (MenuItem& popup : menu) {
        if (popup.text != "&File") continue;
        const auto exit = std::find_if(popup.items.begin(), popup.items.end(),
                                       [](const MenuItem& item) { return item.nID == ID_APP_EXIT; });
        if (exit == popup.items.end()) continue;
        std::vector<MenuItem> recent;
        for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id) recent.push_back(MenuItem::Command("Recent File", id));
        recent.push_back(MenuItem::Separator());
        popup.items.insert(exit, recent.begin(), recent.end());
    }
    return menu;
}

std::string RecentFileMenuText(int index, const std::string& path) {
    std::string shown = path;
    const QString home = QDir::homePath();
    const std::string homePath = home.toStdString();
    // The added slash keeps /home/annex/x from being shortened when the home folder is /home/ann.
    if (!homePath.empty() && homePath != "/" && shown.rfind(homePath + "/", 0) == 0) shown = "~" + shown.substr(homePath.size());
    return "&" + std::to_string(index + 1) + " " + EscapeMenuText(shown);
}

}  // namespace lyr
