/*
 * Checks how a staff's records are repositioned after its rectangle has changed: stretching in
 * width, making room for a clef, scaling in height, and finding the points where ties attach. The
 * width and height tests give the staff its new size first and pass only the growth, from which
 * the old size follows. Records are named by their offset in the staff block, and results are read
 * back through those offsets. The last test drives the span mapping directly on a plain byte
 * array, without a score.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "store/spacing/StaffRespacing.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class StaffRespacingTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so this check keeps
        // Build from running on a score that was not set up.
        if (HasFatalFailure()) return;
        Build({1});
    }
    // Makes row 0's staff `width` wide and puts its system end at the right end.
    void SetWidth(int width) {
        CShortRect rect = StaffRect();
        rect.right = static_cast<std::int16_t>(rect.left + width);
        WriteRect16(Block(), staff::kRect, rect);
        // The system end is one unit wide with its right edge on the staff's: a width of 1000
        // boxes it from 999 to 1000.
        WriteRect16(Record(Send()), rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(width - 1), 0, static_cast<std::int16_t>(width), kHeight});
    }
    // A tie record of the kind with four control points over its box.
    int PutCurve(int type, int left, int right, int link) {
        const int at = Put(type, left, right);
        Set(at, rec::curve::kLinkId, link);
        // The points are spread evenly in whole units, the last on the right edge: a curve from
        // 100 to 300 gets 100, 166, 233 and 300.
        for (int i = 0; i < rec::curve::kPointCount; ++i) Set(at, CurvePointX(i), left + (right - left) * i / 3);
        return at;
    }
};

// A staff 1,000 wide that has just grown by 200.
TEST_F(StaffRespacingTest, WideningMovesPositionsProportionallyAndTheEndByTheGrowth) {
    // This is already the new width. A growth of 200 means an old width of 800 and a factor of
    // 1000 / 800 = 1.25, which takes the chord from 500 to 625.
    SetWidth(1000);
    const int clef = PutClef(4);
    const int key = PutKey(26, rec::kysg::kSharps, 1);
    const int time = PutTime(48, 3, 4);
    const int chord = PutChord(500, 520);
    const int midBarline = PutBarline(600);
    // The key and the time keep their distances of 10 and 32 from the barline, which goes to 750.
    // That gives 760 and 782, where scaling them would give 762 and 790.
    const int midKey = PutKey(610, rec::kysg::kFlats, 1);
    const int midTime = PutTime(632, 2, 4);
    const int hairpin = Put(kTypeDyna, 100, 300);
    const int longHairpin = Put(kTypeDyna, 100, 850);
    // Two units short of the old end, this barline shifts by the whole growth to 998; scaling
    // would put it at 997.
    const int endBarline = PutBarline(798);
    CursorRow(data, 0).SetCurrentRecord(chord);

    EXPECT_EQ(EmfSpaceStaffFrom(data, 200), chord);
    struct Case {
        std::string name;
        int offset;
        int left;
    };
    const Case cases[] = {
        {"a chord at 500", chord, 625},
        {"its stem with it", chord + TypeSize(kTypeVrte), 625},
        {"the staff-start clef stays", clef, 4},
        {"a key behind it stays", key, 26},
        {"a time behind it stays", time, 48},
        {"a mid-staff barline moves", midBarline, 750},
        {"a key behind it moves with it", midKey, 760},
        {"a time behind it too", midTime, 782},
        {"a span moves both ends", hairpin, 125},
        {"a span reaching past the old end stays", longHairpin, 100},
        {"a barline at the old end goes to the new end", endBarline, 998},
        {"the system end moves by the growth", Send(), 1199},
    };
    for (const Case& c : cases) EXPECT_EQ(Box(c.offset).left, c.left) << c.name;
    EXPECT_EQ(Box(hairpin).right, 375);
    EXPECT_EQ(Box(longHairpin).right, 850);
}

// More line starts and ties than any fixed table would hold.
TEST_F(StaffRespacingTest, EveryLineEndAndTieFollowsItsOwnStart) {
    constexpr int kPairs = 60;
    SetWidth(2000);
    std::vector<int> starts;
    for (int i = 0; i < kPairs; ++i) {
        const int at = Put(kTypeCres, 10 + 10 * i, 20 + 10 * i);
        Set(at, rec::line::kGroupId, 100 + i);
        starts.push_back(at);
    }
    std::vector<int> ends;
    for (int i = 0; i < kPairs; ++i) {
        const int at = Put(kTypeCreEnd);
        Set(at, rec::caret::kLinkId, 100 + i);
        // A line end is put without a box and stores its place as a distance from its start, so
        // the distance has to change when the two positions are mapped.
        Set(at, rec::caret::kDistance, 100);
        ends.push_back(at);
    }
    std::vector<int> tieStarts;
    for (int i = 0; i < kPairs; ++i) {
        // The last end chord starts at 1300 + 5 * 59 = 1595, still inside the old width of 1600.
        PutChord(1000 + 5 * i, 1004 + 5 * i);
        tieStarts.push_back(PutCurve(kTypeTieb, 1000 + 5 * i, 1300, 300 + i));
    }
    for (int i = 0; i < kPairs; ++i) {
        PutChord(1300 + 5 * i, 1304 + 5 * i);
        PutCurve(kTypeTieEnd, 1000, 1300 + 5 * i, 300 + i);
    }
    RecordingLayout& layout = Hooks().layout;
    EmfSpaceStaffFrom(data, 400);
    // Spans are mapped anchored at the new right end.
    auto map = [](int p) { return 2000 - static_cast<int>((1600 - p) * 1.25); };

    for (int i = 0; i < kPairs; ++i) {
        const int oldStart = 10 + 10 * i;
        // For the first line, 1590 * 1.25 = 1987.5 is cut to 1987, which leaves 13. Scaling from
        // the left would give 12, so the rounding shows where the mapping is anchored. Its end
        // goes from 110 to 138, a distance of 125.
        const int newStart = map(oldStart);
        EXPECT_EQ(Box(starts[static_cast<std::size_t>(i)]).left, newStart) << i;
        const int newEnd = map(oldStart + 100);
        EXPECT_EQ(Field(ends[static_cast<std::size_t>(i)], rec::caret::kDistance), newEnd - newStart) << i;
    }
    ASSERT_EQ(layout.ties.size(), static_cast<std::size_t>(kPairs));
    for (int i = 0; i < kPairs; ++i) {
        EXPECT_EQ(layout.ties[static_cast<std::size_t>(i)].start, tieStarts[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(StaffRespacingTest, RoomForAClefMovesItClearOfTheChordBeforeIt) {
    struct Case {
        std::string name;
        int nextChord;
        int clefLeft;
        int nextLeft;
    };
    // The clef at 130 reaches 10 units into the chord that ends at 140. Moving it by that overlap
    // and 10 more puts it at 150. With the next chord at 160 there is no such room: the clef goes
    // only to 140, and the chord moves to 170, 10 units past the clef's right edge.
    const Case cases[] = {
        {"one staff space plus the overlap", 300, 150, 300},
        {"centred when the next chord is nearer, the measure pressed behind it", 160, 140, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeVersion(header, data);
        // Each case needs a fresh staff, since records left from the previous one would take part
        // in the spacing.
        Build({1});
        PutClef(4);
        PutChord(100, 140);
        const int clef = Put(kTypeClef, 130, 150);
        Set(clef, rec::clef::kKind, rec::clef::kBass | rec::clef::kNotAtStaffStart);
        const int next = PutChord(c.nextChord, c.nextChord + 20);
        const int barline = PutBarline(500);
        CursorRow(data, 0).SetCurrentRecord(clef);
        EXPECT_EQ(EmfMakeRoomForClef(data), clef);
        EXPECT_EQ(Box(clef).left, c.clefLeft);
        EXPECT_EQ(Box(clef).right - Box(clef).left, 20);
        EXPECT_EQ(Box(next).left, c.nextLeft);
        EXPECT_EQ(Box(barline).left, 500);
    }
}

TEST_F(StaffRespacingTest, ScalingTheHeightScalesBoxesAndShapesTies) {
    PutChord(100, 120);
    const int start = PutCurve(kTypeTieb, 100, 300, 9);
    Set(start, CurvePointY(1), 20);
    PutChord(300, 320);
    const int end = PutCurve(kTypeTieEnd, 100, 300, 9);
    CShortRect rect = StaffRect();
    // The new height of 60 is in place before the call. A growth of 20 implies an old height of 40
    // and a factor of 1.5, which takes the control point from 20 to 30.
    rect.bottom = static_cast<std::int16_t>(rect.top + 60);
    WriteRect16(Block(), staff::kRect, rect);
    RecordingLayout& layout = Hooks().layout;

    EmfScaleStaffHeight(data, 20);
    EXPECT_EQ(Box(start).bottom, 60);
    EXPECT_EQ(Field(start, CurvePointY(1)), 30);
    ASSERT_EQ(layout.ties.size(), 1u);
    EXPECT_EQ(layout.ties[0].start, start);
    EXPECT_EQ(layout.ties[0].end, end);
    EmfScaleStaffHeight(data, 60);  // no old height: nothing happens
    EXPECT_EQ(Box(start).bottom, 60);
}

TEST_F(StaffRespacingTest, NotePointsAttachTiesBesideTheHead) {
    const int chord = PutChord(100, 120);
    const int stem = chord + TypeSize(kTypeVrte);
    const int note = stem + TypeSize(kTypeStem);
    Set(stem, rec::hdr::kAnchor, 4);
    Set(stem, rec::stem::kStemBits, (1 << 4) | rec::stem::kStemUp);
    Set(note, rec::note::kStep, 132);
    Set(note, rec::note::kHead, rec::note::kHeadRight);
    EXPECT_EQ(EmfSetChordNote(data, 0, chord, stem, note), chord);
    POINT point;
    ASSERT_TRUE(EmfNotePoint(data, 0, point));
    // The chord's left edge of 100 and the stem's anchor of 4 give 104. The point lies one unit
    // beyond a further 10 here, and one unit before 104 once the head and stem bits are cleared.
    EXPECT_EQ(point.x, kLeft + 104 + 10 + 1);
    EXPECT_EQ(point.y, StaffRect().bottom - 20);

    Set(note, rec::note::kHead, 0);
    Set(stem, rec::stem::kStemBits, 1 << 4);
    ASSERT_TRUE(EmfNotePoint(data, 0, point));
    EXPECT_EQ(point.x, kLeft + 104 - 1);
    EmfSetChordNote(data, 0, chord, stem, 0);
    EXPECT_FALSE(EmfNotePoint(data, 0, point)) << "no current note";
}

TEST(StretchSpanTest, EachSideOfTheSplitMapsItsOwnValues) {
    std::array<std::uint8_t, 42> record{};
    auto lay = [&](int left, int right) {
        WriteRect16(record, rec::hdr::kBoxOffset,
                    {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right), 10});
        for (int i = 0; i < 4; ++i) SetField(record, CurvePointX(i), left + (right - left) * i / 3);
    };
    auto box = [&] { return ReadRect16(record, rec::hdr::kBoxOffset); };

    lay(100, 400);  // wholly left of the split: halved
    EmfStretchSpanX(record, 0, 1000, 500, 1000, 0.5, 2.0);
    EXPECT_EQ(box().left, 50);
    EXPECT_EQ(box().right, 200);
    EXPECT_EQ(GetField(record, CurvePointX(1)), 100);

    lay(600, 900);  // wholly right: anchored at (1000, 1000) with factor 2
    EmfStretchSpanX(record, 0, 1000, 500, 1000, 0.5, 2.0);
    EXPECT_EQ(box().left, 200);
    EXPECT_EQ(box().right, 800);

    lay(400, 700);  // crossing: each value by its own side
    EmfStretchSpanX(record, 0, 1000, 500, 1000, 0.5, 2.0);
    // 400 is halved to 200, while 700 becomes 1000 - 300 * 2 = 400.
    EXPECT_EQ(box().left, 200);
    EXPECT_EQ(box().right, 400);

    lay(100, 400);  // a factor not above 0.001 leaves its side alone
    EmfStretchSpanX(record, 0, 1000, 500, 1000, 0.0, 2.0);
    EXPECT_EQ(box().left, 100);

    lay(-20, 1100);  // a left edge before x0 and a right edge past x1 stay
    // The split at -1 puts the right edge on the side with factor 1.2, which would carry 1100 to
    // 1320 if x1 did not limit the mapping.
    EmfStretchSpanX(record, 0, 1000, -1, 1200, 0.0, 1.2);
    EXPECT_EQ(box().left, -20);
    EXPECT_EQ(box().right, 1100);
}

}  // namespace
}  // namespace lyr::test
