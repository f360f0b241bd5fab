/*
 * Turns mouse messages on note bars and empty lanes into selection, key previews, drags and drawn
 * notes. A press stores the bar's rectangle before and after snapping, plus the raw press point.
 * Each move starts again from the snapped rectangle, bends the pointer to row centres and grid
 * points, and leaves moving the outline to the base class. The release gives the finished outline
 * to ApplyDrag, or counts as a click when nothing was dragged. Drawing takes the same road: the
 * right-button press arms a zero-width bar, and its release makes a note pair, hangs it on the
 * item and calls the left-button release handler.
 */
#include "midi/sequencer/items/NoteItem.h"

#include <algorithm>
#include <cstdlib>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/NoteItemEdits.h"

namespace lyr {
namespace {

constexpr std::uint16_t kDragFlags = kItemGroup | kItemDragging | kItemArmed;
// Left and right edges, top and bottom resizing together.
constexpr std::uint16_t kDrawnBarZones = 0x4A;

bool IsCornerMode(int mode) { return mode >= kHitTopLeft && mode <= kHitBottomLeft; }

// The device y of the centre of a key row.
std::int32_t RowCentreY(const CCoordMap& map, int row) {
    // RowBounds gives the row's lower edge in logical units, so half a key height is added before
    // the map turns it into device pixels.
    std::int32_t bottom = 0;
    MidiView::RowBounds(row, &bottom, nullptr);
    return map.MapY(bottom + kKeyRowHeight / 2);
}

}  // namespace

bool InKeyboardOrRuler(const MidiView& view, int x, int y) {
    const std::int32_t left = view.KeyboardLeft();
    return (x >= left && x < left + view.KeybWidth) || y < view.AxesWidth;
}

// The route comes from the track's table, indexed by the note's channel. Its low four bits and the
// bits above them go to the player separately: a route of 0x23 is passed as 3 and 2. A missing
// player or track, or a key outside 0 to 127, makes no sound, so callers may pass a row that lies
// beyond the keyboard.
void PreviewNote(MidiView& view, const CNoteEvent& note, int key) {
    CMidiPlayer* player = view.NotePlayer();
    const CMidiTrack* track = note.GetTrackObject();
    if (!player || !track || key < 0 || key > 127) return;
    const std::uint16_t route = track->m_awRoutes[note.GetChannel() & 0x0F];
    player->StartNotePreview(static_cast<std::uint8_t>(route & 0x0F), static_cast<std::uint8_t>(key),
                             note.GetVelocity(), static_cast<std::uint8_t>(route >> 4), true);
}

// Returns null for an unpaired note-off. Callers use the result for sound and pitch only; edits
// work on the direct partner.
CNoteEvent* FirstNoteOn(CNoteEvent& noteOff) {
    if (!noteOff.m_pPartner) return nullptr;
    return dynamic_cast<CNoteEvent*>(CNoteEvent::FollowTieChain(noteOff.m_pPartner));
}

int CNoteItem::MaxHeight() const {
    if (!m_view) return CMidItem::MaxHeight();
    if (m_view->m_busy) return 1;
    return m_view->m_maxNoteHeight > 0 ? m_view->m_maxNoteHeight : CMidItem::MaxHeight();
}

CNoteEvent* CNoteItem::NoteOff() const { return dynamic_cast<CNoteEvent*>(static_cast<CMidiObject*>(GetObject())); }

std::unique_ptr<CCoordMap> CNoteItem::LaneMap(MidiView& view) const {
    const CNoteEvent* note = NoteOff();
    return view.GetTrackDC(note ? static_cast<std::int8_t>(note->m_byTrack) : view.m_track);
}

// The base handler runs first because it sets up the drag state that the code below adjusts. The
// hit test is also taken early, before m_rect is moved onto the grid.
int CNoteItem::OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) {
    CNoteEvent* off = NoteOff();
    if (view.m_busy || !off) return kItemNotHandled;
    const int answer = CMidItem::OnLButtonDown(view, keys, x, y, hit);
    if (answer == kItemNotHandled) return answer;
    const bool onItem = HitTest(x, y) != kHitNone;

    // The drag counts from grid points: its start and the bar's ends.
    m_barRect = m_rect;
    m_press = POINT{x, y};
    if (const std::unique_ptr<CCoordMap> map = LaneMap(view)) {
        POINT start = ItemDragStart();
        start.x = SnapDeviceX(*map, start.x, 0, 0);
        SetItemDragStart(start);
        m_rect.left = SnapDeviceX(*map, m_rect.left, 0, 0);
        m_rect.right = SnapDeviceX(*map, m_rect.right, 0, 0);
        m_outline = m_rect;
    }
    // OnMouseMove goes back to this rectangle on each step, so the offsets do not add up from one
    // move to the next.
    m_dragRect = m_rect;

    CNoteEvent* on = FirstNoteOn(*off);
    if (on) PreviewNote(view, *on, on->GetPitch());
    const bool selected = off->IsSelected();
    // Without Ctrl, pressing an unselected note drops the rest of the selection first, while
    // pressing a selected one keeps the others so that they can be dragged together.
    if (!(keys & kKeyCtrl)) {
        if (!selected) {
            if (CMidiSong* song = MidiCalls().Song()) song->CollapseSelection(true, &view);
        }
        off->SetSelected(true, false, &view);
    } else if (onItem && selected) {
        // Ctrl on a selected note takes it out of the selection; no drag.
        off->SetSelected(false, true, &view);
        // With the drag flags cleared, later moves find neither an armed nor a running drag. The
        // unsnapped rectangle returns too, since this bar is not going to move.
        m_flags &= static_cast<std::uint16_t>(~kDragFlags);
        m_rect = m_barRect;
        view.ReleaseCapture();
    } else {
        off->SetSelected(true, false, &view);
    }
    // Pitch 60 gives row 48. Starting from the note's own row keeps the first move within that row
    // from sounding the note again.
    m_lastRow = (on ? on->GetPitch() : off->GetPitch()) - kFirstRowKey;
    return answer == kItemHandled && (m_flags & kItemGroup) ? kItemTakesMouse : answer;
}

