// The end of a take: the module's recording stopped, the notes still held
// closed, and the appended objects put into time order with the End of
// Track after them, in one undo group.

#include <algorithm>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiRecorder.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/midi/EventRing.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/WinApp.h"

namespace lyr {

void CMidiRecorder::Stop(bool pause) {
    if (m_bStopping) return;
    m_bStopping = true;
    m_document.MakeCurrent();
    StopRecord();
    if (pause) {
        m_player.Pause();
    } else {
        m_document.Transport().StopPlayer();
    }
    ReopenThru();
    CWaitCursor wait;

    if (m_pInput) {
        // What arrived since the last notification goes in first.
        Drain(m_pInput);
        FreeCircularBuffer(m_pInput);
        m_pInput = nullptr;
        if (m_nPosition != -1) ReleaseHeldNotes();
        if (m_bGdiTaken) m_document.ReleaseTrackGdi();
        m_bGdiTaken = false;
        FinishTake();
    }

    m_bPaused = pause;
    m_bStopping = false;
    if (!pause) m_pView = nullptr;
    EndMidiUndoGroup(nullptr, 0);
    if (!m_document.m_bSuspendUpdates) m_document.NotifyTransport(0, 12, 0);
}

void CMidiRecorder::ReleaseHeldNotes() {
    EventRing* offs = AllocCircularBuffer(kInputCapacity);
    for (std::uint32_t key = 0; key < 128; ++key) {
        for (std::uint32_t channel = 0; channel < 16; ++channel) {
            if (!(m_heldNotes[key] >> channel & 1u)) continue;
            if (IsBufFull(offs)) {
                Drain(offs);
            }
            PutEvent(offs, TimerEvent{m_nPosition, 0x80u | channel | key << 8, 0, TimerEvent::kNoRef,
                                      TimerEvent::kNoRef});
        }
    }
    Drain(offs);
    FreeCircularBuffer(offs);
}

void CMidiRecorder::FinishTake() {
    for (const Target& target : m_targets) {
        if (target.track != kNoTarget) FinishTarget(target);
    }
}

namespace {

// Moves the take (appended after the mark, each object a node of the
// track's list) into time order: each goes before the first object that
// was there before the take and lies later, the take's objects of one time
// keeping the order they came in. One walk over the track: the same order
// as moving each object to its place by itself. Nothing is recorded for
// undo: taking the take back removes its objects wherever they stand.
template <typename Taken>
void MergeIntoTimeOrder(CMidiTrack& track, MidiNode oldLast, std::vector<Taken>& take) {
    std::stable_sort(take.begin(), take.end(), [](const Taken& a, const Taken& b) { return a.time < b.time; });
    if (take.empty()) return;
    CHandleList& list = track.m_objects;
    const auto later = [](const CMidiEvent& event, std::int32_t time) {
        return event.IsEndOfTrackMeta() || event.GetAbsTime() > time;
    };
    // The earliest old object after the take's first time, found from the
    // old part's end backwards (kNoNode: none, the take goes after them).
    MidiNode at = kNoNode;
    for (MidiNode pos = oldLast; pos;) {
        const MidiNode node = pos;
        const CMidiEvent* event = track.StepEvent(pos, false);
        if (!event || !later(*event, take.front().time)) break;
        at = node;
    }
    for (const Taken& entry : take) {
        for (const CMidiEvent* event = track.EventAt(at); at && event && !later(*event, entry.time);
             event = track.EventAt(at)) {
            if (at == oldLast) {
                at = kNoNode;
            } else {
                track.StepEvent(at, true);
            }
        }
        if (at) {
            list.MoveBefore(at, entry.node);
        } else if (const CMidiEvent* last = track.EventAt(list.Tail()); last && last->IsEndOfTrackMeta()) {
            if (entry.node != list.Tail()) list.MoveBefore(list.Tail(), entry.node);
        } else {
            list.MoveBefore(kNoNode, entry.node);
        }
    }
}

}  // namespace

void CMidiRecorder::FinishTarget(const Target& target) {
    CMidiTrack* track = m_pSong ? m_pSong->GetTrack(target.track) : nullptr;
    if (!track || track != target.object || track->m_objects.Tail() == target.mark) return;
    CHandleList& list = track->m_objects;
    CMidiEvent* end = track->EventAt(target.mark);
    if (end && !end->IsEndOfTrack()) end = nullptr;
    if (end && end->GetAbsTime() < track->GetEndTime()) {
        end->UndoRecordChange(nullptr);
        end->SetAbsTime(track->GetEndTime());
    }

    // The take: everything after the mark, in the order it came.
    struct Taken {
        std::int32_t time;
        MidiNode node;
    };
    std::vector<Taken> take;
    std::vector<CMidiObject*> objects;
    MidiNode pos = target.mark;
    if (pos) {
        track->StepEvent(pos, true);
    } else {
        pos = list.Head();  // the track was empty
    }
    while (pos) {
        const MidiNode node = pos;
        CMidiEvent* event = track->StepEvent(pos, true);
        if (!event) break;
        take.push_back({event->GetAbsTime(), node});
        objects.push_back(event);
        track->m_nLength = std::max(track->m_nLength, event->GetAbsTime());
    }
    // The old part ends at the mark, or before it when the mark is the End
    // of Track, which goes to the tail.
    MidiNode oldLast = target.mark;
    if (end) {
        track->StepEvent(oldLast, false);
        list.MoveBefore(kNoNode, end->m_nNode);
    }
    MergeIntoTimeOrder(*track, oldLast, take);

    MidiHint hint;
    hint.objects = std::move(objects);
    hint.track = static_cast<std::uint8_t>(target.track);
    m_document.UpdateViews(kHintEventInserted, nullptr, hint);
    m_document.SetModifiedFlag(true);
}

}  // namespace lyr
