/*
 * Makes, removes or restores a rhythmic group on cursor row 0 inside one undo step.
 * TupletToolClick first turns the tool into its two numbers, then lets the edit mode choose the
 * action, and closes the step as changed only when that action returned a repaint code. The store
 * creates or deletes the records; the code here then sets a new record's bracket side and hidden
 * state and has it laid out. Restoring relies on the drag record and saved box that the score
 * holds.
 */
#include "notation/edit/tools/TupletTool.h"

#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/layout/TupletLayout.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/TupletRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::size_t kPlacementByte = 29;
constexpr std::uint8_t kBracketBelow = 0x80;

CShortRect Short(const RECT& r) {
    return {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.right),
            static_cast<std::int16_t>(r.bottom)};
}

int MakeTuplet(CEMFEditScore& score, const RECT& rect, int tuplet, int normal) {
    // The store takes the rectangle either way up; the drag direction is read here.
    const int made = EmfMakeTupletInRect(score.GetData(), Short(rect), tuplet, normal);
    // A refused rectangle gives 0, which makes the caller close its undo step as unchanged.
    if (made == kEditFailed) return 0;
    std::uint8_t* record = CScoreElement(&score, 0, made).GetIf(tag::kTupl, TypeSize(kTypeTupl));
    if (!record) return 0;
    // The store keeps the box staff-relative already; the anchor word starts at 0.
    const RecordSpan bytes(record, TypeSize(kTypeTupl));
    SetField(bytes, rec::hdr::kAnchor, 0);
    // Dragged upward (top below bottom), the bracket goes below the notes.
    if (rect.top < rect.bottom) {
        record[kPlacementByte] &= static_cast<std::uint8_t>(~kBracketBelow);
    } else {
        // A drag with no height counts as upward: top 100 and bottom 100 fail the test above, so
        // the bracket goes below.
        record[kPlacementByte] |= kBracketBelow;
    }
    if (ShowHiddenOn()) SetRecordHidden(score, 0, made, 1);
    LayoutTuplet(score, made, 0);
    LayoutRowTuplets(score, 0);
    return repaint::kStaff;
}

// A dragged tuplet whose members are all gone goes back to its box.
int RestoreDraggedTuplet(CEMFEditScore& score) {
    std::uint8_t* record = CScoreElement(&score, 0, score.m_nDragRecord).GetIf(tag::kTupl, TypeSize(kTypeTupl));
    if (!record) return 0;
    const int id = GetField(RecordBytes(record, TypeSize(kTypeTupl)), rec::tupl::kTupletId);
    CScoreElement walk(&score, 0, 0);
    for (int at = 0; at >= 0; at = walk.Next()) {
        walk.SetOffset(at);
        const std::uint8_t* member = walk.GetIf(tag::kTupMember, TypeSize(kTypeTupMember));
        // One surviving member that carries this tuplet's id is enough to leave the box as it is.
        if (member && GetField(RecordBytes(member, TypeSize(kTypeTupMember)), rec::tupMember::kTupletId) == id) {
            return 0;
        }
    }
    record = CScoreElement(&score, 0, score.m_nDragRecord).GetData();
    const auto& saved = score.m_dragSavedBox;
    SetRecordBoxValues(RecordSpan(record, TypeSize(kTypeTupl)), saved[0], saved[1], saved[2], saved[3]);
    return repaint::kStaff;
}

}  // namespace

bool TupletToolNumbers(int tool, int& tuplet, int& normal) {
    switch (tool) {
        case tool::kDuplet: tuplet = 2, normal = 3; return true;
        case tool::kTriplet: tuplet = 3, normal = 2; return true;
        case tool::kQuadruplet: tuplet = 4, normal = 3; return true;
        case tool::kQuintuplet: tuplet = 5, normal = 4; return true;
        case tool::kSextuplet: tuplet = 6, normal = 4; return true;
        // Seven in the time of four, as the store's tuplet records have it.
        case tool::kSeptuplet: tuplet = 7, normal = 4; return true;
        case tool::kCustomRhythmicGroup: ToolState().CustomRhythmicGroup(tuplet, normal); return true;
        default: return false;
    }
}

int TupletToolClick(CEMFEditScore& score, int tool, const RECT& rect) {
    int tuplet = 0, normal = 0;
    // An unknown tool leaves before the undo step opens, so this exit has none to close.
    if (!TupletToolNumbers(tool, tuplet, normal)) return 0;
    score.SelectContext();
    // Only the removal uses the ordered copy; MakeTuplet needs the raw rectangle, whose direction
    // picks the bracket side. A drag from (80, 60) to (20, 10) becomes left 20, top 10, and the
    // removal tests that corner.
    RECT normalised = rect;
    if (normalised.left > normalised.right) std::swap(normalised.left, normalised.right);
    if (normalised.top > normalised.bottom) std::swap(normalised.top, normalised.bottom);
    score.BeginUndoStep(undo::kStaff);
    int result = 0;
    switch (EditMode()) {
        case editmode::kInsert: result = MakeTuplet(score, rect, tuplet, normal); break;
        case editmode::kDeleteGroup:
            result = EmfRemoveTupletAtPoint(score.GetData(), PackStaffPoint(normalised.left, normalised.top)) !=
                             kEditFailed
                         ? repaint::kStaff
                         : 0;
            break;
        case editmode::kEditShape:
            // A negative drag record means that no record is being dragged, so there is nothing to
            // restore.
            if (score.m_nDragRecord >= 0) result = RestoreDraggedTuplet(score);
            break;
        default: break;
    }
    // Every mode passes through here, including those that did nothing, so the step opened above
    // is closed exactly once.
    score.EndUndoStep(result != 0 ? 1 : 0);
    return result;
}

}  // namespace lyr
