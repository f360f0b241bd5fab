// Notes in a track: pairing the halves, inserting a note with the partner it
// lacks, removing and selecting a pair, and merging a tie chain.

#include <algorithm>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Asked for every note-off a file brings: the flag alone, not a copy of the
// whole time base.
bool StrictPairing() {
    const MidiTimeBase* base = MidiCalls().TimeBase();
    return !(base ? base->keepLinkedNotes : MidiTimeBase{}.keepLinkedNotes);
}

bool SameKey(const CNoteEvent& a, const CNoteEvent& b) {
    return a.m_byPitch == b.m_byPitch && a.m_byChannel == b.m_byChannel;
}

// Takes one half out of its track on its own (out of the selection, no link
// to its partner left).
void RemoveHalf(CNoteEvent* half, CMidiTrack& track) {
    half->CChannelEvent::SetSelected(false, false, nullptr);
    half->m_pPartner = nullptr;
    half->CChannelEvent::RemoveFromTrack(&track, true, nullptr);
}

// Unlinks a note-off that could not be paired and frees it.
void DropUnpaired(CMidiTrack& track, CNoteEvent* copy) {
    track.m_objects.RemoveAt(copy->m_nNode);
    copy->FreeStorage();
}

}  // namespace

// Pairing. Strict pairing (the default) treats every paired note-on of the
// key met on the way back as a complete note nested in the one being closed:
// such notes are removed (each once the next one is met, the last one when
// the pairing succeeds), and a note-off that finds no note-on is dropped.
MidiNode CNoteEvent::LinkIntoTrack(CMidiTrack& track, bool after, MidiNode node) {
    const MidiNode added = CChannelEvent::LinkIntoTrack(track, after, node);
    if (!added) return kNoNode;
    AddChannelUse(track);
    if (IsNoteOn()) return added;

    const bool strict = StrictPairing();
    CNoteEvent* nested = nullptr;
    MidiNode pos = added;
    track.StepEvent(pos, false);
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        CNoteEvent* on = event->AsNoteEvent();
        if (!on || !on->IsNoteOn() || !SameKey(*on, *this)) continue;
        if (!on->m_pPartner) {
            on->m_pPartner = this;
            m_pPartner = on;
            if (strict && nested) nested->RemoveFromTrack(&track, false, nullptr);
            return added;
        }
        if (!strict) continue;
        if (nested) nested->RemoveFromTrack(&track, false, nullptr);
        nested = on;
    }
    if (!strict) return added;
    DropUnpaired(track, this);
    return kNoNode;
}

bool CNoteEvent::UndoRemoveInsertion(MidiUndoRecord& record) {
    if (IsNoteOn()) MidiCalls().StepNoteUndone(OwnTime());
    return CChannelEvent::UndoRemoveInsertion(record);
}

MidiNode CNoteEvent::InsertIntoTrack(CMidiTrack& track, bool forward, bool replace, MidiNode start, bool select,
                                     bool notify) {
    return InsertNote(track, forward, replace, start, 0, select, notify);
}

