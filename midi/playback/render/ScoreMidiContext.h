#pragma once
// What every measure render works on: the score (header and data) and the
// render settings the driver fills from the score part and the playback
// options. Everything is off by default; the lane limit is 4.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct ScoreMidiContext {
    ScoreHeader header;
    ScoreData data;
    int laneLimit = 4;                 // 1 to 4: how far the lanes of a measure may spread
    bool plain = false;                // no staccato, tenuto or ornaments (a MIDI file for notation programs)
    bool lockToTimeSignature = false;  // measures with music last their time signature
    bool graceBeforeBeat = false;      // grace notes sound before the beat, else on it
    bool swing = false;
    bool trillsUp = false;             // trills alternate with the note above, else below
    bool crossMeasureBeams = false;    // beams are joined across barlines
};

}  // namespace lyr
