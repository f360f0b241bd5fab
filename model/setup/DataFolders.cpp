/*
 * Puts the two data folder paths together from environment variables and a constant, without
 * creating the folders or checking that they exist.
 */
#include "model/setup/DataFolders.h"

#include <cstdlib>

#include "model/setup/InstalledData.h"

namespace lyr {

std::string UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/lyrandelle";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/lyrandelle";
}

std::string InstalledDataFolder() { return kInstalledDataFolder; }

}  // namespace lyr
