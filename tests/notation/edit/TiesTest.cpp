// Ties: the curve a tie is shaped with, the tie record behind a note, the
// side a curve bends to, and the note a tie reaches in the next system.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/elements/StaffScans.h"
#include "notation/edit/operations/Ties.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// One staff whose origin is at page (50, 100), 80 high: line spacing 20.
class TieShapeTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the code below would run on a half-built score.
        if (HasFatalFailure()) return;
        Build({2});
        MakeScore(2);
        // The 80 units make four spaces of 20, with lines at staff y 0, 20, 40, 60 and 80. Staff
        // coordinates are page coordinates less (50, 100).
        const RECT tall{kLeft, 100, kRight, 180};
        score->SetStaffRect(0, &tall);
    }
    std::vector<POINT> Curve(int offset) const {
        std::vector<POINT> points;
        for (int i = 0; i < 4; ++i) points.push_back({Field(offset, CurvePointX(i)), Field(offset, CurvePointY(i))});
        return points;
    }
    std::vector<std::uint8_t> Bytes(int offset) const {
        const auto record = Record(offset);
        return {record.begin(), record.end()};
    }
};

TEST_F(TieShapeTest, TheCurveFollowsTheLineSpacingAndKeepsOffTheLines) {
    // The short tie runs from page x 100 to 140, which is 50 to 90 on the staff. An inset of 7
    // gives the ends 57 and 83, and f = 10 the control points 67 and 73. The long one runs from 50
    // to 250: an inset of 14 gives 64 and 236, and f = 19 gives 83 and 217.
    struct Case {
        const char* name;
        int x1, y1, x2, below;
        std::vector<POINT> curve;  // staff coordinates
    } const cases[] = {
        {"a short tie above: f = 10, P1 and P2 at page x 117 and 123", 100, 150, 140, 0,
         {{57, 36}, {67, 31}, {73, 31}, {83, 36}}},
        {"a long tie: f = s - 1", 100, 160, 300, 0, {{64, 51}, {83, 42}, {217, 42}, {236, 51}}},
        {"below, its ends and its height in two spaces: pushed down", 100, 105, 140, 1,
         {{57, 25}, {67, 34}, {73, 34}, {83, 25}}},
        {"above, across the top line: pushed up", 100, 118, 140, 0, {{57, -2}, {67, -11}, {73, -11}, {83, -2}}},
    };
    for (const Case& c : cases) {
        const int tie = Put(kTypeTieb, 0, 0);
        // The second y is a deliberate 999. The expected curves have both ends at one height,
        // which shows that only the first y is used.
        EXPECT_EQ(ShapeTie(*score, tie, -1, c.x1, c.y1, c.x2, 999, c.below), tie) << c.name;
        EXPECT_EQ(Curve(tie), c.curve) << c.name;
        const CShortRect box = Box(tie);
        EXPECT_EQ(box.left, c.curve[0].x) << c.name;
        EXPECT_EQ(box.right, c.curve[3].x) << c.name;
        // The tie is symmetrical, so one end and one control point give its full height; min and
        // max serve ties above and below alike.
        EXPECT_EQ(box.top, std::min(c.curve[0].y, c.curve[1].y)) << c.name;
        EXPECT_EQ(box.bottom, std::max(c.curve[0].y, c.curve[1].y)) << c.name;
    }
}

TEST_F(TieShapeTest, BothRecordsGetTheCurveOnlyTheEndAloneItsOwn) {
    const int start = Put(kTypeTieb);
    const int end = Put(kTypeTieEnd);
    // Makes the start differ from the new end record in more than the curve, so the comparison
    // shows that the id is copied too.
    Set(start, rec::curve::kLinkId, 77);
    EXPECT_EQ(ShapeTie(*score, start, end, 100, 150, 140, 150, 0), start);
    std::vector<std::uint8_t> copy = Bytes(start);
    copy[3] = '-';
    EXPECT_EQ(Bytes(end), copy) << "the end is the start's bytes with its own tag";

    const std::vector<std::uint8_t> before = Bytes(start);
    // With no start given, the end is shaped by itself and its own offset is the answer.
    EXPECT_EQ(ShapeTie(*score, -1, end, 200, 150, 240, 150, 1), end);
    EXPECT_EQ(Bytes(start), before) << "shaping the end alone copies nothing";
    // Page x 200 is staff x 150, and the inset of 7 makes 157. Staff y 50 goes 14 down to 64, the
    // mirror image of the 36 that the same height gives above.
    EXPECT_EQ(Curve(end)[0], (POINT{157, 64}));
}

