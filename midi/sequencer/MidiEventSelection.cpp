// Selecting and deselecting an event: its node in the document's selection
// list, the views, its items' selected flags, and the document's time range
// while that range is a single point.

#include <algorithm>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {
namespace {

// The earliest time of the selected events; false when none is selected.
bool SelectionStart(const CHandleList& selection, std::int32_t& start) {
    bool any = false;
    MidiNode pos = selection.Head();
    while (const CMidiObject* object = selection.Step(pos, true)) {
        const auto* event = dynamic_cast<const CMidiEvent*>(object);
        if (!event) continue;
        const std::int32_t time = event->GetAbsTime();
        start = any ? std::min(start, time) : time;
        any = true;
    }
    return any;
}

}  // namespace

void CMidiEvent::SetSelected(bool select, bool notify, MidiView* source) {
    MidiSequencerHooks& calls = MidiCalls();
    CHandleList* selection = calls.SelectionList();
    if (select == IsSelected() || !selection) return;

    if (select) {
        const MidiNode node = selection->AddTail(this);
        if (!node) return;
        m_nSelectNode = node;
    } else {
        // A selection node that holds another object is stale (the event was
        // copied while selected): the event is not in the selection at all.
        if (selection->GetAt(m_nSelectNode) != this) {
            m_nSelectNode = kNoNode;
            return;
        }
        selection->RemoveAt(m_nSelectNode);
        m_nSelectNode = kNoNode;
    }
    if (notify) NotifyViews(kHintSelection, source, 0);
    for (MidiViewItem* item = m_pItems; item; item = item->m_pNextItem) item->m_bSelected = select;

    std::int32_t start = 0;
    std::int32_t end = 0;
    calls.GetTimeRange(start, end);
    if (start < end) return;  // a real time selection stays as it is
    const std::int32_t time = GetAbsTime();
    if (select) {
        if (selection->Count() == 1 || time < start) {
            const std::int32_t point = calls.SnapToMeasureGrid(time);
            calls.SetTimeRange(point, point);
            calls.SongSelectRange(point, point);
        }
    } else if (time == start) {
        std::int32_t first = 0;
        if (SelectionStart(*selection, first)) calls.SetTimeRange(first, first);
    }
}

void CMidiEvent::ReleaseItems() {
    SetSelected(false, false, nullptr);
    CMidiItemOwner::ReleaseItems();
}

}  // namespace lyr