MidiNode CNoteEvent::InsertNote(CMidiTrack& track, bool forward, bool replace, MidiNode start, std::int32_t duration,
                                bool select, bool notify) {
    if (m_pPartner) return CChannelEvent::InsertIntoTrack(track, forward, replace, start, true, true);

    MidiSequencerHooks& calls = MidiCalls();
    const MidiTimeBase base = CurrentTimeBase();
    const std::int32_t length = duration != 0 ? duration : std::max(base.defaultNoteLength, 1);

    CNoteEvent partner(*this);
    partner.m_pItems = nullptr;
    partner.m_nSelectNode = kNoNode;
    partner.SetNoteOn(!IsNoteOn());
    const std::int32_t time = OwnTime();
    const std::int64_t other = IsNoteOn() ? std::int64_t{time} + length : std::int64_t{time} - length;
    partner.SetAbsTime(static_cast<std::int32_t>(std::clamp<std::int64_t>(other, 0, kMaxTime)));
    CNoteEvent* on = IsNoteOn() ? this : &partner;
    CNoteEvent* off = IsNoteOn() ? &partner : this;

    if (select) calls.UnselectAll();
    const MidiNode onNode = on->AddToTrack(track, false, start);
    if (!onNode) return kNoNode;
    CNoteEvent* onCopy = dynamic_cast<CNoteEvent*>(track.EventAt(onNode));
    onCopy->UndoRecordInsertion(nullptr);
    const MidiNode offNode = off->AddToTrack(track, false, start);
    CNoteEvent* offCopy = offNode ? dynamic_cast<CNoteEvent*>(track.EventAt(offNode)) : nullptr;
    if (offCopy) offCopy->UndoRecordInsertion(nullptr);
    if (select) {
        onCopy->CChannelEvent::SetSelected(true, false, nullptr);
        if (offCopy) offCopy->CChannelEvent::SetSelected(true, false, nullptr);
    }

    track.ResortObject(onNode);
    if (offCopy) track.ResortObject(offNode);
    // A note of length 0 cannot sound: strict pairing takes it out again.
    if (offCopy && StrictPairing() && onCopy->OwnTime() == offCopy->OwnTime()) {
        onCopy->RemoveFromTrack(&track, true, nullptr);
        calls.SetModifiedFlag();
        return kNoNode;
    }

    if (select) {
        std::int32_t rangeStart = 0;
        std::int32_t rangeEnd = 0;
        calls.GetTimeRange(rangeStart, rangeEnd);
        calls.SongSelectRange(rangeStart, rangeStart);
    }
    if (notify) onCopy->NotifyViews(kHintEventInserted, nullptr, 0);
    calls.SetModifiedFlag();
    return onNode;
}

bool CNoteEvent::RemoveFromTrack(CMidiTrack* track, bool notify, MidiView* source) {
    CNoteEvent* partner = m_pPartner;
    if (!track) track = GetTrackObject();
    // Out of the selection first: the pair's own deselection needs both halves.
    CChannelEvent::SetSelected(false, false, nullptr);
    if (partner) partner->CChannelEvent::SetSelected(false, false, nullptr);
    const bool taken = CChannelEvent::RemoveFromTrack(track, notify, source);
    if (!partner) return taken;
    // A freed half leaves no link behind in the other.
    if (!taken) partner->m_pPartner = nullptr;
    if (track && partner->m_nNode != kNoNode && track->m_objects.GetAt(partner->m_nNode) == partner) {
        partner->RemoveFromTrack(track, notify, source);
    }
    return taken;
}

void CNoteEvent::SetSelected(bool select, bool notify, MidiView* source) {
    if (select == IsSelected() || !m_pPartner) return;
    CChannelEvent::SetSelected(select, false, source);
    if (m_pPartner->IsTied()) {
        if (CMidiEvent* next = FindTie(1, 0, 127)) next->SetSelected(select, notify, source);
    }
    if (m_pPartner->IsSelected() != select) {
        m_pPartner->CChannelEvent::SetSelected(select, false, source);
        if (IsTied()) {
            if (CMidiEvent* next = m_pPartner->FindTie(1, 0, 127)) next->SetSelected(select, notify, source);
        }
    }
    if (notify) NotifyViews(kHintSelection, source, 0);
}

// Merging walks from the note's partner away from the note: every tied event
// met leaves its track, with its partner when that is a tied note; the far
// end becomes the note's partner.
CMidiEvent* CNoteEvent::MergeTies(CNoteEvent* note) {
    if (!note || !note->m_pPartner) return nullptr;
    CMidiTrack* track = note->GetTrackObject();
    if (!track) return nullptr;
    CNoteEvent* current = note->m_pPartner;
    std::uint32_t steps = track->m_objects.Count();
    while (current->IsTied() && steps-- != 0) {
        auto* next = dynamic_cast<CNoteEvent*>(current->FindTie(0, 0, 127));
        CNoteEvent* partner = current->m_pPartner;
        if (partner && partner != note && partner->IsTied()) RemoveHalf(partner, *track);
        if (note->m_pPartner == current) note->m_pPartner = nullptr;
        RemoveHalf(current, *track);
        if (!next) return nullptr;
        current = next;
    }
    if (current == note->m_pPartner) return current;
    // The far end's own partner is the last tied half of the chain.
    CNoteEvent* stale = current->m_pPartner;
    if (stale && stale != note && stale->IsTied()) RemoveHalf(stale, *track);
    note->UndoRecordChange(nullptr);
    current->UndoRecordChange(nullptr);
    note->m_pPartner = current;
    current->m_pPartner = note;
    return current;
}

}  // namespace lyr