int CNoteItem::OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) {
    if (view.m_busy || InKeyboardOrRuler(view, x, y)) return kItemNotHandled;
    const bool held = (keys & (kKeyLButton | kKeyRButton)) != 0;
    if (held && (m_flags & (kItemDragging | kItemArmed))) {
        m_rect = m_dragRect;
        // Two pixels of travel in either direction start the drag. They are counted from the raw
        // press point, because the snapped start may already lie further away than that.
        if (!(m_flags & kItemDragging) && (std::abs(x - m_press.x) > 1 || std::abs(y - m_press.y) >= 2)) {
            // The mouse moved: the drag starts even when the grid keeps the
            // bar where it was (its ends still go to the grid). The outline
            // is drawn here so that the base's first move takes it away.
            m_flags = static_cast<std::uint16_t>((m_flags & ~kItemArmed) | kItemDragging);
            DrawOutline(view);
        }
        if (const std::unique_ptr<CCoordMap> map = LaneMap(view)) {
            const POINT start = ItemDragStart();
            const bool shift = (keys & kKeyShift) != 0;
            if (m_dragMode == kHitBody) {
                // The bar's centre goes to the centre of the row it was moved onto.
                const std::int32_t centre = (m_rect.top + m_rect.bottom) / 2;
                // The bar's centre, not the pointer, chooses the row. With the centre at 100, the
                // drag start at 103 and the pointer at 120, the row is looked up at 117. If that
                // row's centre is 115, y becomes 118, exactly 15 below the start, which is the
                // distance between the two centres.
                const int row = MidiView::PitchRowFromY(map->DPtoLPY(centre + (y - start.y)));
                const int ownRow = MidiView::PitchRowFromY(map->DPtoLPY(centre));
                const int previous = m_lastRow;
                m_lastRow = row;
                y = start.y + (RowCentreY(*map, row) - centre);
                // A note moved to another key keeps its time unless Shift is held.
                if (!shift && row != ownRow) x = start.x;
                // Sounds the note once for each row entered, not for each mouse message.
                if (row != previous) {
                    if (CNoteEvent* off = NoteOff()) {
                        if (CNoteEvent* on = FirstNoteOn(*off)) PreviewNote(view, *on, row + kFirstRowKey);
                    }
                }
            } else if (!shift && (IsCornerMode(m_dragMode) || (m_flags & kItemCornerPending))) {
                // Without Shift a corner drag changes only the time: y stays at the start, so the
                // height, and with it the velocity, is left alone.
                y = start.y;
            }
            // Snapped last, so that the base class gets a grid position whichever branch ran
            // above.
            x = SnapDeviceX(*map, x, 0, 0);
        }
    }
    const int answer = CMidItem::OnMouseMove(view, keys, x, y, hit);
    const bool grouped = (m_flags & kItemDragging) && (m_flags & kItemGroup);
    return answer == kItemHandled && grouped ? kItemTakesMouse : answer;
}

