// Parts and voices reordered through every table and system of a score part.

#include "store/parts/PartRearrange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/parts/VoiceLayout.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// Builds three systems of three staves, one staff for each of three parts, and fills the part
// table with values worked out from part and voice, so a moved value tells where it came from. The
// staff table is then copied into each system, because a reorder has to change the part table and
// the systems alike.
class PartRearrangeTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        // A fatal assertion only leaves the base SetUp, not this one, so the check stops the work
        // on a half-built store.
        if (HasFatalFailure()) return;
        Build({3, 3, 3});
        auto part = PartTable();
        fld::SetU16(part, stafftable::kCount, 3);
        // Part p gets staff type 10 + p, instruments 10p + v, distance 100 + p and programs 40 +
        // 4p + v. Part 1, voice 2 thus has instrument 12 and program 46.
        for (int p = 0; p < 3; ++p) {
            auto entry = part.subspan(stafftable::Entry(p), stafftable::kEntrySize);
            entry[stafftable::kPartNumber] = static_cast<std::uint8_t>(p);
            entry[stafftable::kStaffType] = static_cast<std::uint8_t>(10 + p);
            for (int v = 0; v < 4; ++v) entry[stafftable::kInstruments + static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(10 * p + v);
            fld::SetU16(entry, stafftable::kDistance, static_cast<std::uint16_t>(100 + p));
            const std::string name = "Part " + std::to_string(p);
            // One byte more than the text copies its closing zero, which Name needs to find the
            // end.
            std::memcpy(NameEntry(p).data() + partentry::kName, name.c_str(), name.size() + 1);
            for (int v = 0; v < 4; ++v) Voice(p, v)[voiceentry::kProgram] = static_cast<std::uint8_t>(40 + 4 * p + v);
        }
        for (int system = 0; system < 3; ++system) {
            // Table() works on the system made current here, so the seek has to come before the
            // copy.
            ASSERT_TRUE(On(0, system, 0));
            std::memcpy(Table().data(), part.data(), stafftable::kSize);
        }
    }

    // Looked up from the root on each call, so a span kept from before a reorder is never used.
    std::span<std::uint8_t> PartBlock() { return ChildrenOfBlock(data.Bytes(), kLevelPart).Child(0).Bytes(); }
    std::span<std::uint8_t> PartTable() { return PartBlock().subspan(part::kStaffTable, parttable::kSize); }
    std::span<std::uint8_t> NameEntry(int p) {
        return PartTable().subspan(parttable::kParts + static_cast<std::size_t>(p) * partentry::kSize, partentry::kSize);
    }
    // Voices lie in one row, four to a part, so part 2, voice 1 is entry 9.
    std::span<std::uint8_t> Voice(int p, int v) {
        return PartTable().subspan(parttable::kVoices + static_cast<std::size_t>(4 * p + v) * voiceentry::kSize,
                                   voiceentry::kSize);
    }
    std::string Name(int p) { return reinterpret_cast<const char*>(NameEntry(p).data() + partentry::kName); }
    std::span<std::uint8_t> SystemBlock(int system) {
        auto pages = ChildrenOfBlock(PartBlock(), kLevelPage);
        return ChildrenOfBlock(pages.Child(0).Bytes(), kLevelSystem).Child(system).Bytes();
    }
    // Gives the block rather than its bytes, so a test can check which staff stands at a position
    // before and after a reorder.
    MemBlock StaffOf(int system, int staff) { return ChildrenOfBlock(SystemBlock(system), kLevelStaff).Child(staff); }
    int SystemEntryByte(int system, int staff, std::size_t field) {
        return SystemBlock(system)[system::kStaffTable + stafftable::Entry(staff) + field];
    }
    // Takes in the part block and the three system blocks, but not the records inside the staves.
    std::vector<std::uint8_t> Snapshot() {
        std::vector<std::uint8_t> bytes(PartBlock().begin(), PartBlock().end());
        for (int s = 0; s < 3; ++s) bytes.insert(bytes.end(), SystemBlock(s).begin(), SystemBlock(s).end());
        return bytes;
    }
};

