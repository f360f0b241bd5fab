// What the piano roll does with each hint code of its document: one table
// from code to action, then the action.

#include <array>
#include <cstdlib>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiObject.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/MidiViewHints.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {

namespace {

// Rectangles of changed events are repainted this much wider on every side.
constexpr int kHintMargin = 5;

RECT Inflated(RECT rect, int by) {
    rect = RECT{std::min(rect.left, rect.right) - by, std::min(rect.top, rect.bottom) - by,
                std::max(rect.left, rect.right) + by, std::max(rect.top, rect.bottom) + by};
    return rect;
}

}  // namespace

// The table: every code 0 to 32 and what the piano roll does on it.
enum class HintAction {
    Nothing,
    DropItems,         // 24, 31: the document has closed the frames of a removed track
    ShowTick,          // 4: WindXOrg from the record, then repaint
    SetXExtent,        // 5: WindXExt from the record, then repaint
    PlayPosition,      // 6
    MeasureMarks,      // 7
    Keyboards,         // 10, 11
    TrackCount,        // 14
    SongLength,        // 17
    TakeRange,         // 1, 2
    RepaintWithRecord, // 8, 9 and the other codes below 18
    Changed,           // 18 to 23, 29: rectangles, the edit-cursor mark, objects
    RepaintAll,        // 27, 28
    TrackLabel,        // 26
    Controller,        // 29: velocity only, as Changed
};

class MidiHintDispatch {
public:
    static HintAction ActionOf(int code);
    static void Run(CMidView& view, CView* sender, int code, CObject* record);

private:
    static void Changed(CMidView& view, const MidiHint& hint);
    static void Repaint(CMidView& view);
    static void InvalidateBand(CMidView& view, std::int32_t tick);
};

HintAction MidiHintDispatch::ActionOf(int code) {
    static constexpr std::array<HintAction, 33> kActions = {
        HintAction::Nothing,            // 0 initial update
        HintAction::TakeRange,          // 1 Synchronize switched on
        HintAction::TakeRange,          // 2 a synchronised view scrolled
        HintAction::RepaintWithRecord,  // 3
        HintAction::ShowTick,           // 4 the event list's top row
        HintAction::SetXExtent,         // 5 every view's horizontal extent
        HintAction::PlayPosition,       // 6 the play position
        HintAction::MeasureMarks,       // 7 a play-range mark or measure
        HintAction::RepaintWithRecord,  // 8 time or velocity format
        HintAction::RepaintWithRecord,  // 9 a track's instrument
        HintAction::Keyboards,          // 10 instrument settings
        HintAction::Keyboards,          // 11 keyboard columns
        HintAction::RepaintWithRecord,  // 12
        HintAction::RepaintWithRecord,  // 13
        HintAction::TrackCount,         // 14 tracks cleared or rebuilt
        HintAction::RepaintWithRecord,  // 15
        HintAction::RepaintWithRecord,  // 16
        HintAction::SongLength,         // 17 song length
        HintAction::Changed,            // 18 edit cursor or event position
        HintAction::Changed,            // 19 program set, slot moved
        HintAction::Changed,            // 20 events moved in time
        HintAction::Changed,            // 21 selection
        HintAction::Changed,            // 22 events removed
        HintAction::Changed,            // 23 events inserted
        HintAction::DropItems,          // 24 a track removed
        HintAction::Nothing,            // 25 a track added or changed
        HintAction::TrackLabel,         // 26 a track's label
        HintAction::RepaintAll,         // 27 every pitch of a span
        HintAction::RepaintAll,         // 28 a track's or range's selection
        HintAction::Controller,         // 29 controller data stored
        HintAction::Nothing,            // 30 the driving piano roll's scroll range
        HintAction::DropItems,          // 31 the song reset for a rebuild
        HintAction::Nothing,            // 32 lyric lines
    };
    if (code < 0 || code >= static_cast<int>(kActions.size())) return HintAction::RepaintWithRecord;
    return kActions[static_cast<std::size_t>(code)];
}

void MidiHintDispatch::Repaint(CMidView& view) {
    if (!view.m_allTracks) view.RefillChannelCombo();
    view.InvalidateAll();
    view.UpdateHScroll(true);
}

void MidiHintDispatch::InvalidateBand(CMidView& view, std::int32_t tick) {
    CCoordMap& map = view.GetMappedDC();
    const int x = map.MapX(tick);
    view.ReleaseMappedDC(map);
    const RECT client = view.GetClientRect();
    const RECT band{x - kHintMargin, client.top, x + kHintMargin, client.bottom};
    view.InvalidateRect(&band, true);
}