TEST_F(TieShapeTest, NothingToShapeAnswersMinusOne) {
    const int chord = PutChord(100, 120);
    // Only the used part of the stream is kept, which is enough to show that the refused calls
    // neither wrote nor inserted anything.
    const std::vector<std::uint8_t> before(Stream().begin(), Stream().begin() + Used());
    EXPECT_EQ(ShapeTie(*score, 0, -1, 100, 150, 140, 150, 0), -1);
    EXPECT_EQ(ShapeTie(*score, -5, -2, 100, 150, 140, 150, 0), -1);
    EXPECT_EQ(ShapeTie(*score, chord, -1, 100, 150, 140, 150, 0), -1) << "a chord is no tie";
    EXPECT_EQ(std::vector<std::uint8_t>(Stream().begin(), Stream().begin() + Used()), before);
}

TEST_F(TieShapeTest, TheTieBehindANoteLiesWithinSixtyBytes) {
    const int chord = PutChord(100, 120);
    const int note = NoteOf(chord);
    const int start = Put(kTypeTieb);
    const int end = Put(kTypeTieEnd);
    // The note takes 18 bytes and the start 42, so the end begins at exactly 60, the last distance
    // still accepted.
    ASSERT_EQ(end, note + 60);
    // The last argument chooses the record looked for: 1 the start of a tie, 0 its end.
    EXPECT_EQ(FindNoteTie(*score, 0, note, 1), start);
    EXPECT_EQ(FindNoteTie(*score, 0, note, 0), end) << "60 bytes beyond the note";
    EXPECT_EQ(FindNoteTie(*score, 0, chord, 0), -1) << "not a note";

    const int far = PutChord(300, 320);
    const int farNote = NoteOf(far);
    Put(kTypeTieb);
    // The text record adds 20 bytes between start and end, which moves the end from 60 to 80, out
    // of reach.
    Put(kTypeText);
    ASSERT_EQ(Put(kTypeTieEnd), farNote + 80);
    EXPECT_EQ(FindNoteTie(*score, 0, farNote, 0), -1) << "80 bytes beyond the note";
}

// The lookup walks the row it is given: a row on another staff than row 0's
// finds the ties of its own staff.
TEST_F(TieShapeTest, TheTieBehindANoteIsFoundOnTheRowGiven) {
    ASSERT_TRUE(On(0, 0, 1));
    const int note = NoteOf(PutChord(100, 120));
    const int tie = Put(kTypeTieb);
    // Row 1 is put on the note's staff by itself, because the next On call takes row 0 away to
    // staff 0.
    ASSERT_EQ(SeekTo(1, 0, 0, 0, 1), layout::kDepthStaff);
    // Row 0's staff has no record boundary at the note's offset.
    ASSERT_TRUE(On(0, 0, 0));
    Put(kTypeGuch);
    // The same note offset is asked for on both rows, so a lookup that always used row 0 would
    // fail here.
    EXPECT_EQ(FindNoteTie(*score, 1, note, 1), tie);
    EXPECT_EQ(FindNoteTie(*score, 0, note, 1), -1) << "row 0 holds no note there";
}