TEST_F(PartRearrangeTest, TheIdentityOrderChangesNothingAndARepeatedPartIsRefused) {
    const std::vector<std::uint8_t> before = Snapshot();
    // The list is closed by -1.
    EXPECT_EQ(EmfReorderParts(data, 1, 0, std::vector<int>{0, 1, 2, -1}), 1);
    EXPECT_EQ(Snapshot(), before);
    // A part listed twice, a part missing, and an order shorter than the parts.
    for (const std::vector<int>& order :
         {std::vector<int>{1, 1, 2, -1}, std::vector<int>{2, 0, 3, -1}, std::vector<int>{1, 0, -1}}) {
        // In the second order 3 is not a part and 1 is missing. Each refusal must come before the
        // first write, as the unchanged snapshot shows.
        EXPECT_EQ(EmfReorderParts(data, 1, 0, order), 0);
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(PartRearrangeTest, SwappedPartsMoveTheirStavesInEverySystemWithTheirNamesAndMidiEntries) {
    std::vector<MemBlock> first, last;
    for (int s = 0; s < 3; ++s) {
        first.push_back(StaffOf(s, 0));
        last.push_back(StaffOf(s, 2));
    }
    ASSERT_EQ(EmfReorderParts(data, 1, 0, std::vector<int>{2, 1, 0, -1}), 1);
    EXPECT_EQ(Name(0), "Part 2");
    EXPECT_EQ(Name(2), "Part 0");
    // 49 is 40 + 4 * 2 + 1, voice 1 of the old part 2; 43 is 40 + 3, voice 3 of the old part 0.
    // All four voices travel with their part.
    EXPECT_EQ(Voice(0, 1)[voiceentry::kProgram], 49);
    EXPECT_EQ(Voice(2, 3)[voiceentry::kProgram], 43);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(StaffOf(s, 0), last[static_cast<std::size_t>(s)]);
        EXPECT_EQ(StaffOf(s, 2), first[static_cast<std::size_t>(s)]);
        EXPECT_EQ(SystemEntryByte(s, 0, stafftable::kStaffType), 12);
        EXPECT_EQ(SystemEntryByte(s, 2, stafftable::kStaffType), 10);
        // Part numbers name positions, so they read 0, 1, 2 again after the swap instead of moving
        // with the entries.
        for (int p = 0; p < 3; ++p) EXPECT_EQ(SystemEntryByte(s, p, stafftable::kPartNumber), p);
    }
    // The last position keeps the last distance; the old last takes the distance of its new place.
    EXPECT_EQ(fld::U16(PartTable(), stafftable::Entry(2) + stafftable::kDistance), 102);
    EXPECT_EQ(fld::U16(PartTable(), stafftable::Entry(0) + stafftable::kDistance), 100);
}

TEST_F(PartRearrangeTest, SwappedVoicesMoveEveryStemOfThePartWithItsCounters) {
    ASSERT_TRUE(On(0, 1, 1));  // part 1 in the second system
    PutChord(100, 120, 1, 0);
    PutChord(200, 220, 1, 0);
    PutChord(300, 320, 1, 1);
    PutChord(400, 420, 1, 2);
    // The counters are set by hand to match the chords above: two stems in voice 0, one in voice
    // 1, one in voice 2. They are 16 bits wide, hence the steps of 2.
    fld::SetU16(Block(), staff::kVoiceCounters, 2);
    fld::SetU16(Block(), staff::kVoiceCounters + 2, 1);
    fld::SetU16(Block(), staff::kVoiceCounters + 4, 1);
    ASSERT_TRUE(On(0, 1, 0));
    const int otherPart = PutChord(100, 120, 1, 0);

    // One order for each of 36 parts. Only part 1 gets a real one, and the others must come
    // through untouched.
    std::array<VoiceOrder, 36> orders;
    orders.fill(kVoicesUnchanged);
    // Swaps voices 0 and 1. The -1 slots leave voice 2 where it is, as its stem shows below.
    orders[1] = {1, 0, -1, -1};
    ASSERT_EQ(EmfReorderVoices(data, 1, 0, orders), 1);

    ASSERT_TRUE(On(0, 1, 1));
    std::vector<int> voices;
    for (int stem : OffsetsOf(kTypeStem)) voices.push_back(Field(stem, rec::stem::kVoice));
    // A stem that changed voice carries 0x40 on top of its new number: the two from voice 0 read
    // 0x41, the one from voice 1 reads 0x40. The stem of voice 2 keeps a plain 2.
    EXPECT_EQ(voices, (std::vector<int>{0x41, 0x41, 0x40, 2}));
    // The counters follow their stems, so 2 and 1 become 1 and 2.
    EXPECT_EQ(fld::U16(Block(), staff::kVoiceCounters), 1);
    EXPECT_EQ(fld::U16(Block(), staff::kVoiceCounters + 2), 2);
    EXPECT_EQ(Voice(1, 0)[voiceentry::kProgram], 45);
    EXPECT_EQ(Voice(1, 1)[voiceentry::kProgram], 44);
    // Instruments 10 and 11 of part 1 change places in the part table and in the system's copy of
    // it.
    EXPECT_EQ(PartTable()[stafftable::Entry(1) + stafftable::kInstruments], 11);
    EXPECT_EQ(SystemEntryByte(1, 1, stafftable::kInstruments), 11);
    EXPECT_EQ(SystemEntryByte(1, 1, stafftable::kInstruments + 1), 10);
    ASSERT_TRUE(On(0, 1, 0));
    // PutChord returns the chord's offset, and its stem record begins 24 bytes further on.
    EXPECT_EQ(Field(otherPart + 24, rec::stem::kVoice), 0);  // another part is left alone

    orders[1] = {1, 1, -1, -1};  // an old voice twice
    EXPECT_EQ(EmfReorderVoices(data, 1, 0, orders), 0);
}

TEST_F(PartRearrangeTest, InsertedEntriesTakeTheGroupEndsOfTheirNeighbour) {
    struct Case {
        int count, position;
        std::vector<std::uint16_t> before, after;
    };
    // At position 0 the new entry takes 0x223 from the entry after it, and at position 2 it takes
    // 0x445 from the one before; that neighbour is left with 0x001. In the middle the new entry
    // gets 0x001 and both neighbours keep theirs. An only entry gets 7.
    const Case cases[] = {
        {1, 0, {0}, {7}},
        {3, 0, {0, 0x223, 0x441}, {0x223, 0x001, 0x441}},
        {3, 2, {0x223, 0x445, 0}, {0x223, 0x001, 0x445}},
        {3, 1, {0x223, 0, 0x445}, {0x223, 0x001, 0x445}},
    };
    for (const Case& c : cases) {
        // The call expects the new entry to be in the table and in its count already, with flags
        // of 0 waiting to be filled in.
        std::array<std::uint8_t, stafftable::kSize> table{};
        fld::SetU16(table, stafftable::kCount, static_cast<std::uint16_t>(c.count));
        for (int i = 0; i < c.count; ++i) {
            fld::SetU16(table, stafftable::Entry(i) + stafftable::kGroupFlags, c.before[static_cast<std::size_t>(i)]);
            fld::SetU16(table, stafftable::Entry(i) + stafftable::kDistance, static_cast<std::uint16_t>(100 + i));
        }
        ASSERT_EQ(EmfInsertGroupBits(table, c.position), 1);
        std::vector<std::uint16_t> flags;
        for (int i = 0; i < c.count; ++i) flags.push_back(fld::U16(table, stafftable::Entry(i) + stafftable::kGroupFlags));
        EXPECT_EQ(flags, c.after) << c.count << " at " << c.position;
        if (c.count == 3 && c.position == 2) {
            // Entry 1 started with 101. With a new last entry behind it, it now has 100, the
            // distance given to entry 0.
            EXPECT_EQ(fld::U16(table, stafftable::Entry(1) + stafftable::kDistance), 100);
        }
    }
}

}  // namespace
}  // namespace lyr::test
