#pragma once
// Reads back what recognition wrote into a score as the accuracy corpus
// compares it, in one walk over every staff record: rests with their onset
// and duration (from the value, dots and tuplet, the stems of each voice
// laid end to end), clefs, keys, times, measures and the measures whose
// voices fill their time; and the score's tempo when it was read from a
// metronome mark; and, asked for, the words of its texts, tempo words and
// lyrics. The notes come from the score's rendering
// (RenderedNotes.h). The staves of every system are joined by their place
// in the system; a page's systems must hold the same number of staves.

#include "bench/accuracy/AccuracyTypes.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr::accuracy {

// Every page of the score's first part; `words`, when given, receives the
// words of its text items, tempo words and lyrics (AccuracyTypes.h) in the
// same walk.
PageContent WalkScore(ScoreData data, ReadWords* words = nullptr);

// The duration in whole notes of a stem's value byte (1 breve .. 9 128th)
// and dots; zero for a value outside that range.
CRational ValueDuration(int value, int dots);

}  // namespace lyr::accuracy
