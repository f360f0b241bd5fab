/*
 * Checks how parts are removed, inserted and appended in a voice table area that belongs to no
 * score. A part is spread over a staff entry, a name record and a MIDI record, and these must move
 * together whenever a part changes place. The tests fill the records with marks, make one change
 * and then compare the order of marks, instruments and group flags. Empty data and row -1 keep the
 * store out of it, and a refused call must leave the area byte for byte as it was.
 */
#include "model/score/VoiceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/score/InstrumentTable.h"
#include "tests/model/score/StaffTableSamples.h"

namespace lyr {
namespace {

using test::FillStaves;
using test::FlagsOf;
using test::InstrumentsOf;
using test::NumbersOf;
using test::PartsOf;
using Flags = std::vector<std::uint16_t>;

// Name records and MIDI records are told apart by a byte pattern of their part.
constexpr std::uint8_t NameMark(int part) { return static_cast<std::uint8_t>(0x40 + part); }
// With at most 36 parts the name marks end at 0x63, well below the first MIDI mark, so a record
// copied into the wrong place shows.
constexpr std::uint8_t MidiMark(int part) { return static_cast<std::uint8_t>(0x80 + part); }

class VoiceTableTest : public ::testing::Test {
protected:
    // A markBase of 10 gives a second area marks of its own, so copied parts can be told from
    // those already there.
    static void Fill(const CVoiceTable& t, const Flags& flags, int markBase = 0) {
        FillStaves(t.Staves(), flags);
        for (int i = 0; i < static_cast<int>(flags.size()); ++i) {
            std::ranges::fill(t.NameRecord(i), NameMark(markBase + i));
            std::ranges::fill(t.MidiRecord(i), MidiMark(markBase + i));
        }
    }
    // The mark of each part's name record and MIDI record (0 when the record is mixed).
    static std::vector<int> Marks(std::span<std::uint8_t> (CVoiceTable::*record)(int) const, const CVoiceTable& t) {
        // A record counts only if all its bytes agree, so one that was moved in part gives 0. An
        // untouched record of zeros gives 0 too.
        std::vector<int> out;
        for (int i = 0; i < t.Count(); ++i) {
            const auto bytes = (t.*record)(i);
            out.push_back(std::ranges::all_of(bytes, [&](std::uint8_t b) { return b == bytes[0]; }) ? bytes[0] : 0);
        }
        return out;
    }
    std::vector<int> Names() const { return Marks(&CVoiceTable::NameRecord, table); }
    std::vector<int> Midi() const { return Marks(&CVoiceTable::MidiRecord, table); }

