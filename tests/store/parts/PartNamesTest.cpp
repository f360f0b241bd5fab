/*
 * Checks which name and abbreviation a part shows: its own texts while its instrument index is -1,
 * otherwise those of the instrument it points at. Choosing an instrument empties the part's own
 * texts; naming a part sets the index back to -1 and keeps a text that was not given by taking it
 * from the instrument. The fixture writes some indices straight into the table, so tests can plant
 * values the setters refuse. The calls ending in Of follow the same rules on tables passed in.
 */
#include "store/parts/PartNames.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/store/parts/VoiceFixture.h"

namespace lyr {
namespace {

using namespace layout;
using Bytes = test::StoreBytes;

// The fields have a fixed size and the text ends at the first zero byte. Without one, find returns
// npos and the whole field is kept.
std::string Text(Bytes field) {
    std::string text(reinterpret_cast<const char*>(field.data()), field.size());
    return text.substr(0, text.find('\0'));
}

class PartNamesTest : public test::VoiceFixture {
protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        AddScoreParts(1, 3);
        AddInstrument("Violin", "Vln.", 40, 0);
        AddInstrument("Trumpet in B flat", "Tpt.", 56, -2);
    }
    // A view into the live table, so writes through it reach the store.
    Bytes PartEntry(int part) {
        return Table(0).subspan(parttable::kParts + static_cast<std::size_t>(part) * partentry::kSize, partentry::kSize);
    }
    // Read as signed, because -1 marks a part that uses its own texts.
    int InstrumentIndex(int part) { return fld::I16(PartEntry(part), partentry::kInstrument); }
    void SetInstrumentIndex(int part, int index) {
        fld::SetI16(PartEntry(part), partentry::kInstrument, static_cast<std::int16_t>(index));
    }
    std::string OwnName(int part) { return Text(PartEntry(part).subspan(partentry::kName, partentry::kNameSize)); }
    std::string OwnAbbreviation(int part) {
        return Text(PartEntry(part).subspan(partentry::kAbbreviation, partentry::kAbbreviationSize));
    }
    // A failed query gives dashes, which keeps it apart from empty texts. The call counts score
    // parts from 1, so its 1 is the score part behind Table(0).
    std::pair<std::string, std::string> Shown(int part) {
        Bytes name;
        Bytes abbreviation;
        if (!EmfGetPartName(data, 1, part, &name, &abbreviation)) return {"-", "-"};
        return {Text(name), Text(abbreviation)};
    }
};

TEST_F(PartNamesTest, APartShowsItsOwnNamesOrItsInstruments) {
    SetInstrumentIndex(0, -1);
    ASSERT_EQ(EmfSetPartName(data, 1, 0, "Solo", "S."), 1);
    EXPECT_EQ(Shown(0), (std::pair<std::string, std::string>{"Solo", "S."}));

    ASSERT_EQ(EmfSetPartInstrument(data, 1, 0, 1), 1);
    EXPECT_EQ(OwnName(0), "");
    EXPECT_EQ(OwnAbbreviation(0), "");
    EXPECT_EQ(Shown(0), (std::pair<std::string, std::string>{"Trumpet in B flat", "Tpt."}));

    struct Case {
        int index;
        int count;
    };
    // An index equal to the count, one below -1, and two around 256. Index 256 is refused even
    // with a count of 300, so the count alone does not make an index valid.
    const Case invalid[] = {{2, 2}, {-2, 2}, {300, 256}, {256, 300}};
    for (const Case& c : invalid) {
        SetInstrumentCount(c.count);
        SetInstrumentIndex(1, c.index);
        EXPECT_EQ(Shown(1).first, "-") << c.index << " of " << c.count;
    }
    EXPECT_EQ(EmfGetPartName(data, 1, 36, nullptr, nullptr), 0);
}

TEST_F(PartNamesTest, NamingAPartThatUsesAnInstrumentKeepsTheOtherText) {
    ASSERT_EQ(EmfSetPartInstrument(data, 1, 2, 1), 1);
    // A null text means keep what is shown: "Tpt." is taken over from the instrument before the
    // part lets go of it.
    ASSERT_EQ(EmfSetPartName(data, 1, 2, "Trumpet 1", nullptr), 1);
    EXPECT_EQ(InstrumentIndex(2), -1);
    EXPECT_EQ(Shown(2), (std::pair<std::string, std::string>{"Trumpet 1", "Tpt."}));

    ASSERT_EQ(EmfSetPartInstrument(data, 1, 2, 0), 1);
    ASSERT_EQ(EmfSetPartName(data, 1, 2, nullptr, "V1"), 1);
    // "Violin" comes from instrument 0. The part's earlier "Trumpet 1" was emptied when the
    // instrument was chosen.
    EXPECT_EQ(Shown(2), (std::pair<std::string, std::string>{"Violin", "V1"}));
}

TEST_F(PartNamesTest, TooLongTextsAreCut) {
    const std::string name(200, 'n');
    ASSERT_EQ(EmfSetPartName(data, 1, 0, name.c_str(), "abcdefghijklmnopqrstuvwxyz"), 1);
    // Room is kept for the closing zero, so a name holds 127 characters and an abbreviation 15,
    // here a to o.
    EXPECT_EQ(OwnName(0), std::string(127, 'n'));
    EXPECT_EQ(OwnAbbreviation(0), "abcdefghijklmno");
}

TEST_F(PartNamesTest, BadInstrumentIndicesAreRefused) {
    ASSERT_EQ(EmfSetPartName(data, 1, 0, "Keep", "K."), 1);
    EXPECT_EQ(EmfSetPartInstrument(data, 1, 0, 2), 0);
    // -1 is a valid stored index but not one this setter takes; a part returns to its own texts by
    // being named.
    EXPECT_EQ(EmfSetPartInstrument(data, 1, 0, -1), 0);
    EXPECT_EQ(InstrumentIndex(0), -1);
    EXPECT_EQ(OwnName(0), "Keep");

    SetInstrumentIndex(0, 7);  // a stale index: the text to keep cannot be found
    // The refusal comes before anything is written, so both the index and the old name survive.
    EXPECT_EQ(EmfSetPartName(data, 1, 0, "New", nullptr), 0);
    EXPECT_EQ(InstrumentIndex(0), 7);
    EXPECT_EQ(OwnName(0), "Keep");
    ASSERT_EQ(EmfSetPartName(data, 1, 0, "New", "N."), 1);  // both given: nothing to keep
    EXPECT_EQ(Shown(0), (std::pair<std::string, std::string>{"New", "N."}));
}

TEST_F(PartNamesTest, TableFormsWorkOnTheTablesGiven) {
    SetInstrumentIndex(1, -1);
    std::vector<std::uint8_t> copy(Table(0).begin(), Table(0).end());
    Bytes instruments = EmfInstrumentTable(data);
    ASSERT_EQ(EmfSetPartInstrumentOf(copy, instruments, 1, 0), 1);
    EXPECT_EQ(InstrumentIndex(1), -1);  // the score's own table is untouched
    // The missing name is looked up in the instrument table passed in and lands in the copy.
    ASSERT_EQ(EmfSetPartNameOf(copy, instruments, 1, nullptr, "Vl"), 1);
    Bytes name;
    Bytes abbreviation;
    ASSERT_EQ(EmfPartNameOf(copy, instruments, 1, &name, &abbreviation), 1);
    EXPECT_EQ(Text(name), "Violin");
    EXPECT_EQ(Text(abbreviation), "Vl");
    // A hundred bytes are too few for a part table, and below, an empty instrument table has no
    // index 0.
    EXPECT_EQ(EmfPartNameOf(std::span(copy).first(100), instruments, 1, &name, nullptr), 0);
    EXPECT_EQ(EmfSetPartInstrumentOf(copy, {}, 1, 0), 0);
}

TEST_F(PartNamesTest, WrappingBringsIndicesBackIntoTheTable) {
    AddInstrument("Cello", "Vc.", 42, 0);  // three instruments
    SetInstrumentIndex(0, 7);
    SetInstrumentIndex(1, -1);
    SetInstrumentIndex(2, 2);
    SetVoiceInstrument(0, 0, 3, 5);
    Bytes page = ChildrenOfBlock(PartBlock(0), kLevelPage).Child(0).Bytes();
    Bytes systemBlock = ChildrenOfBlock(page, kLevelSystem).Child(0).Bytes();
    // Kept as a reference and read again after the call, which relies on the system block staying
    // in place.
    std::uint8_t& systemByte = systemBlock[system::kStaffTable + stafftable::Entry(0) + stafftable::kInstruments + 1];
    systemByte = 250;

    ASSERT_EQ(EmfWrapInstrumentIndices(data), 1);
    // With three instruments 7 becomes 1, while -1 and the valid 2 stay. The voice's 5 becomes 2.
    // The system's 250 becomes 1; taken as a signed byte it would be -6 and give 0.
    EXPECT_EQ(InstrumentIndex(0), 1);
    EXPECT_EQ(InstrumentIndex(1), -1);
    EXPECT_EQ(InstrumentIndex(2), 2);
    EXPECT_EQ(Table(0)[stafftable::Entry(0) + stafftable::kInstruments + 3], 2);
    EXPECT_EQ(systemByte, 250 % 3);
}

TEST_F(PartNamesTest, WrappingWithAnEmptyInstrumentTableChangesNothing) {
    SetInstrumentCount(0);
    SetInstrumentIndex(0, 7);
    SetVoiceInstrument(0, 0, 3, 5);
    // With no instruments there is nothing to divide by, so the indices stay. The result of 1
    // therefore does not mean that an index changed.
    EXPECT_EQ(EmfWrapInstrumentIndices(data), 1);  // a score part has parts in use
    EXPECT_EQ(InstrumentIndex(0), 7);
    EXPECT_EQ(Table(0)[stafftable::Entry(0) + stafftable::kInstruments + 3], 5);
    SetPartCount(0, 0);
    EXPECT_EQ(EmfWrapInstrumentIndices(data), 0);
    SetInstrumentCount(2);
    SetInstrumentIndex(0, 1);
    SetVoiceInstrument(0, 0, 3, 1);
    EXPECT_EQ(EmfWrapInstrumentIndices(data), 0);  // nothing to change and no parts in use
}

}  // namespace
}  // namespace lyr
