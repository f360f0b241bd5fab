// How hairpins and velocity ramps grade the velocities of their track's notes.
//
// A graded note's velocity is always computed from its rendered velocity
// (GetReleaseVelocity), never from the velocity it has now: a reset gives
// the rendered velocity back, and applying a span again changes nothing.

#include <algorithm>
#include <cstdint>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSpanEvents.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

constexpr int kNeutralLevel = 85;

// The level at `tick` on the line from (from, fromLevel) to (to, toLevel),
// truncated toward zero; the start level when the line has no length.
int LevelAt(std::int32_t tick, std::int32_t from, int fromLevel, std::int32_t to, int toLevel) {
    if (to == from) return fromLevel;
    return fromLevel + static_cast<int>(std::int64_t{toLevel - fromLevel} * (std::int64_t{tick} - from) /
                                        (std::int64_t{to} - from));
}

// Gives a note start its rendered velocity moved by level - 85, and its
// ending part the same when that has a velocity; unless resetting, the new
// velocity goes back into the linked score.
void GradeNote(CMidiEvent& note, int level, bool reset) {
    const int velocity = std::clamp(int{note.GetReleaseVelocity()} + level - kNeutralLevel, 0, 127);
    note.SetVelocity(static_cast<std::uint8_t>(velocity));
    if (!reset) MidiCalls().WriteNoteVelocityToScore(note);
    if (CMidiEvent* off = note.GetNoteOff(); off && off->GetVelocity() != 0) {
        off->SetVelocity(static_cast<std::uint8_t>(velocity));
    }
}

bool IsSoundingStart(const CMidiEvent& event) { return event.IsNoteOn() && event.GetVelocity() != 0; }

bool IsInList(const CMidiEvent& event) { return event.m_nNode != kNoNode && event.m_nNode != kEndNode; }

}  // namespace

std::int32_t CHairpinEvent::Apply(std::uint8_t /*voice*/, bool reset) {
    CMidiTrack* track = GetTrackObject();
    CHairpinEvent* partner = AsHairpin(m_pPartner);
    if (!track || !IsInList(*this) || !partner) return 0;
    if (partner->m_byTrack != m_byTrack || !IsInList(*partner)) return 0;
    const std::int32_t here = GetAbsTime();
    if (partner->GetAbsTime() == here) return 0;

    const int d = m_byLevel;
    std::int32_t g = here;
    const int l = partner->m_byLevel;
    std::int32_t m = partner->GetAbsTime();
    const bool later = here > m;  // this end lies after the partner
    auto beyond = [](bool forward, std::int32_t tick, std::int32_t limit) {
        return forward ? tick >= limit : tick <= limit;
    };

    // From the partner toward this end: the first sounding note start ends
    // the grading there.
    MidiNode pos = partner->m_nNode;
    track->StepEvent(pos, later);
    while (CMidiEvent* event = track->StepEvent(pos, later)) {
        if (event == this || beyond(later, event->GetAbsTime(), here)) break;
        if (IsSoundingStart(*event)) {
            m = event->GetAbsTime();
            break;
        }
    }

    // From this end toward the partner: grade the notes of this end's voice.
    bool first = true;
    pos = m_nNode;
    track->StepEvent(pos, !later);
    while (CMidiEvent* event = track->StepEvent(pos, !later)) {
        if (event == partner) break;
        if (event->IsNoteOn() && event->GetVoice() == m_byVoice) {
            const std::int32_t tick = event->GetAbsTime();
            if (first && !beyond(!later, tick, m)) g = tick;
            first = false;
            // A grading whose walks met at one tick takes this end's level.
            const int level = reset ? kNeutralLevel : (m == g ? d : LevelAt(tick, g, d, m, l));
            GradeNote(*event, level, reset);
        } else if (CScoreAnchor* anchor = event->AsAnchorEvent(); anchor && m_byVoice < 8) {
            const auto bit = static_cast<std::uint8_t>(1u << m_byVoice);
            if (reset) anchor->m_bySpanBits &= static_cast<std::uint8_t>(~bit);
            else anchor->m_bySpanBits |= bit;
        }
    }
    return 1;
}

std::int32_t CVelocityRampEvent::Apply(std::uint8_t /*voice*/, bool reset) {
    CMidiTrack* track = GetTrackObject();
    if (!track || !IsInList(*this) || m_nLength <= 0) return 0;
    const std::int32_t g = GetAbsTime();
    std::int32_t end = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{g} + m_nLength, kMaxTime));

    // The last sounding note start within the length ends the ramp there.
    std::int32_t last = end;
    bool found = false;
    MidiNode pos = m_nNode;
    track->StepEvent(pos, true);
    while (CMidiEvent* event = track->StepEvent(pos, true)) {
        const std::int32_t tick = event->GetAbsTime();
        if (tick > end) break;
        if (tick > g && IsSoundingStart(*event)) {
            last = tick;
            found = true;
        }
    }
    if (found) end = last;

    pos = m_nNode;
    track->StepEvent(pos, true);
    while (CMidiEvent* event = track->StepEvent(pos, true)) {
        const std::int32_t tick = event->GetAbsTime();
        if (tick > end) break;
        if (IsSoundingStart(*event)) {
            const int level = reset ? kNeutralLevel : LevelAt(tick, g, m_byStartLevel, end, m_byEndLevel);
            GradeNote(*event, level, reset);
        } else if (CScoreAnchor* anchor = event->AsAnchorEvent()) {
            if (reset) anchor->m_bySpanBits &= 0xF0;
            else anchor->m_bySpanBits |= 0x0F;
        }
    }
    return 1;
}

}  // namespace lyr
