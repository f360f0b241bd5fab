#pragma once
// The edit modes of the palette's tool state word as the editing routines
// read them, and the tool ids they dispatch on.

#include "notation/layout/TextEditHooks.h"

namespace lyr {

namespace mode {
inline constexpr int kMask = 0x30BFF8;
inline constexpr int kNoteEdit = 0x8;
inline constexpr int kInsert = 0x10;
inline constexpr int kChange = 0x20;
inline constexpr int kDeleteGroup = 0x40;
inline constexpr int kDeleteAny = 0x80;
inline constexpr int kEditShape = 0x8000;
inline constexpr int kProperties = 0x100000;
}  // namespace mode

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
inline int EditMode() { return ToolState().ToolState() & mode::kMask; }
inline bool ShowHiddenOn() { return (ToolState().ToolState() & kShowHidden) != 0; }
// A palette tool both checked and enabled.
inline bool IsToolOn(int tool) {
    constexpr int kCheckedAndEnabled = 0x60;
    return (ToolState().ToolFlags(tool) & kCheckedAndEnabled) == kCheckedAndEnabled;
}

namespace tools {
inline constexpr int kNote = 16400;  // the first note tool; also a dragged chord
inline constexpr int kCluster = 16409;
inline constexpr int kRightBeam = 16410;
inline constexpr int kMiddleBeam = 16411;
inline constexpr int kLeftBeam = 16412;
inline constexpr int kGraceNote = 16413;
inline constexpr int kTie = 16414;
inline constexpr int kMultipleTie = 16415;
inline constexpr int kParenthesis = 16421;
inline constexpr int kMultiRest = 16431;
inline constexpr int kDot = 16432;
inline constexpr int kDoubleDot = 16433;
inline constexpr int kLegato = 16436;
inline constexpr int kTrill = 16440;
inline constexpr int kTrebleClef = 16447;
inline constexpr int kBarline = 16456;
inline constexpr int kRepeatSign = 16462;
inline constexpr int kTimeSignature = 16474;
inline constexpr int kKeySignature = 16482;
inline constexpr int kDuplet = 16498;
inline constexpr int kTriplet = 16499;
inline constexpr int kQuadruplet = 16500;
inline constexpr int kQuintuplet = 16501;
inline constexpr int kSextuplet = 16502;
inline constexpr int kCustomRhythmicGroup = 16503;
inline constexpr int kCrescendo = 16504;
inline constexpr int kDynamicPpp = 16508;
inline constexpr int kLento = 16518;
inline constexpr int kMetronomeMark = 16528;
inline constexpr int kText = 16529;
inline constexpr int kLyric = 16530;
inline constexpr int kGuitarChord = 16531;
inline constexpr int kPedal = 16534;
inline constexpr int kArpeggio = 16556;
inline constexpr int kGlissando = 16557;
inline constexpr int kSeptuplet = 16561;
}  // namespace tools

}  // namespace lyr