    // The tables are views of these vectors, so the vectors are declared first and must keep their
    // buffers. The tests clear the area with assign at the same size, which does not reallocate.
    std::vector<std::uint8_t> area = std::vector<std::uint8_t>(layout::voicetable::kSize);
    std::vector<std::uint8_t> instrumentBytes = std::vector<std::uint8_t>(layout::instruments::kSize);
    CVoiceTable table{area};
    CInstrumentTable instruments{instrumentBytes};
};

TEST_F(VoiceTableTest, RemoveAtMovesMidiRecordsWithTheirParts) {
    Fill(table, {0x003, 0x001, 0x001, 0x005});
    // The result is the index that was removed.
    EXPECT_EQ(table.RemoveAt(1), 1);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(InstrumentsOf(table.Staves()), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(Names(), (std::vector<int>{NameMark(0), NameMark(2), NameMark(3)}));
    // Every later part keeps its own MIDI settings, not its neighbour's.
    EXPECT_EQ(Midi(), (std::vector<int>{MidiMark(0), MidiMark(2), MidiMark(3)}));
    // Part and entry numbers are left to the caller.
    EXPECT_EQ(PartsOf(table.Staves()), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(NumbersOf(table.Staves()), (std::vector<int>{0, 2, 3}));

    // The second staff had 0x001, a member in the middle of the group. It takes over the bit 0x002
    // from the removed first staff and becomes 0x003.
    EXPECT_EQ(table.RemoveAt(0), 0);
    EXPECT_EQ(Midi(), (std::vector<int>{MidiMark(2), MidiMark(3)}));
    EXPECT_EQ(FlagsOf(table.Staves()), (Flags{0x003, 0x005}));  // the group keeps its first staff

    const std::vector<std::uint8_t> before = area;
    // With two parts left, index 2 is already outside.
    EXPECT_EQ(table.RemoveAt(2), -1);
    EXPECT_EQ(table.RemoveAt(-1), -1);
    EXPECT_EQ(area, before);
}

TEST_F(VoiceTableTest, InsertAtCopiesAPartOfAnotherAreaAndNumbersThePartsByIndex) {
    std::vector<std::uint8_t> otherArea(layout::voicetable::kSize);
    CVoiceTable other(otherArea);
    Fill(other, {0x007, 0x007, 0x8007}, 10);
    // A number that matches no index here shows that InsertAt renumbers: the copy ends up with 1,
    // not 30.
    other.Staves().SetPartNumber(2, 30);
    Fill(table, {0x003, 0x001, 0x005});

    // The result is the index of the last part after the insertion, not the place asked for. The
    // flags 0x8007 come across unchanged, so this call does not join the copy to the groups around
    // it.
    EXPECT_EQ(table.InsertAt(1, other, 2), 3);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(InstrumentsOf(table.Staves()), (std::vector<int>{0, 2, 1, 2}));
    EXPECT_EQ(FlagsOf(table.Staves()), (Flags{0x003, 0x8007, 0x001, 0x005}));
    EXPECT_EQ(PartsOf(table.Staves()), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Names(), (std::vector<int>{NameMark(0), NameMark(12), NameMark(1), NameMark(2)}));
    EXPECT_EQ(Midi(), (std::vector<int>{MidiMark(0), MidiMark(12), MidiMark(1), MidiMark(2)}));

    // Past the count: at the count. From this very area: the part as it was before the move.
    EXPECT_EQ(table.InsertAt(9, other, 0), 4);
    // The source stands at 4 before the move and at 5 after it, so it has to be read at the right
    // moment.
    EXPECT_EQ(table.InsertAt(0, table, 4), 5);
    EXPECT_EQ(Names().front(), NameMark(10));
    EXPECT_EQ(Midi().front(), MidiMark(10));
    EXPECT_EQ(PartsOf(table.Staves()), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    const std::vector<std::uint8_t> before = area;
    // Index 36 lies beyond the area's last part.
    EXPECT_EQ(table.InsertAt(0, other, 36), -1);
    EXPECT_EQ(table.InsertAt(-1, other, 0), -1);
    EXPECT_EQ(table.InsertAt(0, CVoiceTable{}, 0), -1);
    EXPECT_EQ(area, before);
}

TEST_F(VoiceTableTest, InsertFromCopiesANeighbourAndJoinsItsGroups) {
    Fill(table, {0x033, 0x011, 0x055});
    // The arguments after data and row are the place, the new entry number, the instruments, the
    // offset to the staff to copy and the staff kind. Here the offset -1 copies part 0, and the
    // result is the place used.
    EXPECT_EQ(table.InsertFrom({}, -1, 1, 9, instruments, -1, 0), 1);
    EXPECT_EQ(table.Count(), 4);
    EXPECT_EQ(InstrumentsOf(table.Staves()), (std::vector<int>{0, 0, 1, 2}));
    EXPECT_EQ(NumbersOf(table.Staves()), (std::vector<int>{0, 9, 1, 2}));
    // The new staff falls inside both groups, so it gets the member bits 0x011 without the first
    // or last bits of its model.
    EXPECT_EQ(FlagsOf(table.Staves()), (Flags{0x033, 0x011, 0x011, 0x055}));
    EXPECT_EQ(Names(), (std::vector<int>{NameMark(0), NameMark(0), NameMark(1), NameMark(2)}));
    // The MIDI records move up with their parts.
    EXPECT_EQ(table.MidiRecord(2)[0], MidiMark(1));
    EXPECT_EQ(table.MidiRecord(3)[0], MidiMark(2));

    // Offset +1 after the move is the part that stood at the place; the distance comes from above.
    area.assign(area.size(), 0);
    Fill(table, {0x007, 0x007});
    EXPECT_EQ(table.InsertFrom({}, -1, 1, 9, instruments, 1, 0), 1);
    EXPECT_EQ(table.Staves().Instrument(1, 0), 1);
    EXPECT_EQ(table.Staves().Distance(1), 100);
    // Two groups of one staff each, 0x007 and 0x007, become one group of three with its first bit
    // at the top and its last bit at the bottom.
    EXPECT_EQ(FlagsOf(table.Staves()), (Flags{0x003, 0x001, 0x005}));
}

TEST_F(VoiceTableTest, ANewStaffKindTakesTheFirstInstrumentOfThatKind) {
    instruments.SetCount(3);
    // The other two entries keep kind 0 from the zeroed bytes, so instrument 2 is the only one of
    // kind 1.
    instruments.EntryBytes(2)[layout::instruments::kStaffKind] = 1;
    struct Case {
        const char* what;
        int kind;
        bool withTable;
        int instrument;
    };
    const Case cases[] = {
        {"same kind: the copy's instruments", 0, true, 0},
        {"kind 1: the first such instrument", 1, true, 2},
        {"no instrument of the kind: the count", 2, true, 3},
        {"no instrument table", 1, false, 0},
    };
    for (const Case& c : cases) {
        const CInstrumentTable given = c.withTable ? instruments : CInstrumentTable{};
        area.assign(area.size(), 0);
        Fill(table, {0x007, 0x007});
        // The sample staves carry different instruments. With both at 0, a 2 or 3 found later can
        // only come from the search by kind.
        table.Staves().SetInstruments(0, 0);
        table.Staves().SetInstruments(1, 0);
        EXPECT_EQ(table.InsertFrom({}, -1, 1, 5, given, -1, c.kind), 1) << c.what;
        EXPECT_EQ(table.Staves().Kind(1), c.kind) << c.what;
        EXPECT_EQ(table.Staves().Instrument(1, 3), c.instrument) << c.what;
        // The new staff went in at 1, so the last staff still has kind 0 and Append has to make
        // the same change of kind.
        EXPECT_EQ(table.Append({}, -1, 6, given, c.kind), 3) << c.what;
        EXPECT_EQ(table.Staves().Kind(3), c.kind) << c.what;
        EXPECT_EQ(table.Staves().Instrument(3, 0), c.instrument) << c.what;
    }
}

TEST_F(VoiceTableTest, AppendCopiesTheLastStaffAndNamesButNotItsMidiRecord) {
    Fill(table, {0x003, 0x005});
    EXPECT_EQ(table.Append({}, -1, 7, instruments, 0), 2);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(NumbersOf(table.Staves()), (std::vector<int>{0, 1, 7}));
    // The old last staff gives up the bit 0x004 to the new one: 0x005 becomes 0x001.
    EXPECT_EQ(FlagsOf(table.Staves()), (Flags{0x003, 0x001, 0x005}));
    EXPECT_EQ(table.Staves().Distance(1), 100);
    EXPECT_EQ(table.Staves().Distance(2), 110);
    EXPECT_EQ(Names(), (std::vector<int>{NameMark(0), NameMark(1), NameMark(1)}));
    // The area was zeroed at the start, so 0 means that nothing was written here.
    EXPECT_EQ(table.MidiRecord(2)[0], 0);

    area.assign(area.size(), 0);
    // Flags left behind in an empty area must not survive: Append clears them instead of taking
    // them for a staff to copy.
    table.Staves().SetGroupFlags(0, 0x0777);
    EXPECT_EQ(table.Append({}, -1, 4, instruments, 1), 0);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Staves().Distance(0), 100);
    EXPECT_EQ(table.Staves().GroupFlags(0), 0);
    EXPECT_EQ(table.Staves().EntryNumber(0), 4);
}

TEST_F(VoiceTableTest, InsertsPastTheCountAppendAndBadPlacesAreRefused) {
    Fill(table, {0x007, 0x007});
    EXPECT_EQ(table.InsertFrom({}, -1, 2, 8, instruments, -1, 0), 2);
    EXPECT_EQ(table.InsertFrom({}, -1, 20, 9, instruments, -1, 0), 3);  // the index it got, not 20
    EXPECT_EQ(NumbersOf(table.Staves()), (std::vector<int>{0, 1, 8, 9}));

    const std::vector<std::uint8_t> before = area;
    EXPECT_EQ(table.InsertFrom({}, -1, 0, 9, instruments, -1, 0), -1);  // nothing above part 0
    // With four parts, offset 4 from place 1 points at 5, one beyond the last part even after the
    // move.
    EXPECT_EQ(table.InsertFrom({}, -1, 1, 9, instruments, 4, 0), -1);
    EXPECT_EQ(table.InsertFrom({}, -1, -1, 9, instruments, 0, 0), -1);
    EXPECT_EQ(area, before);

    // All 36 places are taken. An insertion must fail here rather than push the last part out of
    // the area.
    Fill(table, Flags(36, 0x001));
    const std::vector<std::uint8_t> full = area;
    EXPECT_EQ(table.InsertFrom({}, -1, 0, 9, instruments, 1, 0), -1);
    EXPECT_EQ(table.InsertFrom({}, -1, 36, 9, instruments, -1, 0), -1);
    EXPECT_EQ(table.Append({}, -1, 9, instruments, 0), -1);
    EXPECT_EQ(table.InsertAt(0, table, 0), -1);
    EXPECT_EQ(area, full);
}

}  // namespace
}  // namespace lyr
