#pragma once
// What the view's drag tools share: the temporary move mode the view enters
// while Shift is held (its bit in the tool state, or Shift itself held) and
// a redraw area grown by a margin.

#include "notation/edit/records/EditModes.h"
#include "platform/core/Geometry.h"
#include "platform/core/KeyState.h"

namespace lyr {

inline constexpr int kShiftMoveMode = 0x08;

inline bool ShiftMoveModeOn(int state) { return (state & kShiftMoveMode) != 0 || IsKeyDown(kVkShiftKey); }

inline RECT InflatedBy(const RECT& r, int by) { return RECT{r.left - by, r.top - by, r.right + by, r.bottom + by}; }

}  // namespace lyr
