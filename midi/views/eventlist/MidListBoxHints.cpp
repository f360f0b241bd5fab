// The event list follows its document: the hints of the MIDI document
// (events changed, moved, removed, inserted or selected, the play
// position, formats) update its rows.

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/eventlist/EventListRules.h"
#include "midi/views/eventlist/EventRows.h"
#include "midi/views/eventlist/MidListBox.h"
#include "midi/views/roll/MidiViewHints.h"

namespace lyr {
namespace {

constexpr int kHintPlayPosition = 6;

}  // namespace

// The code alone decides what happens: some hints repaint, some refill all rows, and those naming
// events go on to EventsChanged. The cast gives null for a record of another type, so the branches
// test it before use.
void CMidListBox::OnMidiHint(int code, CObject* record) {
    const auto* midi = dynamic_cast<const CMidiHintObject*>(record);
    switch (code) {
        case kHintPlayPosition: {
            if (!m_scrollWhilePlaying) return;
            if (midi) ScrollToPlayPosition(midi->m_hint.tickFrom);
            else if (const auto* time = dynamic_cast<const CMidiTimeHint*>(record)) ScrollToPlayPosition(time->m_tick);
            return;
        }
        case kHintTimeFormat:
        case kHintInstrument:
        case kHintInstrumentSettings:
        case kHintKeyboards: viewport()->update(); return;
        case CMidDoc::kHintTrackCountShrank:
        case kHintSongLength: Refill(); return;
        case kHintTrackSelected:
        case kHintEventChanged:
        case kHintEventMoved:
        case kHintSelection:
        case kHintEventRemoved:
        case kHintEventInserted: {
            // Track 127 in a hint addresses the list whatever track it shows; with another number
            // the hint counts only if it is this list's track.
            if (!midi || (midi->m_hint.track != 127 && midi->m_hint.track != m_track)) return;
            std::vector<CMidiEvent*> events;
            for (CMidiObject* object : midi->m_hint.objects) {
                if (CMidiEvent* event = object ? object->AsEvent() : nullptr) events.push_back(event);
            }
            EventsChanged(code, events);
            return;
        }
        default: return;
    }
}

// Brings to the top the first row whose event ends at or after the tick, a note-on counting by the
// end of its partner. With ends at 90, 200 and 300, tick 120 puts row 1 on top; past tick 300 no
// row qualifies and the list stays.
void CMidListBox::ScrollToPlayPosition(std::int32_t tick) {
    int target = -1;
    for (int row = 0; row < RowCount(); ++row) {
        const CMidiEvent* event = EventAt(row);
        const CMidiEvent* reference = event;
        if (event->IsNoteOn()) {
            reference = event->GetPartner();
            if (!reference) continue;
        }
        if (EndTick(*reference) >= tick) {
            target = row;
            break;
        }
    }
    // Leaving here when the row is already on top also keeps an open edit from being closed by
    // every position hint.
    if (target < 0 || target == TopRow()) return;
    DropEdit();
    SetTopRow(target);
}

int CMidListBox::RowBefore(const CMidiEvent& event) const {
    const CMidiTrack* track = event.GetTrackObject();
    if (!track || !event.m_nNode) return -1;
    MidiNode pos = event.m_nNode;
    // The first step only moves the position off the event itself; its result is dropped.
    track->StepEvent(pos, false);
    while (pos) {
        const CMidiEvent* earlier = track->StepEvent(pos, false);
        if (!earlier) break;
        if (Shows(*earlier)) return FindRow(earlier, RowCount() - 1);
    }
    // The answer -1 also works as a position: the caller inserts at -1 + 1, the first row.
    return -1;
}

void CMidListBox::EventsChanged(int code, const std::vector<CMidiEvent*>& events) {
    const bool redraw = SetRedraw(false);
    DropEdit();
    // A selection hint leaves the rows it does not name as they are; the other codes start from no
    // selection and take it from the named events below.
    if (code != kHintSelection) DeselectAll();
    const auto ownShown = [this](const CMidiEvent* event) {
        return event->GetTrackIndex() == m_track && Shows(*event);
    };
    bool moved = true;
    // A row placed behind a neighbour that itself moves later in the pass can end up wrong, so
    // moves repeat until a pass finds every row in place. Insertions and removals take one pass.
    while (moved) {
        moved = false;
        int found = 0;
        for (CMidiEvent* event : events) {
            if (!ownShown(event)) continue;
            // An inserted event has no row yet, unless the rows were refilled since.
            const int row = FindRow(event, found);
            if (row < 0 && code != kHintEventInserted) continue;
            if (row >= 0) found = row;
            if (code == kHintEventRemoved) {
                m_rows->Remove(row);
                continue;
            }
            if (code != kHintEventMoved && code != kHintEventInserted) continue;
            // Inserted or moved: the row goes after the nearest earlier shown event.
            int before = RowBefore(*event);
            if (row >= 0 && row == before + 1) continue;
            const int caret = CaretRow();
            const bool caretFollows = row >= 0 && caret == row;
            if (row >= 0) {
                m_rows->Remove(row);
                // Taking the row out shifts the rows after it up by one: with row 2 and before 5,
                // the neighbour is then at 4 and the event goes in at 5.
                if (row < before) --before;
            }
            m_rows->Insert(before + 1, event);
            if (caretFollows) SetCaretRow(before + 1);
            InvalidateRow(before + 1);
            found = before + 1;
            moved = code == kHintEventMoved;
        }
    }
    if (code == kHintEventRemoved) {
        DeselectAll();
        SetRedraw(redraw);
        return;
    }
    int found = 0;
    for (CMidiEvent* event : events) {
        if (!Shows(*event) || event->GetTrackIndex() != m_track) continue;
        const int row = FindRow(event, found);
        if (row < 0) continue;
        found = row;
        // The row copies the event's own selected flag, and the caret ends on the last selected
        // event of the hint that has a row.
        SelectRow(row, event->IsSelected());
        if (event->IsSelected()) SetCaretRow(row);
        InvalidateRow(row);
    }
    SetRedraw(redraw);
}

}  // namespace lyr
