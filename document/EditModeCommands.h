#pragma once
// The edit-mode commands of the score document: Insert, Change, Delete by
// Group, Delete Any, the Zoom and Edit Shape toggles, Esc, and the key-only
// commands that cycle related tools (dots, ties, beams, the cluster). They
// set the mode bits of the palette manager's tool state word and keep the
// Edit Shape drag state of the document score in step.

#include <cstdint>

namespace lyr {

class CEMFDoc;

// Mode bits of the tool state word (every change goes through the mode mask).
namespace editmode {
inline constexpr std::uint32_t kForcedStem = 0x3;  // forced stem direction of new notes (0x1 drives the check)
inline constexpr std::uint32_t kInsert = 0x10;
inline constexpr std::uint32_t kChange = 0x20;
inline constexpr std::uint32_t kDeleteGroup = 0x40;
inline constexpr std::uint32_t kDeleteAny = 0x80;
inline constexpr std::uint32_t kZoom = 0x800;
inline constexpr std::uint32_t kEditShape = 0x8000;
inline constexpr std::uint32_t kProperties = 0x100000;
}  // namespace editmode

// Maps the mode commands and their radio marks on the document.
void MapEditModeCommands(CEMFDoc& doc);

}  // namespace lyr
