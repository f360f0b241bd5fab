#pragma once
// File > Scan Music: acquiring page images through the program's Scan
// dialog or the scanner's own interface, choosing the scanner, and which of
// the two interfaces Acquire uses. The scanned pages end as ScanPages.h says.

#include <cstdint>

#include "platform/ui/Menus.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CWinApp;
class ScanDialogs;

inline constexpr UINT ID_SCAN_ACQUIRE = 32867;
inline constexpr UINT ID_SCAN_SELECT_SCANNER = 32868;
inline constexpr UINT ID_SCAN_PROGRAM_INTERFACE = 32949;
inline constexpr UINT ID_SCAN_SCANNER_INTERFACE = 32950;

// Application flag word: a scanner library is there (found at start-up).
inline constexpr std::uint32_t kAppFlagScannerInstalled = 0x1000;
// Scanner settings flag: Acquire uses the scanner's own interface.
inline constexpr std::uint16_t kScannerOwnInterface = 0x8;

// The resolution to advise for a page scanned at `dpi` whose staff lines lie
// `spacing` pixels apart: dpi × 23 / spacing within 150 to 600 when the
// spacing is more than 4 pixels off 23, else 0 (no advice).
int AdvisedScanResolution(int dpi, int spacing);

// Closes what cannot stay open while scanned pages are recognised (scores
// and MIDI documents, after a question; image documents stay); false when
// the user cancelled or refused a save.
bool CloseForRecognition(CWinApp& app);

// File > Scan Music > Acquire...
void Acquire(CWinApp& app, ScanDialogs& dialogs);

// Notes whether a scanner library is there and maps the four commands with
// their menu states.
void MapScanCommands(CWinApp& app, ScanDialogs& dialogs);

// The "Scan Music" popup, and a menu bar with File > Recognize... and that
// popup in its File menu, a group of their own before Exit.
MenuItem ScanMusicMenu();
MenuBarDef WithRecognitionMenus(MenuBarDef menu);

}  // namespace lyr
