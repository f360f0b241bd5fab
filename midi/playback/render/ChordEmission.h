#pragma once
// The notes of one stem of a measure: its fermata as tempo marks, its
// staccato or tenuto, its ornaments, and every note record after it handed
// to the event builder with its key, time, ties, accent and velocity.

#include <array>
#include <cstdint>
#include <span>

#include "midi/playback/render/NotePitch.h"
#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The stem being emitted and the state of its time position. Times are
// renderer units from the opening anchor.
struct ChordEmission {
    std::span<std::uint8_t> staffBlock;
    int scorePart = 0;
    int part = 0;
    int stem = 0;  // the stem record's offset
    std::uint16_t opening = 0;
    std::uint16_t closing = 0;
    int voice = 0;
    std::uint8_t voiceByte = 0;  // the voice's staff-table byte: its instrument
    std::int32_t start = 0;
    std::int32_t duration = 0;  // flag bits kept
    int clef = 0;
    int key = 0;
    std::int8_t* memory = nullptr;  // the measure's 128 bytes of accidentals
    bool carried = false;  // a position carried in from the neighbouring measure
    int ornament = 0;      // the stem's ornament flags
    std::array<std::uint8_t, 4>* ornamentBytes = nullptr;
    const std::array<std::uint8_t, 4>* trillRates = nullptr;
    std::array<std::uint8_t, 4>* legato = nullptr;
    WorkSlot* slot = nullptr;
    int position = 0;
    ScoreMidiWork* work = nullptr;
};

// Ornament flags of a stem.
inline constexpr int kOrnamentInvertedMordent = 0x20;
inline constexpr int kOrnamentMordent = 0x40;
inline constexpr int kOrnamentTurn = 0xA0;
inline constexpr int kOrnamentTremolo = 0x80;

// The tempo marks of the stem's fermata (when it has one with a value): at
// its start the tempo scaled by its percentage, at its `end` the tempo again.
void ScoreMidi_FermataMarks(const ScoreMidiContext& ctx, const ChordEmission& chord, bool end);

// The offset of the stem's first note record, -1 when none.
int ScoreMidi_FirstNoteOfStem(std::span<const std::uint8_t> staffBlock, int stem);

// The key a note record of the chord sounds at `startTicks`: on the staff it
// is written across to, from the voice's instrument for a note that keeps a
// fixed key (written back into the record), else by its staff position,
// clef, accidental, the measure's memory and key. The clef and key it was
// read in are given back.
struct NoteKey {
    int pitch = 0;
    int step = 0;
    int clef = 0;
    int key = 0;
};
NoteKey ScoreMidi_NoteKey(const ScoreMidiContext& ctx, const ChordEmission& chord, int noteOffset,
                          std::int32_t startTicks);

// Emits every note of the stem; 0 when the offset holds no stem.
int ScoreMidi_EmitChord(const ScoreMidiContext& ctx, ChordEmission& chord);

// One note record of the stem: its key, time and ties into the part track,
// the rendered velocity written back. The plain part; ornaments go on to
// ScoreMidi_EmitOrnaments.
int ScoreMidi_EmitNote(const ScoreMidiContext& ctx, const ChordEmission& chord, int noteOffset, int velocity,
                       int accent);

}  // namespace lyr
