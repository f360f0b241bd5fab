/*
 * Tests merging one instrument table into a score's own table by name, and mapping the staves of
 * one part table onto another by part name. The fixture holds a score loaded with the built-in
 * instruments, an emptied source table and an overflow table. Table objects are views over bytes
 * held elsewhere, so a write through one view is seen through the next one made over the same
 * bytes. Tests fill the source, run the merge, then read back the index map, the score's table and
 * the overflow.
 */
#include "model/setup/InstrumentMerge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/setup/PartNameStrings.h"
#include "store/blocks/BlockFields.h"
#include "store/parts/PartNames.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

class InstrumentMergeTest : public test::ScoreFixture {
protected:
    void SetUp() override {
        test::ScoreFixture::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so the flag must
        // be tested before anything here uses its results.
        if (HasFatalFailure()) return;
        AddPart("Part", 2, {2, 2});
        if (HasFatalFailure()) return;
        score = std::make_unique<CEMFScore>(header, data);
        scoreTable().LoadBuiltin();
        source.LoadBuiltin();
        // Cutting the count to 0 after loading makes the first AddNamed land at index 0, which the
        // expected maps rely on.
        source.SetCount(0);
    }
    CInstrumentTable scoreTable() const { return CInstrumentTable(score->GetInstrumentTable()); }
    // Appends an entry named `name` to `table`.
    static void AddNamed(const CInstrumentTable& table, const char* name) {
        // Add gives -1 for a full table, so the table passed here needs room for one more entry.
        const int i = table.Add();
        StoreFixedText(table.EntryBytes(i).subspan(instruments::kName, instruments::kNameSize), name);
    }
    // Gives a part table the named parts (own names, abbreviations the first two letters).
    void SetParts(const CVoiceTable& parts, const std::vector<std::string>& names) const {
        const CStaffTable staves = parts.Staves();
        staves.SetCount(static_cast<int>(names.size()));
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            staves.InitEntry(i, i);
            staves.SetPartNumber(i, i);
            const std::string& name = names[static_cast<std::size_t>(i)];
            // The score's instrument table is passed even when the part table lies outside the
            // score; NamesOf reads the names back with the same table.
            EmfSetPartNameOf(parts.Bytes(), scoreTable().Bytes(), i, name.c_str(), name.substr(0, 2).c_str());
        }
    }
    std::vector<std::string> NamesOf(const CVoiceTable& parts) const {
        std::vector<std::string> names;
        for (int i = 0; i < parts.Count(); ++i) names.push_back(PartNameToCString(parts.Bytes(), i, scoreTable()));
        return names;
    }

    std::unique_ptr<CEMFScore> score;
    // The byte vectors must be declared before the views, since members are built in declaration
    // order and the views are made over them.
    std::vector<std::uint8_t> sourceBytes = std::vector<std::uint8_t>(instruments::kSize);
    std::vector<std::uint8_t> overflowBytes = std::vector<std::uint8_t>(instruments::kSize);
    CInstrumentTable source{sourceBytes};
    CInstrumentTable overflow{overflowBytes};
};

TEST_F(InstrumentMergeTest, NamesMatchWithoutRegardToCaseAndNewOnesAreAppended) {
    const int before = scoreTable().Count();
    ASSERT_EQ(scoreTable().Name(0), "PianoR");
    AddNamed(source, "PIANOr");
    AddNamed(source, "Theremin");
    AddNamed(source, "theremin");  // appended during this merge: not searched
    std::vector<int> map(3);
    // The map needs one slot per source entry. The result counts the entries that found no room,
    // none here, so the overflow table can be an empty one.
    EXPECT_EQ(MergeInstrumentTable(*score, source, map, CInstrumentTable()), 0);
    EXPECT_EQ(map, (std::vector<int>{0, before, before + 1}));
    EXPECT_EQ(scoreTable().Count(), before + 2);
    EXPECT_EQ(scoreTable().Name(before), "Theremin");
    // The appended entry carries its place in the score's table, not the index 1 it had in the
    // source.
    EXPECT_EQ(scoreTable().OwnIndex(before), before);
}

TEST_F(InstrumentMergeTest, AFullTableCountsTheMissesAndListsThemInTheOverflow) {
    scoreTable().SetCount(0);
    // Each entry Add makes is named "Piano", so a full table still offers a match for "piano"
    // below.
    while (scoreTable().Add() >= 0) {
    }
    ASSERT_EQ(scoreTable().Count(), 256);
    AddNamed(source, "Theremin");
    AddNamed(source, "piano");
    AddNamed(source, "Ondes Martenot");
    std::vector<int> map(3);
    EXPECT_EQ(MergeInstrumentTable(*score, source, map, overflow), 2);
    // All 256 entries match "piano" and the first one, index 0, is taken; the two misses get -1.
    EXPECT_EQ(map, (std::vector<int>{-1, 0, -1}));
    ASSERT_EQ(overflow.Count(), 2);
    EXPECT_EQ(overflow.Name(0), "Theremin");
    // In the overflow an entry's own index is its index in the source, here 0 and 2, which leads
    // back to the map slots holding -1.
    EXPECT_EQ(overflow.OwnIndex(0), 0);
    EXPECT_EQ(overflow.Name(1), "Ondes Martenot");
    EXPECT_EQ(overflow.OwnIndex(1), 2);
}

TEST_F(InstrumentMergeTest, PartsMatchByNameAndTheUnmatchedOnesAreInsertedAfterTheirPredecessor) {
    SeekTo(0, 0);
    const CVoiceTable target(score->GetRowVoiceTable(0));
    SetParts(target, {"Flute", "Oboe", "Horn"});
    std::vector<std::uint8_t> area(part::kTablesSize);
    const CVoiceTable from(area);

    SetParts(from, {"Flute", "Oboe", "Horn"});
    std::vector<int> map(3);
    MapPartsByName(*score, from, map);
    EXPECT_EQ(map, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(NamesOf(target), (std::vector<std::string>{"Flute", "Oboe", "Horn"}));

    // Celesta follows Flute; Harp and Tuba come after the last match (Oboe).
    SetParts(from, {"Flute", "Celesta", "Oboe", "Harp", "Tuba"});
    map.assign(5, 0);
    // Row 0 is moved off its first page and system so that the last two checks can show the
    // mapping leaves the cursor where it stood.
    SeekTo(0, 0, 1, 1);
    MapPartsByName(*score, from, map);
    // Celesta goes in at 1 and pushes Oboe to 2 and Horn to 3. Harp and Tuba then take 4 and 5,
    // behind Horn, which only the target has.
    EXPECT_EQ(map, (std::vector<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(NamesOf(target), (std::vector<std::string>{"Flute", "Celesta", "Oboe", "Horn", "Harp", "Tuba"}));
    EXPECT_EQ(score->GetCurPage(0), 1);
    EXPECT_EQ(score->GetCurSystem(0), 1);
}

}  // namespace
}  // namespace lyr
