#pragma once
// The association of the score files with the program: a shared-mime-info
// type and a desktop entry in the user's XDG data folder ($XDG_DATA_HOME,
// else ~/.local/share), written at every start.

#include <string>

#include "platform/ui/WinDefs.h"

namespace lyr {

// The user's XDG data folder.
std::string XdgDataHome();

// From the document template string `nTemplateID` (its parts separated by
// '\n': index 4 the extension, 5 the file type id, 6 the type name):
//   <data>/mime/packages/lyrandelle-<id>.xml   type "application/x-<id>" named
//       after the type name, with the program's icon number `nIconIndex`
//       ("lyrandelle" for 0, else "lyrandelle-<n>") and the extension's glob;
//   <data>/applications/lyrandelle-<id>.desktop  opens such files with
//       `programPath` (the running program when empty), with the program's
//       icon "lyrandelle";
//   the program's icons in <data>/icons/hicolor (ProgramIcon.h).
// Files that already hold the same text are left alone; when one changed,
// the MIME and desktop databases are refreshed if their tools are installed.
// Stops at the first step that cannot be done (no id, no extension, a file
// that cannot be written) and answers false; the caller does not report it.
bool RegisterFileType(UINT nTemplateID, int nIconIndex, const std::string& programPath = {});

}  // namespace lyr
