#pragma once
// Removing and moving the measure anchors of a score's barlines. Anchors are
// named by their 16-bit ids; nothing happens without a linked document.

#include <cstdint>

#include "midi/sequencer/HandleList.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CScoreAnchor;

// Removes the anchor (its events go to the anchor before it) and, unless
// `partOnly`, its copy; 0 when the anchor is missing.
int ScoreMidi_DeleteAnchor(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor,
                           bool partOnly);

// Where the anchors of a system were, for the renderer to put new ones.
struct RemovedSystem {
    MidiNode partBefore;   // the part track's anchor before the system's
    MidiNode partAfter;    // and after them
    MidiNode staffBefore;  // the same in the score-part track
    MidiNode staffAfter;
    std::int32_t tick = 0;  // of what followed the system's last anchor
};
// Removes the anchors of (score part, page, system) and what lies between
// them from the part track and, with `alsoCopies`, the copies from the
// score-part track; stops the player first.
int ScoreMidi_RemoveSystemAnchors(ScoreHeader header, ScoreData data, int part, int system, int page, int scorePart,
                                  RemovedSystem& removed, bool alsoCopies);
// Removes what the part track holds between two anchors (and, with
// `alsoCopies`, what this part hangs on the copies between theirs); a last
// anchor of kOpenRangeEnd: everything after the first one.
inline constexpr std::uint16_t kOpenRangeEnd = 0xFFFF;
int ScoreMidi_RemoveRange(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t first,
                          std::uint16_t last, bool alsoCopies);

// Moves the anchor to the tick (at least 0) and every later anchor of its
// track by the same amount (with `alsoCopy` the copy too); 0 when missing.
int ScoreMidi_MoveAnchor(ScoreHeader header, ScoreData data, std::int32_t tick, int scorePart, int part,
                         std::uint16_t anchor, bool alsoCopy);
// The anchor's record offset, and those of the following anchors of its
// system by the same amount.
int ScoreMidi_SetAnchorRecordOffset(ScoreHeader header, ScoreData data, int recordOffset, int scorePart, int part,
                                    std::uint16_t anchor);

// The move itself: the anchor and the later ones of its track; notes of the
// measure before a moved-back anchor that would reach past it end there.
void MoveAnchorChain(CScoreAnchor& anchor, std::int32_t tick);

}  // namespace lyr
