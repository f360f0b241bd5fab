/*
 * Checks the instrument table, a view over a plain byte buffer with a count, up to 256 fixed-size
 * entries and two extra words. The tests fill buffers through Put or LoadBuiltin, then search,
 * append or reset entries and read the result through the accessors or from the bytes. Two tables
 * are kept because FindSame and AddUnique look up an entry of one table in another.
 */
#include "model/score/InstrumentTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "store/blocks/BlockFields.h"

namespace lyr {
namespace {

using namespace layout::instruments;

// Holds two zeroed tables. The buffers are declared before the views because members are built in
// that order and the views are made from the buffers.
class InstrumentTableTest : public ::testing::Test {
protected:
    // Writes entry i (own index, texts, program, transposition, colour, staff kind).
    static void Put(const CInstrumentTable& t, int i, std::string_view name, int program, int transposition = 0,
                    std::uint32_t colour = 0, int kind = 0) {
        auto entry = t.EntryBytes(i);
        fld::SetI16(entry, kOwnIndex, static_cast<std::int16_t>(i));
        // No terminator is copied; the text ends because the entry was zero before. Writing a
        // shorter name over a longer one would leave the old tail in place.
        std::memcpy(entry.data() + kName, name.data(), name.size());
        // The abbreviation is the first four characters at most, so Clarinet gets Clar and two
        // clarinets share it.
        std::memcpy(entry.data() + kAbbreviation, name.data(), std::min<std::size_t>(name.size(), 4));
        fld::SetI16(entry, kProgram, static_cast<std::int16_t>(program));
        fld::SetI16(entry, kTransposition, static_cast<std::int16_t>(transposition));
        fld::SetU32(entry, kColour, colour);
        fld::SetU8(entry, kStaffKind, static_cast<std::uint8_t>(kind));
        // Raises the count to take in the entry but does not lower it, so an earlier entry can be
        // rewritten.
        if (t.Count() <= i) t.SetCount(i + 1);
    }

    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(kSize);
    std::vector<std::uint8_t> otherBytes = std::vector<std::uint8_t>(kSize);
    CInstrumentTable table{bytes};
    CInstrumentTable other{otherBytes};
};

TEST_F(InstrumentTableTest, LoadBuiltinReplacesTheWholeTable) {
    // A pattern other than zero, so bytes that loading failed to overwrite or clear are noticed.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0xAB});
    ASSERT_EQ(table.LoadBuiltin(), 1);
    EXPECT_EQ(table.Count(), 69);
    EXPECT_EQ(fld::U16(bytes, kWord), 0);
    EXPECT_EQ(fld::U32(bytes, kLongWord), 7u);
    EXPECT_TRUE(std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(Entry(69)), bytes.end(),
                            [](std::uint8_t b) { return b == 0; }));

