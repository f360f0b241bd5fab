// Putting events into a track: plain insertion of a copy, insertion in time
// order (or replacement of an event that sets the same parameter), finding
// such an event, and insertion next to the score anchors.

#include <vector>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

bool NoNodeGiven(MidiNode node) { return node == kNoNode || node == kEndNode; }

// A copy for a track's list: in no selection yet.
CMidiEvent* TrackCopy(const CMidiEvent& event) {
    CMidiObject* clone = event.Clone();
    CMidiEvent* copy = clone ? clone->AsEvent() : nullptr;
    if (copy) copy->m_nSelectNode = kNoNode;
    return copy;
}

}  // namespace

MidiNode CMidiEvent::AddToTrack(CMidiTrack& track, bool after, MidiNode node) {
    CMidiEvent* copy = TrackCopy(*this);
    return copy ? copy->LinkIntoTrack(track, after, node) : kNoNode;
}

MidiNode CMidiEvent::LinkIntoTrack(CMidiTrack& track, bool after, MidiNode node) {
    const MidiNode target = NoNodeGiven(node) ? kNoNode : node;
    const MidiNode added = after ? track.m_objects.InsertAfter(target, this) : track.m_objects.InsertBefore(target, this);
    if (!added) {
        FreeStorage();
        return kNoNode;
    }
    m_nNode = added;
    m_byTrack = static_cast<std::uint8_t>(track.m_nNumber);
    return added;
}

MidiNode CMidiEvent::InsertIntoTrack(CMidiTrack& track, bool forward, bool replace, MidiNode start, bool select,
                                     bool notify) {
    MidiSequencerHooks& calls = MidiCalls();
    CHandleList& list = track.m_objects;
    HandleListLock lock(list);
    const std::int32_t time = GetAbsTime();

    // Find the place: forward, the first object at the time or later (the End
    // of Track counting as the latest); backward, the first one at the time or
    // earlier (passing over the End of Track). With `replace` the walk goes on
    // over the objects at the time, collecting those that set the same
    // parameter; backward it does not pass a score anchor.
    MidiNode pos = forward ? list.Head() : list.Tail();
    if (!NoNodeGiven(start)) {
        pos = start;
        if (!list.Step(pos, forward)) pos = forward ? list.Head() : list.Tail();  // not a node in use
    }
    MidiNode point = kNoNode;
    std::vector<CMidiEvent*> matches;
    for (MidiNode here = pos; CMidiEvent* event = track.StepEvent(pos, forward); here = pos) {
        if (forward) {
            const std::int32_t at = event->IsEndOfTrackMeta() ? kNoTime : event->GetAbsTime();
            if (at < time) continue;
            if (!point) point = here;
            if (at > time) break;
        } else {
            if (event->IsEndOfTrackMeta()) continue;
            const std::int32_t at = event->GetAbsTime();
            if (at > time) continue;
            if (!point) point = here;
            if (at < time) break;
        }
        if (event->SetsSameAs(*this)) matches.push_back(event);
        if (!replace || (!forward && event->IsAnchor())) break;
    }

    // The End of Track follows an event at or after it; the song grows to the event.
    CMidiEvent* end = track.EventAt(list.Tail());
    if (end && !end->IsEndOfTrackMeta()) end = nullptr;
    auto makeRoom = [&] {
        if (select) calls.UnselectAll();
        if (end && time >= end->GetAbsTime()) end->SetAbsTime(time);
        if (time > calls.GetSongLength()) calls.SetSongLength(time, false, true);
    };

    if (replace && !matches.empty()) {
        makeRoom();
        // Of several events at the time that set the same parameter only the last stays.
        CMidiEvent* match = matches.back();
        matches.pop_back();
        for (CMidiEvent* extra : matches) extra->RemoveFromTrack(&track, notify, nullptr);

        match->RemoveChannelUse(track);
        match->UndoRecordChange(nullptr);
        const Membership membership = match->CopyMembership();
        match->CopyContent(*this);
        match->RestoreMembership(membership);
        match->m_byTrack = static_cast<std::uint8_t>(track.m_nNumber);
        match->AddChannelUse(track);
        if (select) match->SetSelected(true, notify, nullptr);
        calls.SetModifiedFlag();
        if (notify) match->NotifyViews(kHintEventChanged, nullptr, 0);
        return match->m_nNode;
    }

    // Link the copy in first: when no node can be had, nothing has changed yet.
    CMidiEvent* copy = TrackCopy(*this);
    if (!copy) return kNoNode;
    const MidiNode node = forward ? list.InsertBefore(point, copy) : list.InsertAfter(point, copy);
    if (!node) {
        copy->FreeStorage();
        return kNoNode;
    }
    copy->m_nNode = node;
    copy->m_byTrack = static_cast<std::uint8_t>(track.m_nNumber);
    makeRoom();
    copy->AddChannelUse(track);
    if (select) copy->SetSelected(true, notify, nullptr);
    copy->UndoRecordInsertion(nullptr);
    calls.SetModifiedFlag();
    if (notify) copy->NotifyViews(kHintEventInserted, nullptr, 0);
    return node;
}

