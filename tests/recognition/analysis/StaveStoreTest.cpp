// Staves into the store: staff types from the stave heights, line repair,
// systems and staves of a page, and the barline pass on a system too narrow
// for barlines.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "recognition/analysis/BarlineStore.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/StaveStore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// A level stave of three samples: lines `gaps` apart from `top`.
PageStaveEntry LevelStave(int left, int right, int top, std::vector<int> gaps = {20, 20, 20, 20}) {
    PageStaveEntry e;
    e.m_nLeftX = left;
    e.m_nRightX = right;
    e.m_nSamples = 3;
    for (int k = 0; k < 3; ++k) {
        StaveSample& s = e.m_aSamples[k];
        s.m_nX = left + (right - 1 - left) * k / 2;
        s.m_aY[0] = top;
        for (int line = 1; line < 5; ++line) s.m_aY[line] = s.m_aY[line - 1] + gaps[static_cast<std::size_t>(line - 1)];
    }
    e.m_nSpacing = (e.m_aSamples[0].m_aY[4] - top + 2) / 4;
    return e;
}

class StaveStoreTest : public ScoreFixture {
protected:
    void SetUp() override {
        ScoreFixture::SetUp();
        m_savedScale = EmfPageScale();
        EmfSetPageResolution(300);
        AddPart("Part", 1, {});
        SeekTo(0, 0, 0);
        SetFrame();
        fld::SetI16(EmfStaffTypeTable(data), stafftypes::kCount, 0);
    }
    // The page's frame, as the page entry sets it: 2000 pixels wide.
    void SetFrame() {
        auto frameRecord = EmfLevelFrameInfo(data, 0);
        fld::SetI16(frameRecord, frame::kSet, 1);
        fld::SetI16(frameRecord, frame::kWidth, 2000);
    }
    void TearDown() override {
        EmfPageScale() = m_savedScale;
        ScoreFixture::TearDown();
    }

    std::vector<int> TypeSizes() {
        auto types = EmfStaffTypeTable(data);
        std::vector<int> sizes;
        for (int t = 0; t < fld::I16(types, stafftypes::kCount); ++t) {
            sizes.push_back(fld::I16(types, stafftypes::Entry(t) + stafftypes::kTypeSize));
        }
        return sizes;
    }
    void AddType(int size) {
        auto types = EmfStaffTypeTable(data);
        const int count = fld::I16(types, stafftypes::kCount);
        fld::SetI16(types, stafftypes::Entry(count) + stafftypes::kLines, 5);
        fld::SetI16(types, stafftypes::Entry(count) + stafftypes::kTypeSize, static_cast<std::int16_t>(size));
        fld::SetI16(types, stafftypes::kCount, static_cast<std::int16_t>(count + 1));
    }
    static PageStaveTable Table(const std::vector<int>& heights) {
        PageStaveTable table;
        for (const int h : heights) {
            table.m_aEntries[table.m_nStaves] = LevelStave(100, 1900, 100 + 200 * table.m_nStaves);
            table.m_aEntries[table.m_nStaves].m_aSamples[0].m_aY[4] = 100 + 200 * table.m_nStaves + h;
            ++table.m_nStaves;
        }
        return table;
    }

    // A fresh score of one staff from x 100 to `right`, its stave table and
    // barlines at the given x as the barline finder leaves them, filled into
    // the score rows; false when a step failed. The page's first barline slot.
    bool FillOneStaff(int right, const std::vector<int>& bars) {
        FreeVersion(header, data);
        AddPart("Part", 1, {});
        SeekTo(0, 0, 0);
        SetFrame();
        ClearBarlineTables();
        PageStaveTable table;
        table.m_aEntries[0] = LevelStave(100, right, 100);
        table.m_nStaves = 1;
        BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[0];
        slot.m_aHeader[kSlotCount] = 1;
        for (const int x : bars) {
            AppendBarlineRecord(slot, BarlineRecord{static_cast<std::int16_t>(x), 96,
                                                    static_cast<std::int16_t>(x + 3), 184, kBarThin});
        }
        return RecApplyStaveTable(data, table, AnalysisPageBarLines(), AnalysisSpaceBarLines()) == 1 &&
               RecFillScoreRows(data, table, AnalysisPageBarLines(), 0) == 1;
    }

    PageScale m_savedScale;
};

