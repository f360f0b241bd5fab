/*
 * Checks how a score object replaces, mends, renumbers and searches the staff tables and staff
 * types of a small stored score. A test builds its parts through the fixture, writes tables
 * straight into the stored bytes, calls the CEMFScore method under test and reads the bytes back
 * through table views. Calls that work on a current part find it through a cursor row, so that row
 * has to be placed first. PartTable and SystemTable move row 0 themselves, which matters wherever
 * its position is being tested.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "model/score/BuiltinTables.h"
#include "model/score/EMFScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceLayout.h"
#include "tests/model/score/StaffTableSamples.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;
using test::FillStaves;
using test::FlagsOf;
using Flags = std::vector<std::uint16_t>;

// One entry for SetTypes. Its place in the list becomes the index by which staves refer to the
// type.
struct Type {
    int lines, size, spacing;
};

class EMFScoreTablesTest : public test::ScoreFixture {
protected:
    CStaffTypeTable Types() const { return CStaffTypeTable(EmfStaffTypeTable(data)); }
    void SetTypes(std::initializer_list<Type> types) const {
        // Wiping the bytes first also drops entries beyond the new list, so a lookup cannot hit a
        // type left by an earlier call.
        std::ranges::fill(Types().Bytes(), std::uint8_t{0});
        int i = 0;
        for (const Type& t : types) Types().SetEntry(i++, t.lines, t.size, t.spacing);
        Types().SetCount(i);
    }
    // The staff table of part `p` of the score, and the own table of a system of it.
    CStaffTable PartTable(int p) {
        // Leaves row 0 on the part with no system below it. The view stays on the table's bytes
        // after the row has moved on, so several tables can be held at once.
        SeekTo(0, p);
        return CStaffTable(EmfCurrentStaffTable(data, 0));
    }
    CStaffTable SystemTable(int p, int page, int system) {
        // Also moves row 0, so a test that depends on the row's place has to seek again after its
        // last use of this helper.
        SeekTo(0, p, page, system);
        return CStaffTable(EmfLevelStaffTable(data, 0));
    }
    // Row 0 must stand on a part. The area starts with the staff table and also holds the part
    // entries, so one span serves to check both.
    std::span<std::uint8_t> PartArea() const {
        return CursorRow(data, 0).LevelBytes(kLevelPart).subspan(part::kStaffTable, part::kTablesSize);
    }
};

TEST_F(EMFScoreTablesTest, SetStaffTableReplacesThePartsTableAndTellsTheStoreTheInstruments) {
    AddPart("Piano", 1, {2});
    CEMFScore score(header, data);
    CInstrumentTable(EmfInstrumentTable(data)).LoadBuiltin();
    StaffTableImage image{};
    ASSERT_EQ(LoadStaffTableTemplate(CStaffTable(image), 1, 1), 1);

    EmfResetCursor(data, 2);
    EXPECT_EQ(score.SetStaffTable(image, 2), 0);  // the row holds no score part
    SeekTo(2, 0, 0, 0);
    // The row is on a staff now, so this refusal is down to the length alone.
    EXPECT_EQ(score.SetStaffTable(std::span(image).first(439), 2), 0);

    const auto area = PartArea();
    // Neither entry can pass by accident: with -1 in both, the 0 and 1 expected below must have
    // been written by the call.
    for (int p = 0; p < 2; ++p) fld::SetI16(area.subspan(parttable::kParts + p * partentry::kSize), 0, -1);
    ASSERT_EQ(score.SetStaffTable(image, 2), 1);
    EXPECT_TRUE(std::ranges::equal(area.first(stafftable::kSize), image));
    EXPECT_EQ(fld::I16(area, parttable::kParts), 0);
    EXPECT_EQ(fld::I16(area, parttable::kParts + partentry::kSize), 1);
}

TEST_F(EMFScoreTablesTest, SetVoiceTableReplacesTheWholeTableArea) {
    AddPart("Piano", 1, {1});
    CEMFScore score(header, data);
    std::vector<std::uint8_t> area(part::kTablesSize);
    // Seven is odd, so any 256 neighbouring bytes all differ and a shifted or shortened copy
    // shows. Byte 37, for example, is 259 cut to 3.
    for (std::size_t i = 0; i < area.size(); ++i) area[i] = static_cast<std::uint8_t>(i * 7);
    EmfResetCursor(data, 0);
    EXPECT_EQ(score.SetVoiceTable(area), 0);
    SeekTo(0, 0);
    EXPECT_EQ(score.SetVoiceTable(std::span(area).first(100)), 0);
    ASSERT_EQ(score.SetVoiceTable(area), 1);
    EXPECT_TRUE(std::ranges::equal(PartArea(), area));
    auto partBytes = CursorRow(data, 0).LevelBytes(kLevelPart);
    // The name lies outside the replaced area, so it shows that the copy kept within its bounds.
    EXPECT_STREQ(reinterpret_cast<const char*>(partBytes.data() + part::kName), "Piano");
}

TEST_F(EMFScoreTablesTest, FixPartGroupFlagsMendsBarlineGroupsAndBracesPairs) {
    struct Case {
        const char* what;
        Flags before, after;
    };
    // In the low bits 0x002 opens a barline group and 0x004 closes it; 0x300 and 0x500 are the two
    // ends of a brace. Take {0x007, 0x005}: the first staff closes its group but the second opens
    // none, so the first loses 0x004 and becomes 0x003. The two are then a pair and end as 0x303
    // and 0x505. The closing bit has to be mended before pairs are looked for, or this case would
    // get no brace.
    const Case cases[] = {
        {"a closed group runs on into a staff that opens none", {0x005, 0x001, 0x005}, {0x001, 0x001, 0x005}},
        {"a pair gets a brace", {0x003, 0x005}, {0x303, 0x505}},
        {"a pair after a group of one", {0x007, 0x003, 0x005}, {0x007, 0x303, 0x505}},
        {"a group of three has none", {0x003, 0x001, 0x005}, {0x003, 0x001, 0x005}},
        {"mended into a pair, then braced", {0x007, 0x005}, {0x303, 0x505}},
        {"brackets are not looked at", {0x037, 0x057}, {0x037, 0x057}},
    };
    AddPart("Band", 1, {1});
    CEMFScore score(header, data);
    for (const Case& c : cases) {
        // This also puts row 0 on the part, which FixPartGroupFlags needs; the last check of the
        // test shows it returning 0 without one.
        const CStaffTable table = PartTable(0);
        FillStaves(table, c.before);
        EXPECT_EQ(score.FixPartGroupFlags(), 1) << c.what;
        EXPECT_EQ(FlagsOf(table), c.after) << c.what;
    }
    EmfResetCursor(data, 0);
    EXPECT_EQ(score.FixPartGroupFlags(), 0);
}

TEST_F(EMFScoreTablesTest, EnsureDefaultStaffTypeUsesAnExistingTypeEverywhere) {
    AddPart("One", 1, {2, 1});
    AddPart("Two", 1, {1});
    // The wanted type, five lines of size 90, is already at index 2. Types 0 and 1 are five-line
    // types of spacing 0 as well, so staves of either kind must end on 2 and the count must stay
    // at 3.
    SetTypes({{5, 100, 0}, {5, 70, 0}, {5, 90, 0}});
    FillStaves(PartTable(0), {7, 7});
    PartTable(0).SetStaffType(1, 1);
    FillStaves(SystemTable(0, 0, 0), {7, 7});
    SystemTable(0, 0, 0).SetStaffType(0, 1);
    // System 1 shows the part's table.
    fld::SetU16(SystemTable(0, 0, 1).Bytes(), stafftable::kInForce, 0);
    FillStaves(PartTable(1), {7});
    FillStaves(SystemTable(1, 0, 0), {7, 7, 7});
    CEMFScore score(header, data);
    // Done after the table helpers, which move row 0. System 1 of part 0 is neither the first nor
    // the last place in the score, so a row left at either end of the walk would be noticed.
    SeekTo(0, 0, 0, 1, 0);

    ASSERT_EQ(score.EnsureDefaultStaffType(), 1);
    EXPECT_EQ(Types().Count(), 3);
    // Row 0 is back where it was.
    EXPECT_EQ(EmfCurPart(data, 0), 0);
    EXPECT_EQ(EmfCurPage(data, 0), 0);
    EXPECT_EQ(EmfCurSystem(data, 0), 1);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);

    // The last staff of a table gets distance 300 and those above it 200. The three staves of the
    // last table give 200, 200, 300, and the single staff of part 1 gives 300.
    for (const CStaffTable& t : {PartTable(0), SystemTable(0, 0, 0), PartTable(1), SystemTable(1, 0, 0)}) {
        for (int i = 0; i < t.Count(); ++i) {
            EXPECT_EQ(t.StaffType(i), 2);
            EXPECT_EQ(t.Distance(i), i == t.Count() - 1 ? 300 : 200);
        }
    }
}

TEST_F(EMFScoreTablesTest, EnsureDefaultStaffTypeAddsWhatIsMissingOrGivesUpOnAFullTable) {
    AddPart("One", 1, {1});
    SetTypes({{5, 100, 25}, {3, 100, 20}});
    FillStaves(PartTable(0), {7, 7});
    PartTable(0).SetStaffType(1, 1);
    CEMFScore score(header, data);
    ASSERT_EQ(score.EnsureDefaultStaffType(), 1);
    // (5, 90, 0) is added; the types that are not five lines of derived
    // spacing get their size-90 counterparts, which are new as well.
    ASSERT_EQ(Types().Count(), 5);
    EXPECT_EQ(Types().FindWild(5, 90, 0), 2);
    const CStaffTable table = PartTable(0);
    EXPECT_EQ(table.StaffType(0), Types().FindWild(5, 90, 25));
    EXPECT_EQ(table.StaffType(1), Types().FindWild(3, 90, 20));
    EXPECT_EQ(Types().Count(), 5);

    std::ranges::fill(Types().Bytes(), std::uint8_t{0});
    // Sixteen entries fill the table, with sizes 100 to 115 and no 90 among them, so the default
    // type is missing and has no room.
    for (int i = 0; i < 16; ++i) Types().SetEntry(i, 5, 100 + i, 0);
    Types().SetCount(16);
    FillStaves(PartTable(0), {7});
    // A copy is needed because Bytes() is a view that would show any change on both sides of the
    // comparison.
    const std::vector<std::uint8_t> before(Types().Bytes().begin(), Types().Bytes().end());
    EXPECT_EQ(score.EnsureDefaultStaffType(), 0);
    EXPECT_TRUE(std::ranges::equal(Types().Bytes(), before));
    // Still the distance FillStaves gave, so the call gave up before it touched a staff.
    EXPECT_EQ(PartTable(0).Distance(0), 100);
}

TEST_F(EMFScoreTablesTest, MergeStaffTypesAppendsMissingTypesEvenWhenTheyRepeat) {
    CEMFScore score(header, data);
    SetTypes({{5, 100, 0}});
    StaffTypeTableImage sourceImage{};
    CStaffTypeTable source(sourceImage);
    source.SetEntry(0, 3, 100, 20);
    // The same type twice. The second is not matched with the copy appended just before it, so the
    // two map to 1 and 2.
    source.SetEntry(1, 3, 100, 20);
    source.SetEntry(2, 5, 100, 25);
    source.SetCount(3);
    std::array<int, 16> map{};
    // A value no merge would give, so a map entry the call skipped stands out.
    map.fill(99);
    EXPECT_EQ(score.MergeStaffTypes(sourceImage, map, {}), 0);
    EXPECT_EQ(map[0], 1);
    EXPECT_EQ(map[1], 2);
    EXPECT_EQ(map[2], 0);  // spacings are not compared
    EXPECT_EQ(Types().Count(), 3);
    EXPECT_EQ(Types().Lines(2), 3);
    EXPECT_EQ(Types().Size(2), 100);
}

TEST_F(EMFScoreTablesTest, MergeStaffTypesFindsTheNearestSizeWhenTheTableIsFull) {
    CEMFScore score(header, data);
    SetTypes({{5, 100, 0}, {5, 90, 0}, {5, 85, 0}});
    // One-line types of sizes 13 to 25 take up the other places. Their line count keeps them from
    // standing in for the five-line types asked for below.
    for (int i = 3; i < 16; ++i) Types().SetEntry(i, 1, 10 + i, 0);
    Types().SetCount(16);
    StaffTypeTableImage sourceImage{};
    CStaffTypeTable source(sourceImage);
    source.SetEntry(0, 5, 86, 0);   // nearest 85, within 25
    source.SetEntry(1, 5, 60, 0);   // 25 from 85: not below the threshold
    source.SetEntry(2, 4, 100, 0);  // no four-line type at all
    source.SetEntry(3, 5, 90, 0);   // present
    source.SetCount(4);
    std::array<int, 16> map{};
    StaffTypeTableImage overflowImage{};
    CStaffTypeTable overflow(overflowImage);

    // The result counts the types that found no place. Size 86 is 1 away from 85 and 4 away from
    // 90, so it maps to index 2. The two that fail get -1 and go to the overflow table in source
    // order.
    EXPECT_EQ(score.MergeStaffTypes(sourceImage, map, overflowImage), 2);
    EXPECT_EQ(map[0], 2);
    EXPECT_EQ(map[1], -1);
    EXPECT_EQ(map[2], -1);
    EXPECT_EQ(map[3], 1);
    EXPECT_EQ(Types().Count(), 16);
    ASSERT_EQ(overflow.Count(), 2);
    EXPECT_EQ(overflow.Size(0), 60);
    EXPECT_EQ(overflow.Lines(1), 4);

    // Without an overflow table the types are still counted; a full overflow table takes no more.
    EXPECT_EQ(score.MergeStaffTypes(sourceImage, map, {}), 2);
    overflow.SetCount(16);
    EXPECT_EQ(score.MergeStaffTypes(sourceImage, map, overflowImage), 2);
    EXPECT_EQ(overflow.Count(), 16);
}

TEST_F(EMFScoreTablesTest, RemapStaffTypesGivesOtherLineCountsTheirSizedCounterpart) {
    AddPart("One", 1, {1});
    SetTypes({{5, 100, 0}, {1, 100, 0}, {5, 90, 0}});
    CEMFScore score(header, data);
    const CStaffTable table = PartTable(0);
    FillStaves(table, {7, 7, 7});
    table.SetStaffType(1, 1);
    table.SetStaffType(2, 9);  // no such type: left alone
    // Five-line staves take type 2 and others the size-70 type of their own line count, here (1,
    // 70, 0), which is missing and is appended as 3. The last two numbers are the distances, 150
    // between staves and 250 for the last one. That last staff gets its distance although its type
    // 9 is unknown.
    ASSERT_EQ(score.RemapStaffTypes(table.Bytes(), 2, 70, 150, 250), 1);
    EXPECT_EQ(table.StaffType(0), 2);
    EXPECT_EQ(table.StaffType(1), 3);
    EXPECT_EQ(Types().FindWild(1, 70, 0), 3);
    EXPECT_EQ(table.StaffType(2), 9);
    EXPECT_EQ(table.Distance(0), 150);
    EXPECT_EQ(table.Distance(2), 250);
    EXPECT_EQ(score.RemapStaffTypes({}, 2, 70, 150, 250), 0);
}

TEST_F(EMFScoreTablesTest, IsPartUsedInOtherSystemsLooksAtEverySystemButTheGivenOne) {
    AddPart("One", 2, {1, 1});  // systems 0 and 1 on page 0, 2 and 3 on page 1
    CEMFScore score(header, data);
    FillStaves(PartTable(0), {7, 7});
    for (int page = 0; page < 2; ++page) {
        for (int system = 0; system < 2; ++system) FillStaves(SystemTable(0, page, system), {7});
    }
    // Part 5 now appears in system 2 alone, and part 1 in system 3 alone, so leaving out that one
    // system must turn the answer to 0.
    SystemTable(0, 1, 0).SetPartNumber(0, 5);
    fld::SetU16(SystemTable(0, 1, 1).Bytes(), stafftable::kInForce, 0);  // shows the part's table: parts 0 and 1

    EmfResetCursor(data, 0);
    EXPECT_EQ(score.IsPartUsedInOtherSystems(5, 0), 0);  // row 0 holds no score part
    SeekTo(0, 0, 0, 0);
    EXPECT_EQ(score.IsPartUsedInOtherSystems(5, 0), 1);
    // The system is numbered through the whole part, not within its page: 2 is the first system of
    // page 1.
    EXPECT_EQ(score.IsPartUsedInOtherSystems(5, 2), 0);
    EXPECT_EQ(score.IsPartUsedInOtherSystems(1, 0), 1);
    EXPECT_EQ(score.IsPartUsedInOtherSystems(1, 3), 0);
    // With -1 no system is left out, and part 7 is still not found.
    EXPECT_EQ(score.IsPartUsedInOtherSystems(7, -1), 0);
    EXPECT_EQ(EmfCurSystem(data, 0), 0);  // row 0 is not moved
}

}  // namespace
}  // namespace lyr
