#pragma once
// Where a track's notes go back to in the score that renders them. A walk
// over a track meets the score anchors in time order; each names the staff
// (score part, page, system, staff) its events came from and how long its
// place lasts. The reference keeps the staff of the last anchor as the
// current one and commits it once the walk reaches the end of the place
// before, so that a note still sounding from an earlier place is written
// to the staff it came from.
//
// The write into the score itself is a seam: score playback installs the
// writer (ScoreNoteWriterSlot); until then a note's velocity goes back
// through the document's own write (MidiSequencerHooks::WriteNoteVelocityToScore)
// and a drawn tempo stays in the song.

#include <array>
#include <cstdint>

#include "platform/core/HookSlot.h"

namespace lyr {

class CMidiEvent;
class CScoreAnchor;

struct MidiScoreRef {
    // score part, page, system, staff
    std::array<std::uint8_t, 4> current{};
    std::array<std::uint8_t, 4> committed{};
    std::int32_t limit = 0;

    void Clear() { *this = MidiScoreRef{}; }
    // Sets the limit; the current staff is committed first when the tick is
    // at or past the limit before.
    void SetLimit(std::int32_t tick);
    // An anchor met on the walk: its staff becomes the current one, its end
    // tick - 1 the limit.
    void Follow(const CScoreAnchor& anchor);
    // Writes the note's pitch and velocity back to its score record: the
    // current staff is committed when the note starts at or past the limit.
    void WriteNote(const CMidiEvent& note);
};

class ScoreNoteWriter {
public:
    virtual ~ScoreNoteWriter() = default;
    // The note's values into its record on the reference's committed staff.
    virtual void WriteNote(const MidiScoreRef& reference, const CMidiEvent& note);
    // A track wrote notes back: the linked score's views show them.
    virtual void RefreshScoreViews() {}
    // The song's tempo events were drawn anew (a tempo lane): the linked
    // score's tempo curve takes them.
    virtual void WriteTempoToScore() {}
};

HookSlot<ScoreNoteWriter>& ScoreNoteWriterSlot();

class ScopedScoreNoteWriter : public ScopedHook<ScoreNoteWriter> {
public:
    explicit ScopedScoreNoteWriter(ScoreNoteWriter* writer) : ScopedHook(ScoreNoteWriterSlot(), writer) {}
};

}  // namespace lyr
