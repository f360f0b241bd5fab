/*
 * Tracks a rectangle dragged over a view and selects the event bars that lie inside it. A press
 * calls Start, mouse moves call Track, and the release calls End, whose rectangle then serves as
 * the band for SelectEventsInBand. The state tells whether a frame is on screen, because drawing
 * is its own inverse and each frame must be drawn a second time to vanish.
 */
#include "midi/views/roll/RubberBand.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/sequencer/items/NoteItem.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

void RubberBand::Start(POINT point) {
    m_anchor = point;
    m_current = point;
    m_state = kPressed;
}

void RubberBand::Track(MidiView& view, POINT point) {
    if (m_state == kIdle) return;
    // A hand that shakes while clicking drags no band.
    if (m_state == kPressed && std::abs(point.x - m_anchor.x) <= 1 && std::abs(point.y - m_anchor.y) <= 1) return;
    // The old frame erased and the new one drawn through one device
    // context: the view repaints once a move.
    std::unique_ptr<DeviceContext> dc = view.CreateFeedbackDC();
    // This erases the frame at the old m_current, so it must run before the new point is stored.
    if (m_state == kDragging && dc) DrawFrame(*dc);
    m_state = kDragging;
    m_current = point;
    if (dc) DrawFrame(*dc);
}

RECT RubberBand::End(MidiView& view, int& state) {
    state = m_state;
    // A band that was merely pressed has drawn no frame; drawing here would leave one behind.
    if (m_state == kDragging) {
        if (std::unique_ptr<DeviceContext> dc = view.CreateFeedbackDC()) DrawFrame(*dc);
    }
    m_state = kIdle;
    return RECT{std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y), std::max(m_anchor.x, m_current.x),
                std::max(m_anchor.y, m_current.y)};
}

void RubberBand::DrawFrame(DeviceContext& dc) const {
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, 0});
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, 0});
    // NOTXORPEN with a black pen inverts the pixels under the frame, so the same rectangle drawn
    // twice restores them.
    dc.SetROP2(gdi::R2_NOTXORPEN);
    dc.Rectangle(std::min(m_anchor.x, m_current.x), std::min(m_anchor.y, m_current.y), std::max(m_anchor.x, m_current.x),
                 std::max(m_anchor.y, m_current.y));
}

int SelectEventsInBand(CMidDoc& doc, MidiView& view, CMidItemList& items, const RECT& band) {
    const auto holds = [](const RECT& outer, const RECT& inner) {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
               inner.bottom <= outer.bottom;
    };
    // Selecting may redraw the view and so renew its items: the events are
    // collected first.
    std::vector<CMidiEvent*> taken;
    for (CMidItem* item = items.Head(); item; item = item->m_listNext) {
        // Event bars (notes and program changes) share the note items' owner.
        if (item->m_removed || item->m_owner != kNoteItemOwner) continue;
        CMidiEvent* event = item->GetObject() ? item->GetObject()->AsEvent() : nullptr;
        if (!event) continue;
        // Several items can show one event; the search keeps it from being selected and counted
        // twice.
        if (holds(band, item->m_rect) && std::find(taken.begin(), taken.end(), event) == taken.end()) taken.push_back(event);
    }
    if (taken.empty()) return 0;

    MidiHint hint;
    hint.track = taken.front()->GetTrack();
    for (CMidiEvent* event : taken) {
        event->SetSelected(true, false, &view);
        // One event from another track is enough to make the hint cover no single track.
        if (event->GetTrack() != hint.track) hint.track = CMidiSong::kNoTrack;
        hint.objects.push_back(event);
        // The partner goes into the hint for repainting but is not counted in the result.
        if (CMidiEvent* partner = event->GetPartner()) hint.objects.push_back(partner);
    }
    doc.UpdateViews(kHintSelection, &view, hint);
    return static_cast<int>(taken.size());
}

}  // namespace lyr
