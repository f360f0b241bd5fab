/*
 * Puts a time signature into the staves of a system as one vertical column, and swaps or deletes
 * such a column at a point. Insertion first finds a place on each staff without changing anything,
 * then reserves and fills one record per staff, and last lays out and lines up the boxes, using
 * the offsets gathered on the way. Replacing is a deletion on the staves followed by an insertion
 * at the same point. The passes share one edit row that moves from staff to staff, so each step
 * seeks its staff first and the starting position is restored at the end.
 */
#include "store/edits/TimeSignatures.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <utility>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/edits/SignatureDerivation.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/StoreHooks.h"
#include "store/records/ToolIds.h"

namespace lyr {

using namespace layout;

namespace {

// Numerator and denominator in the order of the tool ids: the index is the id minus the first id,
// so the fifth tool gives 3/4. Reordering the entries would change what the tools insert.
constexpr std::pair<int, int> kTimeTools[] = {{0, 4}, {0, 2}, {2, 2}, {2, 4}, {3, 4}, {4, 4}, {3, 8}, {6, 8}};

// A new time signature at or before this offset, near the staff start of the
// score's first system, decides the score's tempo beat unit.
constexpr int kLastStartOffset = 92;

bool IsMidStaffClef(const EditStaff& s, int at) {
    return (s.Field(at, rec::clef::kKind) & rec::clef::kNotAtStaffStart) != 0;
}

// Where a time signature may go at x on this staff: the offset to insert at,
// or -1 when the place is refused.
int TimePlace(const EditStaff& s, int x) {
    const int height = s.StartHeight();
    // Elements up to one and a half staff heights from the left edge count as the staff's opening
    // even when they lie right of x. With height 32 the limit is 48: for x 10, a clef at 4 and a
    // key signature at 40, both are remembered and the new record goes behind the key.
    const int nearStart = 3 * height / 2;
    const std::vector<int> elements = s.StructuralElements();
    int barline = -1;
    int clef = -1;
    int key = -1;
    bool conflict = false;
    int lastBefore = -1;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const int at = elements[i];
        const int type = s.TypeAt(at);
        const int left = s.BoxAt(at).left;
        const bool right = left > x;
        // The scan ends at the first element beyond both x and the opening zone, except that key
        // signatures and staff-start clefs do not end it.
        if (right && left > nearStart && type != kTypeKysg && !(type == kTypeClef && !IsMidStaffClef(s, at))) break;
        const bool other = type != kTypeBarl && type != kTypeClef && type != kTypeKysg && type != kTypeTmsg &&
                           type != kTypeSbeg && type != kTypeSend;
        // Music in front of the point cuts off what was remembered before it: a signature must
        // follow its barline, clef or key directly, not across a chord.
        if (!right && (IsChordRecordType(type) || (other && left > 4 * height))) {
            barline = clef = key = -1;
            conflict = false;
        }
        const bool remembered = !right || left <= nearStart;
        if (!right && type == kTypeBarl) {
            // A barline before the place opens a measure of its own: the
            // barline, clef and key before it belong to the measure it
            // closes. While a page is recognised no chord stands between
            // them yet, so the system's opening barline and clef would
            // otherwise conflict with a change after a barline inside it.
            barline = at;
            clef = key = -1;
            conflict = false;
        } else if (remembered && type == kTypeBarl) {
            // Reached only for a barline right of x inside the opening zone, since one at or
            // before x took the branch above. A second barline there makes the place ambiguous.
            conflict = conflict || barline >= 0;
            barline = at;
        } else if (remembered && type == kTypeClef) {
            conflict = conflict || clef >= 0;
            clef = at;
        } else if (remembered && type == kTypeKysg) {
            key = at;
        }
        // Index of the last element at or left of x; the checks below look at it and at what
        // follows it.
        if (!right) lastBefore = static_cast<int>(i);
    }
    if (barline < 0 && clef < 0 && key < 0) return -1;
    // A conflict is forgiven when the last barline stands behind the last clef, because that
    // barline then fixes the place alone.
    if (conflict && (barline < 0 || clef > barline)) return -1;
    // Two time signatures may not stand side by side, so one directly before the point refuses it;
    // the loop below does the same for one directly after.
    if (lastBefore >= 0 && s.TypeAt(elements[static_cast<std::size_t>(lastBefore)]) == kTypeTmsg) return -1;
    bool passedClef = false;
    bool passedKey = false;
    // At most one staff-start clef and one key signature, in either order, are passed over in
    // looking for a following time signature, as the new record may end up behind them.
    for (std::size_t j = static_cast<std::size_t>(lastBefore + 1); j < elements.size(); ++j) {
        const int type = s.TypeAt(elements[j]);
        if (type == kTypeClef && !passedClef && !IsMidStaffClef(s, elements[j])) {
            passedClef = true;
        } else if (type == kTypeKysg && !passedKey) {
            passedKey = true;
        } else {
            if (type == kTypeTmsg) return -1;
            break;
        }
    }
    const int anchor = std::max({barline, clef, key});
    // Elements come in stream order, so the first offset above the anchor is the record the new
    // one is inserted in front of. An anchor with nothing behind it gives no place.
    for (int at : elements) {
        if (at > anchor) return at;
    }
    return -1;
}

// The structural element before `offset`, or -1.
int StructuralBefore(const EditStaff& s, int offset) {
    int before = -1;
    for (int at : s.StructuralElements()) {
        if (at >= offset) break;
        before = at;
    }
    return before;
}

void SetBeatUnit(ScoreData data, int denominator) {
    // Two plus the whole part of the base-two logarithm: denominator 2 gives 3, 4 gives 4 and 8
    // gives 5. Zero or less gives 1, which also keeps the logarithm defined.
    const int unit = denominator > 0 ? 2 + std::bit_width(static_cast<unsigned>(denominator)) - 1 : 1;
    fld::SetI16(ResolveScoreData(data).Bytes(), data::kTempoUnit, static_cast<std::int16_t>(unit));
}

}  // namespace

