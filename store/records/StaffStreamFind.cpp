/*
 * Finds places in a staff's record stream from coordinates, and reads the clef and signatures at
 * its start. The coordinate searches walk forward from offset 0 and carry the previous offset
 * along, because the row keeps it and the walk cannot step back. Most step by element, so they
 * pass over what lies inside a chord, and store a hit through PlaceOnElement; EmfRecordAtPoint
 * steps by record and can stop inside one. Of the two start readers, EmfStartClef leaves the row
 * alone, while EmfStartSignatureLength moves it to the first signature.
 */
#include "store/records/StaffStream.h"

#include <cstdlib>

#include "platform/core/ByteFields.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/PageScale.h"
#include "store/cursor/CursorRow.h"
#include "store/edits/StaffEditRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace layout;

namespace {

// Part mode bit: records are taken from a quarter staff height before x.
constexpr std::uint8_t kModeReachBack = 0x08;

// The record at an offset the view found (inside the used bytes).
std::uint8_t* UncheckedRecordPointer(const EditStaff& s, int offset) { return s.block.data() + staff::kStream + offset; }

// Leaves the row on a top-level record as an element walk would; the record.
std::uint8_t* PlaceOnElement(EditStaff& s, int offset, int previous) {
    // Entries between these two fields would otherwise keep values from the place the row stood on
    // before.
    for (std::size_t field = cursor::kPrevElement; field <= cursor::kCurRecord; field += 2) s.row.SetCurEntry(field, 0);
    s.row.SetCurEntry(cursor::kPrevElement, previous);
    s.row.SetCurEntry(cursor::kCurElement, offset);
    s.row.SetCurrentRecord(offset);
    return UncheckedRecordPointer(s, offset);
}

bool BoxHolds(const StaffStreamView& view, int offset, std::int32_t point) {
    // BoxAt answers all zeros for a record without a box, so the tag is asked first; a point near
    // 0,0 could otherwise hit such a record.
    if (!view.IsKnownAt(offset) || !HasBox(view.TagAt(offset))) return false;
    const CShortRect box = view.BoxAt(offset);
    return PtInRect16(&box, static_cast<std::int16_t>(PointX(point)), static_cast<std::int16_t>(PointY(point))) != 0;
}

bool IsChord(int type) { return type == kTypeVrte || type == kTypeGrcn; }
bool IsSignature(int type) { return type == kTypeClef || type == kTypeKysg || type == kTypeTmsg; }

}  // namespace

std::uint8_t* EmfSeekRecordAtX(ScoreData data, int row, int x) {
    EditStaff w = OpenEditStaff(data, row);
    if (!w || w.view.PositionAt(0) > x) return nullptr;
    const bool reachBack = (fld::U8(w.row.LevelBytes(kLevelPart), part::kMode) & kModeReachBack) != 0;
    // With the bit set, a height of 40 and x = 100, the limit is 90 and a record at 92 is taken;
    // without it the walk goes on to the first at 100 or beyond.
    const int limit = reachBack ? x - w.Height() / 4 : x;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = w.view.NextElement(offset)) {
        if (w.view.TypeAt(offset) == kTypeSend) {
            // An x up to SnapDistance() right of the "send" still lands on it. This is measured
            // from x itself, not from the limit moved back.
            if (w.view.PositionAt(offset) + SnapDistance() < x) return nullptr;
            return PlaceOnElement(w, offset, previous);
        }
        if (w.view.PositionAt(offset) >= limit) return PlaceOnElement(w, offset, previous);
    }
    return nullptr;
}

std::uint8_t* EmfFindChordNearX(ScoreData data, int row, int x) {
    EditStaff w = OpenEditStaff(data, row);
    if (!w || w.view.PositionAt(0) > x) return nullptr;
    const CShortRect staffRect = ReadRect16(w.block, staff::kRect);
    int best = (staffRect.top + staffRect.bottom) / 2;
    int taken = -1;
    int takenPrevious = 0;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = w.view.NextElement(offset)) {
        const int type = w.view.TypeAt(offset);
        if (type == kTypeSend) {
            if (taken >= 0) break;
            if (w.view.PositionAt(offset) + SnapDistance() < x) return nullptr;
            return PlaceOnElement(w, offset, previous);
        }
        if (type != kTypeVrte) continue;
        const CShortRect box = w.view.BoxAt(offset);
        const int distance = std::abs(x - (box.left + box.right) / 2);
        // Once a chord holds x, a later one takes over only if its box holds x too and its middle
        // is no farther away. With boxes 10..30 and 20..50, x = 25 gives distances 5 and 10 and
        // keeps the first; x = 29 gives 9 and 6 and takes the second.
        if (taken >= 0 && distance > best) break;
        if (box.left <= x && x <= box.right) {
            taken = offset;
            takenPrevious = previous;
            best = distance;
        }
    }
    if (taken < 0) return nullptr;
    std::uint8_t* chord = PlaceOnElement(w, taken, takenPrevious);
    // The walk went by elements, so after another chord this is that chord's start, not the last
    // record inside it.
    w.row.SetCurEntry(cursor::kPrevRecord, takenPrevious);
    return chord;
}

