#pragma once
// The symbol tools of the palettes: their command ids and flag bits.

#include <cstdint>

namespace lyr::tool {

inline constexpr int kFirst = 16400;
inline constexpr int kLast = 16572;
inline constexpr int kCount = kLast - kFirst + 1;
inline constexpr int kPaletteCount = 11;
inline constexpr int kFirstPaletteId = 0x4000;

// Flag byte of a tool: palette index in bits 0-4.
inline constexpr std::uint8_t kPaletteBits = 0x1F;
inline constexpr std::uint8_t kChecked = 0x20;
inline constexpr std::uint8_t kEnabled = 0x40;
inline constexpr std::uint8_t kExclusive = 0x80;

inline constexpr int kWholeNote = 16400;
inline constexpr int kHalfNote = 16402;
inline constexpr int kQuarterNote = 16403;
inline constexpr int kEighthNote = 16404;
inline constexpr int kLastNote = 16408;
inline constexpr int kRightBeam = 16410;
inline constexpr int kMiddleBeam = 16411;
inline constexpr int kLeftBeam = 16412;
inline constexpr int kGraceNote = 16413;
inline constexpr int kWholeRest = 16422;
inline constexpr int kLastRest = 16430;
inline constexpr int kMultiRest = 16431;
inline constexpr int kDot = 16432;
inline constexpr int kDoubleDot = 16433;
inline constexpr int kUserTimeSignature = 16497;
inline constexpr int kCustomRhythmicGroup = 16503;
inline constexpr int kLyric = 16530;
inline constexpr int kFirstRehearsalNumber = 16536;
inline constexpr int kFirstRehearsalLetter = 16562;
inline constexpr int kRehearsalTwins = 10;

inline constexpr bool IsTool(int id) { return id >= kFirst && id <= kLast; }
inline constexpr bool IsDottableDuration(int id) {
    return (id > kWholeNote && id <= kLastNote) || (id > kWholeRest && id <= kLastRest);
}
inline constexpr bool IsDot(int id) { return id == kDot || id == kDoubleDot; }

// 0 for the tools that do not simply insert their symbol at a click: Tie,
// Multiple Tie, Multiple-measure Rest, Dot and Double Dot.
inline constexpr int IsPlainInsertTool(int id) { return id == 16414 || id == 16415 || id == kMultiRest || IsDot(id) ? 0 : 1; }
// 1 for the tools drawn by dragging a line: the hairpins, Legato, Trill and the ottava lines.
inline constexpr int IsDragDrawnTool(int id) {
    return (id >= 16504 && id <= 16507) || id == 16436 || id == 16440 || id == 16546 || id == 16547 ? 1 : 0;
}

// The title of palette p (0-10).
const char* PaletteTitle(int palette);

// The palette a tool sits on (0-10).
int PaletteOfTool(int id);

// The tool's name (the button's tooltip); empty for an id that is no tool.
const char* ToolName(int id);

}  // namespace lyr::tool
