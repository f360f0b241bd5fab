/*
 * Turns a staff-relative x into a place in the staff's record stream and builds new records there.
 * The seek leaves the cursor row standing on the element it finds, and record creation relies on
 * that to reserve space in front of it. The two stepping functions move on from wherever the row
 * stands.
 */
#include "store/edits/RecordsAtX.h"

#include "store/blocks/PageScale.h"
#include "store/edits/PartWalk.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

std::uint8_t* EmfSeekElementAtX(ScoreData data, int row, int x) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s || s.PositionAt(0) > x) return nullptr;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = s.view.NextElement(offset)) {
        const bool last = s.TypeAt(offset) == kTypeSend;
        // With a snap distance of 4 and the system end at 500, x 504 still finds the end, 505
        // fails.
        if (last && s.PositionAt(offset) + SnapDistance() < x) return nullptr;
        if (last || s.PositionAt(offset) >= x) {
            StandOnElement(s.row, offset, previous);
            return s.Record(offset).data();
        }
    }
    return nullptr;
}

int EmfNewRecordAtX(ScoreData data, int row, int x, int size, int type) {
    // The length byte comes from the type table: other sizes would leave stray bytes.
    if (type < 0 || type >= kRecordTypeCount || size != TypeSize(type)) return -1;
    if (!EmfSeekElementAtX(data, row, x)) return -1;
    std::uint8_t* record = EmfReserveRecordSpace(data, row, size);
    // A failure here leaves the row moved, as the seek has already placed it.
    if (!record) return -1;
    EmfStampRecord(record, type);
    const EditStaff s = OpenEditStaff(data, row);
    const int offset = s.Current();
    if (TypeHasBox(type)) {
        const int snap = SnapDistance();
        auto bytes = s.Record(offset);
        WriteRect16(bytes, rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(x - snap), 0, static_cast<std::int16_t>(x + snap),
                     static_cast<std::int16_t>(s.Height())});
        // For x 100 and snap 4 the box runs from 96 to 104, and 96 + 4 gives position 100.
        SetField(bytes, rec::hdr::kAnchor, snap);
    }
    return offset;
}

std::uint8_t* EmfNextStructuralElement(ScoreData data, int row, int x) {
    std::uint8_t* element = EmfNextElement(data, row);
    // A mark at or right of x also ends the walk, so the result need not be structural.
    while (element && IsMarkType(EmfRecordType(element)) && EmfRecordPosition(element) < x) {
        element = EmfNextElement(data, row);
    }
    return element;
}

std::uint8_t* EmfPrevStructuralElement(ScoreData data, int row) {
    std::uint8_t* element = EmfStepBackElement(data, row);
    while (element && !IsStructuralType(EmfRecordType(element))) element = EmfStepBackElement(data, row);
    return element;
}

}  // namespace lyr
