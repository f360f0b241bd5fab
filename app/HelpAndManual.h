#pragma once
// Help, the manual and the About box. The help the program shows is its
// manual, a PDF file in the program folder opened with the desktop's
// handler; when it is not there the manual on the maker's web site is opened.

#include <string>

#include "platform/ui/WinDefs.h"

class QWidget;

namespace lyr {

// Help requests of the framework's help entry.
inline constexpr UINT HELP_CONTEXT = 1;
inline constexpr UINT HELP_INDEX = 3;
inline constexpr UINT HELP_HELPONHELP = 4;
inline constexpr UINT HELP_FINDER = 11;

// The program folder's manual ("Using Lyrandelle 3.pdf"), and whether it is there.
std::string LocalManualPath();
bool IsManualPresent();

// Help > (manual) > On My Computer: the program folder's manual; without
// it a file dialog for a PDF file (starting at the manual chosen last,
// DirManual), which becomes DirManual and is opened.
void OpenLocalManual();
// The manual shortcut: the program folder's manual, else the online manual.
void OpenManual();

// The framework's help entry: context, index and contents show the manual
// (no topics of their own); help on help runs the About Help dialog; other
// commands do nothing.
void AppWinHelp(DWORD dwData, UINT nCmd);

// The About box, modal; with `atStartup` it closes by itself.
void ShowAboutBox(QWidget* pParent, bool atStartup = false);

}  // namespace lyr
