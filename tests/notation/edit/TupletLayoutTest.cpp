// Tuplet brackets on a staff 80 high (s 20): the box from the chords, the
// heights set by hand, the stacking of tuplets that overlap, and the row's
// tuplets laid out on the row asked for.

#include <gtest/gtest.h>

#include "notation/edit/layout/TupletLayout.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/SymbolMetrics.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

class TupletLayoutTest : public BeamedChordsFixture {
protected:
    void Start(const std::vector<int>& staves = {1}) {
        BuildTall(staves);
        ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
        headWidth = SymbolMetrics(&geometry).GlyphMetricX(13, 0);
    }
    // A "tupl" with a box only (no chords), above the staff unless `below`.
    int Bracket(int left, int right, bool below = false) {
        const int at = Put(kTypeTupl);
        SetBox(at, left, below ? 100 : -60, right, below ? 120 : -40);
        Set(at, rec::U8(29), below ? 0x80 : 0);
        return at;
    }
    int Level(int tuplet) const { return Field(tuplet, rec::U8(29)) & 0x7F; }

    CStaffGeometry geometry;
    int headWidth = 0;
};

// Over one chord with a rising stem the bracket runs from the stem's anchor
// less a head width to the anchor plus half a head width, above the staff.
TEST_F(TupletLayoutTest, ATupletOverOneChordSpansItsStem) {
    Start();
    const auto one = Tuplet({400}, 1);
    ASSERT_EQ(LayoutTuplet(*score, one[0].group, 0), one[0].group);
    const int anchor = 400 + headWidth;
    const RECT box = BoxOf(one[0].group);
    EXPECT_EQ(box.left, anchor - headWidth);
    EXPECT_EQ(box.right, anchor + headWidth / 2);
    EXPECT_LE(box.bottom, -kSpace / 2) << "above the top line";

    const auto under = Tuplet({800}, 2, true);
    ASSERT_EQ(LayoutTuplet(*score, under[0].group, 0), under[0].group);
    EXPECT_GE(BoxOf(under[0].group).top, kTall + kSpace / 2) << "below the bottom line";

    EXPECT_EQ(LayoutTuplet(*score, -1, 0), -1);
    EXPECT_EQ(LayoutTuplet(*score, one[0].stem, 0), -1) << "not a tuplet";
}

// Heights set by hand: 40 and 30 above the notes give top 30 - 80 and bottom 40 + 20.
TEST_F(TupletLayoutTest, HeightsSetByHandWin) {
    Start();
    const auto group = Tuplet({300, 400, 500}, 3);
    Set(group[0].group, rec::S16(20), 40);
    Set(group[0].group, rec::S16(22), 30);
    ASSERT_EQ(LayoutTuplet(*score, group[0].group, 0), group[0].group);
    const RECT box = BoxOf(group[0].group);
    EXPECT_EQ(box.top, -50);
    EXPECT_EQ(box.bottom, 60);
    EXPECT_EQ(box.left, 300 + headWidth - headWidth);
    EXPECT_EQ(box.right, 500 + headWidth + headWidth / 2);
}

TEST_F(TupletLayoutTest, EachLevelMovesTheBracketThreeSpacingsOut) {
    Start();
    const auto group = Tuplet({300, 400}, 4);
    ASSERT_EQ(LayoutTuplet(*score, group[0].group, 0), group[0].group);
    const RECT level0 = BoxOf(group[0].group);
    Set(group[0].group, rec::U8(29), 2);
    ASSERT_EQ(LayoutTuplet(*score, group[0].group, 0), group[0].group);
    const RECT level2 = BoxOf(group[0].group);
    EXPECT_EQ(level2.top, level0.top - 6 * kSpace);
    EXPECT_EQ(level2.bottom, level0.bottom - 6 * kSpace);
}

