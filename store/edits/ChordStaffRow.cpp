/*
 * Walks one staff's record stream from a chord to its stems and from a stem to its notes. The
 * finders move by Step, which checks a record's length before following it, so a damaged or
 * finished stream ends the walk with -1 instead of running on. NextStem measures the whole stem
 * group instead. OpenChordStaff fills the row, the block and the view these walks share.
 */
#include "store/edits/ChordStaffRow.h"

namespace lyr {

using namespace layout;

std::uint8_t ChordStaffRow::ByteAt(int offset, RecordField field) const {
    if (offset < 0 || offset >= view.Used()) return 0;
    auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
    return static_cast<std::uint8_t>(GetField(record, {field.offset, 1, false}));
}

int ChordStaffRow::Step(int offset) const {
    const int last = view.SendOffset();
    if (offset < 0 || offset >= last) return -1;
    const int length = view.LengthAt(offset);
    // Landing on the last record is allowed: with it at 40, a 10-byte record at 30 steps to 40,
    // while a 12-byte one gives -1. A zero length would keep a walk on the same record forever.
    if (length == 0 || offset + length > last) return -1;
    return offset + length;
}

int ChordStaffRow::FirstStem(int chord, int* previous) const {
    int at = chord;
    for (int next = Step(at); next >= 0; at = next, next = Step(at)) {
        const int type = TypeAt(next);
        if (type == kTypeStem) {
            if (previous) *previous = at;
            return next;
        }
        // A chord without a stem must not borrow the next chord's.
        if (IsChordType(type) || type == kTypeSend) return -1;
    }
    return -1;
}

int ChordStaffRow::FirstNote(int stem, int* previous) const {
    int at = stem;
    for (int next = Step(at); next >= 0; at = next, next = Step(at)) {
        const int type = TypeAt(next);
        if (type == kTypeNote) {
            if (previous) *previous = at;
            return next;
        }
        // A stem whose notes are missing must not take the next stem's.
        if (type == kTypeStem || IsChordType(type) || type == kTypeSend) return -1;
    }
    return -1;
}

int ChordStaffRow::NextStem(int stem, int* end) const {
    const int length = EmfStemGroupLength(view.Stream(), stem);
    // Written before the failure return, so a caller can still learn where the chord's last stem
    // group ends.
    if (end) *end = length > 0 ? stem + length : 0;
    if (length == 0) return -1;
    return TypeAt(stem + length) == kTypeStem ? stem + length : -1;
}

CShortRect ChordStaffRow::StaffRect() const { return ReadRect16(block, staff::kRect); }

int ChordStaffRow::StaffHeight() const {
    const CShortRect rect = StaffRect();
    return rect.bottom - rect.top;
}

ChordStaffRow OpenChordStaff(ScoreData data, int rowNumber) {
    ChordStaffRow s{CursorRow(data, rowNumber), {}, {}};
    if (s.row && s.row.Reaches(kLevelStaff)) {
        s.block = s.row.LevelBytes(kLevelStaff);
        s.view = StaffStreamView(s.block);
    }
    return s;
}

}  // namespace lyr
