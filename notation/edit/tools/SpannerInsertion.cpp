// The trill, hairpin and slur tools in every edit mode: marks drawn as a
// rectangle, kept as a start and an end record that share a link word.

#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "model/elements/StaffScans.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/operations/SlurShaping.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "store/edits/MarksAtPoint.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// The height limit applied to both boxes when a trill is replaced.
constexpr int kTallestTrill = 30;
// The sign of a trill the tool draws: the plain one (an accidental tool
// clicked on it gives it its sharp, flat or natural); the drawing has no
// glyph for 0.
constexpr int kPlainTrill = 1;
// Document settings: the trill kind of new trills, and the hairpin opening
// velocities (crescendo start and end, decrescendo end and start).
constexpr std::size_t kTrillKindByte = 98;
constexpr std::size_t kHairpinVelocityBytes = 49;

int TrillKind() { return DocumentSettings().Byte(kTrillKindByte); }
int HairpinVelocity(int n) { return DocumentSettings().Byte(kHairpinVelocityBytes + static_cast<std::size_t>(n)); }

// The store answers with both offsets in one word, the start in the low half and the end in the
// high half: 0x00500020 gives start 0x20 and end 0x50. Each half is read as signed, so offsets
// must stay below 0x8000. Test the whole word against -1 before splitting it.
int StartOf(std::int32_t offsets) { return static_cast<std::int16_t>(offsets & 0xFFFF); }
int EndOf(std::int32_t offsets) { return static_cast<std::int16_t>((offsets >> 16) & 0xFFFF); }

CShortRect ShortOf(const RECT& r) {
    CShortRect s{};
    s.FromRect(&r);
    return s;
}

// The end record with the start's link word after the start, -1 when none.
int PartnerAfter(CEMFEditScore& score, int start, std::uint32_t endTag) {
    const StaffStreamView view = RowStream(score, 0);
    if (!view) return -1;
    // The link word is read through the trill's field for hairpins and slurs as well, so the three
    // kinds of record must keep it in the same place.
    const int link = GetField(RowRecord(score, 0, start), rec::tril::kLinkId);
    // The search begins behind the start record; an end that lies before it is not found, and the
    // Edit Shape cases then put the dragged box back.
    for (int at = view.NextRecord(start); at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == endTag && GetField(RowRecord(score, 0, at), rec::tril::kLinkId) == link) return at;
    }
    return -1;
}

void SetExtraWord(CEMFEditScore& score, int offset, int value) {
    const RecordSpan record = RowRecord(score, 0, offset);
    // An offset without a record is passed over silently.
    if (!record.empty()) SetField(record, rec::hdr::kAnchor, value);
}

// The record of `tag` with the link word, -1 when none.
int FindByLink(CEMFEditScore& score, std::uint32_t tag, int link) {
    const StaffStreamView view = RowStream(score, 0);
    // Searches from the beginning of the stream, unlike PartnerAfter, because a record that was
    // moved may now lie on either side of its old place.
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag && GetField(RowRecord(score, 0, at), rec::tril::kLinkId) == link) return at;
    }
    return -1;
}

// Both records of a pair moved into stream order, the end first; the start
// is found again by its link word, since the end may have moved before it.
void MovePairIntoOrder(CEMFEditScore& score, int start, int end) {
    // Tag and link are read before the first move, while the offset still names the start record.
    const std::uint32_t tag = RowTag(score, 0, start);
    const int link = GetField(RowRecord(score, 0, start), rec::tril::kLinkId);
    MoveRecordIntoOrder(score, 0, end, -1, 1);
    const int moved = FindByLink(score, tag, link);
    if (moved >= 0) MoveRecordIntoOrder(score, 0, moved, -1, 1);
}

}  // namespace

