// The passes that repair a recognised score: boxes laid out again, the system
// end moved, false chords in signatures deleted, slurs lifted over beams,
// broken ties mended, and accidentals moved to the stem they belong to.

#include <gtest/gtest.h>

#include <vector>

#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/ChordLayout.h"
#include "structure/passes/CleanUpPasses.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// One system of one staff (40 high, line spacing 10) with raw records.
class RawStaffPassTest : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before building on a half-made fixture.
        if (HasFatalFailure()) return;
        Build({1});
        MakeScore(1);
    }
    template <class Pass>
    void Run() {
        Pass pass(score.get(), 0);
        EXPECT_EQ(pass.RunAll(), 1);
        // Selects the staff again after the pass, as the tests go on to read records by offset on
        // it.
        ASSERT_TRUE(On(0, 0, 0));
    }
    void SetBox(int offset, int left, int top, int right, int bottom) {
        WriteRect16(Record(offset), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::int16_t>(right),
                     static_cast<std::int16_t>(bottom)});
    }
    // Writes the points in order from index 0. Callers give four, the number CurveYs reads back.
    void SetCurve(int offset, std::initializer_list<POINT> points) {
        int i = 0;
        for (const POINT& p : points) {
            Set(offset, CurvePointX(i), p.x);
            Set(offset, CurvePointY(i), p.y);
            ++i;
        }
    }
    std::vector<int> CurveYs(int offset) const {
        std::vector<int> ys;
        for (int i = 0; i < 4; ++i) ys.push_back(Field(offset, CurvePointY(i)));
        return ys;
    }
};

TEST_F(RawStaffPassTest, ASystemEndInsideTheStaffGoesOneStaffHeightBehindItsEnd) {
    RECT staff{};
    score->GetStaffRect(0, &staff);
    // The staff is made 900 wide while the system end stands at 100, well inside it. One staff
    // height of 40 behind the end gives 940, and the new box is 1 wide.
    staff.right = staff.left + 900;
    score->SetStaffRect(0, &staff);
    const int end = Send();
    SetBox(end, 100, 0, 102, 40);
    Run<CRelayoutEmptyChordsPass>();
    EXPECT_EQ(Field(end, rec::hdr::kBoxLeft), 940);
    EXPECT_EQ(Field(end, rec::hdr::kBoxRight), 941);
    EXPECT_EQ(Field(end, rec::hdr::kBoxTop), 0);
    EXPECT_EQ(Field(end, rec::hdr::kBoxBottom), 40);
}

TEST_F(RawStaffPassTest, ChordsInsideSignaturesAreDeletedAndThoseBesideThemStay) {
    PutClef(5);
    PutKey(30, rec::kysg::kSharps, 2);
    PutTime(55, 4, 4);  // 55..75, widened to the opening column
    const int inKey = PutChord(38, 42);
    const int beside = PutChord(75 + 40, 79 + 40);  // one staff height right of the time signature
    (void)inKey;
    // Made directly and not through Run, because the test also asks the pass for its boxes
    // afterwards.
    CSignatureChordPass pass(score.get(), 0);
    pass.Process();
    EXPECT_EQ(OffsetsOf(kTypeVrte).size(), 1u);
    EXPECT_EQ(OffsetsOf(kTypeStem).size(), 1u);
    // Deleting the other chord may move the records behind it, so the chord that stays is looked
    // up anew. Its left edge, 75 + 40 = 115, shows that it is the one beside the signatures.
    EXPECT_EQ(Field(OffsetsOf(kTypeVrte).at(0), rec::hdr::kBoxLeft), 115);
    (void)beside;
    // The overlapping clef, key and time signature make one box.
    EXPECT_EQ(pass.CollectSignatureBoxes(), 1);
    EXPECT_EQ(pass.Box(0).left, 0);
    // The box reaches one staff height above and below the staff of 0 to 40, hence -40 and 80.
    EXPECT_EQ(pass.Box(0).top, -40);
    EXPECT_EQ(pass.Box(0).right, 75);
    EXPECT_EQ(pass.Box(0).bottom, 80);
}

