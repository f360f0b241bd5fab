// The song's selection: selected tracks, the document's time selection and
// the list of selected objects, and the hints that tell the views.

#include <algorithm>
#include <vector>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

// Keeps three things in step: the selected flag of the tracks, the time range held behind the
// hooks, and the list of selected objects, in which an event knows its place by m_nSelectNode.
// SelectRange settles the track flags and the time range first, because SelectObjectsInRange reads
// both to choose the events. UnselectAll empties the object list but leaves flags and range alone.
// Hints go to the views after the state has changed.
bool CMidiSong::Unselect(CMidiObject* object) {
    const auto* event = dynamic_cast<const CMidiEvent*>(object);
    if (!event || event->m_nSelectNode == kNoNode) return false;
    // The node must still hold this very object; otherwise a stale node would take another object
    // off the list.
    if (m_selection.GetAt(event->m_nSelectNode) != object) return false;
    m_selection.RemoveAt(event->m_nSelectNode);
    return true;
}

// With tracks 1 and 3 selected this returns 2 and sets 1 and 3. With none selected, `first` and
// `last` are left unwritten, so the caller checks the count before using them.
std::int32_t CMidiSong::CountSelectedTracks(std::int8_t* first, std::int8_t* last) const {
    std::int32_t count = 0;
    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        const CMidiTrack* track = m_tracks[n];
        if (!track || (track->m_wFlags & CMidiTrack::kSelected) == 0) continue;
        if (count++ == 0 && first) *first = static_cast<std::int8_t>(n);
        if (last) *last = static_cast<std::int8_t>(n);
    }
    return count;
}

// A note gives its start through its note-on and its end through its note-off; other events count
// for both sides. A note from 100 to 340 and a controller at 500 give left 100 and right 500. An
// empty selection leaves left at kNoTime and right at 0.
RECT CMidiSong::GetSelectionExtent() const {
    RECT extent{CMidiEvent::kNoTime, 0, 0, 0};
    MidiNode pos = m_selection.Head();
    while (const CMidiObject* object = m_selection.Step(pos, true)) {
        const auto* event = dynamic_cast<const CMidiEvent*>(object);
        if (!event) continue;
        const std::int32_t time = event->GetAbsTime();
        if (!event->IsNoteOff()) extent.left = std::min(extent.left, time);
        if (!event->IsNoteOn()) extent.right = std::max(extent.right, time);
    }
    return extent;
}

// Adds to the selection without clearing it first, and returns false when the time range is empty.
// Both ends of the range count as inside.
bool CMidiSong::SelectObjectsInRange(std::uint32_t filter) {
    std::int32_t start = 0;
    std::int32_t end = 0;
    MidiCalls().GetTimeRange(start, end);
    if (start >= end) return false;
    auto inside = [&](const CMidiEvent& event) {
        const std::int32_t time = event.GetAbsTime();
        return time >= start && time <= end;
    };
    for (CMidiTrack* track : m_tracks) {
        if (!track || (track->m_wFlags & CMidiTrack::kSelected) == 0) continue;
        // Events are gathered first and selected once the walk and its lock are over.
        std::vector<CMidiEvent*> chosen;
        {
            HandleListLock lock(track->m_objects);
            MidiNode pos = track->m_objects.Head();
            while (CMidiEvent* event = track->StepEvent(pos, true)) {
                if (!event->MatchesKindMask(filter)) continue;
                // A note is taken by its note-off, which selects the pair.
                if (event->GetNoteOff()) continue;
                if (!inside(*event)) continue;
                // Both halves of a note must lie inside: the range 0 to 480 takes a note from 240
                // to 480 but not one from 240 to 500.
                if (const CMidiEvent* partner = event->GetPartner(); partner && !inside(*partner)) continue;
                chosen.push_back(event);
            }
        }
        for (CMidiEvent* event : chosen) event->SetSelected(true, false, nullptr);
    }
    return true;
}

