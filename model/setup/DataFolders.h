#pragma once
// The program's data folders, without the user interface: the user's (in the
// XDG data directory) and the one installed with the program.

#include <string>

namespace lyr {

// $XDG_DATA_HOME/lyrandelle, or ~/.local/share/lyrandelle when the variable
// is unset or not an absolute path.
std::string UserDataFolder();

// The folder the program's data is installed into.
std::string InstalledDataFolder();

}  // namespace lyr
