#pragma once
// Reads back what recognition wrote into a score as the accuracy corpus
// compares it, in one walk over every staff record: notes with their MIDI
// pitch (from the step, the clef, the key and the accidentals earlier in the
// measure) and their onset and duration (from the note value, dots and
// tuplet, tied notes joined), rests, clefs, keys, times and measures. The
// staves of every system are joined by their place in the system; a page's
// systems must hold the same number of staves.

#include "bench/accuracy/AccuracyTypes.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr::accuracy {

// Every page of the score's first part.
PageContent WalkScore(ScoreData data);

// The MIDI key of a head `step` steps above the bottom line of a staff in
// `clefKind` (store clef kinds), with `alteration` semitones.
int PitchOfStep(int clefKind, int step, int alteration);

// The duration in whole notes of a stem's value byte (1 breve .. 9 128th)
// and dots; zero for a value outside that range.
CRational ValueDuration(int value, int dots);

}  // namespace lyr::accuracy
