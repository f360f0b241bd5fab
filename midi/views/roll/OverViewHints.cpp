// What the overview does with its document's hints: a change to the tracks
// or to whole spans repaints every band; a track's new label repaints its
// header only; a change to events is handed to the piano roll's handling
// band by band, each under its band's mapping with what concerns its track.

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiObject.h"
#include "midi/sequencer/items/OverviewItems.h"
#include "midi/views/roll/MidiViewHints.h"
#include "midi/views/roll/OverView.h"

namespace lyr {

void COverView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) {
    const int code = static_cast<int>(lHint);
    const auto* midi = dynamic_cast<const CMidiHintObject*>(pHint);
    if (code == kHintLyricLines || code == kHintLinkedScroll) return;
    if (code == kHintController && (!midi || (midi->m_hint.flags & 0xFF) != 255)) return;
    switch (code) {
        case CMidDoc::kHintTrackCountShrank:
        case kHintTrackDeleted:
        case kHintTrackAdded:
        case kHintRangeShifted:
        case kHintSelectionRange:
            // The bands may have changed: their items go with them.
            if (code == CMidDoc::kHintTrackCountShrank || code == kHintTrackDeleted) m_items.RemoveAll();
            InvalidateAll();
            UpdateVScroll(true);
            UpdateHScroll(true);
            return;
        default: break;
    }
    if (code < kHintTrackSelected || !midi) {
        CMidView::OnUpdate(pSender, lHint, pHint);
        return;
    }
    if (code == kHintTrackRenamed) {
        for (CMidItem* item = m_items.Head(); item; item = item->m_listNext) {
            const auto* header = dynamic_cast<const COverTrackItem*>(item);
            if (!header || item->m_removed || header->m_trackNumber != midi->m_hint.track) continue;
            const RECT& cell = item->m_rect;
            if (cell.left < cell.right && cell.top < cell.bottom) Invalidate(&cell, true);
        }
        return;
    }
    // Events changed: only once the bands have their common pitch range.
    if (m_LogYmin == m_LogYmax) return;
    const CMidDoc* doc = GetMidDoc();
    const std::int32_t selection = doc ? doc->m_nSelStart : kNoTick;
    const MidiHint& all = midi->m_hint;
    const std::vector<Band> bands = m_bands;
    for (const Band& band : bands) {
        MidiHint own = all;
        own.track = static_cast<std::uint8_t>(band.track);
        if (all.track != 127 && all.track != band.track) own.extents.clear();
        own.objects.clear();
        for (CMidiObject* object : all.objects)
            if (object && object->GetTrack() == band.track) own.objects.push_back(object);
        if (own.extents.empty() && own.objects.empty() && selection == MarkedEditCursor()) continue;
        CMidiHintObject record(own);
        LoadBandMapping(band);
        CMidView::OnUpdate(pSender, lHint, &record);
        RestoreOwnMapping();
    }
    SetupMapping(m_map);
}

}  // namespace lyr
