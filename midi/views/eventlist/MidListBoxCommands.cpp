// The event list's commands: New and Delete, and the Event dialog of the
// caret row.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/dialogs/NewEventDlg.h"
#include "midi/views/dialogs/NewEventKinds.h"
#include "midi/views/eventlist/ElstView.h"
#include "midi/views/eventlist/EventListRules.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/eventlist/MidiEventDlg.h"

namespace lyr {

void CMidListBox::ShowEventDialog() {
    // Works on the caret row, selected or not; with no caret, EventAt(-1) gives null and no dialog
    // opens.
    CMidiEvent* event = EventAt(CaretRow());
    if (!event || !m_document) return;
    CMidiEventDlg dialog;
    dialog.m_document = m_document;
    dialog.m_track = m_track;
    dialog.m_event = event;
    dialog.DoModal();
}

void CMidListBox::NewEvent() {
    CNewEventDlg dialog(this);
    // The dialog is handed the low 16 bits of the list's filter, the kinds now shown.
    dialog.m_offered = static_cast<std::uint16_t>(m_filter & 0xFFFF);
    dialog.m_kind = newevent::kProgramChange;
    if (dialog.DoModal() != IDOK) return;
    InsertNewEvent(dialog.m_kind, dialog.m_subtype);
}

bool CMidListBox::InsertNewEvent(int kind, int subtype) {
    if (kind < newevent::kNoteOn || kind > newevent::kMetaEvent || !m_document) return false;
    CMidiTrack* track = m_document->m_Song.GetTrack(m_track);
    std::unique_ptr<CMidiEvent> event = MakeNewEvent(kind, subtype);
    // All checks come before MakeCurrent and the undo group, so a refused kind changes nothing.
    if (!track || !event) return false;
    m_document->MakeCurrent();
    if (IsPlacedAtStart(*event)) {
        event->SetAbsTime(0);
        // A negative song length is raised to 0, the time the event is placed at.
        if (m_document->GetSongLength() < 0) m_document->SetSongLength(0, true, true);
    } else if (IsPlacedAtEnd(*event)) {
        event->SetAbsTime(m_document->GetSongLength());
    } else if (const CMidiEvent* edited = m_edited) {
        // The new event starts where the edited one ends: after a note-on at 480 lasting 240, a
        // controller goes to 720. With no edit open it keeps the time MakeNewEvent gave it.
        const CMidiEvent* reference = edited;
        const bool bothOn = edited->IsNoteOn() && event->IsNoteOn();
        const bool bothOff = edited->IsNote() && edited->IsNoteOff() && event->IsNote() && event->IsNoteOff();
        // For two note-ons or two note-offs, time and channel come from the edited note's partner,
        // if it has one.
        if ((bothOn || bothOff) && edited->GetPartner()) reference = edited->GetPartner();
        event->SetAbsTime(EventEndTick(*reference));
        event->SetChannel(static_cast<std::uint8_t>(reference->GetChannel() & 0x0F));
    }
    BeginMidiUndoGroup(nullptr, 0);
    event->InsertIntoTrack(*track, true, false, MidiNode(), false, true);
    EndMidiUndoGroup(nullptr, 0);
    // Must follow the placing above, since Refill drops the open edit and with it m_edited.
    Refill();
    return true;
}

void CMidListBox::DeleteEvents() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty() || !m_document) return;
    // Closes the editors without applying them, so that none stays open on an event about to be
    // removed.
    DropEdit();
    std::vector<CMidiEvent*> events;
    for (const int row : rows) {
        // Rows become pointers before the first removal, because row numbers may shift once events
        // go.
        if (CMidiEvent* event = EventAt(row)) events.push_back(event);
    }
    CMidiTrack* track = m_document->m_Song.GetTrack(m_track);
    if (!track) return;
    m_document->MakeCurrent();
    BeginMidiUndoGroup(nullptr, 0);
    // A note takes its partner along: a partner listed too is gone by then.
    std::vector<const CMidiEvent*> gone;
    for (CMidiEvent* event : events) {
        if (std::find(gone.begin(), gone.end(), event) != gone.end()) continue;
        gone.push_back(event);
        // The partner is asked for before the removal, after which the event is not read again.
        // With both ends of a note selected, the first removes both and the second is skipped by
        // its pointer alone.
        if (const CMidiEvent* partner = event->GetPartner()) gone.push_back(partner);
        event->RemoveFromTrack(track, true, nullptr);
    }
    EndMidiUndoGroup(nullptr, 0);
}

}  // namespace lyr
