// One beam group: its entries with the staff rule that limits cross-staff
// groups, the majority staff and end, and the test whether a stem belongs to
// the group's beam, on a painted staff.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/localizer/LocExc.h"
#include "recognition/notes/BeamGroup.h"
#include "tests/recognition/localizer/TracedBeam.h"
#include "tests/recognition/localizer/StemFixture.h"

namespace lyr::test {
namespace {

struct Entry {
    int staff, stem, end;
};

CLocBeamGroup GroupOf(const std::vector<Entry>& entries, int below = 1, int above = 1) {
    CLocBeamGroup group;
    group.SetJoinFlags(below, above);
    for (const Entry& e : entries) group.AddEntry(e.staff, e.stem, e.end);
    return group;
}

TEST(BeamGroupTest, AFullGroupRefusesTheThirtyThirdStem) {
    CLocBeamGroup group;
    for (int i = 0; i < kBeamGroupStems; ++i) ASSERT_EQ(group.AddEntry(0, i, 0), 1);
    EXPECT_EQ(group.AddEntry(0, 99, 0), 0);
    EXPECT_EQ(group.m_nEntries, 32);
    EXPECT_FALSE(group.ContainsStem(0, 99));
}

TEST(BeamGroupTest, TheFoundingStaffLimitsTheStavesOfTheGroup) {
    struct Case {
        const char* what;
        int below, above;
        std::vector<Entry> entries;
        int staff;
        int added;
    } cases[] = {
        {"single-staff part, another staff", 0, 0, {{2, 0, 0}}, 3, 0},
        {"single-staff part, its own staff", 0, 0, {{2, 0, 0}}, 2, 1},
        {"upper staff of a pair, the lower one", 1, 0, {{2, 0, 0}}, 3, 1},
        {"three staves held, a fourth outside", 1, 0, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 5, 0},
        {"three staves held, one inside", 1, 0, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 3, 1},
        {"middle staff, any staff", 1, 1, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}, 7, 1},
    };
    for (const Case& c : cases) {
        CLocBeamGroup group = GroupOf(c.entries, c.below, c.above);
        EXPECT_EQ(group.AddEntry(c.staff, 9, 1), c.added) << c.what;
    }
}

TEST(BeamGroupTest, EntriesAreReadRemovedAndSorted) {
    CLocBeamGroup group = GroupOf({{1, 4, 1}});
    group.RemoveEntry(0);
    EXPECT_EQ(group.m_nEntries, 0);
    EXPECT_EQ(group.m_entries[0].staff, -1);
    EXPECT_EQ(group.m_entries[0].stem, -1);
    EXPECT_EQ(group.m_entries[0].end, 1) << "the end stays";
    int staff = 0, stem = 0, end = 0;
    EXPECT_THROW(group.GetEntry(0, staff, stem, end), CLocExc_BadNumStem);

    group = GroupOf({{1, 2, 0}, {0, 3, 1}, {1, 7, 0}, {0, 5, 0}});
    group.SortEntries();
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < group.m_nEntries; ++i) order.emplace_back(group.m_entries[static_cast<std::size_t>(i)].staff,
                                                                    group.m_entries[static_cast<std::size_t>(i)].stem);
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{0, 5}, {0, 3}, {1, 7}, {1, 2}}));
    int at = -1;
    EXPECT_TRUE(group.FindEntry(1, 7, 0, at));
    EXPECT_EQ(at, 2);
    EXPECT_FALSE(group.FindEntry(1, 7, 1, at)) << "the end counts";

    CLocBeamGroup other = GroupOf({{0, 5, 1}, {2, 1, 0}});
    group.MergeEntries(other);
    EXPECT_EQ(group.m_nEntries, 5) << "a stem already held is not taken twice";
    EXPECT_TRUE(group.ContainsStem(2, 1));
}

