/*
 * Checks the records that tie a stem to a beam or tuplet: adding, removing and rewriting them. A
 * new record goes in directly behind its stem, and the rest of the stream shifts by its length.
 * Several cursor rows may stand on one staff block, so an edit made through row 0 has to move the
 * offsets of the others as well. The tests park rows before, at and behind the place of the edit
 * and compare their offsets with the lengths of the records, 24 bytes for a beam and 30 for a
 * tuplet.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/edits/BeamRecords.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class BeamRecordsTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // An ASSERT in the base set-up returns only from there, so its failure has to be asked for
        // before building on top of it.
        if (HasFatalFailure()) return;
        // The second staff gives a row a place where an edit on the first must not touch it.
        Build({2});
    }

    // Puts row `n` on staff `staff` of row 0's system with its stem and
    // current record on the offsets.
    void Place(int n, int staff, int stem, int record) const {
        // The row starts as a copy of row 0 and changes staff before the offsets are set, since
        // they refer to the stream of the staff it ends on.
        ASSERT_EQ(EmfCopyCursor(data, 0, n), 1);
        ASSERT_NE(EmfSeekStaff(data, n, staff), 0);
        CursorRow row(data, n);
        row.SetCurEntry(cursor::kCurStem, stem);
        row.SetCurrentRecord(record);
    }
    // A chord is laid out as the chord record, its stem, then the note, so adding record lengths
    // leads from one to the next.
    static int StemOf(int chord) { return chord + TypeSize(kTypeVrte); }
    static int RowStem(int n) { return CursorRow({}, n).CurEntry(cursor::kCurStem); }
    static int RowRecord(int n) { return CursorRow({}, n).CurEntry(cursor::kCurRecord); }
    // The record's position within the staff block: its stream offset plus the place where the
    // stream starts.
    static int RowPosition(int n) { return CursorRow({}, n).CurEntry(cursor::kRecordPos); }
    int Bits(int stem) const { return Field(stem, rec::stem::kStemBits); }
};

TEST_F(BeamRecordsTest, RecordsGoRightBehindTheStemAndEveryRowOnTheBlockFollows) {
    const int first = PutChord(100, 110);
    const int second = PutChord(200, 210);
    const int stem = StemOf(first);
    // The extra 0x10 must still be there after the beamed bit is set.
    Set(stem, rec::stem::kStemBits, 0x10 | rec::stem::kStemUp);
    const int note = stem + TypeSize(kTypeStem);
    const int laterNote = StemOf(second) + TypeSize(kTypeStem);
    Place(1, 0, StemOf(second), laterNote);
    Place(2, 1, 0, 18);
    Place(3, 0, first, first);  // in front of the insert: stays
    // Row 0 stands exactly at the place of the insert and has to move along with the note, not
    // stay on the new beam.
    CursorRow(data, 0).SetCurrentRecord(note);
    const int used = Used();
    const int free = fld::U16(Block(), staff::kFree);

    const int beam = EmfAddBeamOrTuplet(data, 0, stem, kTypeBeam, 0x1234, 3, 9, 5);
    ASSERT_EQ(beam, note) << "directly behind the stem";
    EXPECT_EQ(OffsetsOf(kTypeBeam), std::vector<int>{beam});
    EXPECT_EQ(Used(), used + 24);
    EXPECT_EQ(fld::U16(Block(), staff::kFree), free - 24);
    EXPECT_EQ(EmfBeamOrTupletId(Block(), beam, kTypeBeam), 0x1234);
    EXPECT_EQ(Field(beam, rec::beam::kMemberCount), 3);
    EXPECT_EQ(Field(beam, rec::beam::kValue), 2);
    // The stem's box is 100 to 110 wide and 0 to 40 high: the right edge goes to 160, and the top
    // quarter is 0 to 10.
    EXPECT_EQ(Box(beam), (CShortRect{100, 0, 160, 10})) << "50 wider, the top quarter of an up stem";
    EXPECT_EQ(Bits(stem), 0x10 | rec::stem::kStemUp | rec::stem::kBeamFollows);

    EXPECT_EQ(Current(), note + 24) << "row 0 still names the note";
    EXPECT_EQ(RowStem(1), StemOf(second) + 24);
    EXPECT_EQ(RowRecord(1), laterNote + 24);
    EXPECT_EQ(RowPosition(1), static_cast<int>(staff::kStream) + laterNote + 24);
    EXPECT_EQ(RowRecord(2), 18) << "a row on another staff";
    EXPECT_EQ(RowRecord(3), first);

    // A later record stands first behind the stem.
    const int tuplet = EmfAddBeamOrTuplet(data, 0, stem, kTypeTupl, 7, 2, 0, TupletNumbers(3, 2));
    // The tuplet takes the place behind the stem and pushes the beam 30 bytes on. Row 1 has now
    // moved by 24 and then 30, 54 in all.
    ASSERT_EQ(tuplet, note);
    EXPECT_EQ(OffsetsOf(kTypeBeam), std::vector<int>{note + 30});
    EXPECT_EQ(RowRecord(1), laterNote + 54);
}

TEST_F(BeamRecordsTest, ADownStemsBeamTakesTheBottomQuarter) {
    const int stem = StemOf(PutChord(100, 110));
    Set(stem, rec::stem::kStemBits, 0x10 | rec::stem::kStemDown);
    const int beam = EmfAddBeamOrTuplet(data, 0, stem, kTypeBeam, 1, 1, 0, 3);
    ASSERT_NE(beam, kFailed);
    // The bottom quarter of 0 to 40 is 30 to 40; the widening is the same as for an up stem.
    EXPECT_EQ(Box(beam), (CShortRect{100, 30, 160, 40}));
}

TEST_F(BeamRecordsTest, RemovingClearsTheBeamedBitOfBeamsOnlyAndRowsMoveBack) {
    const int stem = StemOf(PutChord(100, 110));
    const int later = PutChord(200, 210);
    const int beam = EmfAddBeamOrTuplet(data, 0, stem, kTypeBeam, 1, 1, 0, 3);
    const int tuplet = EmfAddBeamOrTuplet(data, 0, stem, kTypeTupl, 2, 1, 0, TupletNumbers(3, 2));
    ASSERT_EQ(tuplet, beam);
    // The tuplet went in where the beam stood, so the beam is now 30 bytes further on.
    const int beamNow = beam + 30;
    Place(1, 0, later + 54, later + 54);  // the later chord
    Place(2, 0, stem, beamNow);  // on the beam that goes
    // Ten bytes into the record is no record start, so moving the row back by the record's length
    // would put it in front of the tuplet.
    Place(3, 0, stem, tuplet + 10);  // inside the tuplet record

    EXPECT_EQ(EmfRemoveBeamOrTuplet(data, 0, stem, tuplet, kTypeTupl), 1);
    EXPECT_EQ(Bits(stem) & rec::stem::kBeamFollows, rec::stem::kBeamFollows) << "a tuplet leaves the bit";
    // Of the 54 bytes added in front of the later chord, the beam's 24 are left.
    EXPECT_EQ(RowRecord(1), later + 24);
    EXPECT_EQ(RowRecord(2), beam);
    EXPECT_EQ(RowRecord(3), tuplet) << "inside the removed record: the record now standing there";

    // With the tuplet gone the beam is back at its first offset, so the old value is good again.
    EXPECT_EQ(EmfRemoveBeamOrTuplet(data, 0, stem, beam, kTypeBeam), 1);
    EXPECT_EQ(Bits(stem) & rec::stem::kBeamFollows, 0);
    EXPECT_EQ(RowRecord(1), later);
    EXPECT_EQ(RowRecord(2), beam) << "on the removed beam: the note now standing there";
    // The stem lies in front of the removed record, so its offset stays the same.
    EXPECT_EQ(RowStem(2), stem);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeVrte, kTypeSend}));
}

TEST_F(BeamRecordsTest, WrongRecordsAndTypesAreRefusedWithoutChange) {
    const int chord = PutChord(100, 110);
    const int stem = StemOf(chord);
    // The used bytes are kept for comparison, so a refused call that wrote something first would
    // be noticed.
    const std::vector<std::uint8_t> before(Stream().begin(), Stream().begin() + Used());
    // Refusals look different from call to call: adding gives kFailed, removing 0, asking for an
    // id -1 and setting fields false.
    EXPECT_EQ(EmfAddBeamOrTuplet(data, 0, chord, kTypeBeam, 1, 1, 0, 3), kFailed) << "not a stem";
    EXPECT_EQ(EmfAddBeamOrTuplet(data, 0, stem, kTypeClef, 1, 1, 0, 3), kFailed) << "not a beam or tuplet";
    EXPECT_EQ(EmfAddBeamOrTuplet(data, 0, 9999, kTypeBeam, 1, 1, 0, 3), kFailed) << "outside the stream";
    EXPECT_EQ(EmfRemoveBeamOrTuplet(data, 0, stem, stem + 36, kTypeBeam), 0) << "a note is not a beam";
    EXPECT_EQ(EmfRemoveBeamOrTuplet(data, 0, stem, stem, kTypeStem), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(Stream().begin(), Stream().begin() + Used()), before);
    EXPECT_EQ(EmfBeamOrTupletId(Block(), stem, kTypeBeam), -1);
    EXPECT_FALSE(EmfSetBeamOrTupletFields(Block(), stem, kTypeTupl, 1, 1, 1, 1));
}

TEST_F(BeamRecordsTest, FieldsOfEachType) {
    struct Case {
        int type;
        int b, c, d;
        std::vector<std::pair<RecordField, int>> fields;
    } const cases[] = {
        {kTypeBeam, 4, 9, 5, {{rec::beam::kMemberCount, 4}, {rec::beam::kValue, 0xA2}}},
        {kTypeBeaMember, 4, 2, 5, {{rec::beaMember::kMemberCount, 4}, {rec::beaMember::kPosition, 2}}},
        {kTypeTupl, 3, 9, TupletNumbers(3, 2),
         {{rec::tupl::kMemberCount, 3}, {rec::tupl::kTupletNumber, 3}, {rec::tupl::kNormalNumber, 2},
          {rec::tupl::kReserved20, 0}, {rec::tupl::kReserved22, 0}, {rec::tupl::kReserved26, 0}}},
        {kTypeTupMember, 5, 4, TupletNumbers(5, 4),
         {{rec::tupMember::kMemberCount, 5}, {rec::tupMember::kMemberNumber, 4},
          {rec::tupMember::kTupletNumber, 5}, {rec::tupMember::kNormalNumber, 4}, {rec::tupMember::kReserved14, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const int stem = StemOf(PutChord(100, 110));
        const int at = EmfAddBeamOrTuplet(data, 0, stem, c.type, 0, 0, 0, 3);
        ASSERT_NE(at, kFailed);
        // Bytes the fields clear, and a beam's high nibble that stays.
        auto record = Record(at);
        // Fills the record with 0xFF from byte 8, or from 16 if it has a box, leaving the start
        // and the box alone. A field that is not written then reads as ones, and the reserved ones
        // must come back as 0.
        std::fill(record.begin() + 8 + (TypeHasBox(c.type) ? 8 : 0), record.end(), 0xFF);
        // Only the low nibble belongs to the call: 0xA0 becomes 0xA2, with the high nibble kept.
        if (c.type == kTypeBeam) Set(at, rec::beam::kValue, 0xA0);
        ASSERT_TRUE(EmfSetBeamOrTupletFields(Block(), at, c.type, 0xBEEF, c.b, c.c, c.d));
        // An id with its top bit set must come back positive, since a negative answer means there
        // is no such record.
        EXPECT_EQ(EmfBeamOrTupletId(Block(), at, c.type), 0xBEEF);
        for (auto [field, value] : c.fields) EXPECT_EQ(Field(at, field), value) << "byte " << int{field.offset};
    }
}

TEST_F(BeamRecordsTest, UpdatingOnTheRowRewritesOnlyARecordOfTheType) {
    const int stem = StemOf(PutChord(100, 110));
    const int member = EmfAddBeamOrTuplet(data, 0, stem, kTypeBeaMember, 1, 2, 1, 3);
    ASSERT_NE(member, kFailed);
    // Rewrites in place: the record stays at the same offset, and id, count and position are
    // replaced together.
    EXPECT_EQ(EmfUpdateBeamOrTuplet(data, 0, member, kTypeBeaMember, 0x1234, 5, 3, 3), 1);
    EXPECT_EQ(EmfBeamOrTupletId(Block(), member, kTypeBeaMember), 0x1234);
    EXPECT_EQ(Field(member, rec::beaMember::kMemberCount), 5);
    EXPECT_EQ(Field(member, rec::beaMember::kPosition), 3);

    const std::vector<std::uint8_t> before(Stream().begin(), Stream().begin() + Used());
    // The type passed must be that of the record at the offset; the related lead type is refused
    // too.
    EXPECT_EQ(EmfUpdateBeamOrTuplet(data, 0, member, kTypeBeam, 7, 1, 0, 3), 0) << "a member is not a beam";
    EXPECT_EQ(EmfUpdateBeamOrTuplet(data, 0, stem, kTypeBeaMember, 7, 1, 0, 3), 0) << "the stem";
    EXPECT_EQ(std::vector<std::uint8_t>(Stream().begin(), Stream().begin() + Used()), before);
}

TEST_F(BeamRecordsTest, AFullBlockGrowsFirst) {
    // The stem's offset is taken before the filling. The filler lies behind the chord, so the
    // offset holds.
    const int stem = StemOf(PutChord(100, 110));
    while (fld::U16(Block(), staff::kFree) >= 256) Put(kTypeDyns, 300, 310);
    // Fewer than 256 bytes are free at this point, which makes the add enlarge the block before it
    // inserts.
    const int allocated = fld::U16(Block(), staff::kAllocated);
    const int beam = EmfAddBeamOrTuplet(data, 0, stem, kTypeBeam, 1, 1, 0, 3);
    ASSERT_NE(beam, kFailed);
    EXPECT_GT(fld::U16(Block(), staff::kAllocated), allocated);
    // The box comes out as on a block with room, so the stem was still read correctly after the
    // growth.
    EXPECT_EQ(Box(beam), (CShortRect{100, 30, 160, 40}));
}

}  // namespace
}  // namespace lyr::test
