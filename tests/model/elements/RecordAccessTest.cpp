/*
 * Pins down the helpers that read and write packed notation records: boxes, selection, stem bytes,
 * payload bytes, arpeggio fields and tuplet ratios. A typical case builds one record on its own,
 * sets raw fields and reads them through a helper, or calls a helper and checks the raw fields.
 * Notes have no box, which box tests and box writes must respect. The tuplet case needs a whole
 * stream, because the ratio is written to the tuplet's members too.
 */
#include "model/elements/RecordAccess.h"

#include <gtest/gtest.h>

#include "tests/notation/layout/RecordBuilders.h"
#include "tests/store/records/StaffStreamFixture.h"

namespace lyr {
namespace {

using test::MakeNote;
using test::MakeRecord;
using test::MakeStem;

TEST(RecordAccessTest, RectangleTestsOfRecords) {
    const auto note = MakeNote(130);
    // A note has no box, so even a rectangle that covers everything around the origin does not
    // meet it.
    for (const RECT& r : {RECT{-1000, -1000, 1000, 1000}, RECT{0, 0, 0, 0}}) EXPECT_FALSE(RecordIntersectsRect(note, r));
    const auto stem = MakeStem(10, 20, 30, 40);
    EXPECT_TRUE(RecordIntersectsRect(stem, RECT{30, 40, 50, 50}));   // corners touch: edges count
    EXPECT_TRUE(RecordIntersectsRect(stem, RECT{0, 0, 10, 20}));
    EXPECT_FALSE(RecordIntersectsRect(stem, RECT{31, 0, 50, 50}));
    EXPECT_FALSE(RecordIntersectsRect(stem, RECT{0, 41, 50, 50}));
    EXPECT_TRUE(ShortRectContains(RecordBox(stem), 30, 40));
    EXPECT_FALSE(ShortRectContains(RecordBox(stem), 31, 40));
    EXPECT_EQ(ShortRectHeight(RecordBox(stem)), 20);
    EXPECT_TRUE(IsTildeRecord(note));
    EXPECT_FALSE(RecordHasBox(note));
    auto writable = MakeNote(1);
    // For a record without a box the span is empty, so callers must check its size before writing
    // through it.
    EXPECT_TRUE(RecordBoxBytes(writable).empty());
}

TEST(RecordAccessTest, BoxWrites) {
    auto stem = MakeStem(0, 0, 0, 0);
    SetField(stem, rec::stem::kVoice, 0x0A);
    // The nibble goes into the upper half of the voice byte and the lower half is kept: 0x0A with
    // 5 becomes 0x5A.
    SetRecordBoxAndNibble(stem, RECT{1, 2, 3, 4}, 0x5);
    EXPECT_EQ(RecordBox(stem), (CShortRect{1, 2, 3, 4}));
    EXPECT_EQ(StemVoiceByte(stem), 0x5A);
    // The offsets are subtracted, not added: left 1 - 10 = -9 and top 2 - (-5) = 7. The last
    // argument replaces the anchor.
    MoveRecordBox(stem, 10, -5, 77);
    EXPECT_EQ(RecordBox(stem), (CShortRect{-9, 7, -7, 9}));
    EXPECT_EQ(GetField(stem, rec::hdr::kAnchor), 77);
    // The origin is taken off the point, 100 - 30 = 70 and 50 - 20 = 30, and both corners get the
    // same place, so the box has no extent.
    InitRecordPoint(stem, 100, 50, 30, 20, 9);
    EXPECT_EQ(RecordBox(stem), (CShortRect{70, 30, 70, 30}));
    EXPECT_EQ(GetField(stem, rec::hdr::kAnchor), 9);
    EXPECT_EQ(RecordBoxBytes(stem).size(), 8u);

    // A record without box keeps its bytes.
    auto note = MakeNote(130, 0x40);
    const auto before = note;
    SetRecordBoxAndNibble(note, RECT{1, 2, 3, 4}, 0xF);
    EXPECT_EQ(note, before);
}

TEST(RecordAccessTest, FlagsAndStemBytes) {
    auto stem = MakeStem(10, 0, 20, 40, 3, 0x38 | rec::stem::kStemUp | rec::stem::kOwnFlags);
    EXPECT_EQ(StemRecordX(stem), 13);
    EXPECT_TRUE(StemHeadsBeyond(stem));
    EXPECT_TRUE(StemOwnFlags(stem));
    EXPECT_FALSE(StemIsDown(stem));
    EXPECT_EQ(StemNoteCount(stem), 3);

    SetRecordSelected(stem, true);
    // Selecting twice must leave the record selected; the call sets a state and does not toggle
    // it.
    SetRecordSelected(stem, true);
    EXPECT_TRUE(IsRecordSelected(stem));
    SetRecordFlagLowBits(stem, 2);
    EXPECT_EQ(GetField(stem, rec::hdr::kFlags), 2);
    SetRecordSelected(stem, false);
    EXPECT_FALSE(IsRecordSelected(stem));

    // 0xE5 is 1110 0101 in binary: the low six bits give voice 0x25, bit 5 is set, the top two
    // bits give 3 and the low seven 0x65.
    SetField(stem, rec::stem::kVoice, 0xE5);
    EXPECT_EQ(StemVoice(stem), 0x25);
    EXPECT_TRUE(StemVoiceBit5(stem));
    EXPECT_EQ(StemVoiceTopBits(stem), 3);
    EXPECT_EQ(StemVoiceLow7(stem), 0x65);
    // One nibble for each side: the upper one counts the beams to the left, the lower one those to
    // the right.
    SetField(stem, rec::stem::kBeamCounts, 0x21);
    EXPECT_EQ(StemBeamsLeft(stem), 2);
    EXPECT_EQ(StemBeamsRight(stem), 1);

    EXPECT_FALSE(StemHasMarks(stem));
    SetField(stem, rec::stem::kFermataBow, 0x02);
    EXPECT_TRUE(StemHasMarks(stem));
    EXPECT_TRUE(MarkIsAbove(MarkField(GetField(stem, rec::stem::kFermataBow), 0)));
    EXPECT_EQ(StemMarkBytes(stem).size(), 5u);
    auto other = MakeRecord<36>(MakeTag("barl"));
    SetField(other, rec::stem::kFermataBow, 0x02);
    EXPECT_FALSE(StemHasMarks(other));  // only stems carry marks

    // Bit 0x80 decides whether there is a tie at all; 0x40 only turns kind 1 into kind 2, so on
    // its own it gives 0.
    for (auto [byte, kind] : {std::pair{0x80, 1}, {0xC0, 2}, {0x40, 0}, {0x00, 0}}) {
        SetField(stem, rec::stem::kTieMark, byte);
        EXPECT_EQ(StemTieKind(stem), kind) << byte;
    }
    SetField(stem, rec::stem::kFlagSide, 0x05);
    SetRecordSide(stem, false);
    // False sets the top bit and true clears it, while the low bits 0x05 survive both calls.
    EXPECT_EQ(GetField(stem, rec::stem::kFlagSide), 0x85);
    EXPECT_FALSE(RecordSideBitClear(stem));
    SetRecordSide(stem, true);
    EXPECT_EQ(GetField(stem, rec::stem::kFlagSide), 0x05);
}

TEST(RecordAccessTest, PayloadBytesSitEightLaterInBoxedRecords) {
    auto note = MakeNote(131, 0x47);
    auto stem = MakeStem(0, 0, 0, 0);
    SetField(stem, rec::U8(18), 0x31);
    // The first offset is for records without a box, the second for those with one, whose payload
    // is moved by the 8 box bytes. An offset of -1 means the field does not exist there and reads
    // as 0.
    EXPECT_EQ(PayloadByte(note, 10, 18), 0x47);
    EXPECT_EQ(PayloadByte(stem, 10, 18), 0x31);
    EXPECT_EQ(PayloadByte(stem, 11, -1), 0);
    EXPECT_EQ(NoteStep(note), 131);
    EXPECT_EQ(NoteDotPosition(note), 7);
}

TEST(RecordAccessTest, ArpeggiosAndCentres) {
    auto arpeggio = MakeRecord<24>(MakeTag("arpg"));
    SetField(arpeggio, rec::arpg::kFirstStaff, 2);
    SetField(arpeggio, rec::arpg::kLastStaff, 3);
    // Larger than a byte can hold, so reading only the low byte would give 3 instead of 515.
    SetField(arpeggio, rec::arpg::kArpeggioId, 515);
    SetField(arpeggio, rec::arpg::kStyle, 1);
    EXPECT_TRUE(ArpeggioSpansStaves(arpeggio));
    EXPECT_EQ(ArpeggioId(arpeggio), 515);
    EXPECT_TRUE(ArpeggioHasArrow(arpeggio));
    SetField(arpeggio, rec::arpg::kLastStaff, 2);
    EXPECT_FALSE(ArpeggioSpansStaves(arpeggio));

    EXPECT_EQ(RectCenter(RECT{0, 0, 5, 7}), (POINT{2, 3}));
    // Halving with a shift would round -5 to -3, so the integer division matters for negative
    // coordinates.
    EXPECT_EQ(RectCenter(RECT{-5, -7, 0, 0}), (POINT{-2, -3}));  // toward zero
}

class TupletRatioTest : public test::StaffStreamFixture {};

TEST_F(TupletRatioTest, OnlyTheTupletsOwnMembersChange) {
    const int tuplet = Append(kTypeTupl, 0, 100);
    SetField(Record(tuplet), rec::tupl::kTupletId, 7);
    const int own1 = Append(kTypeTupMember);
    // Put between the two own members, so a scan that stopped at the first foreign id would miss
    // own2.
    const int foreign = Append(kTypeTupMember);
    const int own2 = Append(kTypeTupMember);
    SetField(Record(own1), rec::tupMember::kTupletId, 7);
    SetField(Record(foreign), rec::tupMember::kTupletId, 8);
    SetField(Record(own2), rec::tupMember::kTupletId, 7);

    // The result counts the members changed; the tuplet record itself is not included.
    EXPECT_EQ(SetTupletRatio(Block(), tuplet, 5, 4), 2);
    EXPECT_EQ(GetField(Record(tuplet), rec::tupl::kTupletNumber), 5);
    EXPECT_EQ(GetField(Record(tuplet), rec::tupl::kNormalNumber), 4);
    for (int member : {own1, own2}) {
        EXPECT_EQ(GetField(Record(member), rec::tupMember::kTupletNumber), 5);
        EXPECT_EQ(GetField(Record(member), rec::tupMember::kNormalNumber), 4);
    }
    EXPECT_EQ(GetField(Record(foreign), rec::tupMember::kTupletNumber), 0);
    EXPECT_EQ(SetTupletRatio(Block(), own1, 3, 2), -1);  // not a "tupl"
}

}  // namespace
}  // namespace lyr
