/*
 * Checks how one system is merged into its neighbour, first through the mapping of single records
 * and then through whole merges. MergeWithPreviousSystem and MergeWithNextSystem compare the
 * barlines of both systems, join the staves in one commit and delete the emptied system in a
 * second. The mapping by MapRecordX is what keeps symbols in their measures when the two systems
 * have different measure widths. The tests cover a refusal before any change, a failed first
 * commit and a full merge across a page border.
 */
#include "document/SystemMerge.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/edits/Barlines.h"
#include "store/records/RecordTypeTable.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class SystemMergeTest : public test::StructureFixture {};

// Builds a record from a four-letter tag and 16-bit words stored low byte first, each at a byte
// offset. {8, 400} puts 0x90 in byte 8 and 0x01 in byte 9. Bytes not named stay zero, and an
// offset may be at most 40, since the byte after it is written too.
std::array<std::uint8_t, 42> Record(const char (&tag)[5], std::initializer_list<std::pair<int, int>> words) {
    std::array<std::uint8_t, 42> record{};
    for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(tag[i]);
    for (const auto& [at, value] : words) {
        record[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value & 0xFF);
        record[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    }
    return record;
}

// Reads back what Record wrote. The cast to 16 bits restores the sign, so the bytes FF FF give -1
// and not 65535.
int Word(const std::array<std::uint8_t, 42>& record, int at) {
    return static_cast<std::int16_t>(record[static_cast<std::size_t>(at)] |
                                     record[static_cast<std::size_t>(at) + 1] << 8);
}

// A measure at 50, 100 wide, copied into one at 300, 200 wide: x goes to 300 + (x - 50) * 2.
TEST(MapRecordXTest, PositionsAreRescaledIntoTheNewMeasure) {
    // The chord's left edge 100 goes to 300 + 50 * 2 = 400, and its right edge follows at the old
    // distance of 10. The tuplet's right edge 140 is mapped by itself to 300 + 90 * 2 = 480, so
    // its width grows from 80 to 160.
    const struct {
        const char* what;
        std::array<std::uint8_t, 42> record;
        std::vector<std::pair<int, int>> expected;  // byte offset, value
    } cases[] = {
        {"a chord keeps its width", Record("vrte", {{8, 100}, {12, 110}}), {{8, 400}, {12, 410}}},
        {"a tuplet maps its right edge", Record("tupl", {{8, 60}, {12, 140}}), {{8, 320}, {12, 480}}},
        {"a slur maps its control points",
         Record("slur", {{8, 60}, {12, 140}, {22, 60}, {26, 80}, {30, 120}, {34, 140}}),
         {{8, 320}, {12, 480}, {22, 320}, {26, 360}, {30, 440}, {34, 480}}},
        {"a box-less spanner end maps its x", Record("cre^", {{8, 100}}), {{8, 400}}},
        {"a note without a box stays", Record("not~", {{8, 100}, {12, 7}}), {{8, 100}, {12, 7}}},
    };
    for (const auto& c : cases) {
        // MapRecordX changes the record in place, so it works on a copy of the constant case.
        auto record = c.record;
        // The arguments are the old measure's width and left edge, then the new one's width and
        // left edge.
        MapRecordX(record, 100, 50, 200, 300);
        for (const auto& [at, value] : c.expected) EXPECT_EQ(Word(record, at), value) << c.what << " at " << at;
    }
}

// Equal counts are not enough: with no barlines on either side there are no measures to match, so
// that merge is refused as well. Each refusal shows one message and adds no undo step.
TEST_F(SystemMergeTest, UnequalOrMissingBarlinesStopBeforeAnyChange) {
    CEMFDoc& doc = FreshDoc();
    test::GiveBarlines(doc, 0, 1, {400, 800});
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 2, 0));
    const auto bytes = Bytes(doc);
    MergeWithPreviousSystem(doc);  // none against two
    MergeWithNextSystem(doc);      // none against none
    EXPECT_EQ(Bytes(doc), bytes);
    ASSERT_EQ(sink.Messages().size(), 2U);
    EXPECT_EQ(sink.Messages()[0].text,
              "Numbers of barlines in systems aren't equal or there are no barlines. \nPlease check barlines before merging.");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Stop);
    EXPECT_FALSE(doc.CanUndo());
}

