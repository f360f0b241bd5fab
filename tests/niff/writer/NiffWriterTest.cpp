/*
 * Builds small NIFF files in memory and checks the lengths that chunks and lists report, the exact
 * bytes, and the text DumpNiff gives when it reads them back. Most lengths rest on one rule: a
 * chunk's own length leaves out its header and pad byte, while the lists above it count both, so a
 * change must reach up to the root. Chunks added with a null parent go to the writer's current
 * staff, which moves as pages, systems and staves open. The switch that makes allocations fail
 * lives outside the writer, so the fixture resets it after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "niff/writer/NiffWriter.h"
#include "tests/niff/NiffDump.h"

namespace lyr {
namespace {

// Takes two digits at a time, so "01fe" gives the bytes 1 and 254. Testing i + 1 against the size
// keeps empty text from underflowing and drops an odd last digit silently.
std::vector<std::uint8_t> Hex(const std::string& text) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The bytes of one chunk as the file holds it.
std::vector<std::uint8_t> ChunkBytes(const CNiffChunk& chunk) {
    NiffBytes out;
    chunk.Write(out);
    return out;
}

// Every test's file must read back cleanly.
void ExpectReadable(const CNiffWriter& writer) {
    const NiffBytes bytes = writer.Bytes();
    EXPECT_EQ(bytes.size(), writer.PaddedSize());
    const NiffDump dump = DumpNiff(bytes);
    EXPECT_TRUE(dump.Ok()) << (dump.errors.empty() ? "" : dump.errors.front()) << "\n" << dump.text;
}

class NiffWriterTest : public ::testing::Test {
protected:
    // An ASSERT that fails returns from the test at once and can skip its own
    // AllowNiffAllocations(), which would leave the next test short of memory.
    void TearDown() override { AllowNiffAllocations(); }

    // A writer with its "clt " table (so that niff_dump knows the chunks) and one staff open.
    static void OpenStaff(CNiffWriter& writer, bool wide = false) {
        // The casts give both arms of the conditional one type. A failed ASSERT leaves only this
        // helper, and the calling test still goes on.
        ASSERT_TRUE(wide ? static_cast<void*>(writer.AddChunkLengthTable32())
                         : static_cast<void*>(writer.AddChunkLengthTable16()));
        ASSERT_TRUE(writer.OpenPage());
        ASSERT_TRUE(writer.OpenSystem());
        ASSERT_TRUE(writer.OpenStaff());
    }
};

TEST_F(NiffWriterTest, AnEmptyWriterIsTheRootWithItsTwoLists) {
    CNiffWriter writer(NiffCode("NIFF"));
    EXPECT_EQ(writer.Error(), 0);
    // 28 is the root's 4-byte type plus two empty lists of 12 (8 of header, 4 of type). The root's
    // own 8-byte header is not counted, so the file has 36 bytes.
    EXPECT_EQ(writer.Length(), 28U);
    const NiffBytes bytes = writer.Bytes();
    EXPECT_EQ(bytes, Hex("52494658" "0000001c" "4e494646"
                         "4c495354" "00000004" "73657470"
                         "4c495354" "00000004" "64617461"));
    EXPECT_EQ(DumpNiff(bytes).text, "RIFX NIFF 28\n  LIST setp 4\n  LIST data 4\n");
}

TEST_F(NiffWriterTest, ChunksAndTagsCountTheirPaddedSizeInEveryAncestor) {
    CNiffWriter writer(NiffCode("NIFF"));
    OpenStaff(writer);
    CNiffList* staff = writer.OpenStaff();  // a second staff: the current one
    ASSERT_TRUE(staff);
    // Read once the second staff is in place, so that the differences below come from the time
    // slice alone.
    const std::uint32_t root = writer.Length(), data = writer.Data()->Length(), list = staff->Length();

    CNiffTimeSlice* slice = writer.AddTimeSlice(nullptr);
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->Length(), 5U);
    EXPECT_EQ(slice->Parent(), staff);
    EXPECT_EQ(ChunkBytes(*slice).size(), 14U);  // header, 5 bytes and the pad
    EXPECT_EQ(staff->Length(), list + 14);
    EXPECT_EQ(writer.Data()->Length(), data + 14);
    EXPECT_EQ(writer.Length(), root + 14);

    // A tag of three data bytes takes six on the file; one of none takes two.
    CNiffNote* note = writer.AddNote(nullptr);
    ASSERT_TRUE(note);
    const std::uint32_t before = writer.Length();
    ASSERT_TRUE(writer.AddLogicalPlacementTag(note));
    // The added 6 is two bytes of tag head, three of data and one pad. Unlike a chunk's pad, a
    // tag's pad counts in the note's own length.
    EXPECT_EQ(note->Length(), 6U + 6U);
    EXPECT_EQ(writer.Length(), before + 6);
    ASSERT_TRUE(writer.AddInvisibleTag(note));
    EXPECT_EQ(note->Length(), 14U);
    EXPECT_EQ(writer.Length(), before + 8);
    ExpectReadable(writer);
}

TEST_F(NiffWriterTest, CatalogueChunksHoldTheirFieldsHighByteFirst) {
    CNiffWriter writer(NiffCode("NIFF"));
    OpenStaff(writer, true);
    CNiffNote* note = writer.AddNote(nullptr);
    ASSERT_TRUE(note);
    note->SetShape(1);
    note->SetStaffStep(-2);
    note->SetDuration(1, 4);
    EXPECT_EQ(ChunkBytes(*note), Hex("6e6f7465" "00000006" "01fe00010004"));
    CNiffAbsPlacementTag* placement = writer.AddAbsPlacementTag(note);
    ASSERT_TRUE(placement);
    placement->SetHorizontalOffset(10);
    placement->SetVerticalOffset(-3);
    EXPECT_EQ(note->Length(), 12U);
    // The tag follows the note's six bytes and raises the size to 0c: two head bytes, the second
    // (04) counting the data, then 10 as 000a and -3 as fffd.
    EXPECT_EQ(ChunkBytes(*note), Hex("6e6f7465" "0000000c" "01fe00010004" "0104000afffd"));

    CNiffTimeSignature* time = writer.AddTimeSignature(nullptr);
    ASSERT_TRUE(time);
    time->SetTopNumber(6);
    time->SetBottomNumber(8);
    EXPECT_EQ(ChunkBytes(*time), Hex("74696d65" "00000002" "0608"));

    CNiffArpeggio* arpeggio = writer.AddArpeggio(nullptr);
    ASSERT_TRUE(arpeggio);
    // The size stays 1 although two bytes follow it: the last 00 is the pad.
    EXPECT_EQ(ChunkBytes(*arpeggio), Hex("61727067" "00000001" "00" "00"));

    CNiffPart32* part = writer.AddPart32(writer.Setup());
    ASSERT_TRUE(part);
    part->SetName(258);
    part->SetAbbreviation(-1);
    EXPECT_EQ(ChunkBytes(*part), Hex("70617274" "0000000e" "0000" "00000102" "ffffffff" "00000000"));

    CNiffNiffInfo* info = writer.AddNiffInfo();
    ASSERT_TRUE(info);
    info->SetVersion("6b");
    info->SetProgramType(2);
    info->SetMidiClocksPerQuarter(-1);
    // The two-letter version sits in a field of eight bytes, filled up with zeros; 8 + 1 + 1 + 2 +
    // 2 make the size 0e.
    EXPECT_EQ(ChunkBytes(*info), Hex("6e6e666f" "0000000e" "3662000000000000" "02" "00" "0000" "ffff"));
    ExpectReadable(writer);
}

TEST_F(NiffWriterTest, TheStringTableSharesEqualStringsAndCountsItsPad) {
    CNiffWriter writer(NiffCode("NIFF"));
    CNiffStringTable* strings = writer.AddStringTable();
    ASSERT_TRUE(strings);
    const std::uint32_t setup = writer.Setup()->Length();

    // The answer is the string's byte offset in the table: "abc" and its zero take bytes 0 to 3,
    // so "de" starts at 4 and the table ends at 7.
    EXPECT_EQ(strings->AddString("abc", false), 0);
    EXPECT_EQ(strings->Length(), 4U);
    EXPECT_EQ(writer.Setup()->Length(), setup + 4);
    EXPECT_EQ(strings->AddString("de", false), 4);
    EXPECT_EQ(strings->Length(), 7U);
    EXPECT_EQ(writer.Setup()->Length(), setup + 4 + 3 + 1);  // and the pad byte
    EXPECT_EQ(strings->AddString("abc", false), 0);
    EXPECT_EQ(strings->Length(), 7U);
    EXPECT_EQ(strings->AddString("", true), 7);  // one zero byte, even again: no pad
    EXPECT_EQ(strings->Length(), 8U);
    EXPECT_EQ(writer.Setup()->Length(), setup + 8);
    // Only whole strings match: "ab" is not found inside "abc", and the empty string is the entry
    // at 7, not the zero at 3 that ends "abc".
    EXPECT_EQ(strings->Find(""), 7);
    EXPECT_EQ(strings->Find("ab"), -1);
    EXPECT_EQ(DumpNiff(writer.Bytes()).text, "RIFX NIFF 44\n  LIST setp 20\n    stbl 8 \"abc\" \"de\" \"\"\n  LIST data 4\n");
    ExpectReadable(writer);
}

TEST_F(NiffWriterTest, ANarrowStringOutOfReachOfSixteenBitsIsStoredAgain) {
    CNiffWriter writer(NiffCode("NIFF"));
    CNiffStringTable* strings = writer.AddStringTable();
    ASSERT_TRUE(strings);
    const std::string filler(32767, 'x');
    ASSERT_EQ(strings->AddString(filler, false), 0);  // 32768 bytes with its zero
    // 32767 is the largest offset a signed 16-bit field can hold, so this string lies just past
    // it. With its zero it takes four bytes, which puts the next copy at 32772.
    EXPECT_EQ(strings->AddString("far", false), 32768);
    EXPECT_EQ(strings->AddString("far", true), 32768);   // wide fields reach it
    EXPECT_EQ(strings->AddString("far", false), 32772);  // a 16-bit field cannot: stored again
    ExpectReadable(writer);
}

TEST_F(NiffWriterTest, InfoTextsCountTheirZeroAndPad) {
    CNiffWriter writer(NiffCode("NIFF"));
    CNiffList* info = writer.AddInfoList();
    ASSERT_TRUE(info);
    CNiffInfoText* name = writer.AddInfoName(info);
    ASSERT_TRUE(name);
    const std::uint32_t list = info->Length();
    name->SetText("ab");
    EXPECT_EQ(name->Length(), 3U);
    EXPECT_EQ(info->Length(), list + 4);
    name->SetText("abc");
    EXPECT_EQ(name->Length(), 4U);
    EXPECT_EQ(info->Length(), list + 4);
    EXPECT_EQ(ChunkBytes(*name), Hex("494e414d" "00000004" "61626300"));
    // A shorter text has to give its surplus back to the list: the padded size falls from 4 to 2.
    name->SetText("a");
    EXPECT_EQ(info->Length(), list + 2);
    ExpectReadable(writer);
}

TEST_F(NiffWriterTest, TheChunkLengthTableHoldsEveryChunkForItsWidth) {
    CNiffWriter writer(NiffCode("NIFF"));
    CNiffChunkLengthTable* narrow = writer.AddChunkLengthTable16();
    ASSERT_TRUE(narrow);
    // An 8-byte header and 41 entries of 8 bytes, a four-letter code and a size each: 8 + 328 =
    // 336.
    EXPECT_EQ(ChunkBytes(*narrow).size(), 336U);
    const NiffDump dump = DumpNiff(writer.Bytes());
    ASSERT_TRUE(dump.Ok());
    EXPECT_EQ(dump.chunkSizes.size(), 41U);
    EXPECT_EQ(dump.chunkSizes.at("part"), 10);
    EXPECT_EQ(dump.chunkSizes.at("stbl"), -1);
    EXPECT_EQ(dump.chunkSizes.at("tmpo"), 8);

    CNiffWriter wide(NiffCode("NIFF"));
    ASSERT_TRUE(wide.AddChunkLengthTable32());
    const NiffDump wideDump = DumpNiff(wide.Bytes());
    // Two fields of the part grow from two bytes to four, which takes it from 10 to 14.
    EXPECT_EQ(wideDump.chunkSizes.at("part"), 14);
    EXPECT_EQ(wideDump.chunkSizes.at("text"), 4);
    EXPECT_EQ(wideDump.chunkSizes.at("note"), 6);
}

TEST_F(NiffWriterTest, PagesSystemsAndStavesBecomeCurrentAsTheyOpen) {
    CNiffWriter writer(NiffCode("FFIN"));
    ASSERT_TRUE(writer.OpenPage());
    ASSERT_TRUE(writer.OpenSystem());
    ASSERT_TRUE(writer.OpenStaff());
    ASSERT_TRUE(writer.OpenStaff());
    ASSERT_TRUE(writer.OpenSystem());
    EXPECT_EQ(writer.CurrentSystem(), 1);
    EXPECT_EQ(writer.CurrentStaff(), -1);
    EXPECT_EQ(writer.GetStaffCount(0), 2);
    ASSERT_TRUE(writer.OpenStaff(0, 0));  // back into the first system
    EXPECT_EQ(writer.GetStaffCount(0, 0), 3);
    EXPECT_EQ(writer.CurrentSystem(), 0);
    // Two staves stood there already, so the new one has index 2. It is also the last, which
    // leaves SelectNextStaff() nowhere to go.
    EXPECT_EQ(writer.CurrentStaff(), 2);
    EXPECT_FALSE(writer.SelectNextStaff());
    EXPECT_TRUE(writer.SelectNextSystem());
    EXPECT_FALSE(writer.SelectNextSystem());
    writer.ClearSelection();
    EXPECT_EQ(writer.CurrentPage(), -1);
    // No staff is current: a chunk for "the current staff" has nowhere to go.
    EXPECT_EQ(writer.AddNote(nullptr), nullptr);
    EXPECT_EQ(writer.Error(), 1);
    writer.ClearError();
    EXPECT_EQ(writer.Error(), 0);
}

// Out of memory at each allocation in turn: the call answers null, the error
// is set, and the tree and the current place stay as they were.
TEST_F(NiffWriterTest, AFailedAllocationChangesNothing) {
    // With 0, the first allocation in OpenStaff() fails. With 1, it gets one and fails on a later
    // one, so whatever was already made has to be undone.
    for (int successes = 0; successes < 2; ++successes) {
        CNiffWriter writer(NiffCode("NIFF"));
        ASSERT_TRUE(writer.OpenPage());
        ASSERT_TRUE(writer.OpenSystem());
        ASSERT_TRUE(writer.OpenStaff());
        const std::uint32_t length = writer.Length();
        FailNiffAllocationsAfter(successes);
        EXPECT_EQ(writer.OpenStaff(), nullptr);
        EXPECT_EQ(writer.AddNote(nullptr), nullptr);
        EXPECT_EQ(writer.OpenPage(), nullptr);
        AllowNiffAllocations();
        EXPECT_EQ(writer.Error(), 1);
        EXPECT_EQ(writer.Length(), length);
        EXPECT_EQ(writer.CurrentPage(), 0);
        EXPECT_EQ(writer.CurrentSystem(), 0);
        EXPECT_EQ(writer.CurrentStaff(), 0);
        EXPECT_EQ(writer.GetStaffCount(), 1);
        EXPECT_EQ(writer.GetPageCount(), 1);
    }
    CNiffWriter writer(NiffCode("NIFF"));
    CNiffStringTable* strings = writer.AddStringTable();
    ASSERT_TRUE(strings);
    FailNiffAllocationsAfter(0);
    EXPECT_EQ(strings->AddString("lost", false), -1);
    AllowNiffAllocations();
    EXPECT_EQ(strings->Length(), 0U);
    EXPECT_EQ(writer.Error(), 0);  // a string that cannot be stored leaves the error alone

    // A writer whose lists cannot be made says so after construction.
    FailNiffAllocationsAfter(1);
    // A constructor cannot answer null, so a caller has to look at Error() before using Data().
    CNiffWriter starved(NiffCode("NIFF"));
    AllowNiffAllocations();
    EXPECT_EQ(starved.Error(), 1);
    EXPECT_EQ(starved.Data(), nullptr);
}

}  // namespace
}  // namespace lyr
