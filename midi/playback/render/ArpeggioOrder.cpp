#include "midi/playback/render/ArpeggioOrder.h"

#include <algorithm>
#include <functional>
#include <span>

#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kArpeggiated = 0x80;  // stem byte 27

// Appends the staff positions of the chord's arpeggiated stems (each as
// `as`, or as itself when `as` is negative), up to the capacity.
void AddChordNotes(const StaffStreamView& view, int chord, int as, PendingArpeggio& arpeggio) {
    const auto stream = view.Stream();
    const int end = chord + view.ElementLengthAt(chord);
    bool arpeggiated = false;
    for (int at = view.NextRecord(chord); at >= 0 && at < end; at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        if (type == kTypeStem) {
            arpeggiated = (fld::U8(stream, static_cast<std::size_t>(at) + 27) & kArpeggiated) != 0;
        } else if (type == kTypeNote && arpeggiated && arpeggio.count < kArpeggioCapacity) {
            const int position = as >= 0 ? as : fld::U8(stream, static_cast<std::size_t>(at) + 9);
            arpeggio.order[arpeggio.count++] = static_cast<std::uint8_t>(position);
        }
    }
}

// The chord of another staff at the chord's place: the one at the same x,
// else the one whose box holds that x; -1 when none.
int ChordAtPlace(const StaffStreamView& view, int x) {
    int holding = -1;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) != kTypeVrte) continue;
        if (view.PositionAt(at) == x) return at;
        const CShortRect box = view.BoxAt(at);
        if (holding < 0 && box.left <= x && x <= box.right) holding = at;
    }
    return holding;
}

}  // namespace

void ScoreMidi_ArpeggioOrder(PendingArpeggio& arpeggio, const ScoreMidiContext& ctx, int row) {
    arpeggio.count = 0;
    arpeggio.order = {};
    const StaffStreamView view(EmfCurrentStaffBlock(ctx.data, row));
    const int record = arpeggio.record;
    if (view.TypeAt(record) != kTypeArpg || view.TypeAt(arpeggio.chord) != kTypeVrte) return;
    const auto stream = view.Stream();
    arpeggio.spread = fld::U8(stream, static_cast<std::size_t>(record) + 22);
    AddChordNotes(view, arpeggio.chord, -1, arpeggio);

    // An arpeggio over two staves: the other staff's notes sound before
    // this staff's (this is the first staff) or after them.
    const int first = fld::U8(stream, static_cast<std::size_t>(record) + 18);
    const int last = fld::U8(stream, static_cast<std::size_t>(record) + 19);
    if (first != last) {
        const int staff = EmfCurStaff(ctx.data, row);
        const int other = staff == first ? staff + 1 : staff - 1;
        const ChildTable staves = ChildrenOf(CursorRow(ctx.data, row), layout::kLevelStaff);
        if (staves && other >= 0 && other < staves.Count()) {
            const StaffStreamView otherView(staves.Child(other).Bytes());
            const int chord = ChordAtPlace(otherView, view.PositionAt(arpeggio.chord));
            if (chord >= 0) AddChordNotes(otherView, chord, staff == first ? 0 : 255, arpeggio);
        }
    }

    const auto begin = arpeggio.order.begin();
    const auto end = begin + arpeggio.count;
    if (fld::U8(stream, static_cast<std::size_t>(record) + 20) == 1) {
        std::sort(begin, end, std::greater<>());
    } else {
        std::sort(begin, end);
    }
}

}  // namespace lyr