void MidiHintDispatch::Changed(CMidView& view, const MidiHint& hint) {
    CCoordMap& map = view.GetMappedDC();
    for (const RECT& logical : hint.extents) {
        RECT device{};
        map.LPtoDPRect(logical, &device);
        const RECT wide = Inflated(device, kHintMargin);
        view.InvalidateRect(&wide, true);
    }
    view.ReleaseMappedDC(map);
    // The edit-cursor mark follows the document's selection start.
    const CMidDoc* doc = view.GetMidDoc();
    const std::int32_t selection = doc ? doc->m_nSelStart : CMidView::kNoTick;
    if (view.m_markedEditCursor != CMidView::kNoTick && view.m_markedEditCursor != selection) {
        InvalidateBand(view, view.m_markedEditCursor);
        view.m_markedEditCursor = CMidView::kNoTick;
    }
    if (selection != CMidView::kNoTick && selection != view.m_markedEditCursor) {
        view.m_markedEditCursor = selection;
        InvalidateBand(view, selection);
    }
    for (CMidiObject* object : hint.objects) {
        if (!object) continue;
        if (!view.m_allTracks && object->GetTrack() != view.m_track) continue;
        CMidiItemOwner* owner = object->AsItemOwner();
        if (!owner) continue;
        const RECT logical = owner->GetExtentRect(&view);
        if (logical.left == logical.right && logical.top == logical.bottom) continue;
        CCoordMap& again = view.GetMappedDC();
        RECT device{};
        again.LPtoDPRect(logical, &device);
        view.ReleaseMappedDC(again);
        const RECT wide = Inflated(device, kHintMargin);
        view.InvalidateRect(&wide, true);
    }
}

void MidiHintDispatch::Run(CMidView& view, CView* sender, int code, CObject* record) {
    const auto* midi = dynamic_cast<const CMidiHintObject*>(record);
    const auto* time = dynamic_cast<const CMidiTimeHint*>(record);
    const auto* range = dynamic_cast<const CMidiRangeHint*>(record);
    HintAction action = ActionOf(code);
    // Controller data of any lane but velocity leaves the roll alone.
    if (action == HintAction::Controller) {
        if (!midi || (midi->m_hint.flags & 0xFF) != 255) return;
        action = HintAction::Changed;
    }
    // From code 18 on, a hint needs its record, and a single-track view only
    // hears of its own track (or of all, 127).
    if (code >= kHintTrackSelected && action != HintAction::DropItems && action != HintAction::Nothing) {
        if (!midi) return;
        if (!view.m_allTracks && midi->m_hint.track != 127 && midi->m_hint.track != view.m_track) return;
    }
    switch (action) {
        case HintAction::Nothing: return;
        case HintAction::DropItems: view.m_items.RemoveAll(); return;
        case HintAction::ShowTick:
            if (!time) return;
            view.SetChainWindXOrg(time->m_tick);
            Repaint(view);
            return;
        case HintAction::SetXExtent:
            if (!range) return;
            if (range->m_windXExt > 0) view.SetChainWindXExt(range->m_windXExt);
            Repaint(view);
            return;
        case HintAction::PlayPosition:
            if (midi) view.SetPlayPosition(midi->m_hint.tickFrom);
            else if (time) view.SetPlayPosition(time->m_tick);
            return;
        case HintAction::MeasureMarks: {
            CMidiObject* object = midi && !midi->m_hint.objects.empty() ? midi->m_hint.objects.front() : nullptr;
            if (!object) return;
            for (CMidItem* item = view.m_items.Head(); item; item = item->m_listNext) {
                if (item->GetObject() == object->AsItemOwner() && item->GetObject()) view.InvalidateRect(&item->m_rect, true);
            }
            return;
        }
        case HintAction::Keyboards: {
            const RECT cell = view.KeyboardCell();
            view.InvalidateRect(&cell, true);
            return;
        }
        case HintAction::TrackCount:
            if (!view.m_allTracks && view.m_track != MidiView::kNoTrack) {
                if (view.CurrentTrack()) {
                    view.m_items.RemoveAll();
                    view.InvalidateAll();
                } else if (CFrameWnd* frame = view.GetParentFrame()) {
                    frame->DestroyWindow();
                }
                return;
            }
            if (record) Repaint(view);
            return;
        case HintAction::SongLength:
            if (midi) {
                CCoordMap& map = view.GetMappedDC();
                const int from = map.MapX(std::min(midi->m_hint.tickFrom, midi->m_hint.tickTo));
                const int to = map.MapX(std::max(midi->m_hint.tickFrom, midi->m_hint.tickTo));
                view.ReleaseMappedDC(map);
                const RECT client = view.GetClientRect();
                const RECT strip{from - kHintMargin, client.top, to + kHintMargin, client.bottom};
                view.InvalidateRect(&strip, true);
            } else {
                view.m_items.RemoveAll();
                view.InvalidateAll();
            }
            view.UpdateHScroll(true);
            return;
        case HintAction::TakeRange:
            if (!range || sender == &view) return;
            view.TakeHorizontalMapping(*range);
            Repaint(view);
            return;
        case HintAction::RepaintWithRecord:
            if (record) Repaint(view);
            return;
        case HintAction::Changed: Changed(view, midi->m_hint); return;
        case HintAction::RepaintAll:
            view.m_items.RemoveAll();
            view.InvalidateAll();
            return;
        case HintAction::TrackLabel: {
            CMidiTrack* track = view.GetMidDoc() ? view.GetMidDoc()->m_Song.GetTrack(midi->m_hint.track) : nullptr;
            if (!track) return;
            std::string label;
            track->FormatTrackName(label, 129, CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber |
                                                   CMidiTrack::kLabelName);
            view.SetFrameTitle(label);
            return;
        }
        case HintAction::Controller: return;
    }
}

void CMidView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    MidiHintDispatch::Run(*this, pSender, static_cast<int>(lHint), pHint);
}

}  // namespace lyr
