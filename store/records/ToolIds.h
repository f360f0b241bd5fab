#pragma once
// The palette's symbol tools: their ids (the command ids of the palette
// buttons, 16400 to 16572), the flag byte the palette manager keeps for each,
// and the groups of tools the code asks about. The palette manager, the score
// view, the editing routines, recognition and the store's clef, key and time
// signature edits name tools by these. The names and palettes of the tools
// are in document/palettes/ToolNames.h; a few tables (the store's clefs, the
// ".vov" tag sets, recognition's dynamics) list tools by number.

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

// Notes and rests: 2/1 first, then 1/1 down to 1/128.
inline constexpr int kFirstNote = 16400;  // "Note 2/1"; also stands for a dragged chord
inline constexpr int kHalfNote = 16402;
inline constexpr int kQuarterNote = 16403;
inline constexpr int kEighthNote = 16404;
inline constexpr int kLastNote = 16408;
inline constexpr int kCluster = 16409;
inline constexpr int kRightBeam = 16410;
inline constexpr int kMiddleBeam = 16411;
inline constexpr int kLeftBeam = 16412;
inline constexpr int kGraceNote = 16413;
inline constexpr int kTie = 16414;
inline constexpr int kMultipleTie = 16415;
inline constexpr int kSharp = 16416;
inline constexpr int kDoubleSharp = 16417;
inline constexpr int kFlat = 16418;
inline constexpr int kDoubleFlat = 16419;
inline constexpr int kNatural = 16420;
inline constexpr int kParenthesis = 16421;
inline constexpr int kFirstRest = 16422;  // "Rest 2/1"
inline constexpr int kWholeRest = 16423;
inline constexpr int kHalfRest = 16424;
inline constexpr int kQuarterRest = 16425;
inline constexpr int kLastRest = 16430;
inline constexpr int kMultiRest = 16431;
inline constexpr int kDot = 16432;
inline constexpr int kDoubleDot = 16433;

// Articulations, clefs, barlines, signatures.
inline constexpr int kStaccato = 16434;
inline constexpr int kTenuto = 16435;
inline constexpr int kLegato = 16436;  // the slur
inline constexpr int kAccent = 16437;
inline constexpr int kSoftAccent = 16438;
inline constexpr int kFermata = 16439;
inline constexpr int kTrill = 16440;
inline constexpr int kMordent = 16441;
inline constexpr int kInvertedMordent = 16442;
inline constexpr int kFirstTremolo = 16443;
inline constexpr int kLastTremolo = 16446;
inline constexpr int kTurn = 16548;
inline constexpr int kDownBow = 16549;
inline constexpr int kUpBow = 16550;
inline constexpr int kBreath = 16551;
inline constexpr int kTrebleClef = 16447;  // the first clef
inline constexpr int kBarline = 16456;
inline constexpr int kRepeatSign = 16462;  // the first of the repeat signs (Da Capo al Coda ...)
inline constexpr int kEndingStart = 16468;  // start of an alternative repetition
inline constexpr int kEndingEnd = 16469;
inline constexpr int kTimeSignature = 16474;  // the first time signature
inline constexpr int kKeySignature = 16482;   // C major, then one more sharp each
inline constexpr int kLastSharpKey = 16489;
inline constexpr int kFirstFlatKey = 16490;   // one flat, then one more each
inline constexpr int kLastFlatKey = 16496;
inline constexpr int kUserTimeSignature = 16497;

// Rhythmic groups, dynamics, tempo, text.
inline constexpr int kDuplet = 16498;
inline constexpr int kTriplet = 16499;
inline constexpr int kQuadruplet = 16500;
inline constexpr int kQuintuplet = 16501;
inline constexpr int kSextuplet = 16502;
inline constexpr int kCustomRhythmicGroup = 16503;
inline constexpr int kSeptuplet = 16561;
inline constexpr int kCrescendo = 16504;
inline constexpr int kDecrescendo = 16505;
inline constexpr int kDynamicPpp = 16508;  // the first dynamic
inline constexpr int kPiano = 16510;
inline constexpr int kLento = 16518;       // the first tempo word
inline constexpr int kMetronomeMark = 16528;
inline constexpr int kText = 16529;
inline constexpr int kLyric = 16530;
inline constexpr int kGuitarChord = 16531;
inline constexpr int kPedalMark = 16532;  // "Ped."; its release mark is the next tool
inline constexpr int kPedal = 16534;  // the first of the pedal tools (pedal down)
inline constexpr int kArpeggio = 16556;
inline constexpr int kGlissando = 16557;

// Rehearsal marks: number tool n and its letter twin n + 26, one of each
// shown by the rehearsal-letters option.
inline constexpr int kFirstRehearsalNumber = 16536;
// The same tools insert fingerings 1 to 10 as glyph symbols.
inline constexpr int kFirstFingering = kFirstRehearsalNumber;
inline constexpr int kFingeringTools = 10;
inline constexpr int kFirstRehearsalLetter = 16562;
inline constexpr int kRehearsalTwins = 10;

inline constexpr bool IsTool(int id) { return id >= kFirst && id <= kLast; }
inline constexpr bool IsDottableDuration(int id) {
    return (id > kFirstNote && id <= kLastNote) || (id > kFirstRest && id <= kLastRest);
}
inline constexpr bool IsDot(int id) { return id == kDot || id == kDoubleDot; }

// 0 for the tools that do not simply insert their symbol at a click: Tie,
// Multiple Tie, Multiple-measure Rest, Dot and Double Dot.
inline constexpr int IsPlainInsertTool(int id) { return id == kTie || id == kMultipleTie || id == kMultiRest || IsDot(id) ? 0 : 1; }
// 1 for the tools drawn by dragging a line: the hairpins, Legato, Trill and the ottava lines.
inline constexpr int IsDragDrawnTool(int id) {
    return (id >= kCrescendo && id <= 16507) || id == kLegato || id == kTrill || id == 16546 || id == 16547 ? 1 : 0;
}

}  // namespace lyr::tool
