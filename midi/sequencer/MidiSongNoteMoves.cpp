// Moving, transposing and snapping the selected notes of a song as one undo
// step: the keyboard moves and drags of the views and the snap commands.

#include <algorithm>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/HeldEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/SnapGrid.h"

namespace lyr {
namespace {

std::int32_t Shifted(std::int32_t tick, std::int32_t delta) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{tick} + delta, 0, CMidiEvent::kMaxTime));
}

// A note-on's new ends: both moved, and with `snap` the start to the grid of
// its measure and the end to whole steps from it, at least one.
void NewExtent(std::int32_t& start, std::int32_t& end, std::int32_t delta, bool snap, bool paired) {
    MidiSequencerHooks& calls = MidiCalls();
    start = Shifted(start, delta);
    if (snap) start = calls.SnapToMeasureGrid(start);
    if (!paired) return;
    end = Shifted(end, delta);
    if (snap) end = SnapNearest(std::max(end, start + calls.GetSnap()), start, 0);
}

std::uint8_t Transposed(std::uint8_t pitch, int delta) {
    return static_cast<std::uint8_t>(std::clamp(pitch + delta, 0, 127));
}

}  // namespace

int CMidiSong::MoveSelectedNotes(bool notify, MidiView* view, std::int32_t tickDelta, int pitchDelta, bool snap) {
    if (m_selection.IsEmpty()) return 0;
    MidiSequencerHooks& calls = MidiCalls();
    BeginMidiUndoGroup(nullptr, 0);

    std::vector<HeldEvent> selected;
    MidiNode pos = m_selection.Head();
    while (CMidiObject* object = m_selection.Step(pos, true)) {
        CMidiEvent* event = object->AsEvent();
        if (event && event->IsNote()) selected.emplace_back(event);
    }

    std::int32_t earliest = CMidiEvent::kNoTime;
    bool timeChanged = false;
    std::vector<HeldEvent> moved;
    std::vector<RECT> extents;
    for (const HeldEvent& held : selected) {
        CMidiEvent* note = held.Live();
        if (!note) continue;  // removed by an earlier note's resolution
        CMidiEvent* partner = note->GetPartner();
        // A paired note-off moves with its note-on.
        if (note->IsNoteOff() && partner) continue;
        // A lone note-off moves as a note-on would, on its own.
        std::int32_t start = note->CMidiEvent::GetAbsTime();
        std::int32_t end = partner ? partner->CMidiEvent::GetAbsTime() : start;
        const std::int32_t oldStart = start;
        const std::int32_t oldEnd = end;
        NewExtent(start, end, tickDelta, snap, partner != nullptr);
        earliest = std::min({earliest, start, partner ? end : start});
        const bool moves = start != oldStart || end != oldEnd;
        if (!moves && pitchDelta == 0) continue;

        const RECT extent = note->GetTimeExtent(view);
        if (extent.left < extent.right) extents.push_back(extent);
        note->UndoRecordChange(nullptr);
        if (partner) partner->UndoRecordChange(nullptr);
        note->SetAbsTime(start);
        if (partner) partner->SetAbsTime(end);
        if (pitchDelta != 0) {
            note->SetPitch(Transposed(note->GetPitch(), pitchDelta));
            if (partner) partner->SetPitch(Transposed(partner->GetPitch(), pitchDelta));
        }
        CMidiTrack* track = note->GetTrackObject();
        if (moves && track) {
            timeChanged = true;
            track->ResortObject(note->m_nNode);
            if (partner) {
                track->ResortObject(partner->m_nNode);
                track->ResortObject(note->m_nNode);
            }
        }
        moved.push_back(held);
        if (partner && track) track->ResolveNoteOverlaps(note->m_nNode, view);
    }

    EndMidiUndoGroup(nullptr, 0);
    SelectRange(earliest, earliest, view, CTrackCursor::kAllObjects);

    if (notify) TellNotesChanged(moved, CommonTrack(selected), std::move(extents), timeChanged, view);
    calls.SetModifiedFlag();
    return 1;
}

}  // namespace lyr
