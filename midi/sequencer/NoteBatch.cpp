#include "midi/sequencer/NoteBatch.h"

#include <algorithm>
#include <vector>

#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

namespace {

struct Half {
    std::int32_t time;
    CNoteEvent* event;
};

// A copy of the half for the track's list, in no selection and no list yet.
CNoteEvent* ListCopy(const CNoteEvent& half) {
    CMidiObject* clone = half.Clone();
    auto* copy = dynamic_cast<CNoteEvent*>(clone);
    if (!copy) {
        if (clone) clone->FreeStorage();
        return nullptr;
    }
    copy->m_pItems = nullptr;
    copy->m_nSelectNode = kNoNode;
    copy->m_pPartner = nullptr;
    return copy;
}

// The End of Track nearest the tail goes on to `time` and to the tail, as
// placing a later event one by one moves it.
void MoveEndOfTrack(CMidiTrack& track, std::int32_t time) {
    CMidiEvent* end = nullptr;
    MidiNode pos = track.m_objects.Tail();
    while (CMidiEvent* event = track.StepEvent(pos, false)) {
        if (event->IsEndOfTrackMeta()) {
            end = event;
            break;
        }
    }
    if (!end || end->GetAbsTime() >= time) return;
    end->UndoRecordChange(nullptr);
    end->SetAbsTime(time);
    if (track.m_objects.Tail() != end->m_nNode) {
        track.m_objects.MoveBefore(kNoNode, end->m_nNode);
        end->NotifyViews(kHintEventMoved, nullptr, 0);
    } else {
        end->NotifyViews(kHintEventChanged, nullptr, 0);
    }
}

}  // namespace

int InsertNoteBatch(CMidiTrack& track, const CNoteEvent& model, std::span<const BatchNote> notes) {
    // Both halves of every note, in the order one-by-one insertion leaves
    // them: by tick, and at one tick in the order they were given.
    std::vector<Half> halves;
    halves.reserve(notes.size() * 2);
    for (const BatchNote& note : notes) {
        const std::int32_t on = std::clamp(note.time, 0, CMidiEvent::kMaxTime);
        const std::int32_t off = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(std::int64_t{on} + note.length, 0, CMidiEvent::kMaxTime));
        if (note.length <= 0 || off == on) continue;
        CNoteEvent* onCopy = ListCopy(model);
        if (!onCopy) continue;
        onCopy->SetNoteOn(true);
        onCopy->m_byPitch = note.pitch;
        onCopy->SetVelocity(note.velocity);
        onCopy->SetAbsTime(on);
        CNoteEvent* offCopy = ListCopy(*onCopy);
        if (!offCopy) {
            onCopy->FreeStorage();
            continue;
        }
        offCopy->SetNoteOn(false);
        offCopy->SetAbsTime(off);
        onCopy->m_pPartner = offCopy;
        offCopy->m_pPartner = onCopy;
        halves.push_back({on, onCopy});
        halves.push_back({off, offCopy});
    }
    std::stable_sort(halves.begin(), halves.end(), [](const Half& a, const Half& b) { return a.time < b.time; });

    CHandleList& list = track.m_objects;
    HandleListLock lock(list);
    int inserted = 0;
    std::int32_t latest = -1;
    MidiNode place = list.Head();
    for (const Half& half : halves) {
        CNoteEvent* event = half.event;
        // A note-off whose note-on could not be linked in goes with it.
        if (event->IsNoteOff() && !event->m_pPartner) {
            event->FreeStorage();
            continue;
        }
        for (const CMidiEvent* here = track.EventAt(place);
             here && !here->IsEndOfTrackMeta() && here->GetAbsTime() <= half.time; here = track.EventAt(place)) {
            track.StepEvent(place, true);
        }
        // As a channel event: a note-off would look for its note-on itself.
        CNoteEvent* partner = event->m_pPartner;
        if (!event->CMidiEvent::LinkIntoTrack(track, false, place)) {  // freed there
            partner->m_pPartner = nullptr;
            continue;
        }
        event->AddChannelUse(track);
        event->UndoRecordInsertion(nullptr);
        latest = std::max(latest, half.time);
        inserted += event->IsNoteOn();
    }
    if (latest < 0) return 0;

    MoveEndOfTrack(track, latest);
    MidiSequencerHooks& calls = MidiCalls();
    if (latest > calls.GetSongLength()) calls.SetSongLength(latest, true, true);
    track.m_nLength = std::max(track.m_nLength, latest);
    calls.SetModifiedFlag();
    return inserted;
}

}  // namespace lyr
