// The removal of tie ends whose tie begins nowhere before them, on the
// editing fixture (A tied to B, E tied across the break to I).

#include <gtest/gtest.h>

#include <vector>

#include "structure/passes/OrphanTieEndPass.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

class OrphanTieEndPassTest : public EditingFixture {
protected:
    // A tie record of `type` with the id behind the n-th note of a staff.
    void TieRecord(int system, int staff, int note, int type, std::uint16_t id) {
        TieBehind(system, staff, At(system, staff, tag::kNote, note), type, id, 0, 20, 50);
    }
    std::vector<int> Ids(int system, int staff, std::uint32_t tag) {
        OnStaff(system, staff);
        std::vector<int> ids;
        for (int at : AllOf(system, staff, tag)) ids.push_back(GetField(RecordSpanOf(RecordAt(at)), rec::curve::kLinkId));
        return ids;
    }
    void Run() {
        COrphanTieEndPass pass(score.get(), 0);
        EXPECT_EQ(pass.RunAll(), 1);
    }
};

TEST_F(OrphanTieEndPassTest, ATieRunningIntoTheNextSystemKeepsItsEndWhenAnOrphanAfterItGoes) {
    const int crossing = Ids(1, 0, tag::kTieEnd).at(0);
    TieRecord(1, 0, 1, kTypeTieEnd, 900);  // behind J, after I's end
    Run();
    EXPECT_EQ(Ids(1, 0, tag::kTieEnd), std::vector<int>{crossing});
    EXPECT_EQ(Ids(0, 0, tag::kTieb).size(), 2u) << "A's and E's ties keep their starts";
    EXPECT_EQ(Ids(0, 0, tag::kTieEnd).size(), 1u);
}

TEST_F(OrphanTieEndPassTest, FortyTiesOpenAtOnceAllKeepTheirEnds) {
    std::vector<int> ids;
    for (int i = 0; i < 40; ++i) {
        const auto id = static_cast<std::uint16_t>(1000 + i);
        TieRecord(0, 1, 2, kTypeTieb, id);  // behind H
        TieRecord(1, 1, 0, kTypeTieEnd, id);  // behind K
    }
    Run();
    EXPECT_EQ(Ids(1, 1, tag::kTieEnd).size(), 40u);
    EXPECT_EQ(Ids(0, 1, tag::kTieb).size(), 40u);
}

TEST_F(OrphanTieEndPassTest, AStaffLosesAtMostEightOrphanEndsTheNinthStays) {
    // Inserted behind L one after the other: each lands before the last.
    for (int i = 0; i < 9; ++i) TieRecord(1, 1, 1, kTypeTieEnd, static_cast<std::uint16_t>(2000 + i));
    const std::vector<int> before = Ids(1, 1, tag::kTieEnd);
    ASSERT_EQ(before.size(), 9u);
    Run();
    EXPECT_EQ(Ids(1, 1, tag::kTieEnd), std::vector<int>{before.back()});
    EXPECT_EQ(Ids(1, 0, tag::kTieEnd).size(), 1u) << "I's end is no orphan";
}

}  // namespace
}  // namespace lyr::test
