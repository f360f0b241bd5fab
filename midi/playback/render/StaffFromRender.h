#pragma once
// Rendering one measure of a staff, the entry most score edits call: the
// measure holding a record is collected, timed and emitted into the score's
// linked MIDI document, again while the emission changes the staff's records
// (at most 5 more times), and a note tied over its closing barline renders
// the next measure of its part too.

#include <cstdint>
#include <memory>

#include "midi/playback/render/ScoreMidiWork.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Renders the measure of the row's staff holding the record at `offset` (a
// negative offset: a call made for a neighbour staff). `neighbour`: the work
// area of the measure whose grace positions are carried in, or null;
// `noContinuation` leaves the next and previous measures alone. 1; 0 with
// synchronisation off, when the work area cannot be had or the measure
// cannot be collected, timed or emitted. A score whose link is out of sync
// is brought back in sync (rendered in full) instead: 1.
int ScoreMidi_RenderStaffFrom(ScoreHeader header, ScoreData data, int row, int offset, ScoreMidiWork* neighbour,
                              int noContinuation);

// Where measure renders take their work areas: null when none can be had.
using ScoreMidiWorkAllocator = std::unique_ptr<ScoreMidiWork> (*)();
// Installs an allocator (null: the heap); answers the previous one.
ScoreMidiWorkAllocator ScoreMidi_SetWorkAllocator(ScoreMidiWorkAllocator allocator);

// Times a measure is collected and emitted again when its emission changed
// the staff's records.
inline constexpr int kMaxMeasureRepeats = 5;

}  // namespace lyr