bool TimeSignatureForTool(int toolId, int customNumerator, int customDenominator, TimeOfTool& time) {
    if (toolId == tool::kUserTimeSignature) {
        time = {customNumerator, customDenominator};
        return true;
    }
    const int index = toolId - tool::kTimeSignature;
    if (index < 0 || index >= static_cast<int>(std::size(kTimeTools))) return false;
    time = {kTimeTools[index].first, kTimeTools[index].second};
    return true;
}

int EmfInsertTimeSignaturesAllStaves(ScoreData data, std::int32_t point, const StaffOffsets& offsets, int numerator,
                                     int denominator, int flags) {
    const EditStaff first = OpenEditStaff(data, 0);
    if (!first) return kEditFailed;
    const int startStaff = first.row.Index(kLevelStaff);
    // The x is measured from the left edge of the starting staff and used unchanged on the other
    // staves.
    const int x = PointX(point) - first.Rect().left;
    const int height = first.Height();
    const int staves = std::min(EmfStaffCount(data, kEditRow), kMaxStaves);
    auto fail = [&] {
        EmfSeekStaff(data, kEditRow, startStaff);
        return kEditFailed;
    };

    // Indexed by staff. The search runs to its end before the first insertion, so a refusal on the
    // last staff leaves the streams as they were.
    std::vector<int> places(static_cast<std::size_t>(staves), -1);
    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) return fail();
        places[static_cast<std::size_t>(i)] = TimePlace(OpenEditStaff(data, 0), x);
        if (places[static_cast<std::size_t>(i)] < 0) return fail();
    }

    // Every record goes in, or none.
    std::vector<int> made;
    int column = INT_MIN;
    for (int i = 0; i < staves; ++i) {
        EmfSeekStaff(data, kEditRow, i);
        const int at = places[static_cast<std::size_t>(i)];
        CursorRow(data, kEditRow).SetCurrentRecord(at);
        std::uint8_t* record = EmfReserveRecordSpace(data, kEditRow, TypeSize(kTypeTmsg));
        if (!record) {
            // Staves are filled in ascending order, so an index into made is also the staff number
            // to go back to.
            for (int staff = 0; staff < static_cast<int>(made.size()); ++staff) {
                EmfSeekStaff(data, kEditRow, staff);
                DeleteRecordAt(data, 0, made[static_cast<std::size_t>(staff)]);
            }
            return fail();
        }
        EmfStampRecord(record, kTypeTmsg);
        const EditStaff s = OpenEditStaff(data, 0);
        s.SetRecordField(at, rec::tmsg::kX, x);
        s.SetRecordField(at, rec::tmsg::kNumerator, numerator);
        s.SetRecordField(at, rec::tmsg::kDenominator, denominator);
        s.SetRecordField(at, rec::hdr::kFlags, s.Field(at, rec::hdr::kFlags) | flags);
        s.SetRecordField(at, rec::hdr::kAnchor, height / 4);
        // The per-staff offsets do not move staves separately; the largest sum sets one column for
        // the whole system.
        column = std::max(column, x + offsets[static_cast<std::size_t>(i)]);
        made.push_back(at);
    }

    // With height 32, x 200 and offsets 0 and 6 the column is 206, then 202 here, and each box
    // runs from 194 to 210.
    column -= height / 8;
    for (int i = 0; i < staves; ++i) {
        EmfSeekStaff(data, kEditRow, i);
        int& at = made[static_cast<std::size_t>(i)];
        WriteRect16(OpenEditStaff(data, 0).Record(at), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(column - height / 4), 0, static_cast<std::int16_t>(column + height / 4),
                     static_cast<std::int16_t>(height)});
        NotationLayoutCalls().LayoutTimeSignature(data, at, column - height / 4, 0);
        CursorRow(data, kEditRow).SetCurrentRecord(at);
        EmfRederiveStaffSignatures(data, kEditRow);
        // Rederiving the signatures may leave the record at another offset, so it is read back
        // from the row. The variable is a reference into made, and the later passes see the new
        // value.
        at = EmfCurRecordOffset(data, kEditRow);
        UpdateSpanToNextOfType(data, at, kTypeTmsg, false);
    }

    // One column behind the widest element before it.
    int behind = INT_MIN;
    for (int i = 0; i < staves; ++i) {
        EmfSeekStaff(data, kEditRow, i);
        const EditStaff s = OpenEditStaff(data, 0);
        const int before = StructuralBefore(s, made[static_cast<std::size_t>(i)]);
        if (before >= 0) behind = std::max(behind, static_cast<int>(s.BoxAt(before).right));
    }
    // Skipped when no staff has an element before its record. Otherwise each box is moved by its
    // own distance to one common left edge: with right edges 60 and 72 and height 32 that edge is
    // 76.
    for (int i = 0; behind != INT_MIN && i < staves; ++i) {
        EmfSeekStaff(data, kEditRow, i);
        const EditStaff s = OpenEditStaff(data, 0);
        const int at = made[static_cast<std::size_t>(i)];
        s.MoveBox(at, behind + height / 8 - s.BoxAt(at).left);
    }

    EmfSeekStaff(data, kEditRow, startStaff);
    const int offset = made[static_cast<std::size_t>(startStaff)];
    CursorRow(data, kEditRow).SetCurrentRecord(offset);
    AlignSignaturesUnless(data, kModeNoAlignInsert);

    const CursorRow row(data, kEditRow);
    const EditStaff s = OpenEditStaff(data, 0);
    // Only the starting staff's record is tested, and it must be in the first system of the first
    // page of the first part, no more than four staff heights from the left edge.
    if (row.Index(kLevelPart) == 0 && row.Index(kLevelPage) == 0 && row.Index(kLevelSystem) == 0 && offset >= 1 &&
        offset <= kLastStartOffset && s.BoxAt(offset).left <= 4 * height) {
        SetBeatUnit(data, denominator);
    }
    return offset;
}

