// Barline boxes by kind across the staves of a system, kinds and endings
// written to every copy (and told to the MIDI rendering), the endings of a
// score part numbered again, and the ending hook under a point. Staves 80
// high (s 20, u 3), 2300 wide.

#include <gtest/gtest.h>

#include "notation/edit/layout/BarlineLayout.h"
#include "tests/notation/edit/TallStaffScoreFixture.h"

namespace lyr::test {
namespace {

class BarlineLayoutTest : public TallStaffScoreFixture {
protected:
    static constexpr int kStaffWidth = kRight - kTallLeft;

    // A copy of the barline with the key on staff `staff` of row 0's system; its offset.
    int PutCopy(int staff, int left, int key, int kind = rec::barl::kSingle) {
        EXPECT_TRUE(OnStaff(staff));
        const int at = PutBarline(left, kind);
        Set(at, rec::barl::kKey.field, key);
        Set(at, rec::hdr::kAnchor, 0);
        return at;
    }
    RECT CopyBox(int staff, int offset) {
        EXPECT_TRUE(OnStaff(staff));
        return BoxOf(offset);
    }

    RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiGuard{ScoreMidiSlot(), &midi};
};

// Width and line offset (in drawing units) of every kind; the line stays at its x.
TEST_F(BarlineLayoutTest, EveryKindHasItsWidthAndLineOffset) {
    BuildTall({1});
    struct Case {
        int kind, width, lineOffset;
    };
    const Case cases[] = {{129, 5, 2},  {130, 8, 2},  {131, 8, 2},  {132, 10, 2}, {133, 10, 2}, {134, 14, 2},
                          {135, 14, 8}, {136, 16, 2}, {137, 16, 8}, {138, 20, 8}, {139, 20, 8}, {140, 25, 8},
                          {141, 4, 2},  {142, 14, 2}, {143, 20, 2}, {144, 20, 8}, {145, 26, 8}, {146, 11, 2},
                          {128, 4, 2},  {147, 4, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        const BarlineShape shape = BarlineShapeOf(c.kind);
        EXPECT_EQ(shape.width, c.width);
        EXPECT_EQ(shape.lineOffset, c.lineOffset);
        const int at = PutCopy(0, 1000, c.kind + 1000, c.kind);
        ASSERT_EQ(LayoutBarline(*score, at), at);
        EXPECT_EQ(BoxOf(at).left, 1000 - c.lineOffset * kUnit);
        EXPECT_EQ(BoxOf(at).right - BoxOf(at).left, c.width * kUnit);
        EXPECT_EQ(Field(at, rec::hdr::kAnchor), c.lineOffset * kUnit);
    }
    EXPECT_EQ(LayoutBarline(*score, -1), -1);
}

// A single barline ten units before the staff's end (s = 20) ends flush with it.
TEST_F(BarlineLayoutTest, ABarlineNearTheStaffsEndIsSnappedToIt) {
    BuildTall({1});
    const int at = PutCopy(0, kStaffWidth - 10, 7);
    ASSERT_EQ(LayoutBarline(*score, at), at);
    EXPECT_EQ(BoxOf(at).left + Field(at, rec::hdr::kAnchor), kStaffWidth - kUnit) << "the line";
    EXPECT_EQ(BoxOf(at).right, kStaffWidth - kUnit - 2 * kUnit + 5 * kUnit);
}

// On three staves the copies join across the gaps; the first starts half a
// staff height above its top line. A staff without a copy is left alone.
TEST_F(BarlineLayoutTest, CopiesJoinAcrossTheGapsAndAMissingCopyIsSkipped) {
    BuildTall({3});
    const int first = PutCopy(0, 500, 9);
    const int second = PutCopy(1, 500, 9);
    const int third = PutCopy(2, 500, 9);
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(LayoutBarline(*score, first), third) << "the copy on the last staff";
    const int left = 500 - 2 * kUnit, right = left + 5 * kUnit;
    const int gap = kStaffStep - kTall;
    EXPECT_EQ(CopyBox(0, first), (RECT{left, -kTall / 2, right, kStaffStep}));
    EXPECT_EQ(CopyBox(1, second), (RECT{left, -gap, right, kStaffStep}));
    EXPECT_EQ(CopyBox(2, third), (RECT{left, -gap, right, kTall}));

    // The same barline once more, without its copy on the middle staff.
    const int lone0 = PutCopy(0, 900, 11);
    const int other = PutCopy(1, 900, 12);
    const int lone2 = PutCopy(2, 900, 11);
    const RECT untouched = CopyBox(1, other);
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(LayoutBarline(*score, lone0), lone2);
    EXPECT_EQ(CopyBox(1, other), untouched);
    EXPECT_EQ(CopyBox(2, lone2), (RECT{900 - 2 * kUnit, -gap, 900 + 3 * kUnit, kTall}));

    // Missing on the last staff: the search there answers.
    const int only = PutCopy(0, 1300, 13);
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(LayoutBarline(*score, only), -1);
    EXPECT_EQ(CopyBox(0, only).top, -kTall / 2);
}

TEST_F(BarlineLayoutTest, TheKindComesFromTheEndingByteOnEveryCopy) {
    BuildTall({2});
    const int a = PutCopy(0, 700, 21);
    const int b = PutCopy(1, 700, 21);
    Set(b, rec::barl::kAnchorId, 77);
    struct Case {
        int endings, kind;
    };
    for (const Case c : {Case{0x10, 137}, Case{0x20, 132}, Case{0x02, 129}, Case{0x22, 137}}) {
        SCOPED_TRACE(testing::Message() << "ending byte 0x" << std::hex << c.endings);
        midi.flagged.clear();
        ASSERT_TRUE(OnStaff(0));
        EXPECT_EQ(SetBarlineKind(*score, 21, c.endings), c.kind);
        ASSERT_TRUE(OnStaff(0));
        EXPECT_EQ(Field(a, rec::barl::kKind), c.kind);
        ASSERT_TRUE(OnStaff(1));
        EXPECT_EQ(Field(b, rec::barl::kKind), c.kind);
        ASSERT_EQ(midi.flagged.size(), 2u) << "each copy is told";
        EXPECT_EQ(midi.flagged[1].request.staffIndex, 1);
        EXPECT_EQ(midi.flagged[1].id, 77);
        EXPECT_EQ(midi.flagged[1].request.repeatEnd, c.kind == 137 ? 1 : 0);
    }
    midi.flagged.clear();
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(SetBarlineKind(*score, 21, 0), 0);
    EXPECT_TRUE(midi.flagged.empty());
    EXPECT_EQ(Field(a, rec::barl::kKind), 137) << "nothing written";

    // Endings and a repeat count go to every copy; a count of 0 keeps the one there.
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(SetBarlineEndings(*score, 21, 0x12, 3), 0x12);
    EXPECT_EQ(SetBarlineEndings(*score, 21, 0x12, 0), 0x12);
    ASSERT_TRUE(OnStaff(1));
    EXPECT_EQ(Field(b, rec::barl::kEndings), 0x12);
    EXPECT_EQ(Field(b, rec::barl::kEndingCount), 3);
    const RecordingMidi::Flagged& told = midi.flagged.back();
    EXPECT_EQ(told.request.endingNumbers, 2);
    EXPECT_EQ(told.request.endEnding, 1);
    EXPECT_EQ(told.request.endingCount, 3);
}

// Endings are numbered along the first staff of every system of the score part.
TEST_F(BarlineLayoutTest, EndingsAreNumberedAgainAlongTheScorePart) {
    BuildTall({1, 1});
    struct Bar {
        int system, left, endings, count, measure;
    };
    struct Case {
        const char* name;
        std::vector<Bar> bars;
        std::vector<int> renumbered;
        int running;
    };
    const Case cases[] = {
        {"a start, a start-and-end, an end closing its measure",
         {{0, 300, 0x01, 0, 0}, {0, 600, 0x11, 0, 0}, {1, 300, 0x20, 0, 5}},
         {0x01, 0x22, 0x20},
         0},
        {"three repeats of the first ending", {{0, 300, 0x01, 3, 0}, {1, 300, 0x11, 0, 0}}, {0x01, 0x44}, 4},
        {"a start before the staff continues the ending", {{0, 300, 0x11, 0, 0}, {1, -10, 0x01, 0, 0}}, {0x11, 0x02}, 2},
    };
    int key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> placed;
        for (std::size_t i = 0; i < c.bars.size(); ++i) {
            const Bar& bar = c.bars[i];
            ASSERT_TRUE(On(0, bar.system, 0));
            const int at = PutCopy(0, bar.left, key++);
            Set(at, rec::barl::kEndings, bar.endings);
            Set(at, rec::barl::kEndingCount, bar.count);
            Set(at, rec::barl::kMeasure.field, bar.measure);
            placed.push_back({bar.system, at});
        }
        ASSERT_TRUE(On(0, 0, 0));
        EXPECT_EQ(RenumberEndings(*score), c.running);
        EXPECT_EQ(score->GetCurSystem(0), 0) << "row 0 is put back";
        for (std::size_t i = 0; i < placed.size(); ++i) {
            ASSERT_TRUE(On(0, placed[i].first, 0));
            EXPECT_EQ(Field(placed[i].second, rec::barl::kEndings), c.renumbered[i]) << "barline " << i;
            Set(placed[i].second, rec::barl::kEndings, 0);  // the next case starts clean
            Set(placed[i].second, rec::barl::kKind, rec::barl::kSingle);
        }
    }
}

// A barline column that went in numbers the endings again only when one
// stands on a first staff from its system on; either way they end as the
// walk over the whole score part numbers them, which then changes nothing.
// Two pages of two systems; the endings were numbered before the insert.
TEST_F(BarlineLayoutTest, AnInsertNumbersTheEndingsOnlyWhenOneStandsFromItsSystemOn) {
    BuildTall({1, 1}, 2);
    struct Bar {
        int page, system, left, endings, count, measure;
    };
    struct Case {
        const char* name;
        std::vector<Bar> bars;
        int page, system;  // where the column goes in, at x 900
        bool numbers;
    };
    const Case cases[] = {
        {"no ending in the part", {}, 0, 1, false},
        {"a first and a second ending before it",
         {{0, 0, 300, 0x01, 0, 0}, {0, 0, 600, 0x11, 0, 0}, {0, 1, 300, 0x20, 0, 5}},
         1,
         0,
         false},
        {"endings after it, on the next page", {{1, 0, 300, 0x01, 2, 0}, {1, 1, 300, 0x11, 0, 0}}, 0, 1, true},
        {"an ending around it", {{0, 0, 300, 0x01, 0, 0}, {1, 0, 300, 0x10, 0, 3}}, 0, 1, true},
        {"an ending before it in its own system", {{0, 0, 300, 0x01, 0, 0}, {0, 1, 300, 0x11, 0, 0}}, 0, 1, true},
        {"an ending on the part's last system", {{1, 1, 600, 0x01, 0, 0}}, 0, 0, true},
    };
    int key = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<Bar, int>> placed;
        for (const Bar& bar : c.bars) {
            ASSERT_TRUE(On(bar.page, bar.system, 0));
            const int at = PutCopy(0, bar.left, key++);
            Set(at, rec::barl::kEndings, bar.endings);
            Set(at, rec::barl::kEndingCount, bar.count);
            Set(at, rec::barl::kMeasure.field, bar.measure);
            placed.push_back({bar, at});
        }
        const auto endings = [&] {
            std::vector<int> bytes;
            for (const auto& [bar, at] : placed) {
                EXPECT_TRUE(On(bar.page, bar.system, 0));
                bytes.push_back(Field(at, rec::barl::kEndings));
            }
            return bytes;
        };
        ASSERT_TRUE(On(0, 0, 0));
        RenumberEndings(*score);

        ASSERT_TRUE(On(c.page, c.system, 0));
        PutCopy(0, 900, key++);
        midi.flagged.clear();
        EXPECT_EQ(RenumberEndingsAfterInsert(*score), c.numbers);
        EXPECT_EQ(midi.flagged.empty(), !c.numbers) << "the endings' flags are told again only when numbered";
        EXPECT_EQ(score->GetCurSystem(0), c.system) << "row 0 is put back";
        const std::vector<int> quick = endings();
        ASSERT_TRUE(On(0, 0, 0));
        RenumberEndings(*score);
        EXPECT_EQ(endings(), quick) << "as the whole walk numbers them";
        for (const auto& [bar, at] : placed) {  // the next case starts clean
            ASSERT_TRUE(On(bar.page, bar.system, 0));
            Set(at, rec::barl::kEndings, 0);
        }
    }
}

// The hook of an ending: a square of half a staff height standing on the
// first staff's top line at the barline's right.
TEST_F(BarlineLayoutTest, TheEndingHookUnderAPointNamesItsSystemAndBarline) {
    BuildTall({1, 1});
    ASSERT_TRUE(On(0, 1, 0));
    const int at = PutCopy(0, 500, 5);
    SetBox(at, 490, 0, 505, kTall);
    Set(at, rec::barl::kEndings, 0x01);
    const int staffTop = 400;
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(FindEndingAt(*score, kTallLeft + 505 + 5, staffTop - 10), 1 << 16 | at);
    EXPECT_EQ(score->GetCurSystem(0), 0) << "row 0 is put back";
    EXPECT_EQ(FindEndingAt(*score, kTallLeft + 505 + 5, staffTop + 5), 0) << "below the top line";
    EXPECT_EQ(FindEndingAt(*score, kTallLeft + 505 + kTall / 2 + 1, staffTop - 10), 0) << "right of the hook";
}

}  // namespace
}  // namespace lyr::test
