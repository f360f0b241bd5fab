#pragma once
// The main frame's palette commands (View > Palettes): each palette shown or
// hidden, all of them at once, Recycle (the palette shown next takes the
// place of the last one) and Open at Startup (the palettes come back with
// the program), each with its check mark.

#include <vector>

#include "platform/ui/Menus.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

class CCmdTarget;

inline constexpr UINT ID_VIEW_PALETTES_SHOW_ALL = 32897;
inline constexpr UINT ID_VIEW_PALETTES_HIDE_ALL = 32898;
// Recycle has a number of its own: 99 is the image toolbar's Brush.
inline constexpr UINT ID_VIEW_PALETTES_RECYCLE = 33190;
inline constexpr UINT ID_VIEW_PALETTES_AT_STARTUP = 33172;

// The items of View > Palettes: the palettes by name, Show All, Hide All,
// Recycle and `reset` (the Reset command).
std::vector<MenuItem> PaletteMenuItems(MenuItem reset);
void MapPaletteCommands(CCmdTarget& frame);
// The palette manager takes Recycle from the score views' options.
void ApplyRecycleOption();

}  // namespace lyr
