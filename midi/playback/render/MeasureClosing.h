#pragma once
// Closing a measure: how long a measure of the score really is in its MIDI
// rendering. The renderer tells the length of the music it rendered for one
// part between two barline anchors; the measure takes the longest music of
// the parts of its score part (never shorter than it is notated when the
// music fills it, and as short as the music when it does not: a pickup), its
// closing anchor moves there in every part, and every later measure moves
// by the difference. The measure's real time signature and the notated one
// after it are written for score part 0.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The content word: ticks of the part's music in bits 0-28 and these flags.
inline constexpr std::uint32_t kContentTicksMask = 0x1FFFFFFF;
inline constexpr std::uint32_t kContentKeepsSignature = 1u << 29;  // the notated signature stays
inline constexpr std::uint32_t kContentWholeMeasure = 1u << 30;    // a whole measure of the notated signature
inline constexpr std::uint32_t kContentFromEarlier = 1u << 31;     // as long as the last measure with music

struct MeasureFit {
    bool shorter = false;  // the part's music is shorter than notated
    bool longer = false;   // or longer
};

// Closes the measure of (score part, part) that the opening anchor starts
// and the closing anchor (0: the anchor after the opening one) ends; the
// staff index is that of the part's staff in its system. The measure's
// length in ticks; 0 without a link, part track or closing anchor.
std::int32_t ScoreMidi_CloseMeasure(ScoreHeader header, ScoreData data, int scorePart, int part,
                                    std::uint16_t opening, std::uint16_t closing, std::uint32_t content,
                                    int staffIndex, MeasureFit* fit = nullptr);

}  // namespace lyr