TEST(BeamGroupTest, TheMajorityStaffAndEnd) {
    struct Case {
        std::vector<Entry> entries;
        int staff, end;
    } cases[] = {
        {{{0, 0, 0}, {0, 1, 0}, {0, 2, 1}, {0, 3, 1}}, 0, 1},  // a tie of ends goes to the bottom
        {{{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}}, 3, 0},  // the first staff reached wins a tie
        {{{3, 0, 1}, {4, 0, 1}, {4, 1, 0}}, 4, 1},
    };
    for (const Case& c : cases) {
        CLocBeamGroup group = GroupOf(c.entries);
        int staff = -1, end = -1;
        EXPECT_EQ(group.GetMajority(staff, end), c.staff);
        EXPECT_EQ(staff, c.staff);
        EXPECT_EQ(end, c.end);
    }
    CLocBeamGroup empty;
    int staff = 0, end = 0;
    EXPECT_THROW(empty.GetMajority(staff, end), CLocExc_NoStemsInBeam);
}

// A beam along row 200 … 209 over x 400 … 600 whose stems sit at its top end.
class BeamGroupStemTest : public StemFixture {
protected:
    CLocBeamGroup Group(int entryEnd = 0) {
        CLocBeamGroup group;
        group.m_segment = Piece(400, 200, 600, 200, 10);
        group.AddEntry(0, 0, entryEnd);
        return group;
    }
};

TEST_F(BeamGroupStemTest, AStemBeyondTheBeamBelongsOnlyOverAFilledGap) {
    struct Case {
        const char* what;
        int beamRight;  // last painted column of the beam
        int stemLeft;
        int tolerance;
        int accepted;
    } cases[] = {
        {"under the beam", 600, 500, 20, 1},
        {"past the end by more than the tolerance", 640, 625, 20, 0},
        {"just past the end, the gap black", 620, 612, 20, 1},
        {"just past the end, the gap white", 600, 612, 20, 0},
    };
    for (const Case& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_page.Beam(400, 200, c.beamRight, 200, 10);
        m_page.Stem(c.stemLeft, 200, 300, 3);
        Ready(false);
        int end = -1;
        EXPECT_EQ(Group().TestStem(RECT{c.stemLeft, 200, c.stemLeft + 3, 300}, c.tolerance, end, Params()), c.accepted)
            << c.what;
        if (c.accepted) {
            EXPECT_EQ(end, 0) << c.what;
        }
    }
}

TEST_F(BeamGroupStemTest, TheEndIsChosenWhereTheBeamMeetsTheStem) {
    m_page.Beam(400, 200, 600, 200, 10);
    m_page.Stem(450, 120, 198, 3);  // ends two rows above the beam: its bottom end
    m_page.Stem(500, 160, 260, 3);  // through the beam, mostly below it
    m_page.Stem(550, 225, 300, 3);  // short of the beam, white rows between
    m_page.Stem(580, 210, 300, 3);  // short of the beam's band, stem ink between
    m_page.Stem(530, 120, 300, 3);  // through the beam, on for 90 rows below it
    m_page.Stem(603, 214, 300, 3);  // past the beam's end and its rows, two white columns between
    Ready(false);
    struct Case {
        const char* what;
        RECT box;
        int groupEnd;
        int accepted, end;
    } cases[] = {
        {"a neighbour at the group's end", {450, 120, 453, 198}, 1, 1, 1},
        {"a neighbour at the other end than the group's", {450, 120, 453, 198}, 0, 0, -1},
        {"beam inside, nearer the top", {500, 160, 503, 260}, 0, 1, 0},
        {"short of the beam over white rows", {550, 225, 553, 300}, 0, 0, -1},
        {"short of the beam over stem ink", {580, 218, 583, 300}, 0, 1, 0},
        // A stem crossing the beam is another voice's: cut back to the beam it
        // would lose the heads far below.
        {"through the beam, running on past it", {530, 120, 533, 300}, 1, 0, -1},
        {"beside the beam's end over white columns", {603, 214, 606, 300}, 0, 0, -1},
    };
    for (const Case& c : cases) {
        int end = -1;
        EXPECT_EQ(Group(c.groupEnd).TestStem(c.box, 20, end, Params()), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(end, c.end) << c.what;
        }
    }
}

}  // namespace
}  // namespace lyr::test
