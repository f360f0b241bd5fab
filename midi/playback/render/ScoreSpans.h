#pragma once
// The score-only objects of a score's rendering and its lyrics: hairpins
// (a start and an end that grade one voice's velocities between two
// levels), the velocity ramp of a crescendo text, and Lyric events, each
// hung on the measure anchor.

#include <cstdint>
#include <string>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// One hairpin mark: its opening or its closing.
struct ScoreSpan {
    std::uint16_t recordOffset = 0;
    bool replace = false;
    bool start = false;  // the mark opens the hairpin
    std::uint8_t voice = 0;
    std::uint16_t key = 0;  // the hairpin's id in the score; 0 matches any
    std::uint8_t code = 50;  // the level at the mark
    std::int32_t offset = 0;
    std::uint8_t level = 0;  // the level at the other end; 0: 105 after 50, else 50
};

// A hairpin is a linked pair of a start and an end. A mark that finds the
// pair its other mark made (still open, its two objects at one tick) or the
// lone other end of a re-rendered hairpin completes it there, and the pair
// grades its voice; otherwise the mark makes an open pair at its tick, the
// start first for an opening mark, the end first for a closing one. 1 when
// placed; 0 without a link or track and for an id that names no anchor
// (as for the operations below).
int ScoreMidi_AddSpanPair(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                          const ScoreSpan& span);

// A crescendo text: a velocity ramp from one level to the other over
// `length` ticks from (anchor tick + offset), graded at once.
struct ScoreRamp {
    std::uint16_t recordOffset = 0;
    bool replace = false;
    std::uint8_t startLevel = 50;
    std::uint8_t endLevel = 105;
    std::int32_t offset = 0;
    std::int32_t length = 0;
};
int ScoreMidi_AddScoreObject6(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                              const ScoreRamp& ramp);

// A Lyric event with the text at (anchor tick + offset); the track gets an
// empty Lyric event at tick 0 unless one is there, so that the karaoke view
// shows its lyrics from the start.
int ScoreMidi_AddLyric(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                       std::uint16_t recordOffset, bool replace, std::int32_t offset, const std::string& text);

}  // namespace lyr
