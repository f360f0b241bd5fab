#pragma once
// The program's icon in the user's XDG icon theme folder ("hicolor"), under
// the names the desktop entry and the score files' MIME type use.

#include <string>

namespace lyr {

// Writes <dataHome>/icons/hicolor/scalable/apps/<name>.svg for "lyrandelle"
// and "lyrandelle-1"; false when a file cannot be written.
bool InstallProgramIcon(const std::string& dataHome);

}  // namespace lyr
