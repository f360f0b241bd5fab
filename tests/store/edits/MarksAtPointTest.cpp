/*
 * Inserts, finds, replaces and deletes marks that consist of a start record and an end record
 * joined by a link id. An edit takes a drag rectangle and returns both offsets packed into one
 * 32-bit span, which Start and End take apart. Every insert moves the records behind it, so
 * offsets kept from before an edit are looked up again afterwards. A failed edit has to undo
 * whatever it had already put in.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "store/edits/MarksAtPoint.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// All bits are set in -1, so both halves read 0xFFFF and the value stands for no pair of offsets.
constexpr int kNone = -1;

class MarksAtPointTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be tested before building on it.
        if (HasFatalFailure()) return;
        Build({1});
    }
    // A drag from staff x `from` to `to` at 10 below the staff top.
    CShortRect Drag(int from, int to) const {
        // Both ends share one y, so the rectangle has no height and carries just the two end
        // points of the drag.
        const int y = StaffRect().top + 10;
        return {static_cast<std::int16_t>(kLeft + from), static_cast<std::int16_t>(y),
                static_cast<std::int16_t>(kLeft + to), static_cast<std::int16_t>(y)};
    }
    // The selection is a flag in the chord's own record, so it moves along when a later insert
    // shifts the chord.
    void Select(int chord) const { Set(chord, rec::hdr::kFlags, rec::hdr::kRecordSelected); }
    static int Start(std::int32_t span) { return span & 0xFFFF; }
    // The cast to unsigned keeps the shift from copying the sign bit into the result when the end
    // offset is 0x8000 or more. For example, start 40 and end 300 are packed as 300 * 65536 + 40 =
    // 19660840 and come apart as 40 and 300.
    static int End(std::int32_t span) { return static_cast<std::uint32_t>(span) >> 16; }
    void SetPartFlags(int flags) const {
        fld::SetU8(CursorRow(data, 0).LevelBytes(kLevelPart), part::kFlags, static_cast<std::uint8_t>(flags));
    }
};

TEST_F(MarksAtPointTest, ASecondTieIsRefusedASecondSlurAllowed) {
    Select(PutChord(100, 120));
    Select(PutChord(300, 320));
    const std::int32_t tie = EmfInsertMark(data, Drag(110, 310), kTypeTieb, 3, false, false, 0);
    ASSERT_NE(tie, kNone);
    EXPECT_EQ(EmfRecordType(Record(Start(tie)).data()), kTypeTieb);
    EXPECT_EQ(EmfRecordType(Record(End(tie)).data()), kTypeTieEnd);
    EXPECT_EQ(Field(Start(tie), rec::curve::kLinkId), Field(End(tie), rec::curve::kLinkId));
    EXPECT_EQ(Field(End(tie), rec::curve::kValue), 3);
    // The same drag over the same two chords is refused for a tie, while the slur below may be
    // repeated and leaves two start records.
    EXPECT_EQ(EmfInsertMark(data, Drag(110, 310), kTypeTieb, 3, false, false, 0), kNone);

    const std::int32_t slur = EmfInsertMark(data, Drag(110, 310), kTypeSlur, 0, false, false, 0);
    ASSERT_NE(slur, kNone);
    EXPECT_NE(EmfInsertMark(data, Drag(110, 310), kTypeSlur, 0, false, false, 0), kNone);
    EXPECT_EQ(OffsetsOf(kTypeSlur).size(), 2u);
}

TEST_F(MarksAtPointTest, SlursBindToTheSelectedChords) {
    const int a = PutChord(100, 120, 1, 1);
    const int b = PutChord(300, 320, 1, 1);
    const int c = PutChord(500, 520, 1, 2);
    RecordingMidi& midi = Hooks().midi;
    Select(a);
    EXPECT_EQ(EmfInsertMark(data, Drag(90, 600), kTypeSlur, 0, false, false, 0), kNone) << "one chord selected";

    Select(b);
    // The drag runs from 90 to 600, but the box must follow the selected chords: from the left
    // edge of the first, 100, to the right edge of the second, 320.
    std::int32_t slur = EmfInsertMark(data, Drag(90, 600), kTypeSlur, 0, true, false, 0);
    ASSERT_NE(slur, kNone);
    EXPECT_EQ(Box(Start(slur)).left, 100);
    EXPECT_EQ(Box(Start(slur)).right, 320) << "from the first to the last selected chord";
    EXPECT_EQ(Field(Start(slur), rec::curve::kVoice), 1);
    EXPECT_EQ(Field(End(slur), rec::curve::kLegato), 77) << "the playback byte";
    // The refused try with one chord must not have asked for a span, so exactly one is recorded.
    ASSERT_EQ(midi.spans.size(), 1u);
    EXPECT_EQ(midi.spans[0].startOffset, Start(slur));
    EXPECT_EQ(midi.spans[0].endOffset, End(slur));

    Select(OffsetsOf(kTypeVrte).at(2));  // the slurs went in before the chords
    (void)c;
    slur = EmfInsertMark(data, Drag(90, 600), kTypeSlur, 0, false, false, 0);
    ASSERT_NE(slur, kNone);
    // The first two chords are still selected, so voices 1 and 2 meet in the selection and no
    // single voice can be stored.
    EXPECT_EQ(Field(Start(slur), rec::curve::kVoice), -1) << "chords of two voices";
}

TEST_F(MarksAtPointTest, AHairpinEndingOnTheSystemEndStopsBeforeTheFinalBarline) {
    PutChord(100, 120);
    const int barline = PutBarline(2300);
    SetPartFlags(0x08);  // marks not bound to the selection
    const std::int32_t hairpin = EmfInsertMark(data, Drag(110, 2380), kTypeDyna, 1, false, false, 0);
    ASSERT_NE(hairpin, kNone);
    // The hairpin's records went in before the barline and moved it, so its offset is read again.
    // The end record plus its size must reach exactly to it.
    const int finalBarline = OffsetsOf(kTypeBarl).at(0);
    EXPECT_EQ(End(hairpin) + TypeSize(kTypeDynEnd), finalBarline) << "right before the final barline";
    EXPECT_GT(finalBarline, barline);
    EXPECT_EQ(Types().back(), kTypeSend);
}

TEST_F(MarksAtPointTest, AFailedEndLeavesNothingBehind) {
    PutChord(100, 120);
    const int used = Used();
    // The id counter is compared too, because a failed mark must not use up a link id.
    const std::uint16_t id = EmfCurrentId();
    EXPECT_EQ(EmfInsertMark(data, Drag(110, kSend + 50), kTypeTieb, 0, false, false, 0), kNone)
        << "no place for the end record past the system end";
    EXPECT_EQ(Used(), used);
    EXPECT_TRUE(OffsetsOf(kTypeTieb).empty());
    EXPECT_EQ(EmfCurrentId(), id);
    EXPECT_EQ(EmfInsertMark(data, Drag(110, 310), kTypeAll8, 0, false, false, 0), kNone)
        << "lines whose end has no box are made as element groups";
}

TEST_F(MarksAtPointTest, AnAlternativeEndingSnapsToTheBarlines) {
    PutChord(100, 120);
    PutBarline(500);
    PutChord(700, 720);
    PutBarline(1000);
    const std::int32_t ending = EmfInsertMark(data, Drag(499, 995), kTypeRept, 1, false, false, 0);
    ASSERT_NE(ending, kNone);
    // Both ends move to the nearby barlines, 499 to 500 and 995 to 1000, and the start record
    // itself must also be placed at 500.
    EXPECT_EQ(Box(Start(ending)).left, 500);
    EXPECT_EQ(Box(Start(ending)).right, 1000);
    EXPECT_EQ(EmfRecordPositionAt(data, 0, Start(ending)), 500);
}

TEST_F(MarksAtPointTest, DeletingFindsTheStartFromItsEndPastOtherMarks) {
    // The pair is put in by hand with link id 7. The records between share either the id or the
    // type with it but not both, so a search by only one of them would stop at the wrong record.
    const int start = Put(kTypeTril, 100, 900);
    Set(start, rec::tril::kLinkId, 7);
    Set(Put(kTypeTieb, 200, 300), rec::curve::kLinkId, 7);  // another type with the same id
    Set(Put(kTypeTril, 400, 500), rec::tril::kLinkId, 8);   // another trill
    const int end = Put(kTypeTriEnd, 100, 900);
    Set(end, rec::tril::kLinkId, 7);
    const int used = Used();

    const std::int32_t span = EmfFindMarkSpan(data, MarkAtOffset(end), kTypeTriEnd);
    EXPECT_EQ(Start(span), start);
    EXPECT_EQ(End(span), end);
    // The range 150 to 160 lies inside the long trill's box alone; the tie starts at 200 and the
    // other trill at 400.
    EXPECT_EQ(EmfFindMarkSpan(data, Drag(150, 160), kTypeTril), span) << "by the start box";
    EXPECT_EQ(EmfDeleteMarkAtPoint(data, MarkAtOffset(end), kTypeTriEnd, 0), span);
    EXPECT_EQ(Used(), used - 2 * TypeSize(kTypeTril));
    EXPECT_EQ(OffsetsOf(kTypeTril).size(), 1u);
    EXPECT_TRUE(OffsetsOf(kTypeTriEnd).empty());
    EXPECT_EQ(OffsetsOf(kTypeTieb).size(), 1u);

    // The other trill has no end: no pair.
    EXPECT_EQ(EmfFindMarkSpan(data, MarkAtOffset(OffsetsOf(kTypeTril)[0]), kTypeTril), kNone);
    // The point hits the trill from 400 to 500, but without an end record there is no pair to
    // delete, so the record stays.
    EXPECT_EQ(EmfDeleteMarkAtPoint(data, Drag(450, 460), kTypeTril, 0), kNone);
}

TEST_F(MarksAtPointTest, ReplacingMakesThePairAgain) {
    // With no tie there yet, replacing must fail and not fall back to inserting one.
    EXPECT_EQ(EmfReplaceMarkAtPoint(data, Drag(100, 300), kTypeTieb, 5, false), kNone);
    ASSERT_NE(EmfInsertMark(data, Drag(100, 300), kTypeTieb, 1, false, false, 0), kNone);
    const std::int32_t replaced = EmfReplaceMarkAtPoint(data, Drag(100, 300), kTypeTieb, 5, false);
    ASSERT_NE(replaced, kNone);
    EXPECT_EQ(Field(Start(replaced), rec::curve::kValue), 5);
    // One start record shows that the old pair was taken out when the new one was made.
    EXPECT_EQ(OffsetsOf(kTypeTieb).size(), 1u);
}

}  // namespace
}  // namespace lyr::test