TEST_F(TieShapeTest, ACurveBendsToTheSideOfItsFartherControlPoint) {
    // Distance is measured from the line between the ends, not from a fixed height. On the slanted
    // chord that line is at y 10 and 90 where the control points are at 20 and 100, so both lie 10
    // below. In the mixed cases the larger distance decides: 2 above against 10 below bends down,
    // 20 above against 5 below bends up.
    struct Case {
        const char* name;
        std::vector<POINT> curve;
        int down;
    } const cases[] = {
        {"straight", {{0, 50}, {10, 50}, {90, 50}, {100, 50}}, 0},
        {"below", {{0, 50}, {10, 60}, {90, 60}, {100, 50}}, 1},
        {"above", {{0, 50}, {10, 40}, {90, 40}, {100, 50}}, 0},
        {"on a slanted chord, both below", {{0, 0}, {10, 20}, {90, 100}, {100, 100}}, 1},
        {"mixed, the second farther below", {{0, 50}, {10, 48}, {90, 60}, {100, 50}}, 1},
        {"mixed, the first farther above", {{0, 50}, {10, 30}, {90, 55}, {100, 50}}, 0},
        {"vertical ends", {{50, 0}, {60, 20}, {60, 80}, {50, 100}}, 1},
    };
    for (const Case& c : cases) {
        // Starts and ends of slurs and ties keep their points in the same fields, so the answer
        // must not depend on the record type.
        for (int type : {kTypeSlur, kTypeSluEnd, kTypeTieb, kTypeTieEnd}) {
            const int at = Put(type);
            for (int i = 0; i < 4; ++i) {
                Set(at, CurvePointX(i), c.curve[static_cast<std::size_t>(i)].x);
                Set(at, CurvePointY(i), c.curve[static_cast<std::size_t>(i)].y);
            }
            EXPECT_EQ(CurveBendsDown(*score, 0, at), c.down) << c.name << ", type " << type;
        }
    }
    // Only the low 16 bits are compared, so -1 and 0xFFFF both count as "no curve".
    EXPECT_EQ(CurveBendsDown(*score, 0, PutChord(100, 120)) & 0xFFFF, 0xFFFF) << "a chord is no curve";
}

// On the editing fixture: E's tie reaches I in the next system.
class TieTargetTest : public EditingFixture {
protected:
    CStemScan StartAt(int note) { return CStemScan(score.get(), 0, note); }
};

TEST_F(TieTargetTest, ATieAcrossTheBreakReachesTheNoteOfItsStepInTheNextSystem) {
    const CStemScan start = StartAt(At(0, 0, tag::kNote, 4));
    ASSERT_EQ(start.m_nNotePosition, 130);
    CStemScan target;
    TieVoiceCounters counters{};
    // A hit moves row 0 to the next system as part of the result, since the target's note offset
    // is only valid on that staff. A caller that still needs the start's staff has to go back
    // itself.
    EXPECT_EQ(FindTieTargetStem(*score, start, target, counters, 1), 1);
    EXPECT_EQ(target.m_nNote, At(1, 0, tag::kNote, 0));
    EXPECT_EQ(score->GetCurSystem(0), 1) << "row 0 stands on the target's staff";
    EXPECT_EQ(score->GetCurStaff(0), 0);
}

TEST_F(TieTargetTest, NoNoteOfTheStepInTheFirstChordOfTheVoiceFindsNothing) {
    const CStemScan start = StartAt(At(0, 0, tag::kNote, 0));  // A, step 132; I is 130
    CStemScan target;
    TieVoiceCounters counters{};
    EXPECT_EQ(FindTieTargetStem(*score, start, target, counters, 0), 0);
    // After a miss the row stands where it did before, so the caller can go on with its own
    // offsets.
    EXPECT_EQ(score->GetCurSystem(0), 0) << "row 0 is put back";

    OnStaff(1, 0);
    const CStemScan last = StartAt(At(1, 0, tag::kNote, 1));
    EXPECT_EQ(FindTieTargetStem(*score, last, target, counters, 0), 0) << "no system after the last";
    // With no next system the row also stays where the search began, here on system 1.
    EXPECT_EQ(score->GetCurSystem(0), 1);
}

}  // namespace
}  // namespace lyr::test