int EmfInsertTimeSignatureAtPoint(ScoreData data, std::int32_t point, int numerator, int denominator, int flags) {
    return EmfInsertTimeSignaturesAllStaves(data, point, StaffOffsets{}, numerator, denominator, flags);
}

int EmfReplaceTimeSignatureAtPoint(ScoreData data, std::int32_t point, int numerator, int denominator, int flags) {
    if (!EmfFindRecordOfTypeAtPoint(data, kTypeTmsg, point)) return kEditFailed;
    const int startStaff = EmfCurStaff(data, kEditRow);
    const int staves = EmfStaffCount(data, kEditRow);
    for (int i = 0; i < staves; ++i) {
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        const CShortRect rect = OpenEditStaff(data, 0).Rect();
        const MidiSyncOff quiet;
        // The x stays that of the point while the y is set to the middle of the staff being
        // visited, so the search falls on this staff and not on the one that was hit.
        EmfDeleteRecordOfTypeAtPoint(data, kTypeTmsg, PackStaffPoint(PointX(point), (rect.top + rect.bottom) / 2));
    }
    EmfSeekStaff(data, kEditRow, startStaff);
    return EmfInsertTimeSignatureAtPoint(data, point, numerator, denominator, flags);
}

int EmfDeleteTimeSignatureAtPoint(ScoreData data, std::int32_t point) {
    if (!OpenEditStaff(data, 0)) return kEditFailed;
    const SavedRow saved = SaveRow(data, 0);
    const int staves = EmfStaffCount(data, kEditRow);
    int result = kEditFailed;
    for (int i = 0; i < staves; ++i) {
        // Reset for each staff, so a success on an earlier staff does not carry over: if the last
        // staff cannot be sought or has no hit, the answer is failure.
        result = kEditFailed;
        if (EmfSeekStaff(data, kEditRow, i) == 0) continue;
        const CShortRect rect = OpenEditStaff(data, 0).Rect();
        {
            // The inner braces end this guard right after the deletion, before the span is
            // updated.
            const MidiSyncOff quiet;
            result = EmfDeleteRecordOfTypeAtPoint(data, kTypeTmsg,
                                                  PackStaffPoint(PointX(point), (rect.top + rect.bottom) / 2));
        }
        if (result != kEditFailed) UpdateSpanToNextOfType(data, result, kTypeTmsg, true);
    }
    RestoreRow(data, 0, saved);
    return result;
}

}  // namespace lyr
