/*
 * Tests making a tuplet from a page rectangle, removing it at a point and collecting its members.
 * EmfMakeTupletInRect puts a "tupl" record behind the first stem inside and a "tup~" behind one
 * stem of each further chord, linked by one tuplet id. The tests lay chords on a single staff,
 * make a tuplet through Make() and check the stream, either as the short string from Members(), as
 * a byte copy from Bytes() or field by field. Edits that fail have to leave the stream byte for
 * byte as it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/TupletRecords.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class TupletRecordsTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
    }

    // Chords of one stem at x 100, 200, ... (boxes 10 wide); their stems.
    std::vector<int> Chords(int count) {
        std::vector<int> stems;
        for (int i = 0; i < count; ++i) PutChord(100 * (i + 1), 100 * (i + 1) + 10);
        for (int at : OffsetsOf(kTypeStem)) stems.push_back(at);
        return stems;
    }
    // A page rectangle over staff-relative x0..x1 (given corner to corner).
    CShortRect Over(int x0, int x1) const {
        // The lower edge is given as top, so even a left-to-right rectangle arrives upside down
        // and has to be normalised.
        const int top = StaffRect().top;
        return {static_cast<std::int16_t>(kLeft + x0), static_cast<std::int16_t>(top + 35),
                static_cast<std::int16_t>(kLeft + x1), static_cast<std::int16_t>(top + 5)};
    }
    int Make(int x0, int x1, int tuplet = 3, int normal = 2) {
        return EmfMakeTupletInRect(data, Over(x0, x1), tuplet, normal);
    }
    // The tuplet records behind each stem: 'T' a "tupl", 't' a "tup~", '.' none.
    std::string Members() const {
        const StaffStreamView view(Block());
        std::string members;
        // Each stem opens a place with a blank and a tuplet record fills it with a letter: " T t t
        // " is four stems with records behind the first three.
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            const int type = view.TypeAt(at);
            if (type == kTypeStem) members += ' ';
            if (type == kTypeTupl) members += 'T';
            if (type == kTypeTupMember) members += 't';
        }
        return members;
    }
    std::vector<std::uint8_t> Bytes() const { return {Stream().begin(), Stream().begin() + Used()}; }

    // Everything between the system begin and end goes.
    void ClearStaff() {
        // Offset 18 is right behind the system begin at 0; deleting Send() - 18 bytes moves the
        // system end there. An empty staff has Send() at 18 already and skips the delete.
        CursorRow(data, 0).SetCurrentRecord(18);
        if (Send() > 18) {
            ASSERT_NE(EmfDeleteRecordBytes(data, 0, Send() - 18), nullptr);
        }
    }
    // A chord of two stems at 100, then chords at 200 and 300.
    void LayTwoStemChord() {
        const int chord = Put(kTypeVrte, 100, 110);
        Set(chord, rec::vrte::kStemCount, 2);
        Put(kTypeStem, 100, 110);
        Put(kTypeStem, 100, 110);
        PutChord(200, 210);
        PutChord(300, 310);
    }
    // A grace chord at 150 between chords at 100, 200 and 300.
    void LayGraceChord() {
        PutChord(100, 110);
        const int grace = Put(kTypeGrcn, 150, 160);
        Set(grace, rec::vrte::kStemCount, 1);
        Put(kTypeStem, 150, 160);
        PutChord(200, 210);
        PutChord(300, 310);
    }
    // Chords at 100 and 200, a barline at 250, chords at 300 and 400.
    void LayBarline() {
        PutChord(100, 110);
        PutChord(200, 210);
        PutBarline(250);
        PutChord(300, 310);
        PutChord(400, 410);
    }
};

TEST_F(TupletRecordsTest, ToolsGiveTheirNumbers) {
    EXPECT_EQ(TupletToolRatio(TupletTool::kDuplet), (TupletRatio{2, 3}));
    EXPECT_EQ(TupletToolRatio(TupletTool::kTriplet), (TupletRatio{3, 2}));
    EXPECT_EQ(TupletToolRatio(TupletTool::kQuadruplet), (TupletRatio{4, 3}));
    EXPECT_EQ(TupletToolRatio(TupletTool::kQuintuplet), (TupletRatio{5, 4}));
    EXPECT_EQ(TupletToolRatio(TupletTool::kSextuplet), (TupletRatio{6, 4}));
    EXPECT_EQ(TupletToolRatio(TupletTool::kSeptuplet), (TupletRatio{7, 4})) << "seven in the time of four";
}

TEST_F(TupletRecordsTest, ATripletOverThreeChords) {
    RecordingMidi& midi = Hooks().midi;
    const std::vector<int> stems = Chords(4);
    const std::uint16_t idBefore = EmfCurrentId();
    const int tupl = Make(320, 90);  // given right to left
    // The stem record is 36 bytes long, so the tuplet record sits between the stem and its note.
    ASSERT_EQ(tupl, stems[0] + 36);
    EXPECT_EQ(Members(), " T t t ");
    const std::uint16_t id = static_cast<std::uint16_t>(idBefore + 1);
    EXPECT_EQ(Field(tupl, rec::tupl::kTupletId), id);
    EXPECT_EQ(Field(tupl, rec::tupl::kMemberCount), 3);
    EXPECT_EQ(Field(tupl, rec::tupl::kTupletNumber), 3);
    EXPECT_EQ(Field(tupl, rec::tupl::kNormalNumber), 2);
    // Make() passed page x 370 to 140; less the origin of 50 and with the edges in order this is
    // 90 to 320.
    EXPECT_EQ(Box(tupl), (CShortRect{90, 5, 320, 35})) << "the rectangle, staff-relative and normalised";
    const std::vector<int> members = OffsetsOf(kTypeTupMember);
    ASSERT_EQ(members.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const int at = members[static_cast<std::size_t>(i)];
        EXPECT_EQ(Field(at, rec::tupMember::kTupletId), id);
        EXPECT_EQ(Field(at, rec::tupMember::kMemberCount), 3);
        // The "tupl" is the first of the three, so the two others are numbered 1 and 2 while both
        // carry the full count of 3.
        EXPECT_EQ(Field(at, rec::tupMember::kMemberNumber), i + 1);
        EXPECT_EQ(Field(at, rec::tupMember::kTupletNumber), 3);
        EXPECT_EQ(Field(at, rec::tupMember::kNormalNumber), 2);
    }
    EXPECT_EQ(midi.renderedFrom, std::vector<int>{tupl});
}

TEST_F(TupletRecordsTest, OneMemberPerChordAndNoneOfAGraceChordOrPastABarline) {
    struct Case {
        const char* name;
        std::function<void()> lay;
        int x0, x1;
        const char* members;
    } const cases[] = {
        {"two stems of one chord count once", [this] { LayTwoStemChord(); }, 90, 320, " T  t t"},
        {"a grace chord's stem is passed over", [this] { LayGraceChord(); }, 90, 320, " T  t t"},
        {"a barline stops the tuplet", [this] { LayBarline(); }, 90, 420, " T t  "},
        {"a barline before the first stem does not", [this] { LayBarline(); }, 240, 420, "   T t"},
    };
    // The layouts are functions so that each can run after ClearStaff() has emptied the staff.
    // From 90 the barline at 250 ends the tuplet after two of four chords; from 240 it comes
    // before the chord at 300, so nothing has been collected yet and the tuplet goes on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        c.lay();
        ASSERT_NE(Make(c.x0, c.x1), kFailed);
        EXPECT_EQ(Members(), c.members);
    }
}

TEST_F(TupletRecordsTest, ACutThroughAnotherTupletIsRefusedAWholeOneIsNot) {
    struct Case {
        const char* name;
        int x0, x1;
        bool made;
    } const cases[] = {
        {"its first two", 90, 220, false},
        {"its last two and one more", 190, 420, false},
        {"one before and its first", 0, 120, false},
        {"all of it", 90, 320, true},
        {"all of it and one more", 90, 420, true},
        {"its last member and the next chord", 290, 420, true},
        {"beside it", 390, 420, true},
    };
    // Each round has chords at 0, 100, 200, 300 and 400 and a 3:2 tuplet on the last three but
    // one. A range of 0 to 120 takes the chords at 0 and 100 and is refused, as it holds the old
    // tuplet's first member without the rest. A range of 290 to 420 holds only its last member and
    // is accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        PutChord(0, 10);
        Chords(4);
        const int first = Make(90, 320);
        ASSERT_NE(first, kFailed);
        const int firstId = Field(first, rec::tupl::kTupletId);
        const std::vector<std::uint8_t> before = Bytes();
        const int made = Make(c.x0, c.x1, 5, 4);
        EXPECT_EQ(made != kFailed, c.made);
        if (!c.made) {
            EXPECT_EQ(Bytes(), before);
            continue;
        }
        EXPECT_NE(Field(made, rec::tupl::kTupletId), firstId) << "an independent tuplet";
        EXPECT_EQ(OffsetsOf(kTypeTupl).size(), 2u);
        EXPECT_EQ(Field(made, rec::tupl::kTupletNumber), 5);
    }
}

TEST_F(TupletRecordsTest, NothingInsideIsRefused) {
    Chords(2);
    EXPECT_EQ(Make(500, 600), kFailed);
    EXPECT_EQ(OffsetsOf(kTypeTupl).size(), 0u);
}

TEST_F(TupletRecordsTest, AFailedInsertTakesTheRecordsMadeSoFarOut) {
    RecordingMidi& midi = Hooks().midi;
    Chords(3);
    // A block at its largest that runs short of room after the first record.
    while (EmfGrowStaffBlock(data, 0) != 0) {
    }
    auto block = Block();
    const int allocated = fld::U16(block, staff::kAllocated);
    ASSERT_EQ(allocated, static_cast<int>(staff::kMaxSize));
    // The first record finds 276 bytes free and goes in; its 30 bytes leave 246, under the 256 an
    // insert wants, and a block at its largest cannot grow.
    const int free = 256 + 20;
    // The pool takes up the rest, so that header, used bytes, pool and free bytes still add up to
    // the allocated size.
    fld::SetU16(block, staff::kPoolSize, static_cast<std::uint16_t>(allocated - staff::kStream - Used() - free));
    fld::SetU16(block, staff::kFree, free);
    const std::vector<std::uint8_t> before = Bytes();

    EXPECT_EQ(Make(90, 320), kFailed);
    EXPECT_EQ(Bytes(), before) << "no partial tuplet is left";
    EXPECT_EQ(fld::U16(Block(), staff::kFree), free);
    EXPECT_TRUE(midi.renderedFrom.empty());
}

TEST_F(TupletRecordsTest, AMemberBlockThatCannotBeHadRefusesBeforeWriting) {
    Chords(3);
    const std::vector<std::uint8_t> before = Bytes();
    MemFailNextAllocations(1);
    EXPECT_EQ(Make(90, 320), kFailed);
    MemFailNextAllocations(0);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(TupletRecordsTest, ManyMembersOutgrowTheFirstMemberBlock) {
    for (int i = 0; i < 25; ++i) PutChord(20 + 60 * i, 30 + 60 * i);
    const int tupl = Make(0, 2000, 7, 4);
    ASSERT_NE(tupl, kFailed);
    // The last chord starts at 20 + 60 * 24 = 1460, inside the 2000, so all 25 count: one "tupl"
    // and 24 "tup~" records.
    EXPECT_EQ(Field(tupl, rec::tupl::kMemberCount), 25);
    const std::vector<int> members = OffsetsOf(kTypeTupMember);
    ASSERT_EQ(members.size(), 24u);
    EXPECT_EQ(Field(members.back(), rec::tupMember::kMemberNumber), 24);
    EXPECT_EQ(Field(members.back(), rec::tupMember::kMemberCount), 25);
}

TEST_F(TupletRecordsTest, RemovingAtAPointTakesEveryMemberAndRowsStayOnTheirRecords) {
    RecordingMidi& midi = Hooks().midi;
    const std::vector<int> stems = Chords(4);
    // 0x10 is one note; the beam bit is set beside it to show that removing the tuplet leaves it
    // alone.
    Set(stems[1], rec::stem::kStemBits, 0x10 | rec::stem::kBeamFollows);
    const int lastNote = stems[3] + 36;
    ASSERT_EQ(EmfCopyCursor(data, 0, 1), 1);
    CursorRow(data, 1).SetCurrentRecord(lastNote);
    CursorRow(data, 1).SetCurEntry(cursor::kCurStem, stems[3]);

    const int tupl = Make(90, 320);
    ASSERT_NE(tupl, kFailed);
    // Records of 30, 16 and 16 bytes went in behind the first three stems, all before the fourth
    // chord, so row 1's record and stem both move by 62.
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kCurRecord), lastNote + 30 + 16 + 16);
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kCurStem), stems[3] + 62);

    const int top = StaffRect().top;
    EXPECT_EQ(EmfRemoveTupletAtPoint(data, PackStaffPoint(kLeft + 50, top + 20)), kFailed) << "left of its box";
    // The point at 200 lies in the box from 90 to 320; the result is the stem that held the
    // "tupl".
    EXPECT_EQ(EmfRemoveTupletAtPoint(data, PackStaffPoint(kLeft + 200, top + 20)), stems[0]);
    EXPECT_EQ(Members(), "    ");
    EXPECT_EQ(Field(stems[1], rec::stem::kStemBits) & rec::stem::kBeamFollows, rec::stem::kBeamFollows);
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kCurRecord), lastNote);
    EXPECT_EQ(CursorRow(data, 1).CurEntry(cursor::kCurStem), stems[3]);
    EXPECT_EQ(midi.renderedFrom, (std::vector<int>{tupl, stems[0]}));
}

TEST_F(TupletRecordsTest, CollectingMembersStopsAtABarlineAndAtCapacity) {
    const std::vector<int> stems = Chords(3);
    const int tupl = Make(90, 320);
    ASSERT_NE(tupl, kFailed);
    const int id = Field(tupl, rec::tupl::kTupletId);
    std::array<StemRecordPair, 8> pairs{};
    ASSERT_EQ(EmfCollectTupletMembers(Block(), 0, kTypeTupl, id, pairs), 3);
    EXPECT_EQ(pairs[0].stem, stems[0]);
    EXPECT_EQ(pairs[0].record, tupl);
    EXPECT_EQ(pairs[2].record, OffsetsOf(kTypeTupMember).back());
    // The span's length is the capacity: with room for two, the third member is left out.
    EXPECT_EQ(EmfCollectTupletMembers(Block(), 0, kTypeTupl, id, std::span(pairs).first(2)), 2);
    EXPECT_EQ(EmfCollectTupletMembers(Block(), 0, kTypeTupl, id + 1, pairs), 0);
    // A barline laid between the second and third member ends the collection.
    const int third = OffsetsOf(kTypeVrte)[2];
    CursorRow(data, 0).SetCurrentRecord(third);
    ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeBarl), kTypeBarl), nullptr);
    EXPECT_EQ(EmfCollectTupletMembers(Block(), 0, kTypeTupl, id, pairs), 2);
}

}  // namespace
}  // namespace lyr::test
