#pragma once
// A small score built through the level inserts, freed again at the end of
// the test with a check that no block was left behind.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr::test {

// The page format the test scores share: one five-line staff type `height`
// high, a frame 2400 x 3300 with a left margin of 100. False when refused.
inline bool SetTestPageFormat(ScoreData data, int height, int spacing) {
    auto types = EmfStaffTypeTable(data);
    fld::SetU16(types, layout::stafftypes::kCount, 1);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize, static_cast<std::uint16_t>(height));
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing, static_cast<std::uint16_t>(spacing));
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    fld::SetU16(frame, layout::frame::kSet, 1);
    fld::SetU16(frame, layout::frame::kKind, 1);
    fld::SetU16(frame, layout::frame::kWidth, 2400);
    fld::SetU16(frame, layout::frame::kHeight, 3300);
    fld::SetU16(frame, layout::frame::kMarginLeft, 100);
    return EmfSetFrameInfo(data, 0, frame) == 1;
}

class ScoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_liveBefore = MemLiveBlockCount();
        header = EmfAllocScoreHeader();
        ASSERT_TRUE(header);
        data = EmfInitScoreHeader(header);
        ASSERT_TRUE(data);
        SetCurrentScore(header);
    }

    void TearDown() override {
        EmfFreeWorkScore(header);
        FreeVersion(header, data);
        data.block.Unlock();
        data.block.Free();
        header.block.Unlock();
        header.block.Free();
        SetCurrentScore({});
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
    }

    static void FreeVersion(ScoreHeader h, ScoreData d) {
        EmfResetCursor(d, 0);
        while (EmfPartCount(d, 0) > 0 && EmfSeekPart(d, 0, 0)) EmfFreePart(h, d);
        for (int row = 0; row < 4; ++row) EmfResetCursor(d, row);
    }

    // Appends a score part with `pages`, each holding systems of the given staff counts.
    void AddPart(const char* name, int pages, const std::vector<int>& stavesPerSystem) {
        EmfResetCursor(data, 0);
        const int parts = EmfPartCount(data, 0);
        if (parts > 0) EmfSeekPart(data, 0, parts - 1);
        ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, name, "abbr"), 1);
        for (int p = 0; p < pages; ++p) {
            ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
            for (std::size_t s = 0; s < stavesPerSystem.size(); ++s) {
                const auto top = static_cast<std::int16_t>(100 + 300 * s);
                ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{50, top, 2400, static_cast<std::int16_t>(top + 250)}), 1);
                for (int st = 0; st < stavesPerSystem[s]; ++st) {
                    const auto y = static_cast<std::int16_t>(top + 80 * st);
                    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{50, y, 2400, static_cast<std::int16_t>(y + 40)}), 1);
                }
                EmfReleaseStaff(data, 0);
            }
            EmfReleaseSystem(data, 0);
        }
    }

    // Appends a score part "P" of one page, one system and one staff with
    // the given rectangles.
    void AddOneStaffPart(CShortRect system, CShortRect staff) {
        ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "P", "p"), 1);
        ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
        ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, system), 1);
        ASSERT_EQ(EmfInsertStaff(data, kSeekNext, staff), 1);
        EmfReleaseStaff(data, 0);
        EmfReleaseSystem(data, 0);
    }

    // Seeks a row of a score version to part, page, system, staff (-1 stops).
    static int SeekIn(ScoreData version, int row, int part, int page = -1, int system = -1, int staff = -1) {
        EmfResetCursor(version, row);
        int depth = EmfSeekPart(version, row, part);
        if (page >= 0 && depth) depth = EmfSeekPage(version, row, page);
        if (system >= 0 && depth) depth = EmfSeekSystem(version, row, system);
        if (staff >= 0 && depth) depth = EmfSeekStaff(version, row, staff);
        return depth;
    }
    int SeekTo(int row, int part, int page = -1, int system = -1, int staff = -1) {
        return SeekIn(data, row, part, page, system, staff);
    }

    // A work score holding a copy of the active version, as structure edits use.
    ScoreData MakeWorkScore() {
        EmfNewWorkScore(header);
        EmfCopyScoreToWork(header);
        return EmfWorkScore(header);
    }

    ScoreHeader header;
    ScoreData data;

private:
    std::size_t m_liveBefore = 0;
};

}  // namespace lyr::test