int EditingInsertionTools::InsertTrill(CEMFEditScore& score, int /*tool*/, const RECT& drawn) {
    InsertionStep step(score);
    // Without a staff the tool leaves before Begin, so no undo step is started.
    if (!step.HasStaff()) return 0;
    RECT rect = Normalised(drawn);
    // When this flag is set the rectangle is stored as drawn, without the shift to the left and
    // back that a new trill otherwise gets.
    const bool placed = MKeyPlacementFlag(score) != 0;
    step.Begin(undo::kStaff);
    const ScoreData data = score.GetData();
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            CStaffScan scan;
            scan.Init(&score, 0);
            // A new trill needs a stem at the top left corner of the rectangle; a click elsewhere
            // inserts nothing.
            if (scan.FindStemAt(rect.left, rect.top) < 0) break;
            const int shift = 2 * step.geometry.m_nZoomSpacing;
            // The store gets the rectangle moved left by two spacings, and the start record's box
            // is moved right again afterwards. With a spacing of 10, 300 to 400 goes in as 280 to
            // 380 and 20 is added later. A rectangle no wider than the shift keeps its right edge,
            // so 300 to 315 goes in as 280 to 315. rightMoved remembers which case it was, so that
            // the way back matches.
            const bool rightMoved = !placed && rect.right - rect.left > shift;
            if (!placed) {
                rect.left -= shift;
                if (rightMoved) rect.right -= shift;
            }
            const std::int32_t offsets = EmfInsertMark(data, ShortOf(rect), kTypeTril, kPlainTrill, true, false, 0);
            if (offsets == -1) break;
            // Reported only once the store has really written; the -1 case leaves before this.
            step.Wrote();
            const int start = StartOf(offsets);
            const RecordSpan record = RowRecord(score, 0, start);
            SetField(record, rec::hdr::kAnchor, 0);
            SetField(record, rec::tril::kSetting, TrillKind());
            if (!placed) {
                // Starts from the box in the record, not from rect, so whatever the store made of
                // the rectangle is kept and only the shift is taken back.
                RECT box = BoxRect(record);
                box.left += shift;
                if (rightMoved) box.right += shift;
                SetBox(record, box);
            }
            if (HideModeOn()) SetRecordHidden(score, 0, start, 1);
            LayoutTrill(score, offsets);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange: {
            const std::int32_t offsets = EmfReplaceMarkAtPoint(data, ShortOf(rect), kTypeTril, kPlainTrill, true);
            if (offsets == -1) break;
            step.Wrote();
            const int start = StartOf(offsets), end = EndOf(offsets);
            SetField(RowRecord(score, 0, start), rec::tril::kSetting, TrillKind());
            // Start and end each carry a box, so both are limited. The bottom edge stays and the
            // top comes down: 100 to 150 becomes 120 to 150.
            for (const int at : {start, end}) {
                const RecordSpan record = RowRecord(score, 0, at);
                RECT box = BoxRect(record);
                if (record.empty() || box.bottom - box.top <= kTallestTrill) continue;
                box.top = box.bottom - kTallestTrill;
                SetBox(record, box);
            }
            LayoutTrill(score, offsets);
            result = repaint::kStaff;
            break;
        }
        case editmode::kDeleteGroup:
            if (EmfDeleteMarkAtPoint(data, ShortOf(rect), kTypeTril, 0) != -1) result = repaint::kStaff;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kTril) break;
            // The drag changed the start record alone. Its partner has to get the same box before
            // both are moved into stream order.
            const int end = PartnerAfter(score, dragged, tag::kTriEnd);
            if (end < 0) {
                // A start without an end cannot be moved as a pair, so the drag is taken back; the
                // staff is still repainted to show the old place.
                RestoreDraggedBox(score);
            } else {
                SetBox(RowRecord(score, 0, end), BoxRect(RowRecord(score, 0, dragged)));
                MovePairIntoOrder(score, dragged, end);
            }
            result = repaint::kStaff;
            break;
        }
        default: break;
    }
    return step.Finish(result);
}

int EditingInsertionTools::InsertHairpin(CEMFEditScore& score, int tool, const RECT& drawn) {
    InsertionStep step(score);
    if (!step.HasStaff()) return 0;
    const RECT rect = Normalised(drawn);
    // Any tool other than the crescendo counts as a decrescendo here, so callers must pass one of
    // the two.
    const int code = tool == tool::kCrescendo ? 1 : 2;
    const bool placed = MKeyPlacementFlag(score) != 0;
    // Taken from the rectangle as drawn, not from the normalised one, so that the direction of the
    // drag still counts.
    const bool downward = drawn.top < drawn.bottom;
    step.Begin(undo::kStaff);
    const ScoreData data = score.GetData();
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const std::int32_t offsets =
                EmfInsertMark(data, ShortOf(rect), kTypeDyna, code, true, false, downward ? 1 : 0);
            if (offsets == -1) break;
            step.Wrote();
            const int start = StartOf(offsets), end = EndOf(offsets);
            // The settings hold the decrescendo's end before its start. A crescendo therefore
            // reads entries 0 and 1 for start and end, bytes 49 and 50, while a decrescendo reads
            // 3 and 2, bytes 52 and 51.
            SetField(RowRecord(score, 0, start), rec::dyna::kVelocity, HairpinVelocity(code == 1 ? 0 : 3));
            SetField(RowRecord(score, 0, end), rec::dyna::kVelocity, HairpinVelocity(code == 1 ? 1 : 2));
            // The placing comes before LayoutHairpin, so the layout works from the final position.
            if (placed) PlaceSpannerAbove(score, offsets);
            SetExtraWord(score, start, 0);
            if (HideModeOn()) SetRecordHidden(score, 0, start, 1);
            LayoutHairpin(score, offsets);
            // The hairpin's records carry velocities, so the staff is rendered again once they are
            // written.
            RenderRowStaff(score);
            result = repaint::kRecord;
            break;
        }
        case editmode::kChange:
            if (EmfReplaceMarkAtPoint(data, ShortOf(rect), kTypeDyna, code, true) == -1) break;
            RenderRowStaff(score);
            result = repaint::kStaff;
            break;
        case editmode::kDeleteGroup:
            if (EmfDeleteMarkAtPoint(data, ShortOf(rect), kTypeDyna, 0) != -1) result = repaint::kStaff;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kDyna) break;
            const int end = PartnerAfter(score, dragged, tag::kDynEnd);
            if (end < 0) {
                RestoreDraggedBox(score);
            } else {
                const RecordSpan start = RowRecord(score, 0, dragged);
                const RecordSpan last = RowRecord(score, 0, end);
                // The spans look straight into the stream, so box and shape are copied before
                // MovePairIntoOrder moves the records they refer to.
                SetBox(last, BoxRect(start));
                SetField(last, rec::dyna::kShape, GetField(start, rec::dyna::kShape));
                MovePairIntoOrder(score, dragged, end);
            }
            result = repaint::kStaff;
            break;
        }
        default: break;
    }
    // The velocity graphs follow the hairpins.
    if (result != 0) score.RefreshControllers(1);
    return step.Finish(result);
}

