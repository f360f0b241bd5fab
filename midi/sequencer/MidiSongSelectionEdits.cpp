// The edit commands over the song's selection: collapsing and deleting it,
// its channel, the velocity and length of its notes, and the overlapping
// notes of every track.

#include <algorithm>
#include <memory>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/HeldEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/SnapGrid.h"

namespace lyr {
namespace {

// Applies edit commands to the selected events, mostly from a copy of the selection taken here,
// since the edits themselves change the list or the tracks. The commands that alter events run
// inside one undo group, so that a whole command is undone at once, and record an event before
// changing it. Those that change notes in time also re-sort them in their track and resolve the
// overlaps this causes, which may remove notes still waiting in the copy. The views then hear of
// the result through a hint.
std::vector<HeldEvent> SelectedEvents(CHandleList& selection) {
    std::vector<HeldEvent> events;
    events.reserve(selection.Count());
    const HandleListLock pinned(selection);  // one pin for the whole walk
    MidiNode pos = selection.Head();
    while (CMidiObject* object = selection.Step(pos, true)) {
        if (CMidiEvent* event = object->AsEvent()) events.emplace_back(event);
    }
    return events;
}

// The result is cut to a whole number and kept within 1 to 127: 64 at 50 percent gives 32, 100 at
// 150 percent gives 127, and 1 at 50 percent gives 1 rather than 0.
std::uint8_t ScaledVelocity(std::uint8_t velocity, int percent) {
    return static_cast<std::uint8_t>(std::clamp(velocity * percent / 100, 1, 127));
}

// A note's new ends for a length of `percent` about the anchor.
void ScaledExtent(std::int32_t& start, std::int32_t& end, int percent, int anchor, bool snap) {
    // An unchanged length returns before the snapping, so a change of velocity alone never shifts
    // a note.
    if (percent == 100) return;
    MidiSequencerHooks& calls = MidiCalls();
    const auto length = static_cast<std::int32_t>(std::int64_t{end - start} * percent / 100);
    // Anchor 1 keeps the middle, 2 the end, and other values the start. A note from 100 to 200 at
    // 50 percent becomes 125 to 175, 150 to 200, or 100 to 150.
    if (anchor == 1) start = (end - length + start) / 2;
    else if (anchor == 2) start = end - length;
    // The start is limited before the end is derived from it, so the length survives: 10 to 110 at
    // 300 percent with anchor 2 would start at -190 and becomes 0 to 300.
    start = std::max(start, 0);
    end = start + length;
    if (snap) {
        start = calls.SnapToMeasureGrid(start);
        end = calls.SnapToMeasureGrid(end);
    }
    // Snapping can put both ends on the same grid point, and a small percentage can cut the length
    // to 0. The note then gets one grid step, or one tick without a grid.
    if (end - start < 1) end += snap && calls.SnapGrid() > 0 ? calls.SnapGrid() : 1;
}

}  // namespace

// The empty range at the old start makes SelectRange deselect the tracks, but it leaves the object
// list as it is, so UnselectAll has to follow.
void CMidiSong::CollapseSelection(bool /*notify*/, MidiView* view) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    MidiCalls().GetTimeRange(start, end);
    SelectRange(start, start, view, CTrackCursor::kAllObjects);
    UnselectAll(view);
}

int CMidiSong::DeleteSelection(bool notify) {
    if (m_selection.IsEmpty()) return 0;
    MidiSequencerHooks& calls = MidiCalls();
    const std::vector<HeldEvent> selected = SelectedEvents(m_selection);
    // Removed objects stay alive for the hint only while the undo list keeps them.
    const bool kept = calls.DocumentUndoList() != nullptr;
    BeginMidiUndoGroup(nullptr, 0);
    while (CMidiObject* object = m_selection.GetTail()) {
        // Taken before the removal, which may itself take the event off the selection; comparing
        // the tail afterwards shows whether it did.
        const MidiNode tail = m_selection.Tail();
        CMidiEvent* event = object->AsEvent();
        CMidiTrack* track = event ? event->GetTrackObject() : nullptr;
        // The track's list is asked whether it still holds this event at its node, so an event
        // already out of the track is not removed from it twice.
        const bool inTrack = track && track->m_objects.GetAt(event->m_nNode) == event;
        if (inTrack) event->RemoveFromTrack(track, false, nullptr);
        // What did not leave the list with its track (in none any more) is taken off here.
        if (m_selection.Tail() == tail && m_selection.GetAt(tail) == object) {
            m_selection.RemoveAt(tail);
            if (event && !inTrack) event->m_nSelectNode = kNoNode;
        }
    }
    if (notify) {
        MidiHint hint;
        if (kept) {
            for (const HeldEvent& held : selected) hint.objects.push_back(held.event);
        }
        hint.track = CommonTrack(selected);
        calls.UpdateViews(kHintEventRemoved, nullptr, hint);
    }
    calls.SetModifiedFlag();
    EndMidiUndoGroup(nullptr, 0);
    return 1;
}

