#pragma once
// Typing texts and lyrics in place: what the Text and Lyric tools do on a
// click, the lyric keys that move between chords and verses, and the
// text-style choice on a right click. The score object's text block
// (notation/layout/TextBlock.h) holds the edited string; every change is
// written back to the record or the chord's lyric and the area to repaint is
// recomputed. What a click does depends on the palette's tool class
// (notation/layout/TextEditHooks.h): insert, change, delete or move.
//
// Row 0 is the row clicked on; clicks come in staff coordinates (page units
// relative to the staff's origin).

#include "platform/core/Geometry.h"

namespace lyr {

class CEMFEditScore;
struct ZoomRatio;

// Virtual keys the lyric entry handles.
namespace vk {
inline constexpr unsigned kBack = 0x08;
inline constexpr unsigned kTab = 0x09;
inline constexpr unsigned kReturn = 0x0D;
inline constexpr unsigned kEscape = 0x1B;
inline constexpr unsigned kLeft = 0x25;
inline constexpr unsigned kUp = 0x26;
inline constexpr unsigned kRight = 0x27;
inline constexpr unsigned kDown = 0x28;
inline constexpr unsigned kDelete = 0x2E;
}  // namespace vk

// 3 when handled (the caller repaints), else 0. `rect`'s top-left is the click.
int TextToolClick(CEMFEditScore& score, const RECT& rect, const ZoomRatio* zoom);
int LyricToolClick(CEMFEditScore& score, POINT point, const ZoomRatio* zoom);
// 1 when the key was consumed, 0 when the text block should take it
// (isChar 0: a virtual key; 1: a character).
int LyricKeyInput(CEMFEditScore& score, int row, unsigned key, int isChar);
// Stores the edited syllable into its chord and sets the repaint rectangle; the offset, -1 for -1.
int UpdateLyricEditRect(CEMFEditScore& score, int row, int chordOffset);
// Carries the verse's extender over to the first chord of the same staff in
// the next system; 0 when that staff has no chord there.
int ContinueExtenderToNextSystem(CEMFEditScore& score, int row, int chordOffset);
// 1 when a style was chosen.
int EditTextStyle(CEMFEditScore& score, int applyToSelection);

}  // namespace lyr
