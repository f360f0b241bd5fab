/*
 * Gives a staff its opening records by copying them from another cursor row, or by inserting a
 * clef when there is nothing to copy. Places in a staff's stream are byte offsets, and a negative
 * offset means there is no such record. Source and target can lie in the same score data, so bytes
 * are held in a separate buffer before room is reserved for them. The functions that read from row
 * 3 without seeking need the caller to place it first.
 */
#include "document/StaffStartRecords.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/setup/NewScoreSettings.h"
#include "notation/edit/operations/NewScoreNotation.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreApiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

// A clef flagged as not at the staff's start is refused even when clefs are asked for. Key and
// time signatures carry no such test, so keeping out later changes is the job of the copy's end
// offset.
bool MaskTakes(int type, int mask, const std::uint8_t* record) {
    switch (type) {
    case kTypeBarl: return (mask & startcopy::kBarline) != 0;
    case kTypeClef:
        return (mask & startcopy::kClef) != 0 && (record[rec::clef::kKind.offset] & rec::clef::kNotAtStaffStart) == 0;
    case kTypeKysg: return (mask & startcopy::kKey) != 0;
    case kTypeTmsg: return (mask & startcopy::kTime) != 0;
    default: return false;
    }
}

// The offset of the first record of the row's staff after its "sbeg" and the
// given leading types, each skipped once and in that order; -1 without a staff.
int AfterLeading(const StaffStreamView& view, std::initializer_list<int> leading) {
    if (!view) return -1;
    int offset = view.TypeAt(0) == kTypeSbeg ? view.NextRecord(0) : 0;
    for (int type : leading) {
        // A type that is absent is simply passed over: for "sbeg", clef, key and the list barline,
        // clef, the result is the key's offset. Once no record follows, the offset stays negative.
        if (offset >= 0 && view.TypeAt(offset) == type) offset = view.NextRecord(offset);
    }
    return offset;
}

}  // namespace

// Going to the first record beforehand makes the result independent of where the row stood.
// Callers take a negative result as failure.
int SeekRecord(ScoreData data, int row, int offset) {
    EmfFirstRecord(data, row);
    return EmfSeekRecordAtOffset(data, row, offset);
}

// Reads from the source row's current record up to sourceEnd, or to the staff's end when that is
// negative. The target must open with "sbeg". A clefFlag of 0 turns each copied clef into a treble
// clef. False partway through leaves the records already copied in place.
bool CopyStaffStartRecords(CEMFScore& score, int dstRow, int srcRow, int clefFlag, int mask, int sourceEnd) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const StaffStreamView target = EmfStaffStreamView(data, dstRow);
    if (!target || target.TypeAt(0) != kTypeSbeg) return false;
    // Records keep the stream in x order: what is copied goes after a barline
    // standing at the staff's start, unless barlines are copied too.
    int dstOffset = (mask & startcopy::kBarline) != 0 ? target.NextRecord(0) : AfterLeading(target, {kTypeBarl});
    int srcOffset = EmfCurRecordOffset(data, srcRow);
    std::vector<std::uint8_t> record;
    while (srcOffset >= 0 && (sourceEnd < 0 || srcOffset < sourceEnd)) {
        // The view is taken afresh on each round, because the insertion below may have changed the
        // data under the last one.
        const StaffStreamView source = EmfStaffStreamView(data, srcRow);
        const int type = source.TypeAt(srcOffset);
        if (type < 0 || type == kTypeSend) return true;
        const int length = source.LengthAt(srcOffset);
        const auto bytes = source.Stream().subspan(static_cast<std::size_t>(srcOffset), static_cast<std::size_t>(length));
        if (MaskTakes(type, mask, bytes.data())) {
            // Reserving room can shift the stream these bytes lie in, so they are saved first.
            record.assign(bytes.begin(), bytes.end());
            if (dstOffset < 0 || SeekRecord(data, dstRow, dstOffset) < 0) return false;
            std::uint8_t* room = EmfReserveRecordSpace(data, dstRow, length);
            if (room == nullptr) return false;
            std::memcpy(room, record.data(), record.size());
            if (type == kTypeClef && clefFlag == 0) room[rec::clef::kKind.offset] = rec::clef::kTreble;
            // Moving past the inserted record keeps the source's order: a 12-byte clef put at
            // offset 20 sends the next record to 32. Records the mask refuses don't move the
            // target.
            dstOffset += length;
            SeekRecord(data, dstRow, dstOffset);
        }
        srcOffset = EmfStaffStreamView(data, srcRow).NextRecord(srcOffset);
    }
    return true;
}