// Under a beam the bracket takes the beam's slope; without one, the slope
// of the stems' ends.
TEST_F(TupletLayoutTest, TheBracketTakesTheSlopeOfTheBeamOrOfTheStems) {
    Start();
    int tuplet = -1;
    Chord(300, 132, kUp | rec::stem::kBeamFollows, kEighth, [&] {
        const int beam = Put(kTypeBeam, 300, 520);
        Set(beam, rec::beam::kBeamId, 8);
        Set(beam, rec::beam::kMemberCount, 2);
        Set(beam, rec::beam::kValue, 0x10 | 2);
        SetBox(beam, 300, -60, 520, -20);
        tuplet = Put(kTypeTupl, 300, 500);
        Set(tuplet, rec::tupl::kTupletId, 9);
        Set(tuplet, rec::tupl::kMemberCount, 2);
        return beam;
    });
    Chord(500, 132, kUp | rec::stem::kBeamFollows, kEighth, [&] {
        const int member = Put(kTypeBeaMember);
        Set(member, rec::beaMember::kBeamId, 8);
        Set(member, rec::beaMember::kMemberCount, 2);
        Set(member, rec::beaMember::kPosition, 1);
        const int tupletMember = Put(kTypeTupMember);
        Set(tupletMember, rec::tupMember::kTupletId, 9);
        Set(tupletMember, rec::tupMember::kMemberCount, 2);
        Set(tupletMember, rec::tupMember::kMemberNumber, 1);
        return member;
    });
    ASSERT_EQ(LayoutTuplet(*score, tuplet, 0), tuplet);
    EXPECT_EQ(Field(tuplet, rec::U8(19)) >> 4, 1) << "down to the right, as the beam";

    // Stems ending higher on the left: down to the right; level: none.
    const auto falling = Tuplet({800, 900}, 15);
    SetBox(falling[0].stem, 800, -30, 803, 40);
    SetBox(falling[1].stem, 900, -10, 903, 40);
    ASSERT_EQ(LayoutTuplet(*score, falling[0].group, 0), falling[0].group);
    EXPECT_EQ(Field(falling[0].group, rec::U8(19)) >> 4, 1);
    const auto level = Tuplet({1200, 1300}, 16);
    ASSERT_EQ(LayoutTuplet(*score, level[0].group, 0), level[0].group);
    EXPECT_EQ(Field(level[0].group, rec::U8(19)) >> 4, 0);
    EXPECT_EQ(LayoutTupletById(*score, 0, 16), level[0].group);
    EXPECT_EQ(LayoutTupletById(*score, 0, 99), -1);
}

// Tuplets that overlap get levels by the rank of their overlap counts:
// counts 0 and 2 give levels 0 and 1, equal counts share a level.
TEST_F(TupletLayoutTest, OverlappingTupletsAreStackedByTheirCounts) {
    Start();
    const int wide = Bracket(100, 500);
    const int left = Bracket(100, 300);
    const int right = Bracket(350, 450);
    const int alone = Bracket(1000, 1200);
    const int under = Bracket(100, 500, true);
    std::vector<std::int32_t> entries;
    EXPECT_EQ(CollectRowTuplets(*score, 0, entries), 3);
    EXPECT_EQ(entries, (std::vector<std::int32_t>{left, right, 2 << 16 | wide}));
    EXPECT_EQ(Level(left), 0);
    EXPECT_EQ(Level(right), 0);
    EXPECT_EQ(Level(wide), 1);
    EXPECT_EQ(Level(alone), 0);
    EXPECT_EQ(Level(under), 0) << "below the staff nothing meets it";
    EXPECT_EQ(Field(under, rec::U8(29)) & 0x80, 0x80) << "its side is kept";

    EXPECT_EQ(StackTuplet(*score, 0, alone), -1) << "meets no other";
    EXPECT_EQ(StackTuplet(*score, 0, left), 0) << "the wide one covers it";
    EXPECT_EQ(StackTuplet(*score, 0, wide), 2);
    EXPECT_LT(CompareTupletKeys(1 << 16 | 500, 2 << 16 | 20), 0);
}

// More than 64 tuplets that overlap all get their levels.
TEST_F(TupletLayoutTest, SeventyNestedTupletsAllGetLevels) {
    Start();
    std::vector<int> tuplets;
    for (int i = 0; i < 70; ++i) tuplets.push_back(Bracket(100 + 5 * i, 1000 - 5 * i));
    std::vector<std::int32_t> entries;
    EXPECT_EQ(CollectRowTuplets(*score, 0, entries), 70);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(Level(tuplets[static_cast<std::size_t>(i)]), 69 - i) << "tuplet " << i;
}

// The tuplets of another row's staff are laid out on that staff; row 0's
// staff keeps its records.
TEST_F(TupletLayoutTest, TheRowsTupletsAreLaidOutOnTheRowGiven) {
    Start({2});
    ASSERT_TRUE(OnStaff(0));
    const auto mine = Tuplet({300, 400}, 11);
    const auto other = Tuplet({600}, 12);
    ASSERT_TRUE(OnStaff(0));
    const RECT untouched = BoxOf(mine[0].group);

    ASSERT_TRUE(OnStaff(1));
    const auto there = Tuplet({300, 400}, 13);
    const auto overlapping = Tuplet({350}, 14);
    SetBox(there[0].group, 300, -60, 400, -40);
    SetBox(overlapping[0].group, 350, -60, 350, -40);
    ASSERT_TRUE(score->SyncRow(3, 0, layout::kDepthStaff));
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(LayoutRowTuplets(*score, 3), 2);
    EXPECT_EQ(BoxOf(mine[0].group), untouched);
    ASSERT_TRUE(OnStaff(1));
    EXPECT_LE(BoxOf(there[0].group).bottom, -kSpace / 2) << "laid out above staff 1";
    EXPECT_EQ(BoxOf(there[0].group).left, 300);
    (void)other;
    (void)overlapping;
}

}  // namespace
}  // namespace lyr::test