TEST_F(StaveStoreTest, StaffTypesFromStaveHeights) {
    const struct {
        std::vector<int> existing;
        std::vector<int> heights;
        std::vector<int> sizes;
    } cases[] = {
        {{}, {40, 43}, {44}},          // one cluster of mean 42, rounded to 44
        {{}, {40, 80, 79}, {40, 80}},  // two clusters
        {{44}, {43}, {44}},            // within 1 of an existing type
        {{44}, {47}, {44, 48}},
    };
    for (const auto& c : cases) {
        fld::SetI16(EmfStaffTypeTable(data), stafftypes::kCount, 0);
        for (const int size : c.existing) AddType(size);
        PageStaveTable table = Table(c.heights);
        EXPECT_EQ(AddStaveStaffTypes(data, table), 1);
        EXPECT_EQ(TypeSizes(), c.sizes) << ::testing::PrintToString(c.heights);
        EXPECT_EQ(table.m_aEntries[0].m_nSpacing, (c.heights[0] + 2) / 4);
    }
    // At most sixteen types; further heights are dropped.
    fld::SetI16(EmfStaffTypeTable(data), stafftypes::kCount, 0);
    for (int t = 0; t < 15; ++t) AddType(200 + 8 * t);
    PageStaveTable table = Table({40, 60});
    AddStaveStaffTypes(data, table);
    EXPECT_EQ(TypeSizes().size(), 16u);
    EXPECT_EQ(NearestStaffType(58, EmfStaffTypeTable(data)), 15) << "the nearest type";
}

TEST_F(StaveStoreTest, OneIrregularGapIsRepairedNeverLineOne) {
    // Spacing 20; a gap is irregular when it differs by more than 4u = 16.
    const struct {
        std::vector<int> lines;
        bool usable;
        std::vector<int> repaired;
    } cases[] = {
        {{100, 120, 140, 160, 180}, true, {100, 120, 140, 160, 180}},
        // Gap 3-4 irregular: line 4 from the estimate of line 1, (100 + 100 + 114 + 2) / 3.
        {{100, 120, 140, 177, 194}, true, {100, 120, 140, 165, 194}},
        // Gap 1-2 irregular: line 2 moves, line 1 stays.
        {{100, 137, 154, 174, 194}, true, {100, 134, 154, 174, 194}},
        {{100, 120, 160, 200, 220}, false, {}},
    };
    for (const auto& c : cases) {
        PageStaveEntry e = LevelStave(100, 1900, 100);
        e.m_nSpacing = 20;
        std::copy(c.lines.begin(), c.lines.end(), e.m_aSamples[1].m_aY);
        EXPECT_EQ(RepairStaveLines(e), c.usable) << ::testing::PrintToString(c.lines);
        if (!c.usable) continue;
        const std::vector<int> lines(e.m_aSamples[1].m_aY, e.m_aSamples[1].m_aY + 5);
        EXPECT_EQ(lines, c.repaired);
        EXPECT_EQ(e.m_aSamples[0].m_aY[3], 160) << "the other samples stay";
    }
}

