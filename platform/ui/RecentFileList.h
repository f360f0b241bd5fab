#pragma once
// The recent-file list: the four files the user took last, most recent
// first, kept in the profile's "Recent File List" section as File1 to File4.

#include <string>
#include <vector>

namespace lyr {

inline constexpr int kRecentFileCount = 4;

// The files of the list, most recent first (absent entries left out).
std::vector<std::string> RecentFileList();
// Puts the file first (absolute); an entry of the same path moves up, the
// oldest beyond the fourth drops out. An empty path changes nothing.
void AddToRecentFileList(const std::string& path);
// The folders of the list's files in its order, each once.
std::vector<std::string> RecentFolders();

}  // namespace lyr
