#pragma once
// What the renderer keeps at a barline's anchor and reads back when it
// renders the next measure: clef, key and time signature, the voices with a
// hairpin running over the barline, the measure's running state, its marks
// and the grace-note marks. Anchors are named by their 16-bit ids; nothing
// happens without a linked document or anchor (result 0).

#include <array>
#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The state byte of an anchor.
inline constexpr std::uint8_t kAnchorClefMask = 0x0F;
inline constexpr std::uint8_t kAnchorCrescendoText = 0x20;
inline constexpr std::uint8_t kAnchorGraceAtStart = 0x40;
inline constexpr std::uint8_t kAnchorGraceLeadIn = 0x80;
// The bit of the second state byte that marks a legato note running on.
inline constexpr std::uint8_t kAnchorContinuation = 0x08;

// The running state of the voices at the barline.
struct AnchorVoiceArrays {
    std::array<std::uint8_t, 4> first{};
    std::array<std::uint8_t, 4> second{};
    std::array<int, 4> words{};  // kept as 16-bit values
    std::array<int, 4> bytes{};  // kept as bytes
    std::uint8_t lastByte = 0;   // the running state's second single byte
};
// The open slurs of the voices at the barline: how many, and their legato
// percentages innermost last.
struct AnchorSlurs {
    std::array<std::uint8_t, 4> depths{};
    std::array<std::uint8_t, 16> stacks{};  // four per voice
};

struct AnchorAttributes {
    int clef = 0;
    int key = 0;  // sharps, negative flats
    int beats = 4;
    int exponent = 2;
    int hairpinVoices = 0;
    bool crescendoText = false;
    // The two single bytes of the running state.
    std::uint8_t runningState = 0;
    std::uint8_t lastByte = 0;
    bool continuation = false;
    AnchorSlurs slurs;
    AnchorVoiceArrays voices;
};
int ScoreMidi_GetAnchorAttributes(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                                  AnchorAttributes& attributes);

// What SetAnchorAttributes changes: a clef of 0, a key of 127, a time
// signature unless both values are non-zero, and a crescendo bit other
// than 0 or 1 keep what the anchor has.
struct AnchorAttributeChange {
    int clef = 0;
    int key = 127;
    int beats = 0;
    int exponent = 0;
    int hairpinVoices = 0;
    int crescendoText = 2;
    std::uint8_t runningState = 0;
    std::uint8_t lastByte = 0;
    AnchorSlurs slurs;
};
// Sets them on the anchor, then the copy takes clef, key and time signature
// by the same rules; 0 when the copy is missing.
int ScoreMidi_SetAnchorAttributes(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                                  const AnchorAttributeChange& change);

int ScoreMidi_SetAnchorArrays(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                              const AnchorVoiceArrays& arrays);

// The anchor's marks become `marks` (255 keeps them); the copy keeps the
// marks it had that the anchor did not and takes the new ones; a non-zero
// measure count goes to the copy. 1 when the anchor's marks changed.
int ScoreMidi_SetAnchorMarks(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                             int marks, int measureCount);
int ScoreMidi_SetAnchorValue(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                             std::int32_t value);

// The grace marks: bit 7 (`chain`) or bit 6 of the state byte. Setting bit
// 7 marks the anchor and the following ones up to the first that stands at
// a distance from its neighbour.
int ScoreMidi_GetMark(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, bool chain);
int ScoreMidi_SetMark(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, bool on,
                      bool chain);
// From the anchor on, the first with bit 6 and a non-zero distance to its
// neighbour; 0 when none.
std::uint16_t ScoreMidi_FindMarkedAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                         std::uint16_t anchor);
// Clears the continuation bit on the first anchor at the anchor's tick, from
// it on, that has it.
int ScoreMidi_ClearContinuation(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor);

}  // namespace lyr
