#pragma once
// Time and key signatures and tempo of a score in its linked MIDI document,
// each hung on the measure anchor (or its copy) where it takes effect, so
// that it moves with its measure. Nothing happens without a link (0).

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Writes a time signature (numerator over denominator) at the copy of the
// anchor of (score part 0, part) in the conductor track. Nothing (0) when
// `skip` is set (callers pass the score part: only score part 0 writes), a
// value is 0, or the copy is missing or has no copy after it.
int ScoreMidi_SetTimeSignature(ScoreHeader header, ScoreData data, int skip, int part, std::uint16_t anchor,
                               int numerator, int denominator, bool replace);
// Writes a key signature (sharps, negative flats; major) at the anchor of
// the part track (part -1: of the score-part track), which needs an anchor
// after it; then, unless part is -1 or `partOnly`, at its copy too (that
// result is answered).
int ScoreMidi_SetKeySignature(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, int key,
                              bool partOnly);

// Microseconds per quarter note of a tempo in beats per minute, rounded;
// 0 for 0 bpm. A negative tempo counts as positive.
std::uint32_t TempoMicroseconds(int bpm);
// Beats per minute of a tempo in microseconds per quarter note, rounded; 0
// for 0.
int TempoBpm(std::uint32_t microseconds);
// Sets the tempo: without both anchors at tick 0; with them at the first
// anchor's copy (part of score part 0) plus the offset, hung on that copy.
// With unit -1 the bpm value itself is stored (a tempo mark of the score).
// The event keeps `percent` as its percentage byte (-1: the unit's low
// byte), which a fermata's tempo mark plays by. Nothing (0) for 0 bpm or
// with `skip`.
int ScoreMidi_SetTempo(ScoreHeader header, ScoreData data, int skip, int part, int unit, std::uint16_t firstAnchor,
                       std::uint16_t secondAnchor, int bpm, std::int32_t offset, bool replace, int percent = -1);

}  // namespace lyr
