// The recorder's input: each message the module stamped becomes an object
// at the tail of the target track, a note drawn in the view at once.

#include <memory>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiRecorder.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

namespace {

constexpr std::uint8_t kMidiStop = 0xFC;

}  // namespace

void CMidiRecorder::OnInput() {
    if (!m_pInput) return;
    m_document.MakeCurrent();
    Drain(m_pInput);
    // Re-armed only after the buffer is empty: one notification in flight.
    if (m_pInput) SetPending_WM_INPUTEVENT(m_pInput, 0);
}

void CMidiRecorder::Drain(EventRing* buffer) {
    TimerEvent record;
    while (GetEvent(buffer, record)) {
        if (!TakeInput(record)) return;
    }
}

bool CMidiRecorder::TakeInput(const TimerEvent& record) {
    if (m_bStepMode) {
        if (m_nPosition == -1) m_nPosition = 0;
    } else {
        if (record.tick < 0) return true;
        m_nPosition = record.tick;
    }
    const std::uint32_t message = record.forward;
    const std::uint8_t status = static_cast<std::uint8_t>(message);
    if (status >= 0xF0) {
        if (status != kMidiStop) return true;
        // What came after the MIDI Stop is not taken.
        TimerEvent later;
        while (m_pInput && GetEvent(m_pInput, later)) {
        }
        Stop(false);
        return false;
    }

    const Target& target = m_targets[0];
    const int channel = (target.channel + (status & 0x0F)) % 16;
    // No target, or its track gone since it was chosen (deleted mid-take):
    // the input is dropped.
    if (target.track == kNoTarget || !m_pSong) return true;
    CMidiTrack* track = m_pSong->GetTrack(target.track);
    if (!track || track != target.object) return true;

    std::unique_ptr<CMidiEvent> made(CreateEventForStatus(status));
    if (!made || !made->SetFromMessage(message)) return true;
    // Input stamped before the take's start (during the count-in) is not
    // taken; step time has no clock running, so its stamps say nothing.
    if (!m_bStepMode && record.tick - m_nPlayOffset < m_nStartTick) return true;

    std::int32_t time = 0;
    if (m_bStepMode) {
        time = m_nPosition;
        if (made->IsNoteOff()) {
            time += StepLength();
            if (m_nHeldCount == 1) m_nPosition = time;
        }
    } else {
        time = Snapped(record.tick - m_nPlayOffset);
    }
    made->SetChannel(static_cast<std::uint8_t>(channel));
    made->SetAbsTime(time);
    const MidiNode node = made->AddToTrack(*track, false, kEndNode);
    CMidiEvent* copy = node ? track->EventAt(node) : nullptr;
    if (!copy) return true;  // a note-off that ends no note

    const bool noteOn = copy->AsNoteEvent() && !copy->IsNoteOff();
    if (copy->AsNoteEvent()) NoteHeld(*copy, status & 0x0F);
    if (m_bStepMode) ShowPosition();
    if (target.view && !target.view->m_drawingSuspended) DrawRecorded(*copy, *track);

    if (m_bStepMode && noteOn && m_nHeldCount == 1) BeginMidiUndoGroup(nullptr, 0);
    copy->UndoRecordInsertion(nullptr);
    if (m_bStepMode && copy->IsNoteOff() && m_nHeldCount == 0) EndMidiUndoGroup(nullptr, 0);
    return true;
}

void CMidiRecorder::NoteHeld(CMidiEvent& copy, int inputChannel) {
    const CNoteEvent* note = copy.AsNoteEvent();
    auto& held = m_heldNotes[note->m_byPitch & 0x7F];
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << inputChannel);
    if (CMidiEvent* on = copy.GetNoteOn()) {
        // A note no longer than nothing ends one snap step (or tick) after it starts.
        if (copy.GetAbsTime() <= on->GetAbsTime()) {
            const std::int32_t snap = m_document.m_bSnap && m_document.m_nSnap != 0 ? m_document.m_nSnap : 1;
            copy.SetAbsTime(on->GetAbsTime() + snap);
        }
        held = static_cast<std::uint16_t>(held & ~bit);
        if (m_nHeldCount > 0) --m_nHeldCount;
    } else {
        held = static_cast<std::uint16_t>(held | bit);
        ++m_nHeldCount;
    }
}

void CMidiRecorder::DrawRecorded(CMidiEvent& copy, CMidiTrack& track) {
    MidiView& view = *m_targets[0].view;
    std::unique_ptr<CCoordMap> dc = view.GetViewDC();
    if (!dc) return;
    TrackDrawing drawing;
    drawing.area = RECT{copy.GetAbsTime() - 1000000, drawing.rangeTop, copy.GetAbsTime() + 1000000, drawing.rangeBottom};
    drawing.extents = m_document.m_rcExtent;
    const auto* note = copy.AsNoteEvent();
    drawing.brush = view.TrackBrush(track.GetBrush(note ? note->m_byChannel : 0));
    // A note is drawn at its end, with its start open behind it.
    if (copy.IsNoteOff()) drawing.openNotes = 1;
    copy.Draw(&view, dc.get(), nullptr, drawing);
}

}  // namespace lyr