MidiNode CMidiEvent::FindSameSetting(const CMidiTrack& track, bool forward, bool exact, std::int32_t limit,
                                     MidiNode start) const {
    if (limit < 0 && !exact) limit = forward ? 0x7FFFFFFE : 0;
    MidiNode pos = NoNodeGiven(start) ? (forward ? track.m_objects.Head() : track.m_objects.Tail()) : start;
    bool first = true;
    MidiNode found = kNoNode;
    std::int32_t foundTime = 0;
    for (MidiNode here = pos; const CMidiEvent* event = track.StepEvent(pos, forward); here = pos) {
        const std::int32_t at = event->GetAbsTime();
        if (first) {
            if (limit < 0 || limit == kNoTime) limit = at;
            first = false;
        }
        if (forward ? at > limit : at < limit) break;
        if (event->SetsSameAs(*this)) {
            found = here;
            foundTime = at;
        }
    }
    if (found && exact && foundTime != limit) return kNoNode;
    return found;
}

MidiNode CMidiEvent::InsertNearAnchor(CMidiTrack& track) {
    const std::int32_t key = GetScoreKey();
    const std::int32_t time = GetAbsTime();
    // The event goes before the first anchor (in track order) that lies
    // after it: later, or at its time with a later place, or the anchor of
    // the node it names. It hangs on the anchor before that one.
    auto stopsHere = [&](const CMidiEvent& anchor) {
        const std::int32_t at = anchor.GetAbsTime();
        return at > time || (at == time && (anchor.GetScoreKey() >> 8) > (key >> 8)) ||
               (at == time && m_nNode != kNoNode && anchor.m_nNode == m_nNode);
    };

    // Anchors lie in time order, so the walk goes back from the track's end
    // and stops at the first anchor before the time: a score rendered in
    // order inserts near the end without walking the whole track.
    const CMidiEvent* stop = nullptr;
    CMidiEvent* before = nullptr;
    {
        HandleListLock lock(track.m_objects);
        MidiNode pos = track.m_objects.Tail();
        while (CMidiEvent* event = track.StepEvent(pos, false)) {
            if (!event->IsAnchor()) continue;
            if (stopsHere(*event)) {
                stop = event;
                before = nullptr;
                continue;
            }
            if (!before) before = event;
            if (event->GetAbsTime() < time) break;
        }
    }

    const MidiNode node = InsertIntoTrack(track, false, false, stop ? stop->m_nNode : kEndNode, false, true);
    if (node && !IsAnchor()) {
        if (CMidiEvent* inserted = track.EventAt(node)) inserted->SetParent(before, false, true);
    }
    return node;
}

}  // namespace lyr
