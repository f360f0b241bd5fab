/*
 * Edits bytes in the middle of a staff stream and then corrects the offsets that cursor rows hold
 * into it. The storage calls work at the row's current record, so both gap functions set that
 * record to the wanted place and put the old value back afterwards. Only then are the rows on the
 * same block shifted, the editing row among them.
 */
#include "store/edits/StreamGaps.h"

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;

namespace {

// Below this many free bytes the record inserts grow a staff block first.
constexpr int kGrowThreshold = 256;
constexpr int kRowCount = 4;

int FreeBytes(ScoreData data, int row) {
    const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, row);
    return block.size() < staff::kStream ? -1 : fld::U16(block, staff::kFree);
}

// With at 100 and delta 20, offset 100 becomes 120 and 99 stays. With delta -20, 130 becomes 110,
// 110 lands on 100 and 90 stays.
int Moved(int offset, int at, int delta) {
    if (delta > 0) return offset >= at ? offset + delta : offset;
    const int removed = -delta;
    if (offset >= at + removed) return offset - removed;
    return offset >= at ? at : offset;
}

}  // namespace

bool EnsureStreamRoom(ScoreData data, int row, int bytes) {
    for (;;) {
        const int free = FreeBytes(data, row);
        if (free < 0) return false;
        // The threshold is added so that it is still free once the bytes are in: 40 bytes need 296
        // free.
        if (free >= kGrowThreshold + bytes) return true;
        if (EmfGrowStaffBlock(data, row) == 0) return false;
    }
}

std::span<std::uint8_t> OpenStreamGap(ScoreData data, int row, int at, int size) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff) || size <= 0) return {};
    const int current = r.CurEntry(cursor::kCurRecord) & 0xFFFF;
    r.SetCurrentRecord(at);
    std::uint8_t* bytes = EmfReserveRecordSpace(data, row, size);
    // Restored before the shift, which then moves this offset with the others; restored later, it
    // would be stale.
    r.SetCurrentRecord(current);
    if (!bytes) return {};
    ShiftRowOffsets(data, r.Handle(kLevelStaff), at, size);
    return {bytes, static_cast<std::size_t>(size)};
}

bool CloseStreamGap(ScoreData data, int row, int at, int size) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff) || size <= 0) return false;
    const int current = r.CurEntry(cursor::kCurRecord) & 0xFFFF;
    r.SetCurrentRecord(at);
    const bool removed = EmfDeleteRecordBytes(data, row, size) != nullptr;
    r.SetCurrentRecord(current);
    if (removed) ShiftRowOffsets(data, r.Handle(kLevelStaff), at, -size);
    return removed;
}

void ShiftRowOffsets(ScoreData data, MemBlock staffBlock, int at, int delta) {
    if (delta == 0 || !staffBlock) return;
    for (int n = 0; n < kRowCount; ++n) {
        CursorRow row(data, n);
        if (!row || !row.Reaches(kLevelStaff) || row.Handle(kLevelStaff) != staffBlock) continue;
        for (std::size_t field = cursor::kPrevElement; field < cursor::kCurRecord; field += 2) {
            row.SetCurEntry(field, Moved(row.CurEntry(field) & 0xFFFF, at, delta));
        }
        row.SetCurrentRecord(Moved(row.CurEntry(cursor::kCurRecord) & 0xFFFF, at, delta));
    }
}

}  // namespace lyr
