// One track's cursor of the event iterator.

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

std::uint8_t PartsOf(const CMidiEvent& event) {
    return static_cast<std::uint8_t>((event.IsNoteOff() ? CTrackCursor::kEndingPart : 0) |
                                     (event.IsNoteOn() ? CTrackCursor::kStartingPart : 0));
}

// The first object from `pos` on (in the direction) that the filter admits;
// `pos` ends on its node, or kEndNode when none is left.
CMidiEvent* NextPassing(const CMidiTrack& track, MidiNode& pos, bool forward, std::uint32_t filter) {
    while (pos) {
        const MidiNode here = pos;
        CMidiEvent* event = track.StepEvent(pos, forward);
        if (!event) break;
        if (CTrackCursor::Admits(*event, filter)) {
            pos = here;
            return event;
        }
    }
    pos = kEndNode;
    return nullptr;
}

}  // namespace

bool CTrackCursor::Admits(const CMidiEvent& event, std::uint32_t filter) {
    return (filter >> (event.GetChannel() % 32u) & 1u) != 0;
}

const CMidiEvent* CTrackCursor::Step(bool forward, std::uint32_t filter) {
    if (filter == 0) filter = kAllObjects;
    // The side the cursor moves toward, and the side it leaves behind.
    MidiNode& node = forward ? m_nForeNode : m_nBackNode;
    std::int32_t& time = forward ? m_nForeTime : m_nBackTime;
    std::uint8_t& parts = forward ? m_byForeParts : m_byBackParts;
    (forward ? m_nBackNode : m_nForeNode) = node;
    (forward ? m_nBackTime : m_nForeTime) = time;
    (forward ? m_byBackParts : m_byForeParts) = parts;

    MidiNode pos = node;
    if (pos) m_pTrack->m_objects.Step(pos, forward);
    else pos = forward ? m_pTrack->m_objects.Head() : m_pTrack->m_objects.Tail();
    const CMidiEvent* event = NextPassing(*m_pTrack, pos, forward, filter);
    node = pos;
    // Ahead, times carry the shift of a replay; behind, they are the objects' own.
    time = event ? event->GetAbsTime() + (forward ? m_nTimeShift : 0) : (forward ? kNoTimeAhead : 0);
    parts = event ? PartsOf(*event) : 0;
    return event;
}

bool CTrackCursor::Forward(std::uint32_t filter) {
    if (m_nForeNode == kEndNode) return false;
    const CMidiEvent* event = Step(true, filter);
    if (!event) return false;

    // A replay mark in a numbered track: the first time it is met the cursor
    // goes back to the anchor before the marked stretch.
    const CScoreAnchor* mark = AsScoreAnchor(event);
    if (mark && m_pTrack->m_nDisplayNumber > 0 && (mark->GetMarkFlags() & CScoreAnchor::kMarkReplay)) {
        if (m_nRepeatCount != 0) {
            --m_nRepeatCount;
            m_nTimeShift = 0;
        } else {
            std::int32_t t = mark->GetAbsTime();
            for (const CScoreAnchor* a = mark->m_pPrevAnchor; a; a = a->m_pPrevAnchor) {
                const std::int32_t at = a->GetAbsTime();
                if (at >= t) continue;
                if (a->GetMarkFlags() & CScoreAnchor::kMarkReplay) {
                    ++m_nRepeatCount;
                    t = at;
                    continue;
                }
                m_nForeNode = a->m_nNode;
                m_byForeParts = PartsOf(*a);
                m_nTimeShift = mark->GetAbsTime() - at;
                ++m_nRepeatCount;
                break;
            }
        }
    }
    return Positioned(m_nForeNode);
}

bool CTrackCursor::Backward(std::uint32_t filter) {
    if (m_nBackNode == kEndNode) return false;
    return Step(false, filter) != nullptr;
}

bool CTrackCursor::Seek(std::int32_t tick, std::uint32_t filter) {
    if (m_nBackTime < tick && tick < m_nForeTime && (m_nBackNode || m_nForeNode))
        return Positioned(m_nBackNode) && Positioned(m_nForeNode);
    if (tick == 0) {
        m_nBackNode = m_nForeNode = kNoNode;
        m_nBackTime = m_nForeTime = 0;
        return Forward(filter);
    }
    bool result = true;
    while (m_nForeTime <= tick) {
        if (!(result = Forward(filter))) break;
    }
    while (m_nBackTime >= tick) {
        if (!(result = Backward(filter))) break;
    }
    return result;
}

}  // namespace lyr
