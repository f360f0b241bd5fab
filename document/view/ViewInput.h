#pragma once
// What the score view's mouse, key and command handlers share: the edit-mode
// bits of the palette manager's word they read, and small helpers.

#include <cstdint>

#include "document/palettes/PaletteManager.h"
#include "platform/core/Geometry.h"

namespace lyr::viewmode {

inline constexpr std::uint32_t kToolMode = 0x8;  // a tool chosen by the held Shift key
inline constexpr std::uint32_t kStemDown = 0x2;
inline constexpr std::uint32_t kInsert = 0x10;
inline constexpr std::uint32_t kChange = 0x20;
inline constexpr std::uint32_t kSelect = 0x100;
inline constexpr std::uint32_t kSelectRight = 0x200;
inline constexpr std::uint32_t kVoice = 0x400;
inline constexpr std::uint32_t kZoom = 0x800;
inline constexpr std::uint32_t kPaste = 0x1000;
inline constexpr std::uint32_t kPasteReplace = 0x2000;
inline constexpr std::uint32_t kEditShape = 0x8000;
inline constexpr std::uint32_t kProperties = 0x100000;
inline constexpr std::uint32_t kHand = 0x200000;
inline constexpr std::uint32_t kClassMask = 0x30BFF8;

// Tools the handlers name.
inline constexpr int kTrill = 16440;
inline constexpr int kText = 16529;
inline constexpr int kLyric = 16530;

// The palette manager's word, its tool-class bits, and the current tool.
inline std::uint32_t Mode() { return PaletteManager().State(); }
inline std::uint32_t ClassBits() { return Mode() & kClassMask; }
inline int CurrentTool() { return PaletteManager().GetCurrentPaletteTool(); }

inline bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace lyr::viewmode
