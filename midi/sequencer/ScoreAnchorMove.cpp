// Moving score anchors in time and in the score, and their distances.

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

// Shifts this anchor and those after it by one delta, which keeps their spacing except where a
// time is held at 0. With anchors at 480 and 960, moving the first to 240 puts the second at 720
// and returns -240.
std::int32_t CScoreAnchor::MoveTo(std::int32_t tick) {
    const std::int32_t old = GetAbsTime();
    const std::int32_t delta = tick - old;
    if (delta == 0) return 0;
    CMidiTrack* track = GetTrackObject();
    const bool inTrack = track && m_nNode && track->m_objects.GetAt(m_nNode) == this;

    if (delta < 0 && inTrack) {
        // Hairpins and ramps before the anchor that now lie after it move along.
        std::vector<CMidiEvent*> spans;
        MidiNode pos = m_nNode;
        track->StepEvent(pos, false);
        while (CMidiEvent* event = track->StepEvent(pos, false)) {
            if (event->IsAnchor()) break;
            const std::int32_t at = event->GetAbsTime();
            // For an anchor going from 960 to 480, a span at 600 moves to 120. One that would fall
            // below 0 stays where it is.
            if (event->IsDynamicsSpan() && at > tick && at + delta >= 0) spans.push_back(event);
        }
        // Spans are collected before they are moved, because resorting changes the list the loop
        // above walks.
        for (CMidiEvent* span : spans) {
            span->SetAbsTime(span->GetAbsTime() + delta);
            span->ResortInTrack();
        }
    }

    SetAbsTime(std::max(tick, 0));
    std::vector<CScoreAnchor*> moved{this};
    for (CScoreAnchor* later = m_pNextAnchor; later; later = later->m_pNextAnchor) {
        later->UndoRecordChange(nullptr);
        later->SetAbsTime(std::max(later->GetAbsTime() + delta, 0));
        moved.push_back(later);
    }
    if (inTrack) {
        // Moving earlier, the first anchor is resorted first; moving later, the last one is, so
        // anchors that lie ahead in the direction of travel are already in place.
        if (delta < 0) {
            for (CScoreAnchor* anchor : moved) anchor->ResortInTrack();
        } else {
            for (auto it = moved.rbegin(); it != moved.rend(); ++it) (*it)->ResortInTrack();
        }
    }
    return delta;
}

// The rest of the system keeps its spacing: going from 100 to 130 takes a following anchor from
// 220 to 250. The first anchor of another part, page or system ends the run.
std::int32_t CScoreAnchor::MoveScoreOffset(std::uint16_t offset) {
    const std::int32_t change = std::int32_t{offset} - m_wScoreOffset;
    m_wScoreOffset = offset;
    for (CScoreAnchor* later = m_pNextAnchor; later; later = later->m_pNextAnchor) {
        if (later->m_byScorePart != m_byScorePart || later->m_byPage != m_byPage || later->m_bySystem != m_bySystem)
            break;
        later->m_wScoreOffset = static_cast<std::uint16_t>(later->m_wScoreOffset + change);
    }
    return change;
}

std::int32_t CScoreAnchor::GetNeighbourDistance(bool backward) const {
    const CScoreAnchor* other = backward ? m_pPrevAnchor : m_pNextAnchor;
    if (!other) return kNoDistance;
    const std::int32_t here = GetAbsTime();
    const std::int32_t there = other->GetAbsTime();
    if (here != there) {
        // Directly next to each other in the track: the stretch holds nothing.
        const CMidiTrack* track = GetTrackObject();
        if (track) {
            MidiNode pos = m_nNode;
            track->StepEvent(pos, !backward);
            // The step before passed this anchor, so this one yields the object right beside it.
            if (track->StepEvent(pos, !backward) == other) return kNoDistance;
        }
    } else if (GetScoreKey() == other->GetScoreKey()) {
        // At one tick with equal score keys, a negative length on the later of the two in track
        // order means no distance; otherwise the result is 0.
        const CScoreAnchor& later = backward ? *this : *other;
        if (later.m_nLength < 0) return kNoDistance;
    }
    return std::abs(here - there);
}

}  // namespace lyr
