// The end of a take: the module's recording stopped, the notes still held
// closed, and the appended objects put into time order with the End of
// Track after them, in one undo group.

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
        if (m_bGdiTaken && m_pView) m_pView->ReleaseTrackGdi();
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

    // The take: everything after the mark.
    std::vector<MidiNode> nodes;
    std::vector<CMidiObject*> objects;
    MidiNode pos = target.mark;
    track->StepEvent(pos, true);
    while (pos) {
        const MidiNode node = pos;
        CMidiEvent* event = track->StepEvent(pos, true);
        if (!event) break;
        nodes.push_back(node);
        objects.push_back(event);
    }
    // The End of Track goes last first, so that sorting finds it at once.
    if (end) list.MoveBefore(kNoNode, end->m_nNode);

    bool moved = true;
    while (moved) {
        moved = false;
        for (const MidiNode node : nodes) moved = track->ResortObject(node) || moved;
        // Step chords arrive out of order; one pass settles real time.
        if (!m_bStepMode) break;
    }

    MidiHint hint;
    hint.objects = std::move(objects);
    hint.track = static_cast<std::uint8_t>(target.track);
    m_document.UpdateViews(kHintEventInserted, nullptr, hint);
    m_document.SetModifiedFlag(true);
}

}  // namespace lyr
