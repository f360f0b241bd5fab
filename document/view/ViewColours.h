#pragma once
// Colours and flags the score view's drawing reads from the settings and the
// application: the page colour, the workspace around pages, the controller
// display mode and the application flag word.

#include <cstdint>

#include "model/score/ViewSettings.h"
#include "platform/gfx/GdiTypes.h"
#include "platform/ui/WinApp.h"

namespace lyr {

// The system's colour of the area around documents (the style's dark colour).
inline constexpr COLORREF kWorkspaceColour = 0xABABAB;

// The page background: colour entry 1 of the view options.
inline COLORREF PageColour() { return ViewSettings().DWord(vovviewblock::ColourAt(vovviewblock::kPaperColour)); }

// The controller display mode of the view options (2 filled, 3 lines).
inline int ControllerDisplayMode() { return ViewSettings().bytes[vovviewblock::kControllers] & 0x0F; }
inline bool ControllersInWindow() { return ControllerDisplayMode() == 2 || ControllerDisplayMode() == 3; }

inline std::uint32_t AppFlagWord() {
    const CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_nAppFlags : 0;
}

// Application flag: the next paint redraws the graphical controllers only.
inline constexpr std::uint32_t kAppControllersOnly = 0x40;
// View option bit: print in black (the screen keeps its colours).
inline constexpr std::uint16_t kPrintInBlack = 0x200;

}  // namespace lyr
