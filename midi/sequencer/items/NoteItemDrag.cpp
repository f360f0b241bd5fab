// A finished drag of a note bar applied to its note: moved, resized,
// copied (Ctrl) or, for a bar drawn with the right button, made.

#include <algorithm>
#include <memory>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/HeldEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/NoteItem.h"
#include "midi/sequencer/items/NoteItemEdits.h"

namespace lyr {
namespace {

bool IsLeftMode(int mode) { return mode == kHitLeft || mode == kHitTopLeft || mode == kHitBottomLeft; }
bool IsRightMode(int mode) { return mode == kHitRight || mode == kHitTopRight || mode == kHitBottomRight; }

// The lower limit is 1 because a MIDI note-on with velocity 0 means note-off.
std::uint8_t ClampVelocity(std::int32_t value) { return static_cast<std::uint8_t>(std::clamp(value, 1, 127)); }

// Records the pair for undo (as new, or as changed) while its note-off is
// selected, so that undo gives it back selected as it is after the edit.
void RecordPair(CNoteEvent& on, CNoteEvent& off, bool inserted) {
    const bool selected = off.IsSelected();
    if (!selected) off.SetSelected(true, false, nullptr);
    for (CNoteEvent* half : {&on, &off}) {
        if (inserted)
            half->UndoRecordInsertion(nullptr);
        else
            half->UndoRecordChange(nullptr);
    }
    if (!selected) off.SetSelected(false, false, nullptr);
}

}  // namespace

// The new times must be set before the call. The note-on is placed twice because its partner may
// still stand at an outdated position the first time.
void ResortNotePair(CMidiTrack& track, CNoteEvent& on, CNoteEvent& off) {
    track.ResortObject(on.m_nNode);
    track.ResortObject(off.m_nNode);
    track.ResortObject(on.m_nNode);
}

// Selecting from start to start leaves an empty range at the old start. Without a song nothing
// happens.
void CollapseTimeSelection(MidiView& view) {
    CMidiSong* song = MidiCalls().Song();
    if (!song) return;
    std::int32_t start = 0, end = 0;
    MidiCalls().GetTimeRange(start, end);
    song->SelectRange(start, start, &view, CTrackCursor::kAllObjects);
}

CNoteEvent* AppendNoteHalf(const CNoteEvent& half, CMidiTrack& track) {
    CMidiObject* clone = half.Clone();
    auto* copy = dynamic_cast<CNoteEvent*>(clone);
    if (!copy) {
        if (clone) clone->FreeStorage();
        return nullptr;
    }
    // These members tie the original to its selection entry, its view items and its partner. The
    // copy must not share them, so callers pair the two new halves themselves.
    copy->m_nSelectNode = kNoNode;
    copy->m_pItems = nullptr;
    copy->m_pPartner = nullptr;
    // As a channel event: a note-off would pair itself with another note.
    if (!copy->CMidiEvent::LinkIntoTrack(track, false, kNoNode)) return nullptr;
    copy->AddChannelUse(track);
    return copy;
}

CNoteEvent* AddDrawnNote(MidiView& view) {
    CMidiTrack* track = MidiCalls().GetTrack(view.m_track);
    if (!track) return nullptr;
    // The view's slot counts from 1, the note's channel from 0: slot 1 gives 0, and slot 0 is
    // clamped to 0 as well.
    const auto channel = static_cast<std::uint8_t>(std::clamp(view.m_channelSlot - 1, 0, 15));
    CNoteEvent off(0, CNoteEvent::kNoVoice);
    CNoteEvent on(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    // The two local halves are only patterns for the copies in the track. ApplyDrag replaces the
    // key, the note-on's velocity and the times.
    for (CNoteEvent* half : {&off, &on}) {
        half->m_byPitch = 60;
        half->m_byVelocity = 120;
        half->SetChannel(channel);
    }
    CNoteEvent* onCopy = AppendNoteHalf(on, *track);
    if (!onCopy) return nullptr;
    CNoteEvent* offCopy = AppendNoteHalf(off, *track);
    if (!offCopy) {
        // A lone note-on must not stay in the track, so the first half is taken out again when the
        // second fails.
        onCopy->RemoveFromTrack(track, false, nullptr);
        return nullptr;
    }
    onCopy->m_pPartner = offCopy;
    offCopy->m_pPartner = onCopy;
    return offCopy;
}

// Expects the note-off and its track to exist; OnLButtonUp checks both. The order matters: old
// places and times are read first, the pair is recorded for undo, then values are written, the
// track is sorted, overlaps are resolved and the views are told.
int CNoteItem::ApplyDrag(MidiView& view, unsigned keys, int mode, int answer) {
    MidiSequencerHooks& calls = MidiCalls();
    const bool drawn = m_owner == kNoteDrawOwner;
    const bool grouped = (m_flags & kItemGroup) != 0;
    const RECT bar = m_barRect;
    m_rect = m_barRect;
    CNoteEvent* off = NoteOff();
    CMidiTrack* track = off->GetTrackObject();
    const std::unique_ptr<CCoordMap> map = LaneMap(view);
    if (!map) return kItemNotHandled;

    // From here on each return has to close the undo group.
    BeginMidiUndoGroup(nullptr, 0);
    // Merging turns the chain into a single pair, so the partner is read only afterwards and
    // belongs to the whole visible bar.
    if (m_flags & kTieChainItem) CNoteEvent::MergeTies(off);
    CNoteEvent* on = off->m_pPartner;
    if (!on || !on->IsNoteOn()) {
        EndMidiUndoGroup(nullptr, 0);
        return kItemNotHandled;
    }
    const RECT oldExtent = on->GetExtentRect(&view);
    const std::int32_t oldOn = on->OwnTime();
    const std::int32_t oldOff = off->OwnTime();

    // Ctrl copies the note; the copy is what moves.
    bool copy = false;
    // If the second half cannot be copied, the first is removed and the drag moves the original
    // instead.
    if (!drawn && (keys & kKeyCtrl)) {
        CNoteEvent* onCopy = AppendNoteHalf(*on, *track);
        CNoteEvent* offCopy = onCopy ? AppendNoteHalf(*off, *track) : nullptr;
        if (offCopy) {
            onCopy->m_pPartner = offCopy;
            offCopy->m_pPartner = onCopy;
            on = onCopy;
            off = offCopy;
            copy = true;
        } else if (onCopy) {
            onCopy->RemoveFromTrack(track, false, nullptr);
        }
    }
    const bool inserted = drawn || copy;
    RecordPair(*on, *off, inserted);

    RECT logical{};
    map->DPtoLPRect(m_outline, &logical);
    // Logical y may run against device y, so the edges are ordered by value and not by name.
    const std::int32_t high = std::max(logical.top, logical.bottom);
    const std::int32_t low = std::min(logical.top, logical.bottom);
    const std::int32_t left = std::min(logical.left, logical.right);
    const std::int32_t right = std::max(logical.left, logical.right);

    // Velocity: the bar's height, when it was drawn with Shift or resized.
    if (drawn) {
        // A Shift-drawn bar 90 logical units high gives velocity 90, and one of 200 gives 127.
        on->SetVelocity((keys & kKeyShift) ? ClampVelocity(high - low) : CurrentTimeBase().defaultVelocity);
    } else if (m_outline.bottom - m_outline.top != bar.bottom - bar.top) {
        // Only a changed height sets the velocity, so a plain move keeps the old one even where
        // the bar's height does not match it exactly.
        on->SetVelocity(ClampVelocity(high - low));
    }
    // Key: the row at the bar's centre.
    const int key = std::clamp(MidiView::PitchRowFromY((high + low) / 2) + kFirstRowKey, 0, 127);
    on->SetPitch(static_cast<std::uint8_t>(key));
    off->SetPitch(static_cast<std::uint8_t>(key));

    // Times: only the ends that moved (a new note sets both).
    const bool kept = !inserted;
    const std::int32_t length = drawn ? right - left : oldOff - oldOn;
    std::int32_t newOn = on->OwnTime();
    std::int32_t newOff = off->OwnTime();
    // An end that still lies where it was drawn keeps its exact tick, even off the grid; going
    // through pixels could shift it. A body drag derives the end from the length: a note from 100
    // to 190 moved to 480 ends at 570 before snapping.
    if (!(kept && m_outline.left == bar.left)) newOn = SnapNearest(left, 0, 0);
    if (!(kept && m_outline.right == bar.right))
        newOff = SnapNearest(mode == kHitBody ? newOn + length : right, 0, 0);
    // A copy stretched sideways fills the stretched part only.
    if (copy && IsLeftMode(mode) && m_outline.left < bar.left) newOff = oldOn;
    if (copy && IsRightMode(mode) && m_outline.right > bar.right) newOn = oldOff;
    const bool timesChanged = inserted || newOn != oldOn || newOff != oldOff;
    on->SetAbsTime(newOn);
    off->SetAbsTime(newOff);

    ResortNotePair(*track, *on, *off);
    // Resolving overlaps may remove either half. The handles tell whether both still live, and the
    // raw pointers are used afterwards only if they do.
    const HeldEvent heldOn(on), heldOff(off);
    const std::int32_t resolved = track->ResolveNoteOverlaps(on->m_nNode, &view);
    const bool removed = resolved == kHintEventRemoved || !heldOn.Live() || !heldOff.Live();
    calls.SetModifiedFlag();
    if (!removed) {
        off->SetSelected(false, false, &view);
        off->SetSelected(true, false, &view);
    }
    EndMidiUndoGroup(nullptr, 0);
    // Done after the undo group is closed, so collapsing the time selection is not part of the
    // edit.
    CollapseTimeSelection(view);

    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(track->m_nNumber);
    // The old extent is sent even when the note is gone, so that views can repaint the place it
    // left.
    hint.extents.push_back(oldExtent);
    if (!removed) {
        hint.objects = {on, off};
        hint.extents.push_back(on->GetExtentRect(&view));
    }
    // A change of key or velocity alone moves no times and is reported with the track code.
    const int code = inserted ? kHintEventInserted : (timesChanged ? kHintEventMoved : kHintTrackSelected);
    calls.UpdateViews(code, &view, hint);
    return grouped ? kItemTakesMouse : answer;
}

}  // namespace lyr