// The barline counts match, so the merge gets past its check and fails at the first commit. It
// must not go on to delete the previous system, whose music would then be lost.
TEST_F(SystemMergeTest, ATakenBackJoinEndsTheMerge) {
    CEMFDoc& doc = FreshDoc();
    test::GiveBarlines(doc, 0, 0, {400, 800});
    test::GiveBarlines(doc, 0, 1, {400, 800});
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    const auto bytes = Bytes(doc);
    builder.failReflow = true;
    MergeWithPreviousSystem(doc);
    EXPECT_EQ(Bytes(doc), bytes);
    EXPECT_EQ(builder.reflows, 1) << "no second work copy";
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(SystemMergeTest, APreviousSystemOnThePreviousPageIsJoinedAndDeletedAndTheBackupStays) {
    CEMFDoc& doc = FreshDoc();
    AddPage(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const int page0Systems = EmfSystemCount(doc.GetScore()->GetData(), 0);
    // The measures differ in width on the two pages, 400 against 500 for the second one, so the
    // dynamic has to be rescaled to stay in its middle.
    test::GiveBarlines(doc, 0, page0Systems - 1, {400, 800});
    test::GiveBarlines(doc, 1, 0, {500, 1000});
    // A dynamic in the middle of the second measure of the previous system's first staff.
    ASSERT_TRUE(test::GoTo(doc, 0, 0, page0Systems - 1, 0));
    const ScoreData before = doc.GetScore()->GetData();
    std::uint8_t* mark = EmfInsertRecordAtX(before, 0, 600, TypeSize(kTypeDyns));
    ASSERT_NE(mark, nullptr);
    EmfStampRecord(mark, kTypeDyns);
    // Words 8 and 12 are the left and right edges, 600 and 620, low byte first: 600 is 0x58
    // followed by 0x02. The left edge lies halfway between the barlines at 400 and 800.
    mark[8] = 600 & 0xFF, mark[9] = 600 >> 8, mark[12] = 620 & 0xFF, mark[13] = 620 >> 8;

    DocumentSettings().SetByte(8, 1);
    DocumentSettings().SetWord(2, 1);
    doc.SetPathName((folder / "split.vov").string());
    doc.SetModifiedFlag(true);
    // The path is copied out, so the check after the merge looks for this very file whatever the
    // score's field then holds.
    const std::filesystem::path backup = doc.GetScore()->m_backupPath;
    ASSERT_TRUE(std::filesystem::exists(backup));
    DocumentSettings().SetWord(2, 1000);

    // The boxes are spoiled beforehand, so the layout check after the merge cannot pass on old
    // values.
    test::SpoilBarlineBoxes(doc, 1, 0);
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
    MergeWithPreviousSystem(doc);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_TRUE(test::BarlinesLaidOut(doc, 1, 0)) << "the joined system's barlines are laid out over its four staves";

    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(EmfSystemCount(doc.GetScore()->GetData(), 0), page0Systems - 1) << "the previous page lost its last system";
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
    const CStaffTable table(EmfCurrentStaffTable(doc.GetScore()->GetData(), 0));
    // Two staves from each system make four. The previous system's staves come out on top, as 0
    // and 1, which is why the dynamic is looked for on staff 0.
    ASSERT_EQ(table.Count(), 4);
    EXPECT_EQ(EmfStaffCount(doc.GetScore()->GetData(), 0), 4);
    EXPECT_EQ(CVoiceTable(doc.GetScore()->GetRowVoiceTable(0)).Count(), 4) << "the first part was 0: new parts above";
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, staff));
        EXPECT_EQ(test::CountType(test::StaffTypes(doc), kTypeBarl), 2) << "the joined staff " << staff
                                                                          << " has the measures of the system";
    }
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
    const StaffStreamView joined = EmfStaffStreamView(doc.GetScore()->GetData(), 0);
    std::vector<int> barlines;
    // If the dynamic were lost, -1 would remain and the comparison with the first barline would
    // fail.
    int dynamic = -1;
    for (int offset = joined.NextRecord(0); offset >= 0; offset = joined.NextRecord(offset)) {
        if (joined.TypeAt(offset) == kTypeBarl) barlines.push_back(joined.BoxAt(offset).left);
        if (joined.TypeAt(offset) == kTypeDyns) dynamic = joined.BoxAt(offset).left;
    }
    ASSERT_EQ(barlines.size(), 2U);
    EXPECT_GT(dynamic, barlines[0]) << "the dynamic stays in the second measure";
    EXPECT_LT(dynamic, barlines[1]);
    // With barlines at 500 and 1000 the middle is 750, which is also 500 + (600 - 400) * 500 /
    // 400. The real positions are read back because the layout may move them; 10 units are allowed
    // for that.
    EXPECT_NEAR(dynamic, (barlines[0] + barlines[1]) / 2, 10) << "and in its middle";
    EXPECT_TRUE(std::filesystem::exists(backup)) << "the merge leaves the backup copy alone";
    // Joining the staves and deleting the previous system are two commits, so undoing the whole
    // merge takes two steps.
    EXPECT_EQ(test::UndoDepth(doc), 2);
}

}  // namespace
}  // namespace lyr