TEST_F(RawStaffPassTest, WithSeventeenSignaturesAChordInTheFirstStillGoes) {
    // The signatures stand 100 apart, too far to run into one box as those of the previous test
    // do, so seventeen of them exceed the limit of sixteen.
    for (int i = 0; i < 17; ++i) PutTime(200 + 100 * i, 3, 4);
    PutChord(205, 209);
    CSignatureChordPass pass(score.get(), 0);
    pass.Process();
    EXPECT_EQ(pass.CollectSignatureBoxes(), CSignatureChordPass::kMostBoxes) << "collecting stops at 16";
    EXPECT_TRUE(OffsetsOf(kTypeVrte).empty());
}

TEST_F(RawStaffPassTest, AnUpwardSlurCuttingABeamIsLiftedAboveItWithItsEndADownwardOneIsNot) {
    struct Case {
        const char* name;
        int endY;
        int lift;
    };
    // The beam's top is at 10; the slur's middle points lie 6 below it.
    for (const Case& c : {Case{"bending up", 30, -6}, Case{"bending down", -10, 0}}) {
        SCOPED_TRACE(c.name);
        // Starts each case on a fresh score; otherwise the beam and slur of the first case would
        // still be there in the second.
        TearDown();
        SetUp();
        const int beam = Put(kTypeBeam, 140, 260);
        SetBox(beam, 140, 10, 260, 20);
        const int slur = Put(kTypeSlur, 100, 300);
        Set(slur, rec::curve::kLinkId, 7);
        SetCurve(slur, {{100, c.endY}, {150, 16}, {250, 16}, {300, c.endY}});
        SetBox(slur, 100, std::min(c.endY, 16), 300, std::max(c.endY, 16));
        const int end = Put(kTypeSluEnd, 0, 0);
        // The same link id joins the end record to its slur. Both hold the same curve, and both
        // must be moved alike.
        Set(end, rec::curve::kLinkId, 7);
        SetCurve(end, {{100, c.endY}, {150, 16}, {250, 16}, {300, c.endY}});
        const int top = Field(slur, rec::hdr::kBoxTop);
        Run<CSlurBeamPass>();
        // For the slur bending up this is 24, 10, 10, 24: the whole curve shifts and keeps its
        // shape.
        const std::vector<int> expected{c.endY + c.lift, 16 + c.lift, 16 + c.lift, c.endY + c.lift};
        EXPECT_EQ(CurveYs(slur), expected);
        EXPECT_EQ(CurveYs(end), expected);
        EXPECT_EQ(Field(slur, rec::hdr::kBoxTop), top + c.lift);
        EXPECT_EQ(Field(end, rec::hdr::kBoxTop), top + c.lift);
    }
}

TEST_F(RawStaffPassTest, AnAccidentalOnTheWrongStemOfATwoStemChordMovesToTheNoteWithout) {
    // The records go in as chord, stem, note, stem, note, so a follows the upward stem and b the
    // downward one.
    const int chord = Put(kTypeVrte, 100, 120);
    Set(chord, rec::vrte::kStemCount, 2);
    const int up = Put(kTypeStem, 100, 104);
    Set(up, rec::stem::kStemBits, 1 << 4 | rec::stem::kStemUp);
    const int a = Put(kTypeNote);
    const int down = Put(kTypeStem, 110, 114);
    Set(down, rec::stem::kStemBits, 1 << 4 | rec::stem::kStemDown);
    const int b = Put(kTypeNote);
    for (int note : {a, b}) Set(note, rec::note::kStep, 132);
    // The low bits differ between the notes to show that only the sharp changes places: 0x01 stays
    // with a and 0x02 with b.
    Set(a, rec::note::kAccidental, 0x01);
    Set(b, rec::note::kAccidental, rec::note::kSharp | 0x02);
    Set(b, rec::note::kScaledValue, 7);
    Run<CSplitStemAccidentalPass>();
    EXPECT_EQ(Field(a, rec::note::kAccidental), rec::note::kSharp | 0x01);
    EXPECT_EQ(Field(b, rec::note::kAccidental), 0x02);
    // The scaled value goes along with the accidental, and the note that loses it is set back to
    // 0.
    EXPECT_EQ(Field(a, rec::note::kScaledValue), 7);
    EXPECT_EQ(Field(b, rec::note::kScaledValue), 0);
}