namespace {

// A new or replaced slur shaped from its chords; deleted again when it
// cannot be (0).
int ShapeNewSlur(CEMFEditScore& score, std::int32_t offsets, int side, InsertionStep& step) {
    const int start = StartOf(offsets), end = EndOf(offsets);
    // The mark is already in the stream at this point, so the write is reported even if the
    // shaping below fails and the mark is deleted again.
    step.Wrote();
    SetExtraWord(score, start, 0);
    if (HideModeOn()) SetRecordHidden(score, 0, start, 1);
    const RECT area = BoxRect(RowRecord(score, 0, start));
    if (ShapeSlur(score, start, end, area, side, nullptr, nullptr) < 0) {
        // The slur is deleted by the offset of its start record and not by the drawn point, so
        // another slur near the same place cannot be hit instead.
        EmfDeleteMarkAtPoint(score.GetData(), MarkAtOffset(start), kTypeSlur, 0);
        return repaint::kNothing;
    }
    return repaint::kStaff;
}

}  // namespace

int EditingInsertionTools::InsertSlur(CEMFEditScore& score, int /*tool*/, const RECT& drawn) {
    InsertionStep step(score);
    if (!step.HasStaff()) return 0;
    const RECT rect = Normalised(drawn);
    // Drawing downwards gives side -1, drawing upwards 1; a level drag, with top equal to bottom,
    // counts as 1.
    const int side = drawn.top < drawn.bottom ? -1 : 1;
    step.Begin(undo::kStaff);
    const ScoreData data = score.GetData();
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const std::int32_t offsets = EmfInsertMark(data, ShortOf(rect), kTypeSlur, 0, true, false, 0);
            if (offsets != -1) result = ShapeNewSlur(score, offsets, side, step);
            break;
        }
        case editmode::kChange: {
            const std::int32_t offsets = EmfReplaceMarkAtPoint(data, ShortOf(rect), kTypeSlur, 0, true);
            if (offsets != -1) result = ShapeNewSlur(score, offsets, side, step);
            break;
        }
        case editmode::kDeleteGroup:
            if (EmfDeleteMarkAtPoint(data, ShortOf(rect), kTypeSlur, 0) != -1) result = repaint::kStaff;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kSlur) break;
            const int end = PartnerAfter(score, dragged, tag::kSluEnd);
            if (end < 0) {
                RestoreDraggedBox(score);
                // Set here because the break skips the assignment at the end of the case.
                result = repaint::kStaff;
                break;
            }
            const RecordSpan start = RowRecord(score, 0, dragged);
            const RecordSpan last = RowRecord(score, 0, end);
            // The shorter record limits the copy, so nothing is written past the end of either.
            // Both must be at least 5 bytes long, since size - 5 is unsigned. The link word is
            // copied too, which changes nothing, as PartnerAfter found the end by that same link.
            const std::size_t size = std::min(start.size(), last.size());
            std::copy_n(start.begin() + 5, size - 5, last.begin() + 5);  // all but the tag and length
            const RECT box = BoxRect(start);
            // Anchors are stored relative to the left edge of the box: a start at x 120 in a box
            // beginning at 100 gives 20. They are set after the copy, which has just put the
            // start's old anchor into the end record.
            SetField(start, rec::hdr::kAnchor, SlurStartX(score, 0, dragged) - box.left);
            SetField(RowRecord(score, 0, end), rec::hdr::kAnchor, SlurEndX(score, 0, end) - box.left);
            // The top edge tells the side: 1 or more is below, 0 or less above. A drag from -20 to
            // 15 changes sides and the slur is shaped anew with side 1; from 15 to 40 it keeps its
            // curve and only the pair's order in the stream is renewed.
            const bool wasBelow = score.m_dragSavedBox[1] >= 1;
            const bool isBelow = box.top >= 1;
            if (wasBelow != isBelow) {
                ShapeSlur(score, dragged, end, box, isBelow ? 1 : -1, nullptr, nullptr);
            } else {
                MovePairIntoOrder(score, dragged, end);
            }
            result = repaint::kStaff;
            break;
        }
        default: break;
    }
    return step.Finish(result);
}

}  // namespace lyr
