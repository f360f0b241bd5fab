/*
 * Supplies the behaviour in force until an editing pass installs its own services: accidentals
 * keep their candidate rectangles, their offsets go into the note records, and the slot starts out
 * on this plain object.
 */
#include "notation/layout/ChordLayoutServices.h"

#include <algorithm>
#include <climits>

#include "model/elements/RecordAccess.h"

namespace lyr {

// Bytes 16-17 of a note: signed distance from the stem x to its accidental.
constexpr RecordField kAccidentalOffset{16, 2, true};

RECT ChordLayoutServices::ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int /*chordLeft*/) {
    RECT all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const AccidentalCandidate& c : candidates) {
        // With the stem at x 500 and the accidental's left at 470, the note stores 30.
        if (c.note) SetField(RecordSpan(c.note, 18), kAccidentalOffset, c.stemX - c.rect.left);
        all.left = std::min(all.left, c.rect.left);
        all.top = std::min(all.top, c.rect.top);
        all.right = std::max(all.right, c.rect.right);
        all.bottom = std::max(all.bottom, c.rect.bottom);
    }
    return candidates.empty() ? RECT{} : all;
}

HookSlot<ChordLayoutServices>& ChordLayoutServicesSlot() {
    static ChordLayoutServices plain;
    static HookSlot<ChordLayoutServices> slot(&plain);
    return slot;
}

}  // namespace lyr