void CMidiSong::SetChannelOfSelection(bool notify, MidiView* view, int channel) {
    MidiSequencerHooks& calls = MidiCalls();
    // Channels come in counted from 1 and are stored from 0: channel 10 is stored as 9.
    const auto slot = static_cast<std::uint8_t>(channel - 1);
    std::vector<HeldEvent> changed;
    BeginMidiUndoGroup(nullptr, 0);
    for (const HeldEvent& held : SelectedEvents(m_selection)) {
        CMidiEvent* event = held.event;
        // Events already on the channel, and those that have none, get no undo record and do not
        // count as changed.
        if (event->GetChannel() == slot || event->GetChannel() == CMidiEvent::kNoChannel) continue;
        // A note changes through its note-on.
        if (event->GetNoteOn()) continue;
        // SetChannel moves the track's channel use with it.
        for (CMidiEvent* half : {event, event->GetNoteOff()}) {
            if (!half) continue;
            half->UndoRecordChange(nullptr);
            half->SetChannel(slot);
        }
        changed.push_back(held);
    }
    EndMidiUndoGroup(nullptr, 0);
    if (notify && !changed.empty()) {
        MidiHint hint;
        for (const HeldEvent& held : changed) hint.objects.push_back(held.event);
        hint.track = CommonTrack(changed);
        calls.UpdateViews(kHintEventChanged, view, hint);
    }
    if (!changed.empty()) calls.SetModifiedFlag();
}

