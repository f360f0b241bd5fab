#include "tools/groups/RebuildGroups.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "store/blocks/BlockFields.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

class RebuildGroupsTest : public test::ScoreFixture {
protected:
    // One score part of three parts on two pages of two systems; the first
    // system of each page shows some parts through a table of its own, the
    // second has none.
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Score", 2, {2, 2});
        ASSERT_EQ(SeekTo(0, 0), kDepthPart);
        const CStaffTable parts(EmfLevelStaffTable(data, 0));
        parts.SetCount(3);
        const std::uint16_t flags[] = {0x8330, 0x0510, 0x0010};
        for (int i = 0; i < 3; ++i) {
            parts.SetPartNumber(i, i);
            parts.SetGroupFlags(i, flags[i]);
        }
        OwnTable(0, {0, 2});
        OwnTable(1, {0, 1});
        for (int page = 0; page < 2; ++page) {
            ASSERT_EQ(SeekTo(0, 0, page, 1), kDepthSystem);
            fld::SetU16(EmfLevelStaffTable(data, 0), stafftable::kInForce, 0);
        }
    }

    void OwnTable(int page, const std::vector<int>& shown) {
        ASSERT_EQ(SeekTo(0, 0, page, 0), kDepthSystem);
        const CStaffTable system(EmfLevelStaffTable(data, 0));
        fld::SetU16(system.Bytes(), stafftable::kInForce, 1);
        system.SetCount(static_cast<int>(shown.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) {
            system.SetPartNumber(static_cast<int>(i), shown[i]);
            system.SetGroupFlags(static_cast<int>(i), 0x0777);
        }
    }

    std::vector<std::uint16_t> FlagsAt(int page, int system) {
        EXPECT_EQ(SeekTo(3, 0, page, system), kDepthSystem);
        const CStaffTable table(EmfCurrentStaffTable(data, 3));
        std::vector<std::uint16_t> flags;
        for (int i = 0; i < table.Count(); ++i) flags.push_back(table.GroupFlags(i));
        return flags;
    }
};

TEST_F(RebuildGroupsTest, EverySystemOfTheScorePartTakesItsGroups) {
    CEMFScore score(header, data);
    ASSERT_EQ(SeekTo(0, 0, 1, 1, 1), kDepthStaff);
    EXPECT_EQ(RebuildGroups(score, 0), 1);
    EXPECT_EQ(EmfCurPage(data, 0), 1) << "the row is put back";
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 1);

    EXPECT_EQ(FlagsAt(0, 0), (std::vector<std::uint16_t>{0x0730, 0x0050})) << "parts 0 and 2: the brace ends with part 1";
    EXPECT_EQ(FlagsAt(1, 0), (std::vector<std::uint16_t>{0x0330, 0x0550})) << "parts 0 and 1";
    // The systems without a table of their own close the score part's open
    // group in its own table, braces and other bits kept.
    EXPECT_EQ(FlagsAt(0, 1), (std::vector<std::uint16_t>{0x8330, 0x0510, 0x0050}));
}

TEST_F(RebuildGroupsTest, ARowWithoutAScorePartChangesNothing) {
    CEMFScore score(header, data);
    EmfResetCursor(data, 0);
    const auto before = FlagsAt(1, 0);
    EmfResetCursor(data, 3);
    EXPECT_EQ(RebuildGroups(score, 0), 0);
    EXPECT_EQ(FlagsAt(1, 0), before);
}

}  // namespace
}  // namespace lyr
