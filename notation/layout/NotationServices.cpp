/*
 * Supplies the plain behaviour used until another implementation is installed in the slot.
 * Accidentals keep their given rectangles, colours depend only on selection, and visibility is
 * decided by the shared record rule fed with the device and tool state.
 */
#include "notation/layout/NotationServices.h"

#include <algorithm>
#include <climits>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/DeviceContext.h"

namespace lyr {

// Bytes 16-17 of a note: signed distance from the stem x to its accidental.
constexpr RecordField kAccidentalOffset{16, 2, true};

RECT NotationServices::ArrangeAccidentals(std::span<AccidentalCandidate> candidates, int /*chordLeft*/) {
    RECT all{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const AccidentalCandidate& c : candidates) {
        // A stem at 120 and a left edge at 105 store 15. A candidate without a note still widens
        // the union.
        if (c.note) SetField(RecordSpan(c.note, 18), kAccidentalOffset, c.stemX - c.rect.left);
        all.left = std::min(all.left, c.rect.left);
        all.top = std::min(all.top, c.rect.top);
        all.right = std::max(all.right, c.rect.right);
        all.bottom = std::max(all.bottom, c.rect.bottom);
    }
    // With no candidates the extreme starting values would form an inverted rectangle, so an empty
    // one is returned.
    return candidates.empty() ? RECT{} : all;
}

COLORREF NotationServices::RecordColor(CEMFScore* score, int row, int offset, const CStaffGeometry& /*geometry*/) {
    const std::uint8_t* record = score ? CScoreElement(score, row, offset).GetData() : nullptr;
    return record && IsRecordSelected(RecordBytes(record, 6)) ? kSelectedColour : COLORREF{0};
}

COLORREF NotationServices::StemColor(CEMFScore* score, int row, int offset, const CStaffGeometry& geometry) {
    // A virtual call, so an override of RecordColor also colours stems.
    return RecordColor(score, row, offset, geometry);
}

bool NotationServices::IsRecordShown(const DeviceContext& dc, std::span<const std::uint8_t> record) {
    TextDrawSettings settings;
    settings.screen = !dc.IsPrinting();
    settings.showHidden = (ToolState().ToolState() & editmode::kHiddenSymbols) != 0;
    // The qualifier is needed: the bare name would find this member instead of the free function.
    return lyr::IsRecordShown(record, settings);
}

HookSlot<NotationServices>& NotationServicesSlot() {
    // Constructed before the slot that points to it, and so destroyed after it.
    static NotationServices plain;
    static HookSlot<NotationServices> slot(&plain);
    return slot;
}

}  // namespace lyr
