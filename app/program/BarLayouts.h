#pragma once
// Which bars the main frame shows for each kind of active view (its toolbar
// modes), and the clean-up of a toolbar's separators.

#include <vector>

#include "platform/ui/WinDefs.h"

namespace lyr {

// Toolbar modes: what the active view is.
inline constexpr int kModeNoView = 0;
inline constexpr int kModeScore = 1;
inline constexpr int kModeMidi = 2;
inline constexpr int kModeImage = 3;
inline constexpr int kModePreview = 4;
inline constexpr int kModeCount = 5;

enum class MainBar { Navigator, Main, Score, TextAndControllers, Image, Transport, Midi, Status, Preview };

// Whether a bar is shown in a mode that has no saved layout yet.
bool DefaultBarShown(MainBar bar, int mode);

// The mode a view kind asks for (1 score, 30 MIDI, 32 image); −1 for other kinds.
int ToolbarModeOfViewKind(int kind);

// Whether asking for `mode` changes anything: print preview stays when a
// score view is activated, unless forced.
bool ToolbarModeChanges(int current, int mode, bool force);

// A toolbar's item as the clean-up sees it: its command (0: a separator) and
// whether it is hidden.
struct BarItem {
    UINT nID = 0;
    bool hidden = false;
};
// The indexes of the separators to delete, highest first, so that no
// separator is left at either end and never two in a row.
std::vector<int> RedundantSeparators(const std::vector<BarItem>& items);

}  // namespace lyr
