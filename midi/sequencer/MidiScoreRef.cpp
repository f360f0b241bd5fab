// The staff a track's notes go back to, and the seam of the write itself.

#include "midi/sequencer/MidiScoreRef.h"

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

// The old limit is compared before it is replaced. With the limit at 383, an anchor at 192 of
// length 96 gives 287, so the earlier staff stays committed until a note starts at 287 or later.
void MidiScoreRef::SetLimit(std::int32_t tick) {
    if (tick >= limit) committed = current;
    limit = tick;
}

void MidiScoreRef::Follow(const CScoreAnchor& anchor) {
    // Set before SetLimit, which may commit it.
    current = {anchor.GetAnchorPart(), anchor.GetAnchorPage(), anchor.GetAnchorSystem(), anchor.GetAnchorStaff()};
    // With length 0 the limit falls one tick before the anchor, so a note at the anchor's own tick
    // commits its staff.
    const std::int32_t length = anchor.m_nLength > 0 ? anchor.m_nLength : 0;
    SetLimit(anchor.GetAbsTime() + length - 1);
}

void MidiScoreRef::WriteNote(const CMidiEvent& note) {
    if (note.GetAbsTime() >= limit) committed = current;
    ScoreNoteWriterSlot().Get()->WriteNote(*this, note);
}

void ScoreNoteWriter::WriteNote(const MidiScoreRef& /*reference*/, const CMidiEvent& note) {
    MidiCalls().WriteNoteVelocityToScore(note);
}

HookSlot<ScoreNoteWriter>& ScoreNoteWriterSlot() {
    static ScoreNoteWriter fallback;
    static HookSlot<ScoreNoteWriter> slot(&fallback);
    return slot;
}

}  // namespace lyr
