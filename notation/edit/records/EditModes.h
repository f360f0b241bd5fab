#pragma once
// The edit mode of the palette's tool state word as the editing routines
// read it (model/score/EditModeBits.h names its bits), the repaint and undo
// levels they answer; the tool ids they dispatch on are store/records/ToolIds.h's.

#include "model/score/EditModeBits.h"
#include "store/records/ToolIds.h"
#include "notation/layout/TextEditHooks.h"

namespace lyr {

// What an editing routine asks the view to repaint.
namespace repaint {
inline constexpr int kNotHandled = -1;
inline constexpr int kNothing = 0;
inline constexpr int kRecord = 1;
inline constexpr int kStaff = 2;
inline constexpr int kSystem = 3;
inline constexpr int kAll = 4;
}  // namespace repaint

// Undo levels of the editing routines: the whole score, the system, it and
// the previous one, the staff.
namespace undo {
inline constexpr int kScore = 32;
inline constexpr int kSystem = 128;
inline constexpr int kTwoSystems = 256;
inline constexpr int kStaff = 512;
}  // namespace undo

// The edit mode bits of the current tool state.
inline int EditMode() { return ToolState().ToolState() & editmode::kClassMask; }
inline bool ShowHiddenOn() { return (ToolState().ToolState() & editmode::kHiddenSymbols) != 0; }
// A palette tool both checked and enabled.
inline bool IsToolOn(int id) {
    constexpr int kCheckedAndEnabled = tool::kChecked | tool::kEnabled;
    return (ToolState().ToolFlags(id) & kCheckedAndEnabled) == kCheckedAndEnabled;
}

}  // namespace lyr
