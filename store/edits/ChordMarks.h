#pragma once
// Marks on a chord at a point of cursor row 0's staff: articulations,
// ornaments, tremolo strokes, dots, fermata and bowings. They make no record
// of their own: each lives in bits of the stem record the point picks, with
// a "below" bit set when the point lies below the middle of the stem's box.
//
// Results: 1 on success; 0xFFFF when the add finds no chord at the point or
// the stem is a multi-measure rest; 0 for every other failure. The staff's
// MIDI rendering is brought up to date from the chord.

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

enum ChordMarkKind : int {
    kMarkTenuto = 1,
    kMarkStaccato = 2,
    kMarkAccent = 3,
    kMarkSoftAccent = 4,
    kMarkMordent = 5,
    kMarkInvertedMordent = 6,
    kMarkTremolo = 7,  // value: 1 to 4 strokes
    kMarkDots = 8,     // value: 1 a dot more, 2 a double dot
    kMarkFermata = 9,
    kMarkTurn = 10,    // a value makes it the inverted form
    kMarkDownBow = 11,
    kMarkUpBow = 12,
};

// Sets the mark; tenuto, staccato, accents and fermata copy the current
// playback option into the stem.
int EmfAddChordMarkAtPoint(ScoreData data, std::int32_t point, int kind, int value);
// Clears every other mark of the stem (dots stay) and sets this one.
int EmfReplaceChordMarksAtPoint(ScoreData data, std::int32_t point, int kind, int value);
// Clears the mark (dots: none).
int EmfRemoveChordMarkAtPoint(ScoreData data, std::int32_t point, int kind, int value);

// Zeroes the articulation, mordent, inverted-mordent, turn and
// bow-and-fermata bytes and the tremolo strokes of a whole "stem" record;
// anything else is left alone.
void EmfClearChordMarks(std::span<std::uint8_t> stem);

}  // namespace lyr