    // One byte short of a whole table is enough for loading to be refused.
    std::vector<std::uint8_t> shortTable(kSize - 1);
    EXPECT_EQ(CInstrumentTable(shortTable).LoadBuiltin(), 0);
}

TEST_F(InstrumentTableTest, TheBuiltinTableHoldsItsRowsInOrder) {
    // The position in the list is the entry's index, and the texts are compared letter for letter,
    // spellings included.
    static constexpr std::string_view kNames[] = {
        "PianoR", "PianoL", "Electric Piano", "Harpsichord", "OrganR", "OrganL", "Pedal", "Accordian",
        "Bandanion", "Nylon Guitar", "Jazz Guitar", "Rock Guitar", "Acoustic Bass", "Fingered Bass",
        "Fretless Bass", "Banjo", "Sop Sax (Bb)", "Alto Sax (Eb)", "Tenor Sax (Bb)", "Bari Sax (Eb)",
        "Bass Sax (Bb)", "Flute", "Alto Flute (G)", "Piccolo", "Oboe", "English Horn (F)", "Sop. Clarinet (Eb)",
        "Clarinet (A)", "Clarinet (Bb)", "Alto Clarinet (Eb)", "Bass Clarinet (Bb)", "Bassoon", "Contrabassoon",
        "Horn (G)", "Horn (F)", "Horn (A)", "Trumpet (Eb)", "Trumpet in D", "Trumpet C", "Trumpet (Bb)",
        "Trumper (A)", "Bass Trumpet (Bb)", "Trombone", "Contrabass Trombone", "Flugelhorn (Bb)",
        "Alto Horn (Eb)", "Baritone Horn C", "Bass Tuba", "Cntra Bass Tuba", "Violin I", "Violin II", "Viola",
        "Cello", "Contrabass", "String Bass", "Harp", "Timpani", "Marimbas", "Xylophone", "Triangle", "Soprano",
        "Alto", "Tenor", "Bass", "Mezzo-Soprano", "Countertenor", "Womens Voices", "Mens Voices", "Drum",
    };
    table.LoadBuiltin();
    // Has to stop the test on a mismatch, since the loop uses the table's count to index the list
    // of names.
    ASSERT_EQ(table.Count(), static_cast<int>(std::size(kNames)));
    for (int i = 0; i < table.Count(); ++i) {
        EXPECT_EQ(table.Name(i), kNames[i]) << i;
        EXPECT_EQ(table.OwnIndex(i), i);
        EXPECT_FALSE(table.Abbreviation(i).empty()) << i;
        EXPECT_GE(table.Program(i), 0) << i;
        EXPECT_LE(table.Program(i), 127) << i;
        // The name field is filled with '.' after its terminator.
        const auto field = table.EntryBytes(i).subspan(kName, kNameSize);
        // For Cello, byte 5 is the terminator and the dots run from byte 6 to the end of the
        // field.
        EXPECT_EQ(field[kNames[i].size()], 0) << i;
        for (std::size_t c = kNames[i].size() + 1; c < kNameSize; ++c) EXPECT_EQ(field[c], '.') << i;
    }

    struct Row {
        int index;
        std::string_view abbreviation;
        int program, transposition;
    };
    // The picks include transpositions both up and down, 10, -2 and -7, so a lost sign would show.
    const Row given[] = {
        {0, "PiaR", 0, 0},       {1, "PiaL", 0, 0},      {2, "ElPiano", 4, 0},  {3, "Harpsi", 6, 0},
        {9, "GuitNyl", 24, 0},   {16, "SopSax", 64, 10}, {28, "Cla", 71, -2},   {34, "HrnF", 60, -7},
        {49, "Vio1", 40, 0},     {60, "Sop", 52, 0},     {68, "Drum", 118, 0},
    };
    for (const Row& r : given) {
        EXPECT_EQ(table.Abbreviation(r.index), r.abbreviation) << r.index;
        EXPECT_EQ(table.Program(r.index), r.program) << r.index;
        EXPECT_EQ(table.Transposition(r.index), r.transposition) << r.index;
    }
}

TEST_F(InstrumentTableTest, FindSameComparesEveryFieldAndTheTextsAsStrings) {
    table.LoadBuiltin();
    other.LoadBuiltin();
    EXPECT_EQ(table.FindSame(other, 28), 28);
    // Bytes after the terminator do not count.
    auto name = other.EntryBytes(28).subspan(kName, kNameSize);
    // Clarinet (Bb) has 13 characters, so its terminator is byte 13 and the filler starts at 14.
    // Turning the filler into zeros must not make the names differ.
    std::fill(name.begin() + 14, name.end(), std::uint8_t{0});
    EXPECT_EQ(table.FindSame(other, 28), 28);

    struct Change {
        const char* what;
        std::size_t offset;
    };
    for (const Change& c : {Change{"name", kName}, Change{"abbreviation", kAbbreviation}, Change{"program", kProgram},
                            Change{"transposition", kTransposition}, Change{"colour", kColour},
                            Change{"staff kind", kStaffKind}}) {
        // Loaded afresh each time, so the entries differ in the one field under test.
        other.LoadBuiltin();
        // Flipping the lowest bit of the field's first byte is the smallest change that has to be
        // seen.
        other.EntryBytes(28)[c.offset] ^= 0x01;
        EXPECT_EQ(table.FindSame(other, 28), -1) << c.what;
    }
    // Valid indexes run from 0 to 255, and one outside them gives -1.
    EXPECT_EQ(table.FindSame(other, 256), -1);
    EXPECT_EQ(table.FindSame(other, -1), -1);
}

TEST_F(InstrumentTableTest, FindByProgramAndKindTakeTheFirstMatch) {
    Put(table, 0, "Piano", 0);
    Put(table, 1, "Clarinet", 71, -2);
    Put(table, 2, "Drums", 118, 0, 0, 1);
    Put(table, 3, "Clarinet A", 71, -3, 0, 1);
    // Entries 1 and 3 both have program 71, and the lower index wins.
    EXPECT_EQ(table.FindByProgram(71), 1);
    EXPECT_EQ(table.FindByProgram(40), -1);
    EXPECT_EQ(table.FindFirstOfKind(1), 2);
    // A miss is reported differently from FindByProgram, which gives -1. A caller has to compare
    // with Count() before using the result as an index.
    EXPECT_EQ(table.FindFirstOfKind(2), 4);  // none: the count
}

TEST_F(InstrumentTableTest, AddUniqueAppendsOnlyWhatIsMissing) {
    Put(table, 0, "Piano", 0);
    Put(table, 1, "Flute", 73);
    Put(other, 0, "Oboe", 68, 0, 0x00FF00);
    Put(other, 1, "Flute", 73);
    // An equal entry is already there, so its index is returned and nothing is added.
    EXPECT_EQ(table.AddUnique(other, 1), 1);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.AddUnique(other, 0), 2);
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Name(2), "Oboe");
    // The copy gets the index of its new place, not the 0 it had in the other table. Own indexes
    // are not compared either, or the same oboe would be added again below.
    EXPECT_EQ(table.OwnIndex(2), 2);
    EXPECT_EQ(table.Colour(2), 0x00FF00u);
    EXPECT_EQ(table.AddUnique(other, 0), 2);
    EXPECT_EQ(table.AddUnique(other, 256), -1);

    // Declares the table full without filling it. The search comes before the check for room, so
    // an equal entry is still found while a new one is refused with -1 and the count stays.
    table.SetCount(256);
    EXPECT_EQ(table.AddUnique(other, 1), 1);  // an equal entry is still found
    Put(other, 2, "Tuba", 58);
    EXPECT_EQ(table.AddUnique(other, 2), -1);
    EXPECT_EQ(table.Count(), 256);
}

TEST_F(InstrumentTableTest, InitEntryMakesAPianoAndKeepsTheColour) {
    Put(table, 0, "Contrabass Trombone", 57, -12, 0x123456, 1);
    EXPECT_EQ(table.InitEntry(0), 0);
    // The new text is much shorter than the one it replaces, so it needs its own terminator;
    // otherwise the rest of the old name would show.
    EXPECT_EQ(table.Name(0), "Piano");
    EXPECT_EQ(table.Abbreviation(0), "Piano");
    EXPECT_EQ(table.Program(0), 0);
    EXPECT_EQ(table.Transposition(0), 0);
    EXPECT_EQ(table.StaffKind(0), 0);
    EXPECT_EQ(table.Colour(0), 0x123456u);
    // Entry 7 lies beyond the count of 1. It is set up and gets its own index, but the count
    // stays, so including it is left to the caller.
    EXPECT_EQ(table.InitEntry(7), 7);
    EXPECT_EQ(table.OwnIndex(7), 7);
    EXPECT_EQ(table.Count(), 1);
    EXPECT_EQ(table.InitEntry(256), -1);
}

}  // namespace
}  // namespace lyr
