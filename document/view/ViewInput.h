#pragma once
// What the score view's mouse, key and command handlers share: the palette
// manager's word they read (model/score/EditModeBits.h names its bits), and
// small helpers.

#include <cstdint>

#include "document/palettes/PaletteManager.h"
#include "platform/core/Geometry.h"

namespace lyr::viewmode {

// The palette manager's word, its tool-class bits, and the current tool.
inline std::uint32_t Mode() { return PaletteManager().State(); }
inline std::uint32_t ClassBits() { return Mode() & editmode::kClassMask; }
inline int CurrentTool() { return PaletteManager().GetCurrentPaletteTool(); }

inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace lyr::viewmode
