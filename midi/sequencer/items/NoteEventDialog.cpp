// The Note Event dialog of a double-clicked note bar and the edit it confirms.

#include "midi/sequencer/items/NoteEventDialog.h"

#include "midi/sequencer/HeldEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/NoteItemEdits.h"

namespace lyr {

// The default dialog is built before the slot that holds its address, and so is destroyed after
// it.
HookSlot<NoteEventDialog>& NoteEventDialogSlot() {
    static NoteEventDialog cancelling;
    static HookSlot<NoteEventDialog> slot(&cancelling);
    return slot;
}

// Nothing is recorded or changed when the dialog is not confirmed or its fields come back equal,
// so no empty undo group arises.
void EditNoteInDialog(MidiView& view, CNoteEvent& noteOff) {
    CNoteEvent* first = FirstNoteOn(noteOff);
    CMidiTrack* track = noteOff.GetTrackObject();
    if (!first || !track) return;
    NoteEventFields fields;
    fields.track = static_cast<std::int8_t>(noteOff.m_byTrack);
    fields.note = first;
    fields.velocity = first->GetVelocity();
    fields.pitch = first->GetPitch();
    fields.channel = first->GetChannel();
    fields.start = first->OwnTime();
    fields.duration = first->GetTiedDuration();
    const NoteEventFields before = fields;
    if (!NoteEventDialogCalls().Run(fields) || fields == before) return;

    MidiSequencerHooks& calls = MidiCalls();
    BeginMidiUndoGroup(nullptr, 0);
    // Taken before the edit, so that the views can repaint the place the note leaves.
    const RECT oldExtent = first->GetExtentRect(&view);
    // The chain becomes one note, which takes the values.
    CNoteEvent::MergeTies(first);
    CNoteEvent* off = first->m_pPartner;
    if (!off) {
        // The group opened above has to be closed on this way out too.
        EndMidiUndoGroup(nullptr, 0);
        return;
    }
    // Both halves are recorded before the first setter runs, so undo gets their old values.
    first->UndoRecordChange(nullptr);
    off->UndoRecordChange(nullptr);
    // Only edited fields are written: the old values were read from the first note-on, and an
    // untouched field must not overwrite what the note-off holds.
    for (CNoteEvent* half : {first, off}) {
        if (fields.velocity != before.velocity) half->SetVelocity(static_cast<std::uint8_t>(fields.velocity));
        if (fields.pitch != before.pitch) half->SetPitch(static_cast<std::uint8_t>(fields.pitch));
        if (fields.channel != before.channel) half->SetChannel(static_cast<std::uint8_t>(fields.channel));
    }
    bool timesChanged = false;
    bool removed = false;
    if (fields.start != before.start || fields.duration != before.duration) {
        // A start of 480 and a duration of 240 put the note-off at 720. The pair is re-sorted
        // after both times are set and before overlaps are resolved.
        first->SetAbsTime(fields.start);
        off->SetAbsTime(fields.start + fields.duration);
        ResortNotePair(*track, *first, *off);
        // Resolving overlaps can remove the note itself; the hold lets Live tell afterwards
        // whether it still exists.
        const HeldEvent held(first);
        removed = track->ResolveNoteOverlaps(first->m_nNode, &view) == kHintEventRemoved || !held.Live();
        timesChanged = !removed;
    }
    EndMidiUndoGroup(nullptr, 0);

    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(track->m_nNumber);
    hint.extents.push_back(oldExtent);
    // After a removal neither half may be named in the hint, and the old extent alone tells the
    // views what changed.
    if (!removed) hint.objects = {first, off};
    calls.UpdateViews(timesChanged ? kHintEventMoved : kHintTrackSelected, &view, hint);
    calls.SetModifiedFlag();
}

}  // namespace lyr