// The passes that need real notes: the editing fixture.
class NotationCleanUpTest : public EditingFixture {
protected:
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};

    // A record of `type` put before the record at `before` of a staff; its offset.
    int InsertBefore(int system, int staff, int before, int type) {
        OnStaff(system, staff);
        CursorRow(data, 0).SetCurrentRecord(before);
        EXPECT_NE(EmfInsertRecord(data, 0, TypeSize(type), type), nullptr);
        // The new record takes over the offset of the one it was put before, which moves back.
        // Offsets from there on that were read earlier no longer fit.
        return before;
    }
    // A slur from before the record at `from` to before the record at `to`, id 77.
    void Slur(int system, int staff, int from, int to, POINT start) {
        // The end goes in first: inserting at the later place leaves `from` valid, while the slur
        // put in first would shift `to`. For the same reason the end's id is written before the
        // slur is inserted.
        const int end = InsertBefore(system, staff, to, kTypeSluEnd);
        SetField(RecordSpanOf(RecordAt(end)), rec::curve::kLinkId, 77);
        const int slur = InsertBefore(system, staff, from, kTypeSlur);
        SetField(RecordSpanOf(RecordAt(slur)), rec::curve::kLinkId, 77);
        WriteCurve(slur, start, {start.x + 20, start.y - 15}, {start.x + 60, start.y - 15}, {start.x + 80, start.y});
    }
    template <class Pass>
    void Run() {
        // Unlike the raw staff fixture's Run, this selects no staff afterwards, so a test that
        // reads records by offset must call OnStaff first.
        Pass pass(score.get(), 0);
        EXPECT_EQ(pass.RunAll(), 1);
    }
};

TEST_F(NotationCleanUpTest, AChordWithAnEmptyBoxIsLaidOutAgainOthersAreUntouched) {
    const std::vector<std::uint8_t> otherStaff = StaffBytes(1, 1);
    OnStaff(0, 1);
    const int chordG = At(0, 1, tag::kVrte, 1);
    const auto chord = RecordSpanOf(RecordAt(chordG));
    const RECT laid = RecordBoxRect(chord.data());
    // The good box is kept above and then emptied, so the pass has to arrive at the same box again
    // by itself.
    SetRecordBox(chord, RECT{});
    Run<CRelayoutEmptyChordsPass>();
    OnStaff(0, 1);
    const RECT again = RecordBoxRect(RecordAt(chordG));
    EXPECT_EQ(again.left, laid.left);
    EXPECT_EQ(again.right, laid.right);
    EXPECT_EQ(again.top, laid.top);
    EXPECT_EQ(again.bottom, laid.bottom);
    EXPECT_EQ(StaffBytes(1, 1), otherStaff);
}

