// The key and time signature tools in every edit mode.

#include "model/elements/RecordAccess.h"
#include "model/elements/StaffScans.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/TimeSignatures.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// Lays out every record of `tag` on each staff of row 0's system.
void LayoutSystemRecords(CEMFEditScore& score, std::uint32_t tag) {
    // WalkStaves moves row 0 from staff to staff, so the current staff is kept here and sought
    // again at the end; the callers go on working on it.
    const int staff = score.GetCurStaff(0);
    WalkStaves(score, 0, kWalkSystem, false, [&] {
        const StaffStreamView view = RowStream(score, 0);
        // The offsets are gathered before the first layout call, so the stream is not walked while
        // its records change. This relies on layout leaving the offsets of later records as they
        // were.
        std::vector<int> offsets;
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag) offsets.push_back(at);
        }
        for (const int at : offsets) {
            // The record's own left edge is handed back to the layout as its x, so the signature
            // is laid out where it already stands.
            const int x = BoxRect(RowRecord(score, 0, at)).left;
            if (tag == tag::kKysg) {
                LayoutKeySignature(score, at, x, 0);
            } else {
                LayoutTimeSignature(score, at, x, 0);
            }
        }
    });
    score.SeekStaff(0, staff);
}

// Edit Shape: the dropped signature stays when the limits allow, else it
// goes back to where the drag began.
int DropSignature(CEMFEditScore& score, std::uint32_t tag) {
    const int dragged = DraggedRecord(score);
    if (dragged < 0 || RowTag(score, 0, dragged) != tag) return repaint::kNothing;
    if (!CheckDragLimits(score)) RestoreDraggedBox(score);
    return repaint::kAll;
}

// The numerator sits in the low four bits and the denominator in the second byte, so 0x0402 is 2/4
// and 0x0404 is 4/4.
bool IsTwoFour(int time) { return (time & 0x0F) == 2 && ((time >> 8) & 0xFF) == 4; }

int InitialTimeSignature(CEMFEditScore& score) {
    CStaffScan scan;
    scan.Init(&score, 0);
    return scan.GetInitialTimeSig();
}

// Entering 2/4 as the score part's first time signature halves the tempo
// value the document shows, leaving it doubles it.
void FollowTwoFour(CEMFEditScore& score, int before) {
    const int after = InitialTimeSignature(score);
    // Only crossing the 2/4 border counts: going from 4/4 to 3/4 leaves the tempo alone, and so
    // does a score without a document link.
    if (after == before || IsTwoFour(before) == IsTwoFour(after) || !score.m_pDocLink) return;
    const int tempo = fld::I16(score.GetData().Bytes(), layout::data::kTempo);
    // Halving is in whole numbers, so 121 becomes 60 and leaving 2/4 again gives 120. A tempo of 0
    // stays 0 and is not stored.
    const int changed = IsTwoFour(after) ? tempo / 2 : tempo * 2;
    if (changed != tempo) score.m_pDocLink->StoreTempo(changed, 0);
}

// One system is enough for the undo step on the part's last system or when IsBeforeLastOfTag holds
// for x; otherwise the step covers the whole score.
int SignatureUndoLevel(CEMFEditScore& score, int x, std::uint32_t tag) {
    return score.IsLastSystemOfPart(0) || IsBeforeLastOfTag(score, 0, x, tag) ? undo::kSystem : undo::kScore;
}

}  // namespace

int EditingInsertionTools::InsertKeySignature(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    KeyOfTool key;
    // A tool that names no key leaves before Begin, so no undo step is started for it.
    if (!KeySignatureForTool(tool, key)) return 0;
    step.Begin(SignatureUndoLevel(score, rect.left, tag::kKysg));
    const ScoreData data = score.GetData();
    const std::int32_t packed = PackStaffPoint(rect.left, rect.top);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert:
            if (StoreOffset(EmfInsertKeySignatureAllStaves(data, packed, key.type, key.count)) >= 0) {
                result = repaint::kSystem;
            }
            break;
        case editmode::kChange: {
            const int changed = EmfSetKeySignatureAtPoint(data, packed, key.type, key.count);
            // A negative answer means nothing was done. Zero still repaints but needs no new
            // layout; any other value lays out the key signatures on each staff of the system
            // first.
            if (changed < 0) break;
            if (changed != 0) LayoutSystemRecords(score, tag::kKysg);
            result = repaint::kAll;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteKeySignatureAtPoint(data, packed)) >= 0) result = repaint::kAll;
            break;
        case editmode::kEditShape: result = DropSignature(score, tag::kKysg); break;
        default: break;
    }
    return step.Finish(result);
}

int EditingInsertionTools::InsertTimeSignature(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    TimeOfTool time;
    if (!TimeSignatureForTool(tool, defaults.customNumerator, defaults.customDenominator, time)) return 0;
    // Must be read before the edit: FollowTwoFour compares it with the time signature found
    // afterwards.
    const int initial = InitialTimeSignature(score);
    step.Begin(SignatureUndoLevel(score, rect.left, tag::kTmsg));
    const ScoreData data = score.GetData();
    const std::int32_t packed = PackStaffPoint(rect.left, rect.top);
    const int hidden = HideModeOn() ? 2 : 0;
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const int offset =
                StoreOffset(EmfInsertTimeSignatureAtPoint(data, packed, time.numerator, time.denominator, hidden));
            // The offset alone is not enough; the record there must be a time signature, or the
            // step finishes with 0 as if nothing had been inserted.
            if (offset >= 0 && RowTag(score, 0, offset) == tag::kTmsg) result = repaint::kAll;
            break;
        }
        case editmode::kChange:
            if (StoreOffset(EmfReplaceTimeSignatureAtPoint(data, packed, time.numerator, time.denominator, hidden)) <
                0) {
                break;
            }
            LayoutSystemRecords(score, tag::kTmsg);
            result = repaint::kAll;
            break;
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteTimeSignatureAtPoint(data, packed)) >= 0) result = repaint::kAll;
            break;
        case editmode::kEditShape: result = DropSignature(score, tag::kTmsg); break;
        default: break;
    }
    step.Finish(result);
    // Runs for every mode that changed something, so deleting an initial 2/4 in favour of 4/4
    // doubles the tempo just as replacing it does.
    if (result != 0) FollowTwoFour(score, initial);
    return result;
}

}  // namespace lyr
