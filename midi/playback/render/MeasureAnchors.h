#pragma once
// The measure anchors of a score's barlines: one in the part track for every
// barline of a staff, and for the system's top staff a copy in the
// score-part track that carries the repeat and the passes of an ending; and
// what the renderer reads back from them. Anchors are named by their 16-bit
// ids (AnchorIds.h). Every operation does nothing without a linked document
// (0, or -1 where a tick is answered).

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// One barline (or system begin or end) of a staff.
struct BarlineAnchor {
    bool repeatOpen = false;
    bool closing = false;  // the closing barline of a repeat
    int repeatCount = 0;
    int firstEnding = 0;  // the first ending number the barline starts, 0 for none
    int lastEnding = 0;
    int scorePart = 0;
    int page = 0;
    int system = 0;
    int recordOffset = 0;  // of the barline record in its staff
    int part = 0;
    std::int32_t tick = 0;
    std::uint16_t nextAnchor = 0;  // the anchor that follows the system: the new one goes before it at its tick
    int staffIndex = 0;            // the staff's index in its system
};

// Adds the barline's anchor in time order (and its copy for staff 0); its
// id, 0 when none was added.
std::uint16_t ScoreMidi_AddEvent(ScoreHeader header, ScoreData data, const BarlineAnchor& barline);
// Sets the copy's repeat flags and passes as the barline's (unless `skip`);
// 0 when the copy is missing.
int ScoreMidi_SetAnchorRepeat(ScoreHeader header, ScoreData data, const BarlineAnchor& barline, std::uint16_t anchor,
                              bool skip);
// The passes of a measure: first ending n is pass n; a repeat count makes
// that many consecutive passes from there, cut at pass 32. 0 without ending.
std::uint32_t EndingPasses(int firstEnding, int repeatCount);

// The anchor's tick; -1 without it.
std::int32_t ScoreMidi_GetAnchorTick(ScoreHeader header, ScoreData data, int scorePart, int part,
                                     std::uint16_t anchor);
// The tick of the first copy at or after (score part, page, system) in the
// score-part track, the last copy's when none is, 0 without copies.
std::int32_t ScoreMidi_FindAnchorTick(ScoreHeader header, ScoreData data, int system, int page, int scorePart);

struct AnchorKey {
    std::uint8_t scorePart = 0;
    std::uint8_t page = 0;
    std::uint8_t system = 0;
    std::uint8_t staff = 0;
    std::uint16_t recordOffset = 0;
};
int ScoreMidi_GetAnchorKey(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                           AnchorKey& key);

// The time signature and tick of the copy before the anchor's copy (before
// the next anchor's copy with `after`); 0 when there is none.
int ScoreMidi_GetPreviousState(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                               int* beats, int* exponent, std::int32_t* tick, bool after);

// The first anchor from this one on (backward: back from it) that stands at
// a distance from its neighbour that is neither 0 nor open; 0 when none.
std::uint16_t ScoreMidi_NextContentAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                          std::uint16_t anchor);
std::uint16_t ScoreMidi_PreviousContentAnchor(ScoreHeader header, ScoreData data, int scorePart, int part,
                                              std::uint16_t anchor);

// The clef and key of another part's anchor in force at the anchor's tick
// plus the offset; 0 when the parts are the same or there is none.
int ScoreMidi_GetClefKeyAt(ScoreHeader header, ScoreData data, int scorePart, int part, int otherPart,
                           std::uint16_t anchor, std::int32_t offset, int* clef, int* key);

}  // namespace lyr
