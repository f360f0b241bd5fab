#pragma once
// The notes of a score's rendering: one note of a part, stated in score
// terms (after which barline, how long, tied how, how loud, how legato),
// becomes a note of the part track hung on its measure anchor.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct ScoreNote {
    // Duration word: a whole measure of the anchor's time signature.
    static constexpr std::uint32_t kWholeMeasure = 1u << 30;
    static constexpr std::uint32_t kTicksMask = 0x1FFFFFFF;

    std::uint16_t recordOffset = 0;  // of the note's record in its staff
    std::uint8_t voice = 0;
    std::uint8_t instrument = 0;
    std::uint32_t pitch = 60;  // the key in the low byte
    std::int32_t offset = 0;   // ticks after the anchor
    std::uint32_t duration = 0;
    bool tieOut = false;
    bool tieIn = false;
    std::uint8_t accent = 0;  // percent added to the velocity; 0: no accent
    bool fixedVelocity = false;
    // The note belongs under the marked anchor found from the second anchor
    // (a grace note before the beat); it is never lengthened for legato.
    bool secondAnchorForm = false;
    std::uint8_t velocity = 100;
    int legato = 0;  // percent the note is lengthened by
    // Two bits per voice (voice 0 in bits 0-1): 3 an octave up, 1 an octave down.
    std::uint8_t octaveBits = 0;
    bool preview = false;
};

// Adds the note to the track of (score part, part); the anchor's id (0:
// none, the ticks count from 0) gives its time, in the second-anchor form
// the marked anchor from `secondAnchor` on is where it hangs. 1 when the
// note was added; 0 without a link or track, for an id that names no
// anchor, and for a note of no length.
int ScoreMidi_AddNote(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                      std::uint16_t secondAnchor, const ScoreNote& note);

}  // namespace lyr