// Flags and mode are read before the base handler runs, so the decisions below rest on the state
// the drag had at the release.
int CNoteItem::OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    const bool dragging = (m_flags & kItemDragging) != 0;
    const bool previewing = (m_flags & (kItemArmed | kItemDragging)) != 0;
    const int mode = m_dragMode;
    const int answer = CMidItem::OnLButtonUp(view, keys, x, y, hit);
    if (answer == kItemNotHandled) return answer;
    // A drawn note also comes through here, but with the drawing owner. It started no preview, so
    // none is stopped.
    if (previewing && m_owner == kNoteItemOwner) {
        if (CMidiPlayer* player = view.NotePlayer()) player->StopNotePreview(0, 0);
    }
    CNoteEvent* off = NoteOff();
    if (!off || !off->GetTrackObject() || view.m_busy) {
        m_rect = m_barRect;
        return kItemNotHandled;
    }
    // An outline without width or height is not applied; such a release goes on as a click.
    const bool outline = m_outline.left < m_outline.right && m_outline.top < m_outline.bottom;
    if (dragging && answer == kItemHandled && outline) return ApplyDrag(view, keys, mode, answer);

    // A click: the note alone is selected, and the views are told. The
    // other selected notes that joined the press leave it to the note
    // under the mouse.
    m_rect = m_barRect;
    if (HitTest(x, y) == kHitNone) return answer;
    CMidiSong* song = MidiCalls().Song();
    if (!(keys & kKeyCtrl) && song) song->CollapseSelection(true, &view);
    // Switching the note off first means the second call starts from an unselected note, whatever
    // the press left behind.
    off->SetSelected(false, false, &view);
    off->SetSelected(true, true, &view);
    CollapseTimeSelection(view);
    return answer == kItemHandled && (m_flags & kItemGroup) ? kItemTakesMouse : answer;
}

int CNoteItem::OnLButtonDblClk(MidiView& view, unsigned keys, int x, int y, int hit) {
    CNoteEvent* off = NoteOff();
    if (view.m_busy || !off || CMidItem::OnLButtonDblClk(view, keys, x, y, hit) != kItemHandled)
        return kItemNotHandled;
    EditNoteInDialog(view, *off);
    return kItemHandled;
}

// Arms a bar on the row under the pointer without making a note yet; that waits for OnRButtonUp,
// so a plain right click leaves the song alone.
int CNoteDrawItem::OnRButtonDown(MidiView& view, unsigned keys, int x, int y, int /*hit*/) {
    if (InKeyboardOrRuler(view, x, y) || !view.m_rightButtonNotes || view.m_busy) return kItemNotHandled;
    // A view of all tracks has no track for the new note: nothing is drawn.
    if (view.m_allTracks || !MidiCalls().GetTrack(view.m_track)) return kItemNotHandled;
    const std::unique_ptr<CCoordMap> map = view.GetTrackDC(view.m_track);
    if (!map) return kItemNotHandled;

    const int row = MidiView::PitchRowFromY(map->DPtoLPY(y));
    const std::int32_t centre = RowCentreY(*map, row);
    std::int32_t half = 0;
    // With Shift the pointer's distance from the row centre sets half the height, and ApplyDrag
    // later reads the velocity from it. Otherwise the height stands for the default velocity.
    if (keys & kKeyShift)
        half = std::abs(y - centre);
    else
        half = std::abs(map->LPtoDPHeight(CurrentTimeBase().defaultVelocity / 2));
    // A point exactly on the row centre would give a bar without height, which the release would
    // reject. At centre 200 the bar spans 199 to 201.
    half = std::max(half, 1);
    const std::int32_t snapped = SnapDeviceX(*map, x, 0, 0);

    m_rect = RECT{snapped, centre - half, snapped, centre + half};
    m_outline = m_rect;
    SetFlags(kDrawnBarZones);
    m_flags |= kItemArmed | kItemCornerPending;
    // The first move picks the corner, from the edge on the point's side.
    const bool above = y < centre;
    m_dragMode = above ? kHitTop : kHitBottom;
    // The drag starts on the edge that will move, while m_press keeps the real pointer position
    // for the movement threshold.
    SetItemDragStart(POINT{snapped, above ? m_rect.top : m_rect.bottom});
    m_press = POINT{x, y};
    m_barRect = m_dragRect = m_rect;
    view.SetCapture();
    return kItemHandled;
}

int CNoteDrawItem::OnRButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) {
    const bool dragged = (m_flags & kItemDragging) != 0;
    const bool sized = m_outline.left != m_outline.right && m_outline.top != m_outline.bottom;
    int answer = kItemNotHandled;
    if (dragged && sized && !view.m_busy) {
        if (CNoteEvent* off = AddDrawnNote(view)) {
            // Hanging the new note-off on the item lets the shared release code find it, and the
            // drawing owner tells ApplyDrag to treat the pair as new.
            Set(kNoteDrawOwner, off, nullptr);
            answer = CNoteItem::OnLButtonUp(view, keys, x, y, hit);
        }
    }
    // Ends a drag that is still open, for example when no note was made. Its answer is dropped, so
    // the caller hears only whether a note resulted.
    if (m_flags & (kItemArmed | kItemDragging | kItemCornerPending)) CMidItem::OnLButtonUp(view, keys, x, y, hit);
    // The lane's item is used again for the next note, so it must keep no rectangle, flag or link
    // to this one.
    m_rect = m_outline = m_barRect = m_dragRect = RECT{};
    SetFlags(0);
    m_flags = 0;
    m_dragMode = 0;
    m_ref.Release();
    return answer;
}

}  // namespace lyr
