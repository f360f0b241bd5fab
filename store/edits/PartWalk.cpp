/*
 * Moves a cursor row through a score part by a place of part, page, system, staff and record
 * offset. A forward step first looks for the next record in the same stream, then crosses systems
 * and pages until it finds a staff with the same part number. The type search is built on that
 * step, and both hand the new place back to the caller along with the record. Stepping back stays
 * within one staff and goes by the row's own current record instead of a place.
 */
#include "store/edits/PartWalk.h"

#include <algorithm>
#include <cstring>

#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/StaffEditRow.h"

namespace lyr {

using namespace layout;

namespace {

using SeekFn = int (*)(ScoreData, int, int);

// Keeps a level the row already holds at `index`; seeks it otherwise (which
// releases the levels below).
bool HoldLevel(ScoreData data, int rowNumber, Level level, int index, SeekFn seek) {
    CursorRow row(data, rowNumber);
    if (row.Reaches(level) && row.IsLocked(level) && row.Index(level) == index) return true;
    return seek(data, rowNumber, index) != 0;
}

// Both cursor entries get the same offset, so afterwards the previous-record entry does not name
// the record before. EmfStepBackRecord therefore finds that one from the stream.
std::uint8_t* StandOnRecord(ScoreData data, int rowNumber, int offset) {
    EditStaff s = OpenEditStaff(data, rowNumber);
    if (!s || offset > s.Send() || !s.view.IsKnownAt(offset)) return nullptr;
    s.row.SetCurEntry(cursor::kPrevRecord, offset);
    s.row.SetCurrentRecord(offset);
    return s.Record(offset).data();
}

}  // namespace

std::uint8_t* EmfGotoPosition(ScoreData data, int row, const PartPlace& place, bool map) {
    if (place.part < 0 || place.page < 0 || place.system < 0 || place.staff < 0 || place.offset < 0) return nullptr;
    if (!CursorRow(data, row)) return nullptr;
    // The levels are taken from the outside in, because a seek releases those below it; a system
    // held before its page could be lost again.
    if (!HoldLevel(data, row, kLevelPart, place.part, EmfSeekPart) ||
        !HoldLevel(data, row, kLevelPage, place.page, EmfSeekPage) ||
        !HoldLevel(data, row, kLevelSystem, place.system, EmfSeekSystem)) {
        return nullptr;
    }
    // The part number is looked up once the system is held, since the same part may be a different
    // staff index in another system.
    const int staff = map ? StaffOfPartNumber(data, row, place.staff) : place.staff;
    if (staff < 0 || !HoldLevel(data, row, kLevelStaff, staff, EmfSeekStaff)) return nullptr;
    return StandOnRecord(data, row, place.offset);
}

std::uint8_t* EmfNextRecordAlongPart(ScoreData data, int row, int fixedPart, PartPlace& place, bool map) {
    if (!EmfGotoPosition(data, row, place, map)) return nullptr;
    const EditStaff s = OpenEditStaff(data, row);
    const int next = s.view.NextRecord(place.offset);
    if (next >= 0) {
        place.offset = next;
        return StandOnRecord(data, row, next);
    }

    // Taken while the row still stands in the old system. Without the map flag, staff 2 carrying
    // part number 5 is followed as 5, and `place.staff` becomes 1 if that part is staff 1 in the
    // next system.
    const int partNumber = map ? place.staff : PartNumberOfStaff(data, row, place.staff);
    int part = place.part;
    int page = place.page;
    int system = place.system + 1;
    // Each pass tries one system. An index past the end moves the walk to the next page or score
    // part and starts the inner indexes at 0 again, so empty pages are passed over too.
    for (;;) {
        if (!HoldLevel(data, row, kLevelPart, part, EmfSeekPart)) return nullptr;
        if (page >= EmfPageCount(data, row)) {
            if (fixedPart >= 0 || part + 1 >= EmfPartCount(data, row)) return nullptr;
            ++part;
            page = 0;
            system = 0;
            continue;
        }
        if (!HoldLevel(data, row, kLevelPage, page, EmfSeekPage)) return nullptr;
        if (system >= EmfSystemCount(data, row)) {
            ++page;
            system = 0;
            continue;
        }
        if (!HoldLevel(data, row, kLevelSystem, system, EmfSeekSystem)) return nullptr;
        const int staff = StaffOfPartNumber(data, row, partNumber);
        if (staff < 0 || EmfSeekStaff(data, row, staff) == 0) {
            ++system;
            continue;
        }
        // Up to here only local indexes have moved, so the null returns above leave `place` as the
        // caller gave it. The row itself is not put back.
        place = PartPlace{part, page, system, map ? partNumber : staff, 0};
        return StandOnRecord(data, row, 0);
    }
}

std::uint8_t* EmfStepStaffLine(ScoreData data, int row, PartPlace& place, bool map) {
    return EmfNextRecordAlongPart(data, row, place.part, place, map);
}

std::uint8_t* EmfFindNextOfTypeAlongPart(ScoreData data, int row, int fixedPart, PartPlace& place, int type,
                                         bool startHere, bool map) {
    // The search advances `place` as it goes, so the starting value is kept for the case where
    // nothing is found.
    const PartPlace saved = place;
    std::uint8_t* record = startHere ? EmfGotoPosition(data, row, place, map) : nullptr;
    if (!record) record = EmfNextRecordAlongPart(data, row, fixedPart, place, map);
    while (record && EmfRecordType(record) != type) {
        // Within a staff the row would only stand on each record in turn:
        // the stream is searched instead and the row put on the record found.
        // Without one the walk goes on to the next system from the staff's
        // last record, as stepping from record to record does.
        const EditStaff s = OpenEditStaff(data, row);
        int found = -1;
        int typeAt = -1;
        for (int at = s.view.NextRecord(place.offset, typeAt); at >= 0; at = s.view.NextRecord(at, typeAt)) {
            // Moved on every record, matching or not: after a fruitless search it names the
            // staff's last record, from which the next step crosses to another system.
            place.offset = at;
            if (typeAt == type) {
                found = at;
                break;
            }
        }
        record = found >= 0 ? StandOnRecord(data, row, found)
                            : EmfNextRecordAlongPart(data, row, fixedPart, place, map);
        if (found >= 0) break;
    }
    if (!record) place = saved;
    return record;
}

std::uint8_t* EmfStepBackElement(ScoreData data, int row) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return nullptr;
    int previous = -1;
    // Two lookups are needed: with elements A, B, C and the row on C, the first gives B to stand
    // on and the second gives A as the element before it.
    s.ElementOf(s.Current(), &previous);
    if (previous < 0) return nullptr;
    int beforePrevious = -1;
    s.ElementOf(previous, &beforePrevious);
    StandOnElement(s.row, previous, beforePrevious);
    return s.Record(previous).data();
}

std::uint8_t* EmfStepBackRecord(ScoreData data, int row) {
    EditStaff s = OpenEditStaff(data, row);
    if (!s) return nullptr;
    const int previous = s.RecordBefore(s.Current());
    if (previous < 0) return nullptr;
    // When the record stepped to is the stream's first, nothing precedes it and the entry is set
    // to 0 instead of a negative offset.
    s.row.SetCurEntry(cursor::kPrevRecord, std::max(s.RecordBefore(previous), 0));
    s.row.SetCurrentRecord(previous);
    return s.Record(previous).data();
}

int EmfStaffTableEntryBytes(ScoreData data, int row, std::span<std::uint8_t> buffer) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff) || buffer.empty()) return 0;
    auto table = EmfCurrentStaffTable(data, row);
    const std::size_t entry = stafftable::Entry(r.Index(kLevelStaff));
    // The whole 4-byte entry must lie in the table even if the buffer is shorter; a 2-byte buffer
    // then gets the first 2 bytes.
    if (entry + 4 > table.size()) return 0;
    const std::size_t count = std::min<std::size_t>(4, buffer.size());
    std::memcpy(buffer.data(), table.data() + entry, count);
    return static_cast<int>(count);
}

}  // namespace lyr