int CMidiSong::ApplyVelocityDuration(bool notify, MidiView* view, int velocityPercent, int durationPercent, int anchor,
                                     bool snap) {
    if (m_selection.IsEmpty()) return 0;
    MidiSequencerHooks& calls = MidiCalls();
    std::vector<HeldEvent> notes;
    for (const HeldEvent& held : SelectedEvents(m_selection)) {
        // Only note-ons with a note-off are kept, so each pair is scaled once even when both
        // halves are selected.
        if (held.event->IsNote() && held.event->GetNoteOff()) notes.push_back(held);
    }

    BeginMidiUndoGroup(nullptr, 0);
    bool timeChanged = false;
    std::int32_t earliest = CMidiEvent::kNoTime;
    std::int32_t latest = 0;
    std::vector<HeldEvent> changed;
    std::vector<RECT> extents;
    changed.reserve(notes.size());
    extents.reserve(notes.size());
    // Per track, no note is longer (the new lengths counted as they come):
    // each overlap walk ends that far after its note's start.
    std::vector<std::int32_t> longest(m_tracks.size(), CMidiTrack::kNoLongest);
    // The tracks stay pinned through the edit: no step or move pins them again.
    std::vector<std::unique_ptr<HandleListLock>> pins;
    for (CMidiTrack* track : m_tracks) {
        if (track) pins.push_back(std::make_unique<HandleListLock>(track->m_objects));
    }
    for (const HeldEvent& held : notes) {
        CMidiEvent* on = held.Live();
        CMidiEvent* off = on ? on->GetNoteOff() : nullptr;
        if (!off) continue;  // resolved away by an earlier note
        std::int32_t start = on->CMidiEvent::GetAbsTime();
        std::int32_t end = off->CMidiEvent::GetAbsTime();
        const std::int32_t oldStart = start;
        const std::int32_t oldEnd = end;
        ScaledExtent(start, end, durationPercent, anchor, snap);
        const bool moves = start != oldStart || end != oldEnd;
        if (!moves && velocityPercent == 100) continue;

        // The extent is read before the move, so the views also redraw the place the note leaves.
        extents.push_back(on->GetTimeExtent(view));
        on->UndoRecordChange(nullptr);
        off->UndoRecordChange(nullptr);
        on->SetAbsTime(start);
        off->SetAbsTime(end);
        if (velocityPercent != 100) {
            on->SetVelocity(ScaledVelocity(on->GetVelocity(), velocityPercent));
            off->SetVelocity(ScaledVelocity(off->GetVelocity(), velocityPercent));
        }
        changed.push_back(held);
        // A change of velocity alone ends here: the order in the track and the overlaps depend on
        // times only.
        if (!moves) continue;
        timeChanged = true;
        earliest = std::min(earliest, start);
        latest = std::max(latest, end);
        if (CMidiTrack* track = on->GetTrackObject()) {
            // The first pass sorts the note-on while its note-off still stands at its old place,
            // so the note-on is sorted again once the note-off has moved.
            track->ResortObject(on->m_nNode);
            track->ResortObject(off->m_nNode);
            track->ResortObject(on->m_nNode);
            std::int32_t bound = CMidiTrack::kNoLongest;
            if (track->m_nNumber >= 0 && static_cast<std::size_t>(track->m_nNumber) < longest.size()) {
                std::int32_t& known = longest[static_cast<std::size_t>(track->m_nNumber)];
                // The track is measured once, at its first moved note. After that the bound only
                // grows, so it stays valid for notes not yet handled: with 480 known, a note
                // stretched to 960 raises it to 960, and a shortened one leaves it.
                if (known == CMidiTrack::kNoLongest) known = track->LongestNote();
                known = std::max(known, off->CMidiEvent::GetAbsTime() - on->CMidiEvent::GetAbsTime());
                bound = known;
            }
            track->ResolveNoteOverlaps(on->m_nNode, view, bound);
        }
    }
    EndMidiUndoGroup(nullptr, 0);

    if (timeChanged) {
        // The time selection follows the notes.
        std::int32_t rangeStart = 0;
        std::int32_t rangeEnd = 0;
        calls.GetTimeRange(rangeStart, rangeEnd);
        std::int32_t newStart = rangeStart;
        std::int32_t newEnd = rangeEnd;
        // An empty time range moves to the snapped start of the earliest moved note. A real one is
        // changed only on a side the notes reach past: 480 to 960 stays as it is for notes from
        // 500 to 900.
        if (rangeStart >= rangeEnd) {
            newStart = newEnd = calls.SnapToMeasureGrid(earliest);
        } else {
            if (rangeStart > earliest) newStart = calls.SnapToMeasureGrid(earliest);
            if (rangeEnd < latest) newEnd = SnapUpToMeasureGrid(calls, latest);
        }
        if (newStart != rangeStart || newEnd != rangeEnd) SelectRange(newStart, newEnd, view, CTrackCursor::kAllObjects);
    }
    if (notify) TellNotesChanged(changed, CommonTrack(changed), std::move(extents), timeChanged, view);
    calls.SetModifiedFlag();
    return 1;
}

void CMidiSong::SelectTracks(int first, int last, std::uint32_t filter) {
    CollapseSelection(false, nullptr);
    // Bounds outside the table are cut to it: a `first` of -1 starts at track 0, and a `last`
    // beyond the end stops at the last track.
    for (int n = std::max(first, 0); n <= last && n < static_cast<int>(m_tracks.size()); ++n) {
        CMidiTrack* track = m_tracks[static_cast<std::size_t>(n)];
        if (!track) continue;
        std::vector<CMidiEvent*> chosen;
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) {
            // A note is selected through its note-on, which takes its note-off along.
            if (CTrackCursor::Admits(*event, filter) && !event->GetNoteOn()) chosen.push_back(event);
        }
        for (CMidiEvent* event : chosen) event->SetSelected(true, false, nullptr);
    }
    // The hint has room for one track number, so it is sent only when a single track was asked
    // for.
    if (first == last) {
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(first);
        MidiCalls().UpdateViews(kHintSelectionRange, nullptr, hint);
    }
}

CMidiTrack* CMidiSong::GetNthTrackObject(int ordinal) const {
    return ordinal < 0 ? nullptr : GetTrack(GetNthTrack(ordinal));
}

// The outer undo group joins the changes of all tracks into one step.
void CMidiSong::MergeOverlapsInAllTracks() {
    BeginMidiUndoGroup(nullptr, 0);
    for (CMidiTrack* track : m_tracks) {
        if (track) track->ResolveAllOverlaps(nullptr);
    }
    EndMidiUndoGroup(nullptr, 0);
}

// Stops at the first track with an overlap; empty slots count as having none, so a song without
// tracks gives false.
bool CMidiSong::HasOverlappingNotes() const {
    return std::any_of(m_tracks.begin(), m_tracks.end(),
                       [](const CMidiTrack* track) { return track && track->HasOverlappingNotes(); });
}

}  // namespace lyr