// Two systems (two joined staves, then one stave); a stave whose lines
// cannot be repaired is no staff and its system counts the rest.
TEST_F(StaveStoreTest, SystemsAndStavesOfThePage) {
    PageStaveTable table;
    table.m_aEntries[0] = LevelStave(120, 1900, 100);
    table.m_aEntries[1] = LevelStave(100, 1880, 300);
    table.m_aEntries[2] = LevelStave(100, 1900, 500, {20, 60, 60, 20});
    table.m_aEntries[3] = LevelStave(100, 1900, 800);
    table.m_aEntries[0].m_nSystemLink = 0x04;
    table.m_aEntries[1].m_nSystemLink = 0x0C;
    table.m_aEntries[2].m_nSystemLink = 0x08;
    table.m_aEntries[0].m_nGroupC = 0x04;
    table.m_aEntries[1].m_nGroupC = 0x08;
    table.m_nStaves = 4;
    AnalysisPageBarLines().m_aSlots[3].m_aHeader[kSlotCount] = 7;

    ASSERT_EQ(RecApplyStaveTable(data, table, AnalysisPageBarLines(), AnalysisSpaceBarLines()), 1);
    EXPECT_EQ(table.m_nStaves, 3);
    EXPECT_EQ(AnalysisPageBarLines().m_aSlots[2].m_aHeader[kSlotCount], 7) << "the slots move with the staves";
    EXPECT_EQ(TypeSizes(), (std::vector<int>{80, 160})) << "types come before the line check";

    SeekTo(1, 0, 0);
    ASSERT_EQ(EmfSystemCount(data, 1), 2);
    SeekTo(1, 0, 0, 0);
    EXPECT_EQ(EmfStaffCount(data, 1), 2);
    const CShortRect first = ReadRect16(EmfSystemRect(data, 1), 0);
    EXPECT_EQ(first, (CShortRect{100, 100, 1899, 100 + 80 + 120 + 80}));
    auto staffTable = EmfCurrentStaffTable(data, 1);
    EXPECT_EQ(fld::I16(staffTable, stafftable::kCount), 2);
    EXPECT_EQ(fld::I16(staffTable, stafftable::Entry(0) + stafftable::kDistance), 300 - 180);
    EXPECT_EQ(fld::I16(staffTable, stafftable::Entry(1) + stafftable::kDistance), 800 - 380);
    EXPECT_EQ(fld::U16(staffTable, stafftable::Entry(0) + stafftable::kGroupFlags), 0x300);
    EXPECT_EQ(fld::U16(staffTable, stafftable::Entry(1) + stafftable::kGroupFlags), 0x500);
    SeekTo(1, 0, 0, 0, 1);
    EXPECT_EQ(ReadRect16(EmfStaffRect(data, 1), 0), (CShortRect{100, 300, 1899, 380}));

    SeekTo(1, 0, 0, 1);
    EXPECT_EQ(EmfStaffCount(data, 1), 1);
    staffTable = EmfCurrentStaffTable(data, 1);
    EXPECT_EQ(fld::I16(staffTable, stafftable::Entry(0) + stafftable::kDistance), 800 - 380)
        << "the largest distance of the page";

    auto frameRecord = EmfLevelFrameInfo(data, 1);
    EXPECT_EQ(fld::I16(frameRecord, frame::kMarginTop), 100);
    EXPECT_EQ(fld::I16(frameRecord, frame::kMarginLeft), 100);
    EXPECT_EQ(fld::I16(frameRecord, frame::kMarginRight), 2000 - 1899);
}

TEST_F(StaveStoreTest, AnEmptyTableWritesNothing) {
    PageStaveTable table;
    EXPECT_EQ(RecApplyStaveTable(data, table, AnalysisPageBarLines(), AnalysisSpaceBarLines()), 0);
    EXPECT_EQ(EmfSystemCount(data, 0), 0);
}

// A system narrower than an eighth of the frame gets no barline records.
TEST_F(StaveStoreTest, ANarrowSystemGetsNoBarlines) {
    for (const int right : {349, 351}) {
        ASSERT_TRUE(FillOneStaff(right, {100, 200, right - 3}));
        SeekTo(1, 0, 0, 0, 0);
        const StaffStreamView view = EmfStaffStreamView(data, 1);
        int barlines = 0;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) barlines += view.TypeAt(at) == kTypeBarl ? 1 : 0;
        EXPECT_EQ(barlines, right > 350 ? 3 : 0) << right;
    }
    ClearBarlineTables();
}

// A staff whose first barline lies well inside it gets a stave-start line
// put before that barline, and header word 2 names that line as the entry
// that opens the staff (the symbol recognition starts its first measure at
// that line's right edge, the end of the staff-start signatures); a staff
// opened by a barline of its own keeps it as the opening entry.
TEST_F(StaveStoreTest, TheStaveStartLineOpensTheStaff) {
    struct OpeningCase {
        std::vector<int> bars;  // page x of the barlines the finder left
        int openingLeft;        // page x of the entry word 2 names
    };
    for (const OpeningCase& c : {OpeningCase{{600, 1100, 1897}, 100}, OpeningCase{{100, 600, 1100, 1897}, 100}}) {
        ASSERT_TRUE(FillOneStaff(1900, c.bars));
        const BarlineSlot& slot = AnalysisPageBarLines().m_aSlots[0];
        const int opening = slot.m_aHeader[kSlotFirstColumn];
        ASSERT_GE(opening, 1) << c.bars.front();
        ASSERT_LT(opening, slot.Count());
        EXPECT_EQ(opening, 1) << c.bars.front();
        // Written barlines are widened about their centre to at least 2u (8 pixels).
        EXPECT_NEAR(slot.Record(opening).m_nLeft, c.openingLeft, 4) << c.bars.front();
        EXPECT_NEAR(slot.Record(opening + 1).m_nLeft, 600, 4) << "the first measure's barline follows it";
    }
    ClearBarlineTables();
}

}  // namespace
}  // namespace lyr::test
