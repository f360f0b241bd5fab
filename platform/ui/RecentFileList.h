#pragma once
// The recent-file list: the four files the user took last, most recent
// first, kept in the profile's "Recent File List" section as File1 to File4.

#include <string>
#include <vector>

#include "platform/ui/Menus.h"

namespace lyr {

inline constexpr int kRecentFileCount = 4;

// The files of the list, most recent first (absent entries left out).
std::vector<std::string> RecentFileList();
// Puts the file first (absolute); an entry of the same path moves up, the
// oldest beyond the fourth drops out. An empty path changes nothing.
void AddToRecentFileList(const std::string& path);
// Takes the file out of the list (nothing when it is not in it).
void RemoveFromRecentFileList(const std::string& path);
// The folders of the list's files in its order, each once.
std::vector<std::string> RecentFolders();

// The menu with the recent files in its File menu, in a group of their own
// just before Exit (ID_FILE_MRU_FILE1 to 4); the application names each item
// as the menu opens and hides those beyond the list's end.
MenuBarDef WithRecentFiles(MenuBarDef menu);
// The menu text of the entry at `index`: its number as the mnemonic and the
// path, the home folder shortened to "~".
std::string RecentFileMenuText(int index, const std::string& path);

}  // namespace lyr