// Inserts at row 0's staff, one space in from its left edge.
bool InsertStartClef(CEMFScore& score, int clefCode) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    RECT staff{};
    if (score.GetStaffRect(0, &staff) == 0) return false;
    // Five lines enclose four spaces: a staff 32 high gives a space of 8.
    const int space = (staff.bottom - staff.top) / 4;
    const int x = staff.left + space;
    const int offset = EmfInsertClef(data, PackStaffPoint(x, staff.top), clefCode);
    // A set 0x8000 bit marks a failed insertion, so the value must not be used as an offset for
    // the layout call.
    if ((offset & 0x8000) != 0) return false;
    ScoreApiCalls().LayoutClef(data, offset, space, 0);
    return true;
}

// Copies the key and time signature as one block and returns its length in bytes, or 0 when
// nothing was inserted.
int CopyKeyTimeSignature(ScoreData src, int srcRow, ScoreData dst, int dstRow) {
    const StaffStreamView source = EmfStaffStreamView(src, srcRow);
    const int start = AfterLeading(source, {kTypeBarl, kTypeClef});
    if (start < 0) return 0;
    int end = start;
    if (source.TypeAt(end) == kTypeKysg) end = source.NextRecord(end);
    // A time signature alone is carried too: the new part starts in the same metre.
    if (end >= 0 && source.TypeAt(end) == kTypeTmsg) end = source.NextRecord(end);
    // If no record follows the last signature, the block's end is unknown; it then becomes empty
    // and nothing is copied.
    if (end < 0) end = start;
    const auto group = source.Stream().subspan(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    if (group.empty()) return 0;
    const std::vector<std::uint8_t> bytes(group.begin(), group.end());

    // Skipping the target's barline and clef keeps the order clef, key, time.
    const int place = AfterLeading(EmfStaffStreamView(dst, dstRow), {kTypeBarl, kTypeClef});
    if (place < 0 || SeekRecord(dst, dstRow, place) < 0) return 0;
    std::uint8_t* room = EmfReserveRecordSpace(dst, dstRow, static_cast<int>(bytes.size()));
    if (room == nullptr) return 0;
    std::memcpy(room, bytes.data(), bytes.size());
    return static_cast<int>(bytes.size());
}

void CopyPartStartSignatures(CEMFScore& score, const NewScoreSettings& settings, int partOffset) {
    ApplyToPartSystems(score, settings.staffTemplate);
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int part = EmfCurPart(data, kEditRow);
    if (!score.SeekPage(0, 0) || !score.SeekSystem(0, 0) || !score.SeekStaff(0, 0)) return;
    EmfResetCursor(data, kScratchRow);
    // Each seek works within what the one before it found, so the first failure ends the attempt.
    // An offset of -1 from part 2 reads part 1.
    if (EmfSeekPart(data, kScratchRow, part + partOffset) == 0 || EmfSeekPage(data, kScratchRow, 0) == 0 || EmfSeekSystem(data, kScratchRow, 0) == 0 ||
        EmfSeekStaff(data, kScratchRow, 0) == 0) {
        return;
    }
    CopyKeyTimeSignature(data, 3, data, 0);
}

// Row 3 must already stand in the neighbouring system, as staves are paired by index. If row 0's
// system has four staves and the neighbour three, the fourth gets a treble clef.
void CopyStartSignaturesFromRow3(CEMFScore& score) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    const int staves = EmfStaffCount(data, kEditRow);
    for (int staff = 0; staff < staves; ++staff) {
        if (EmfSeekStaff(data, kEditRow, staff) == 0) continue;
        if (EmfSeekStaff(data, kScratchRow, staff) == 0) {
            InsertStartClef(score, rec::clef::kTreble);
            continue;
        }
        const int leading = EmfStartSignatureLength(data, kScratchRow);
        // Only the signatures the neighbour starts with: its key and time
        // changes further on belong to it, not to the new system's start.
        const StaffStreamView source = EmfStaffStreamView(data, kScratchRow);
        // The leading length counts from the end of "sbeg": if that record ends at 4 and the
        // length is 30, copying stops at 34.
        const int startEnd = source && source.TypeAt(0) == kTypeSbeg ? source.NextRecord(0) + leading : -1;
        if (leading != 0) CopyStaffStartRecords(score, 0, 3, leading, startcopy::kSignatures, startEnd);
        else InsertStartClef(score, rec::clef::kTreble);
    }
}

}  // namespace lyr
