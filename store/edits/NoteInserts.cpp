/*
 * Opens a gap in the staff's record stream, stamps a stem or note into it and then raises the
 * count held by the owning record, so a parent has to stand before the child it gets. Other
 * helpers create or delete whole elements, set a row's current chord and stem, and turn a page
 * point into a staff position. Offsets travel between the functions as plain ints, and both record
 * inserts open the staff view afresh once their gap is made.
 */
#include "store/edits/NoteInserts.h"

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NoteheadSides.h"
#include "store/edits/RecordsAtX.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

int InsertStemRecord(ScoreData data, int row, int chord, int at, const NewStem& stem) {
    // The chord must lie before the gap: bytes from `at` on move when it opens, and the chord's
    // old offset is used again further down.
    if (!IsChordRecordType(OpenEditStaff(data, row).TypeAt(chord)) || chord >= at) return -1;
    const std::span<std::uint8_t> record = OpenStreamGap(data, row, at, TypeSize(kTypeStem));
    if (record.empty()) return -1;
    EmfStampRecord(record.data(), kTypeStem);
    SetField(record, rec::stem::kDuration, stem.duration);
    SetField(record, rec::stem::kDots, stem.dots);
    SetField(record, rec::stem::kStemBits, stem.bits & 0x0F);
    SetField(record, rec::stem::kBeamCounts, stem.beamCounts);
    WriteRect16(record, rec::hdr::kBoxOffset, stem.box);

    const EditStaff s = OpenEditStaff(data, row);
    EmfAddStemVoice(s.block, record.data(), 0);
    const int stems = s.Field(chord, rec::vrte::kStemCount);
    // Only the low nibble counts stems; the high one is carried over, so 0x21 becomes 0x22.
    s.SetRecordField(chord, rec::vrte::kStemCount, (stems & 0xF0) | ((stems + 1) & 0x0F));
    return at;
}

int InsertNoteRecord(ScoreData data, int row, int stem, int at, int step, int placement, bool viewOption) {
    if (OpenEditStaff(data, row).TypeAt(stem) != kTypeStem || stem >= at) return -1;
    const std::span<std::uint8_t> record = OpenStreamGap(data, row, at, TypeSize(kTypeNote));
    if (record.empty()) return -1;
    EmfStampRecord(record.data(), kTypeNote);
    SetField(record, rec::note::kStep, step);
    SetField(record, rec::note::kHead, placement);
    SetField(record, rec::note::kVelocity, rec::note::kDefaultVelocity);
    SetField(record, rec::note::kVelocity2, rec::note::kDefaultVelocity);
    if (viewOption && NotationLayoutCalls().ViewEditOptionOn()) SetField(record, rec::note::kOptions, rec::note::kViewOption);

    const EditStaff s = OpenEditStaff(data, row);
    const int bits = s.Field(stem, rec::stem::kStemBits);
    // The note count is the high nibble, so one note adds 0x10: 0x12 becomes 0x22. At 15 it stays
    // put, as one more would carry out of the byte.
    if ((bits >> 4) < 15) s.SetRecordField(stem, rec::stem::kStemBits, bits + 0x10);
    return at;
}

int NewElementAtX(ScoreData data, int row, int x, int type) {
    if (type < 0 || type >= kRecordTypeCount) return -1;
    const int offset = EmfNewRecordAtX(data, row, x, TypeSize(type), type);
    if (offset < 0) return -1;
    CursorRow r(data, row);
    // The insert moved only this row's current record; every other row follows here.
    const int previous = r.CurEntry(cursor::kPrevElement) & 0xFFFF;
    ShiftRowOffsets(data, r.Handle(kLevelStaff), offset, TypeSize(type));
    StandOnElement(r, offset, previous);
    return offset;
}

void RemoveChordGroup(ScoreData data, int row, int chord) {
    const EditStaff s = OpenEditStaff(data, row);
    if (!IsChordRecordType(s.TypeAt(chord))) return;
    CloseStreamGap(data, row, chord, s.view.ElementLengthAt(chord));
}

void LayOutHeadsOnScratch(ScoreData data, int chord, int stem) {
    if (EmfCopyCursor(data, kEditRow, kScratchRow) != 1) return;
    // Only the scratch row is set on the chord, so this step leaves row 0 where it stands.
    SetRowChord(data, 3, chord, stem);
    EmfLayoutNoteheads(data, kScratchRow);
}

void SetRowChord(ScoreData data, int row, int chord, int stem) {
    CursorRow r(data, row);
    if (!r || !r.Reaches(kLevelStaff)) return;
    r.SetCurEntry(cursor::kCurElement, chord);
    r.SetCurEntry(cursor::kCurStem, stem);
    r.SetCurEntry(cursor::kCurNote, 0);
    // With stem 0 the chord record itself becomes the current one, the state in which the note
    // insert starts its stem seeks.
    r.SetCurEntry(cursor::kPrevRecord, stem > 0 ? stem : chord);
    r.SetCurrentRecord(stem > 0 ? stem : chord);
}

bool PointInSystem(ScoreData data, std::int32_t point) {
    const CursorRow row(data, kEditRow);
    if (!row || !row.Reaches(kLevelSystem)) return false;
    const CShortRect system = ReadRect16(row.LevelBytes(kLevelSystem), layout::system::kRect);
    // Only x is tested: with edges 10 and 200, 10 is inside and 200 is not.
    return PointX(point) >= system.left && PointX(point) < system.right;
}

std::optional<NotePlace> NotePlaceAt(ScoreData data, std::int32_t point, bool isNote) {
    const EditStaff s = OpenEditStaff(data, 0);
    if (!s) return std::nullopt;
    const CShortRect staffRect = s.Rect();
    NotePlace place;
    // Page coordinates become staff-relative: point (130, 75) on a staff at left 30, top 60 gives
    // (100, 15).
    place.x = PointX(point) - staffRect.left;
    place.y = PointY(point) - staffRect.top;
    place.staffPoint = PackStaffPoint(place.x, place.y);
    if (isNote) {
        place.step = EmfStaffStep(data, kEditRow, place.staffPoint);
        // A note's step has to fit one byte, 0 to 255; a rest skips the test and keeps step 0.
        if (place.step < 0 || place.step > 0xFF) return std::nullopt;
    }
    return place;
}

}  // namespace lyr