// Two pages of one system of one staff: on page 0 quarters at x 100 and 550,
// on page 1 one at x 100, all at step 132 and laid out.
class PageBreakTieTest : public HandleFixture {
protected:
    // As members, the hooks are in place before SetUp puts the notes and stay until the fixture is
    // destroyed.
    ScopedHook<EditCompanionFactory> companions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editStateHook{EditStateSlot(), &NotationEditStateHooks()};
    ScopedHook<ScoreApiHooks> api{ScoreApiSlot(), &EditingScoreApiCalls()};

    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1}, 2);
        MakeScore(1);
        for (const auto& [page, x] : {std::pair{0, 100}, std::pair{0, 550}, std::pair{1, 100}}) {
            ASSERT_TRUE(On(page, 0, 0));
            const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(kLeft + x, 100 + 20), 4, 0,
                                                rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
            ASSERT_NE(chord, 0xFFFF);
            // Laying the chord out gives its stem the box from which a test takes the slur's
            // starting point.
            LayoutChord(score.get(), chord, 1, 0, 0);
        }
        ASSERT_TRUE(On(0, 0, 0));
    }
    // A slur (id 77) put before the record at `from`, its end before the system end.
    void SlurToSystemEnd(int from, POINT start) {
        const int end = Send();
        // The slur's end takes the offset of the system end, so `end` names the new record until
        // the slur goes in ahead of it. Its id must be set before that.
        CursorRow(data, 0).SetCurrentRecord(end);
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeSluEnd), kTypeSluEnd), nullptr);
        Set(end, rec::curve::kLinkId, 77);
        CursorRow(data, 0).SetCurrentRecord(from);
        ASSERT_NE(EmfInsertRecord(data, 0, TypeSize(kTypeSlur), kTypeSlur), nullptr);
        Set(from, rec::curve::kLinkId, 77);
        const POINT points[4] = {start, {start.x + 20, start.y - 15}, {start.x + 60, start.y - 15}, {start.x + 80, start.y}};
        for (int i = 0; i < 4; ++i) {
            Set(from, CurvePointX(i), points[i].x);
            Set(from, CurvePointY(i), points[i].y);
        }
    }
    void Run() {
        CBreakSlurTiePass pass(score.get(), 0);
        EXPECT_EQ(pass.RunAll(), 1);
        ASSERT_TRUE(On(0, 0, 0));
    }
};

TEST_F(PageBreakTieTest, ASlurFromTheLastChordToTheSystemEndBecomesATieIntoTheNextPage) {
    const int last = OffsetsOf(kTypeVrte).at(1);
    // The slur starts 10 right of a point on the chord's stem near its note.
    const CShortRect stem = Box(OffsetsOf(kTypeStem).at(1));
    SlurToSystemEnd(last, {stem.left + 1 + 10, stem.bottom - 2});
    Run();
    EXPECT_TRUE(OffsetsOf(kTypeSlur).empty());
    EXPECT_TRUE(OffsetsOf(kTypeSluEnd).empty());
    EXPECT_EQ(OffsetsOf(kTypeTieb).size(), 1u);
    // The second note is the one at x 550, the last on page 0; the tie starts there and its end
    // must turn up on page 1.
    EXPECT_NE(Field(OffsetsOf(kTypeNote).at(1), rec::note::kTies) & rec::note::kTiedOnward, 0);
    ASSERT_TRUE(On(1, 0, 0));
    EXPECT_EQ(OffsetsOf(kTypeTieEnd).size(), 1u);
}

TEST_F(PageBreakTieTest, ASlurOverTwoChordsToTheSystemEndStays) {
    SlurToSystemEnd(OffsetsOf(kTypeVrte).at(0), {110, 10});
    // Taken with the slur already in, so equal lists mean that the pass neither removed nor added
    // a record.
    const std::vector<int> types = Types();
    Run();
    EXPECT_EQ(Types(), types);
    EXPECT_TRUE(OffsetsOf(kTypeTieb).empty());
}

TEST_F(NotationCleanUpTest, ASlurEndingAtTheFirstChordOfASystemIsDeleted) {
    const int k = At(1, 1, tag::kVrte, 0);
    const int l = At(1, 1, tag::kVrte, 1);
    // The slur goes before k and its end before l, which leaves k as the one chord between them.
    // The curve runs from x -10, left of the staff's start, to 70.
    Slur(1, 1, k, l, {-10, 10});
    Run<CBreakSlurTiePass>();
    EXPECT_TRUE(AllOf(1, 1, tag::kSlur).empty());
    EXPECT_TRUE(AllOf(1, 1, tag::kSluEnd).empty());
}

}  // namespace
}  // namespace lyr::test