int EmfSeekChordAtX(ScoreData data, int row, int& x) {
    EditStaff w = OpenEditStaff(data, row);
    if (!w) return 0;
    // The caller's x is converted even when no chord is found, so passing the same variable again
    // would subtract the staff's left edge twice.
    x -= ReadRect16(w.block, staff::kRect).left;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = w.view.NextElement(offset)) {
        if (!IsChord(w.view.TypeAt(offset))) continue;
        const CShortRect box = w.view.BoxAt(offset);
        if (box.left <= x && x <= box.right) {
            PlaceOnElement(w, offset, previous);
            return offset;
        }
    }
    // 0 can mean "none" because the "sbeg" stands there, never a chord.
    return 0;
}

std::uint8_t* EmfRecordAtPoint(ScoreData data, int row, std::int32_t point) {
    EditStaff w = OpenEditStaff(data, row);
    if (!w) return nullptr;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = w.view.NextRecord(offset)) {
        if (!BoxHolds(w.view, offset, point)) continue;
        // The hit may lie inside a chord, so PlaceOnElement, which would make it the current
        // element, is not used.
        w.row.SetCurEntry(cursor::kPrevRecord, previous);
        w.row.SetCurrentRecord(offset);
        return UncheckedRecordPointer(w, offset);
    }
    return nullptr;
}

std::uint8_t* EmfRecordOfTypeAtPoint(ScoreData data, int row, std::int32_t point, int type) {
    EditStaff w = OpenEditStaff(data, row);
    if (!w) return nullptr;
    int previous = 0;
    for (int offset = 0; offset >= 0; previous = offset, offset = w.view.NextElement(offset)) {
        if (!BoxHolds(w.view, offset, point)) continue;
        const int here = w.view.TypeAt(offset);
        // A "send" under the point is taken whatever type was asked for.
        if (here == kTypeSend || type >= kRecordTypeCount || here == type) return PlaceOnElement(w, offset, previous);
    }
    return nullptr;
}

int EmfStartClef(ScoreData data, int row) {
    const EditStaff w = OpenEditStaff(data, row);
    if (!w) return 0;
    const int height = w.StartHeight();
    for (int offset = w.view.NextRecord(0); offset >= 0; offset = w.view.NextRecord(offset)) {
        const int type = w.view.TypeAt(offset);
        // Tested before the position limits, which therefore act only on the records in front of
        // the clef.
        if (type == kTypeClef) {
            return ReadLE<std::uint8_t>(w.view.Stream(), static_cast<std::size_t>(offset) + rec::clef::kKind.offset)
                .value_or(0);
        }
        if (type == kTypeSend || IsChord(type) || type == kTypeTril || type == kTypeKysg) return 0;
        const int position = w.view.PositionAt(offset);
        // At height 40 a barline may stand up to 20 and other records up to 160 before the search
        // gives up. Records without a position answer -1 and pass.
        if (type == kTypeBarl ? position > height / 2 : position > 4 * height) return 0;
    }
    return 0;
}

int EmfStartSignatureLength(ScoreData data, int row) {
    const EditStaff w = OpenEditStaff(data, row);
    if (!w) return 0;
    const int height = w.StartHeight();
    int signatures = 0;
    int length = 0;
    for (int offset = w.view.NextRecord(0); offset >= 0; offset = w.view.NextRecord(offset)) {
        const int type = w.view.TypeAt(offset);
        if (type == kTypeSend || IsChord(type) || type == kTypeTril) break;
        const int position = w.view.PositionAt(offset);
        if ((type == kTypeBarl && position > height / 2) || position >= 2 * height) break;
        if (IsSignature(type)) ++signatures;
        // Every record after the "sbeg" counts up to the stop, not just signatures; at height 40 a
        // record at 79 is still added, one at 80 ends the sum.
        length += w.view.LengthAt(offset);
    }
    if (signatures == 0) return 0;
    // The sum was made on the view alone; this second walk moves the row itself, and is reached
    // only when there is a signature to stop on.
    for (std::uint8_t* record = EmfFirstRecord(data, row); record; record = EmfNextRecord(data, row)) {
        if (IsSignature(EmfRecordType(record))) break;
    }
    return length;
}

}  // namespace lyr
