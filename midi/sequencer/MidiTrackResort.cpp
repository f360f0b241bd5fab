// Re-sorting an object after its time changed in place. An object moved later
// lands before the objects already at its new time, one moved earlier after
// them; the End of Track event first follows an object moved past it.

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

bool CMidiTrack::ResortObject(MidiNode node, bool record) {
    CMidiEvent* object = EventAt(node);
    if (!object) return false;
    MidiSequencerHooks& calls = MidiCalls();
    HandleListLock lock(m_objects);

    std::int32_t time = object->GetAbsTime();
    if (time < 0) {
        object->SetAbsTime(0);
        time = 0;
    }

    // The End of Track event nearest the tail.
    CMidiEvent* end = nullptr;
    MidiNode pos = m_objects.Tail();
    while (CMidiEvent* event = StepEvent(pos, false)) {
        if (event->IsEndOfTrackMeta()) {
            end = event;
            break;
        }
    }
    if (end && end->GetAbsTime() < time) {
        if (record) end->UndoRecordChange(nullptr);
        end->SetAbsTime(time);
        if (m_objects.Tail() != end->m_nNode) {
            m_objects.MoveBefore(kNoNode, end->m_nNode);
            end->NotifyViews(kHintEventMoved, nullptr, 0);
        } else {
            end->NotifyViews(kHintEventChanged, nullptr, 0);
        }
    }

    if (time > calls.GetSongLength()) calls.SetSongLength(time, true, true);
    if (time > m_nLength) m_nLength = time;

    auto before = [&](const CMidiEvent& event) { return !event.IsEndOfTrackMeta() && event.GetAbsTime() < time; };
    auto after = [&](const CMidiEvent& event) { return event.IsEndOfTrackMeta() || event.GetAbsTime() > time; };

    // Later: pass over the following objects before the time.
    MidiNode next = node;
    StepEvent(next, true);
    if (const CMidiEvent* first = EventAt(next); first && before(*first)) {
        MidiNode stop = next;
        for (const CMidiEvent* event = EventAt(stop); event && before(*event); event = EventAt(stop)) {
            StepEvent(stop, true);
        }
        if (record) object->UndoRecordChange(nullptr);
        m_objects.MoveBefore(stop, node);  // stop 0: to the tail
        return true;
    }

    // Earlier: pass over the preceding objects after the time (and End of Track events).
    MidiNode prev = node;
    StepEvent(prev, false);
    if (const CMidiEvent* first = EventAt(prev); first && after(*first)) {
        MidiNode stop = prev;
        for (const CMidiEvent* event = EventAt(stop); event && after(*event); event = EventAt(stop)) {
            StepEvent(stop, false);
        }
        if (record) object->UndoRecordChange(nullptr);
        m_objects.MoveAfter(stop, node);  // stop 0: to the head
        return true;
    }
    return false;
}

}  // namespace lyr
