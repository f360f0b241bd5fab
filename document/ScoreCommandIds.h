#pragma once
// Command ids of the score menu (and of the score view's key table) that the
// score document answers.

#include "platform/ui/WinDefs.h"

namespace lyr::scorecmd {

// Edit modes and tools.
inline constexpr UINT kInsertMode = 32834;
inline constexpr UINT kChangeMode = 32835;
inline constexpr UINT kDeleteGroupMode = 32836;
inline constexpr UINT kDeleteAnyMode = 32854;
inline constexpr UINT kZoomMode = 101;
inline constexpr UINT kEditShapeMode = 32957;
inline constexpr UINT kEscape = 2;
inline constexpr UINT kInsertChangeKey = 32845;
inline constexpr UINT kDotKey = 32848;
inline constexpr UINT kMultipleTieKey = 32849;
inline constexpr UINT kBeamCycleKey = 32850;
inline constexpr UINT kDeleteModeKey = 32878;
inline constexpr UINT kClusterKey = 32879;
inline constexpr UINT kBeamToggleKey = 32880;

// Stems, beams and voices.
inline constexpr UINT kFlipStem = 32837;
inline constexpr UINT kSwapStems = 61472;
inline constexpr UINT kBeamNotes = 32895;
inline constexpr UINT kSplitVoices = 32936;
inline constexpr UINT kVerticalAlignment = 32901;
inline constexpr UINT kDeleteArticulations = 32900;
inline constexpr UINT kJoinVoices = 32856;

// Options.
inline constexpr UINT kOverlapNotes = 32916;
inline constexpr UINT kOverlapAccidentals = 33178;
inline constexpr UINT kAlignLyricsLeft = 33130;
inline constexpr UINT kAlignJoinedVoices = 33177;
inline constexpr UINT kBreakBarlines = 32796;
inline constexpr UINT kSoundOnInsert = 32790;
inline constexpr UINT kDynamicsSystem = 32785;
inline constexpr UINT kDynamicsStaff = 32786;
inline constexpr UINT kCrossStaffSolid = 32787;
inline constexpr UINT kCrossStaffDotted = 32788;
inline constexpr UINT kMelismaDash = 32886;
inline constexpr UINT kMelismaUnderline = 32887;
inline constexpr UINT kAutoSaveOptions = 32893;
inline constexpr UINT kTupletStyleFirst = 32781;
inline constexpr UINT kTupletStyleLast = 32784;
inline constexpr UINT kStackingFirst = 32772;
inline constexpr UINT kStackingLast = 32780;
inline constexpr UINT kLockToTimeSignature = 32954;
inline constexpr UINT kSwing = 32794;
inline constexpr UINT kGraceOnBeat = 32955;
inline constexpr UINT kGraceBeforeBeat = 32956;
inline constexpr UINT kTrillsUp = 32791;
inline constexpr UINT kTrillsDown = 32792;
inline constexpr UINT kNumberFirstMeasure = 32795;
inline constexpr UINT kStartingMeasure = 33170;

// The document's own, and those it hands to score playback and the score tools.
inline constexpr UINT kRecognize = 32863;
inline constexpr UINT kNewMidiView = 22411;
inline constexpr UINT kMidiViewFirst = 33131;  // Piano Roll, Event List, Overview, Karaoke View
inline constexpr UINT kMidiViewLast = 33134;
inline constexpr UINT kVirtualDrumKit = 32883;
inline constexpr UINT kDrumKitDefinition = 22475;
inline constexpr UINT kErrorCheck = 57351;

}  // namespace lyr::scorecmd
