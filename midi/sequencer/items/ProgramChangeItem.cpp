/*
 * Turns mouse actions on a program change's marker into selecting, moving, copying or editing its
 * event. Each handler lets the base item judge the action first and then works from its answer,
 * the shared flags and the outline. A press selects and puts the drag's start on the snap grid,
 * moves keep to that grid, and the release either hands the outline to MoveOrCopy or counts as a
 * click. The event is looked up anew in every handler that uses it, since the marker can outlive
 * it. Edits are recorded in an undo group before the views are told.
 */
#include "midi/sequencer/items/ProgramChangeItem.h"

#include <memory>
#include <new>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"

namespace lyr {

namespace {

// These bits are taken off the flags when a Ctrl press deselects the marker, so that the press
// does not go on into a drag.
constexpr std::uint16_t kNoDrag = kItemGroup | kItemDragging | kItemArmed;
// The hint of a marker that was clicked or dragged back onto its place.
constexpr int kHintMarkerClicked = kHintTrackSelected;

// The time selection shrinks to its start.
void CollapseTimeSelection(CMidiSong& song) {
    std::int32_t start = 0, end = 0;
    MidiCalls().GetTimeRange(start, end);
    // A range of 480 to 960 becomes 480 to 480.
    song.SelectRange(start, start, nullptr, CTrackCursor::kAllObjects);
}

RECT MarkerLogical(CCoordMap& map, const RECT& device) {
    RECT logical{};
    map.DPtoLPRect(device, &logical);
    return logical;
}

}  // namespace

CProgramChangeItem::CProgramChangeItem(MidiView* view) : CMidItem(view) {
    m_owner = kProgramChangeOwner;
    SetFlags(kProgramChangeZones, kProgramChangeZones, 0);
}

CProgramChangeEvent* CProgramChangeItem::Event() const {
    // The cast gives null for an object of another type as well as for none, so callers need just
    // one test.
    auto* event = dynamic_cast<CProgramChangeEvent*>(GetObject());
    if (!event || event->GetTrack() == CMidiSong::kNoTrack) return nullptr;
    // The item outlived its track, or the event left it.
    const CMidiTrack* track = event->GetTrackObject();
    // The node is looked up in the track and must lead back to this very event; a node that now
    // holds another event does not count.
    if (!track || track->EventAt(event->m_nNode) != event) return nullptr;
    return event;
}

int CProgramChangeItem::OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) {
    // Only over the band right of the keyboard column.
    if (view.m_busy || x <= view.KeybWidth || y >= view.AxesWidth) return kItemNotHandled;
    if (m_flags & kItemDragging) {
        const CProgramChangeEvent* event = Event();
        // The snapping uses the mapping of the event's track, or the view's own when the event is
        // gone.
        const std::unique_ptr<CCoordMap> map = event ? view.GetTrackDC(event->GetTrackIndex()) : view.GetViewDC();
        x = SnapDeviceX(*map, x, 0, 0);
        // In time only.
        y = ItemDragStart().y;
    }
    // The base sees the snapped x and the height of the drag's start, so the drag has no vertical
    // part.
    const int answer = CMidItem::OnMouseMove(view, keys, x, y, hit);
    if (answer == kItemHandled && (m_flags & kItemDragging) && (m_flags & kItemGroup)) return kItemTakesMouse;
    return answer;
}

int CProgramChangeItem::OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnLButtonDown(view, keys, x, y, hit);
    // Whether the point lies on the marker itself.
    const int own = hit != kHitNone ? CMidItem::OnLButtonDown(view, keys, x, y, kHitNone) : answer;
    if (answer == kItemNotHandled || view.m_busy) return kItemNotHandled;

    POINT start = ItemDragStart();
    // The start is snapped like the later moves, so a drag is measured from grid position to grid
    // position and not from wherever the marker was gripped.
    start.x = SnapDeviceX(*view.GetViewDC(), start.x, 0, 0);
    SetItemDragStart(start);

    CProgramChangeEvent* event = Event();
    CMidiSong* song = MidiCalls().Song();
    if (event && song) {
        // The drag mode set by the press is kept here and put back after the selection calls, so
        // nothing they do to it lasts.
        const int dragMode = m_dragMode;
        const bool ctrl = (keys & kKeyCtrl) != 0;
        // Pressing an event that is already selected keeps the whole selection; pressing an
        // unselected one without Ctrl drops the old selection first.
        if (!ctrl && !event->IsSelected()) song->CollapseSelection(true, nullptr);
        if (ctrl && own != kItemNotHandled && event->IsSelected()) {
            event->SetSelected(false, true, nullptr);
            m_flags &= static_cast<std::uint16_t>(~kNoDrag);
        } else {
            event->SetSelected(true, false, nullptr);
        }
        m_dragMode = dragMode;
    }
    return answer == kItemHandled && (m_flags & kItemGroup) ? kItemTakesMouse : answer;
}

