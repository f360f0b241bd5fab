#pragma once
// Grace notes in time: each run of grace chords is fitted to its main chord
// (the next chord that is not a grace), on the beat (the run takes the main
// chord's time and the main chord starts after it) or before the beat (the
// run ends at the main chord and cuts the note before it). Grace chords
// have a quarter of their notated length; a run too long for the note it
// borrows from is halved until it fits.

#include <cstdint>
#include <span>

#include "midi/playback/render/ScoreMidiContext.h"
#include "midi/playback/render/ScoreMidiWork.h"

namespace lyr {

// The staff position of the stem's far note: its lowest note for an up
// stem, else its highest; 0x7F when the offset holds no stem.
int ScoreMidi_StemEdgePosition(std::span<const std::uint8_t> staffBlock, int stem);

// The lane of the main position whose stem's edge is nearest the edge of
// the stem at (position, lane), the first lane on ties; -1 when none.
int ScoreMidi_NearestLane(int position, int lane, const ScoreMidiWork& work, std::span<const std::uint8_t> staffBlock,
                          int mainPosition);

// Fits the grace runs of a timed measure on the beat.
void ScoreMidi_GraceOnTheBeat(const ScoreMidiContext& ctx, int row, std::span<const std::uint8_t> staffBlock,
                              ScoreMidiWork& work);

// Fits the grace runs of a timed measure before the beat. A run at the
// start of the measure is left to the measure before (its first own
// position moves past the run and its opening anchor is marked), but in a
// measure at the score's start, where it sounds on the beat. A run carried
// in from the next measure ends with this one. The measure's anchors get
// their grace marks.
void ScoreMidi_GraceBeforeTheBeat(const ScoreMidiContext& ctx, int row, std::span<const std::uint8_t> staffBlock,
                                  ScoreMidiWork& work, ScoreMidiWork* neighbour);

// When the measure right after the collected one begins with grace notes
// (its opening anchor marked): collects it on the neighbour row into
// `next` and appends its leading run, in the lanes of its main chord, to
// the measure's positions (up to 64 in all). The positions carried; the
// neighbour row is left on the next measure's staff.
int ScoreMidi_PullNextGraces(int neighbourRow, const ScoreMidiContext& ctx, ScoreMidiWork& work, ScoreMidiWork& next);

}  // namespace lyr