// A bound of kNoTime keeps the old one, and reversed bounds are swapped. An empty range deselects
// the tracks; a range with no track selected takes the view's track, or all tracks when there is
// no such track.
bool CMidiSong::SelectRange(std::int32_t start, std::int32_t end, MidiView* view, std::uint32_t filter) {
    MidiSequencerHooks& calls = MidiCalls();
    const int candidate = view ? calls.ViewTrack(view) : kNoTrack;
    std::int32_t oldStart = 0;
    std::int32_t oldEnd = 0;
    calls.GetTimeRange(oldStart, oldEnd);
    if (start == CMidiEvent::kNoTime) start = oldStart;
    if (end == CMidiEvent::kNoTime) end = oldEnd;
    if (end < start) std::swap(start, end);

    // Noted before the flags change, so that a track deselected below still gets its hint to
    // redraw.
    std::vector<bool> wasSelected(m_tracks.size(), false);
    bool anySelected = false;
    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        wasSelected[n] = m_tracks[n] && (m_tracks[n]->m_wFlags & CMidiTrack::kSelected) != 0;
        anySelected = anySelected || wasSelected[n];
    }
    if (start >= end) {
        for (CMidiTrack* track : m_tracks) {
            if (track) track->SetSelected(false);
        }
    } else if (!anySelected) {
        for (std::size_t n = 0; n < m_tracks.size(); ++n) {
            if (m_tracks[n] && (candidate == kNoTrack || static_cast<int>(n) == candidate)) m_tracks[n]->SetSelected(true);
        }
    }

    // The range has to be stored before the next call, which reads it back through the hooks.
    calls.SetTimeRange(start, end);
    SelectObjectsInRange(filter);

    // What the views redraw: the old and the new range, or both as one when they overlap.
    std::vector<RECT> extents;
    auto add = [&](std::int32_t from, std::int32_t to) {
        if (from < to) extents.push_back(CMidiTrack::KeyRangeRect(from, to));
    };
    // Old 0 to 480 and new 960 to 1440 give two extents; old 0 to 480 and new 240 to 960 give one
    // from 0 to 960. Ranges that just touch are joined too.
    if (end < oldStart || oldEnd < start) {
        add(oldStart, oldEnd);
        add(start, end);
    } else {
        add(std::min(start, oldStart), std::max(end, oldEnd));
    }
    if (extents.empty()) return true;
    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        const CMidiTrack* track = m_tracks[n];
        if (!track || !(wasSelected[n] || (track->m_wFlags & CMidiTrack::kSelected) != 0)) continue;
        MidiHint hint;
        hint.track = static_cast<std::uint8_t>(n);
        hint.extents = extents;
        calls.UpdateViews(kHintSelectionRange, view, hint);
    }
    return true;
}

bool CMidiSong::UnselectAll(MidiView* view) {
    if (m_selection.IsEmpty()) return true;
    MidiHint hint;
    // The hint needs the objects listed now, as the loop below empties the selection.
    MidiNode pos = m_selection.Head();
    while (CMidiObject* object = m_selection.Step(pos, true)) hint.objects.push_back(object);
    std::uint8_t track = kNoTrack;
    while (CMidiObject* object = m_selection.GetTail()) {
        auto* event = dynamic_cast<CMidiEvent*>(object);
        // Remembered before SetSelected, so the check below can tell whether the tail has gone.
        // Without it an object that stays on the list would keep the loop running forever.
        const MidiNode tail = m_selection.Tail();
        if (event) {
            track = event->GetTrack();
            event->SetSelected(false, false, view);
        }
        // An object that did not leave the list by itself is taken off here.
        if (m_selection.Tail() == tail && m_selection.GetAt(tail) == object) {
            m_selection.RemoveAt(tail);
            if (event) event->m_nSelectNode = kNoNode;
        }
    }
    hint.track = track;
    MidiCalls().UpdateViews(kHintSelection, view, hint);
    return true;
}

}  // namespace lyr
