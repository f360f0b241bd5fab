/*
 * Checks which voice table calls reach the score's store and which change only the table area. The
 * table under test lies directly over the part block of row 0, so whatever the store writes into a
 * part entry can be read back through the table's name records. Calls given empty data or a
 * negative row must leave those entries alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/score/InstrumentTable.h"
#include "model/score/VoiceTable.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/VoiceLayout.h"
#include "tests/model/score/StaffTableSamples.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr {
namespace {

using namespace layout;

// The part names and instruments a table area hands to the store land in the
// part entries of row 0's score part.
class VoiceTableStoreTest : public test::ScoreFixture {
protected:
    // The part has to exist and the cursor has to stand on it before its bytes can be taken for
    // the table. Each part's instrument then starts as kOwnName, a value the tests can tell from
    // anything the store writes.
    void SetUp() override {
        ScoreFixture::SetUp();
        AddPart("Band", 1, {2});
        SeekTo(0, 0);
        instruments = CInstrumentTable(EmfInstrumentTable(data));
        instruments.LoadBuiltin();
        table = CVoiceTable(CursorRow(data, 0).LevelBytes(kLevelPart).subspan(part::kStaffTable, part::kTablesSize));
        test::FillStaves(table.Staves(), {0x003, 0x005});
        for (int p = 0; p < 2; ++p) SetPartInstrument(p, partentry::kOwnName);
    }

    int PartInstrument(int p) const { return fld::I16(table.NameRecord(p), partentry::kInstrument); }
    void SetPartInstrument(int p, int index) const {
        fld::SetI16(table.NameRecord(p), partentry::kInstrument, static_cast<std::int16_t>(index));
    }
    // Reads up to the terminating zero, so the field at this offset must hold one.
    std::string Text(int p, std::size_t offset) const {
        return reinterpret_cast<const char*>(table.NameRecord(p).data() + offset);
    }

    CInstrumentTable instruments;
    CVoiceTable table;
};

TEST_F(VoiceTableStoreTest, ResetEntryTellsTheStoreOnlyWhenGivenDataAndRow) {
    // The result is 1 with or without a store, because the staff entry is reset in either case.
    // Only the instrument shows whether the store was told.
    EXPECT_EQ(table.ResetEntry({}, 0, 1, 5), 1);
    EXPECT_EQ(table.ResetEntry(data, -1, 1, 5), 1);
    EXPECT_EQ(PartInstrument(1), partentry::kOwnName);
    EXPECT_EQ(table.Staves().Distance(1), 100);

    EXPECT_EQ(table.ResetEntry(data, 0, 1, 5), 1);
    EXPECT_EQ(PartInstrument(1), 0);
    // The area has room for 36 parts, so 35 is the last valid index.
    EXPECT_EQ(table.ResetEntry(data, 0, 36, 5), -1);
}

TEST_F(VoiceTableStoreTest, AppendingToAnEmptyAreaResetsThePartInTheStore) {
    // A count of 0 makes Append set up part 0 from scratch, as there is no last staff to copy.
    table.Staves().SetCount(0);
    EXPECT_EQ(table.Append(data, 0, 3, instruments, 0), 0);
    EXPECT_EQ(PartInstrument(0), 0);
}

TEST_F(VoiceTableStoreTest, ApplyInstrumentHandsOverTheFirstVoicesInstrument) {
    table.Staves().SetInstruments(1, 49);
    // Unlike ResetEntry, this reports 0 when there is no store to write to.
    EXPECT_EQ(table.ApplyInstrument({}, 0, 1), 0);
    EXPECT_EQ(PartInstrument(1), partentry::kOwnName);
    EXPECT_EQ(table.ApplyInstrument(data, 0, 1), 1);
    EXPECT_EQ(PartInstrument(1), 49);
}

TEST_F(VoiceTableStoreTest, NamesAndInstrumentsGoThroughTheStore) {
    // The abbreviation comes before the full name in the arguments.
    EXPECT_EQ(table.SetNames(1, "Vl.", "Violin", instruments), 1);
    EXPECT_EQ(Text(1, partentry::kName), "Violin");
    EXPECT_EQ(Text(1, partentry::kAbbreviation), "Vl.");
    EXPECT_EQ(table.SetAbbreviation(1, "V.", instruments), 1);
    EXPECT_EQ(Text(1, partentry::kName), "Violin");
    EXPECT_EQ(Text(1, partentry::kAbbreviation), "V.");

    // An empty instrument table makes the call fail before the part entry is touched.
    EXPECT_EQ(table.SetInstrumentOf(1, 28, CInstrumentTable{}), 0);
    EXPECT_EQ(PartInstrument(1), partentry::kOwnName);
    EXPECT_EQ(table.SetInstrumentOf(1, 28, instruments), 1);
    EXPECT_EQ(PartInstrument(1), 28);

    // These free functions take data, row and part, and need no table object.
    EXPECT_EQ(SetPartName(data, 0, 0, "Flute"), 1);
    EXPECT_EQ(SetPartAbbreviation(data, 0, 0, "Fl."), 1);
    EXPECT_EQ(Text(0, partentry::kName), "Flute");
    EXPECT_EQ(Text(0, partentry::kAbbreviation), "Fl.");
    EXPECT_EQ(SetPartName({}, 0, 0, "Oboe"), 0);
    EXPECT_EQ(SetPartAbbreviation(data, -1, 0, "Ob."), 0);
    EXPECT_EQ(Text(0, partentry::kName), "Flute");
}

}  // namespace
}  // namespace lyr