// The event must come from Event(), which has shown that it has a track object. Each way out after
// the undo group is opened has to close it.
int CProgramChangeItem::MoveOrCopy(MidiView& view, CProgramChangeEvent& event, bool copy, int answer) {
    MidiSequencerHooks& calls = MidiCalls();
    CMidiTrack& track = *event.GetTrackObject();
    const int trackNumber = event.GetTrackIndex();
    BeginMidiUndoGroup(nullptr, 0);

    CMidiEvent* moved = &event;
    if (copy) {
        // The copy is the event moved; the original stays where it was.
        const MidiNode node = event.AddToTrack(track, false, kEndNode);
        moved = node != kNoNode ? track.EventAt(node) : nullptr;
        if (!moved) {
            EndMidiUndoGroup(nullptr, 0);
            return answer;
        }
        moved->Detach();
    }
    // The undo record is made while the event is selected, and its former state is put back
    // afterwards. It must come before the time is set, so that a move's record still holds the old
    // time.
    const bool wasSelected = moved->IsSelected();
    if (!wasSelected) moved->SetSelected(true, false, nullptr);
    if (copy)
        moved->UndoRecordInsertion(nullptr);
    else
        moved->UndoRecordChange(nullptr);
    if (!wasSelected) moved->SetSelected(false, false, nullptr);

    const std::unique_ptr<CCoordMap> map = view.GetTrackDC(trackNumber);
    const RECT outline = MarkerLogical(*map, m_outline);
    bool timeChanged = false;
    if (copy || m_outline.left != m_rect.left || m_outline.right != m_rect.right) {
        // The marker is centred on its tick, so the middle of the outline is the new time: 950 to
        // 970 gives 960, which is then snapped. A copy takes this path even when the outline has
        // not moved.
        moved->SetAbsTime(SnapNearest((outline.left + outline.right) / 2, 0, 0));
        timeChanged = true;
    }
    // The track is kept in time order, so the event has to find its place again after its time was
    // set.
    track.ResortObject(moved->m_nNode);
    calls.SetModifiedFlag();
    moved->SetSelected(false, false, nullptr);
    moved->SetSelected(true, false, nullptr);
    EndMidiUndoGroup(nullptr, 0);
    if (CMidiSong* song = calls.Song()) CollapseTimeSelection(*song);
    const RECT old = MarkerLogical(*map, m_rect);

    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(trackNumber);
    // Both the new and the old place go into the hint, so that views can redraw the two of them.
    hint.extents = {outline, old};
    hint.objects = {&event, moved};
    calls.SetModifiedFlag();
    calls.UpdateViews(copy ? kHintEventInserted : timeChanged ? kHintEventMoved : kHintMarkerClicked, nullptr, hint);
    return (m_flags & kItemGroup) ? kItemTakesMouse : answer;
}

int CProgramChangeItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    // Read before the base handles the release, as the test for a drag below needs the flags from
    // before it.
    const std::uint16_t flagsBefore = m_flags;
    const int answer = CMidItem::OnLButtonUp(view, keys, x, y, hit);
    if (answer == kItemNotHandled) return kItemNotHandled;
    CProgramChangeEvent* event = Event();
    if (!event) return answer;  // the marker outlived its event
    if (view.m_busy) return kItemNotHandled;
    const bool ctrl = (keys & kKeyCtrl) != 0;
    // An outline without width or height does not count as a drag, and the release is then taken
    // as a click. Ctrl is read at the release, so it is the key's state then that decides between
    // move and copy.
    const bool dragged = (flagsBefore & kItemDragging) && answer == kItemHandled &&
                         m_outline.left < m_outline.right && m_outline.top < m_outline.bottom;
    if (dragged) return MoveOrCopy(view, *event, ctrl, answer);

    // A click: the marker's event becomes the selection (Ctrl: joins it).
    if (CMidiSong* song = MidiCalls().Song()) {
        if (!ctrl) song->CollapseSelection(true, nullptr);
        event->SetSelected(false, false, nullptr);
        event->SetSelected(true, true, nullptr);
        CollapseTimeSelection(*song);
    }
    return answer == kItemHandled && (m_flags & kItemGroup) ? kItemTakesMouse : answer;
}

int CProgramChangeItem::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) {
    const int answer = CMidItem::OnLButtonDblClk(view, keys, x, y, hit);
    if (answer != kItemHandled) return answer;
    if (view.m_busy) return kItemNotHandled;
    CProgramChangeEvent* event = Event();
    if (!event) return kItemHandled;
    MidiSequencerHooks& calls = MidiCalls();
    const int trackNumber = event->GetTrackIndex();

    ProgramChangeFields fields;
    fields.slot = event->GetChannel();
    fields.program = event->Program();
    fields.time = event->GetAbsTime();
    fields.channelMemory = false;
    if (!calls.RunProgramChangeDialog(trackNumber, fields)) return kItemHandled;
    // Confirming the dialog with the same values leaves no undo record and does not mark the
    // document as modified.
    if (fields.slot == event->GetChannel() && fields.program == event->Program() &&
        fields.time == event->GetAbsTime())
        return kItemHandled;

    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(trackNumber);
    hint.objects = {event};
    BeginMidiUndoGroup(nullptr, 0);
    // Recorded ahead of the setters, so that undo gets the old slot, program and time.
    event->UndoRecordChange(nullptr);
    // The masks keep the values in MIDI's ranges, 0 to 15 and 0 to 127: slot 17 would become 1 and
    // program 130 would become 2.
    event->SetChannel(static_cast<std::uint8_t>(fields.slot & 15));
    event->SetProgram(static_cast<std::uint8_t>(fields.program & 127));
    int code = kHintEventChanged;
    if (fields.time != event->GetAbsTime()) {
        event->SetAbsTime(fields.time);
        event->GetTrackObject()->ResortObject(event->m_nNode);
        // Just a new time needs an extent: the rectangle the marker was last drawn in.
        hint.extents = {MarkerLogical(*view.GetTrackDC(trackNumber), m_rect)};
        code = kHintEventMoved;
    }
    EndMidiUndoGroup(nullptr, 0);
    calls.SetModifiedFlag();
    calls.UpdateViews(code, nullptr, hint);
    return kItemHandled;
}

CMidItem* NewProgramChangeItem(MidiView* view) { return new (std::nothrow) CProgramChangeItem(view); }

}  // namespace lyr
