/*
 * Runs the commands that insert score parts, arrange systems on their pages and relink parts, each
 * on a fresh document with scripted dialogs. Row 0 of the score data is the cursor that the
 * commands start from, so a test places it with GoTo before a command and again before it reads a
 * result. Results are read back from the staff tables, frames and staff streams. Where a command
 * should change nothing, or be undone completely, the document's bytes are compared as a whole.
 */
#include "document/PartArrangeCommands.h"

#include <gtest/gtest.h>

#include "document/StaffStartRecords.h"
#include "document/StructureDialogs.h"
#include "document/SystemCommands.h"
#include "model/score/FrameWords.h"
#include "model/score/StaffTable.h"
#include "model/score/StaffTypeTable.h"
#include "store/blocks/LevelEdits.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/TimeSignatures.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class PartArrangeCommandsTest : public test::StructureFixture {
protected:
    // Moves row 0 to the first staff of the part, so a test that cares where a command left row 0
    // has to look at that before it asks for a name.
    static std::string PartName(CEMFDoc& doc, int part) {
        EXPECT_TRUE(test::GoTo(doc, part, 0, 0, 0));
        const auto name = EmfPartName(doc.GetScore()->GetData(), 0);
        return std::string(reinterpret_cast<const char*>(name.data()));
    }
    // The gap below the last staff of a system, and the system's height and page room.
    struct SystemRoom {
        int gap, height, usable;
    };
    // Leaves row 0 on the first staff of the system. The gap is the distance stored for the last
    // staff in the table, and the usable room is the frame height less the top and bottom margins.
    static SystemRoom Room(CEMFDoc& doc, int page, int system) {
        EXPECT_TRUE(test::GoTo(doc, 0, page, system, 0));
        const ScoreData data = doc.GetScore()->GetData();
        const CStaffTable table(EmfCurrentStaffTable(data, 0));
        const auto frame = EmfCurrentFrameInfo(data, 0);
        return {table.Distance(table.Count() - 1), table.TotalHeight(CStaffTypeTable(EmfStaffTypeTable(data)), 1),
                FrameWord(frame, layout::frame::kHeight) - FrameWord(frame, layout::frame::kMarginTop) -
                    FrameWord(frame, layout::frame::kMarginBottom)};
    }

    test::ScriptedToolDialogs dialogs;
};

TEST_F(PartArrangeCommandsTest, APartInsertedBeforeTheFirstBecomesTheFirst) {
    CEMFDoc& doc = FreshDoc();
    // Read before the insertion, because afterwards this part has index 1.
    const std::string first = PartName(doc, 0);
    dialogs.newPartName = "Strings";
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    InsertPartBefore(doc);
    const ScoreData data = doc.GetScore()->GetData();
    // Checked before the calls to PartName below, which move row 0.
    EXPECT_EQ(EmfCurPart(data, 0), 0) << "row 0 on the new part";
    EXPECT_EQ(EmfPartCount(data, 0), 2);
    EXPECT_EQ(PartName(doc, 0), "Strings");
    EXPECT_EQ(PartName(doc, 1), first);
    // The insertion and everything it sets up make a single undo entry.
    EXPECT_EQ(test::UndoDepth(doc), 1);
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 1);

    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    dialogs.newPartName = "Brass";
    InsertPartAfter(doc);
    // Inserting after part 0 puts the new part at index 1 and moves row 0 there.
    EXPECT_EQ(EmfCurPart(doc.GetScore()->GetData(), 0), 1);
    EXPECT_EQ(PartName(doc, 1), "Brass");
    EXPECT_EQ(dialogs.newScoreModes, (std::vector<NewScoreMode>{NewScoreMode::kNewScore, NewScoreMode::kNewPart,
                                                                NewScoreMode::kNewPart}))
        << "the new document, then two score parts";

    dialogs.ok = false;
    const auto bytes = Bytes(doc);
    InsertPartAfter(doc);
    EXPECT_EQ(Bytes(doc), bytes) << "Cancel ends the command";
}

// The key (type, count) and time (numerator, denominator) that open row 0's staff, 0 for none.
std::array<int, 4> OpeningKeyAndTime(CEMFDoc& doc) {
    std::array<int, 4> found{};
    const StaffStreamView view = EmfStaffStreamView(doc.GetScore()->GetData(), 0);
    // NextRecord(0) gives the first record and a negative offset ends the walk. A key is
    // overwritten by a later one, so the result holds the last key before the first time
    // signature.
    for (int offset = view.NextRecord(0); offset >= 0; offset = view.NextRecord(offset)) {
        const int type = view.TypeAt(offset);
        const auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
        if (type == kTypeKysg) {
            found[0] = GetField(record, rec::kysg::kKeyType);
            found[1] = GetField(record, rec::kysg::kAccidentalCount);
        } else if (type == kTypeTmsg) {
            found[2] = GetField(record, rec::tmsg::kNumerator);
            found[3] = GetField(record, rec::tmsg::kDenominator);
            // Only the opening is wanted, so signatures after the first time signature are
            // ignored. A key that came after it would be reported as 0.
            break;
        }
    }
    return found;
}

// A score part inserted beside one that opens in D major and 3/4 opens its
// first staff with the staff template's clef and the same key and time; its
// staves get their barlines; the score keeps its title; one undo takes it all back.
TEST_F(PartArrangeCommandsTest, ANewPartCarriesTheKeyAndTimeOfItsNeighbour) {
    // The neighbour's index depends on the command: an insertion after part 0 leaves it at 0 and
    // makes the new part 1, while an insertion before takes index 0 and pushes the neighbour to 1.
    struct Case {
        const char* name;
        bool before;
        int newPart, neighbour;
    };
    for (const Case& c : {Case{"after", false, 1, 0}, Case{"before", true, 0, 1}}) {
        SCOPED_TRACE(c.name);
        CEMFDoc& doc = FreshDoc();
        CEMFEditScore& score = *doc.GetScore();
        score.SetTitle("Sonatina");
        const ScoreData data = score.GetData();
        RECT staff{};
        int space = 0;
        // Both staves get a clef and then the key. GoTo is repeated after the clef, so the key
        // does not depend on where the clef insertion left row 0.
        for (int s = 0; s < 2; ++s) {
            ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, s));
            ASSERT_TRUE(InsertStartClef(score, 1 + s));
            ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, s));
            score.GetStaffRect(0, &staff);
            // A staff of five lines has four spaces, so a quarter of its height is one space, the
            // unit for the positions below.
            space = (staff.bottom - staff.top) / 4;
            ASSERT_EQ(EmfInsertKeySignature(data, 4 * space, 16, 2) & 0x8000, 0);
        }
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        score.GetStaffRect(0, &staff);
        // At 9 spaces the time signature stands to the right of the key, placed at 4, so
        // OpeningKeyAndTime meets the key first. A low word of 0xFFFF means that nothing was
        // inserted.
        ASSERT_NE(EmfInsertTimeSignatureAtPoint(data, PackStaffPoint(staff.left + 9 * space, staff.top), 3, 4, 0) & 0xFFFF,
                  0xFFFF);
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        const std::array<int, 4> keyAndTime{16, 2, 3, 4};
        ASSERT_EQ(OpeningKeyAndTime(doc), keyAndTime);
        // Taken after all the preparation, so the single undo at the end has to lead back to
        // exactly this state.
        const auto bytes = Bytes(doc);

        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        if (c.before) {
            InsertPartBefore(doc);
        } else {
            InsertPartAfter(doc);
        }
        ASSERT_EQ(EmfPartCount(score.GetData(), 0), 2);
        ASSERT_TRUE(test::GoTo(doc, c.newPart, 0, 0, 0));
        EXPECT_EQ(test::StartSignatures(doc), (std::vector<int>{kTypeClef, kTypeKysg, kTypeTmsg}));
        EXPECT_EQ(OpeningKeyAndTime(doc), keyAndTime);
        for (int s = 0; s < 2; ++s) {
            // Looks at the second system, so the barlines are known to reach beyond the system
            // that carries the signatures.
            ASSERT_TRUE(test::GoTo(doc, c.newPart, 0, 1, s));
            EXPECT_EQ(test::CountType(test::StaffTypes(doc), kTypeBarl), 2) << "barlines at both ends of staff " << s;
        }
        ASSERT_TRUE(test::GoTo(doc, c.neighbour, 0, 0, 0));
        EXPECT_EQ(OpeningKeyAndTime(doc), keyAndTime) << "the neighbour keeps its own";
        EXPECT_EQ(score.GetTitle(), "Sonatina");

        doc.OnEditUndo();
        EXPECT_EQ(Bytes(doc), bytes);
    }
}

TEST_F(PartArrangeCommandsTest, OneSystemPerPageGivesEverySystemTheRestOfItsPage) {
    CEMFDoc& doc = FreshDoc();
    AddPage(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // One system per page is asked for, but the pages keep the systems they have: system 4 of page
    // 0 is still there below.
    dialogs.arrange = ArrangeChoices{kArrangeSystemsPerPage, 0, 1};
    ArrangeSystems(doc);
    EXPECT_EQ(dialogs.openedArrange.perPage, 5) << "the systems on row 0's page";
    for (const auto& [page, system] : {std::pair{0, 0}, std::pair{0, 4}, std::pair{1, 1}}) {
        const SystemRoom room = Room(doc, page, system);
        // The gap takes what the staves leave of the usable height, less one unit. A system 300
        // high on 1000 usable units would get 699.
        EXPECT_EQ(room.gap, room.usable - room.height - 1) << page << "/" << system;
    }
    EXPECT_EQ(test::UndoDepth(doc), 1);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST_F(PartArrangeCommandsTest, TooManySystemsStopsWithAMessageAndKeepsTheGapsGiven) {
    CEMFDoc& doc = FreshDoc();
    AddPage(doc);
    // The second page has room for hardly anything.
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
    const ScoreData data = doc.GetScore()->GetData();
    std::array<std::uint8_t, 24> frame{};
    const auto current = EmfCurrentFrameInfo(data, 0);
    std::copy_n(current.begin(), frame.size(), frame.begin());
    // The height is stored low byte first, so the bytes 10 and 0 make a frame only 10 high, with
    // the margins still to come off.
    frame[layout::frame::kHeight] = 10, frame[layout::frame::kHeight + 1] = 0;
    EmfReleaseSystem(data, 0);
    ASSERT_EQ(EmfSetFrameInfo(data, 0, frame), 1);
    // Kept to show that the page that fails is left as it was.
    const int secondPageGap = Room(doc, 1, 0).gap;

    dialogs.arrange = ArrangeChoices{kArrangeSystemsPerPage, 0, 1};
    ArrangeSystems(doc);
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].caption, "Arrange Error");
    EXPECT_EQ(sink.Messages()[0].text,
              "Too many systems per page. Reduce the number of systems or reduce staffline spacing in System Manager.");
    const SystemRoom first = Room(doc, 0, 0);
    EXPECT_EQ(first.gap, first.usable - first.height - 1) << "arranged before the error";
    EXPECT_EQ(Room(doc, 1, 0).gap, secondPageGap);
    // The first page stays arranged although the command stopped, and that part of the work can be
    // undone.
    EXPECT_EQ(test::UndoDepth(doc), 1);
}

TEST_F(PartArrangeCommandsTest, FixedSpacingAndRefusedCounts) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const auto bytes = Bytes(doc);
    // A count of 0 systems per page is refused without any change or undo entry, even though the
    // dialog was closed with OK.
    dialogs.arrange = ArrangeChoices{kArrangeSystemsPerPage, 0, 0};
    ArrangeSystems(doc);
    dialogs.ok = false;
    ArrangeSystems(doc);
    EXPECT_EQ(Bytes(doc), bytes) << "no systems per page, and Cancel";
    EXPECT_FALSE(doc.CanUndo());

    dialogs.ok = true;
    // With fixed spacing the given distance goes below each system of the page as it is, and the
    // count of 0 does not matter.
    dialogs.arrange = ArrangeChoices{kArrangeFixedSpacing, 321, 0};
    ArrangeSystems(doc);
    for (int system = 0; system < 5; ++system) EXPECT_EQ(Room(doc, 0, system).gap, 321) << system;
}

TEST_F(PartArrangeCommandsTest, PartLinkingNormalisesAndRebuildsTheGroupsOnOk) {
    struct Relink : StructureDialogs {
        bool RelinkParts(CEMFDoc&, CEMFScore&, RelinkPartsTables& tables) override {
            // Assigned and not appended, so the sizes are those of the latest call. They show that
            // the tables are already filled in when the dialog opens.
            sizes = {tables.staffTable.size(), tables.partTable.size(), tables.instruments.size()};
            return ok;
        }
        std::vector<std::size_t> sizes;
        bool ok = false;
    } relink;
    // Declared after relink, so the hook goes before the dialog object it points to.
    ScopedHook<StructureDialogs> guard(StructureDialogsSlot(), &relink);
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    PartLinking(doc);
    EXPECT_EQ(relink.sizes, (std::vector<std::size_t>{440, 7136, 13320}));
    // The dialog returned false, so neither of the two group steps may have run.
    EXPECT_TRUE(hooks.calls.empty());
    relink.ok = true;
    PartLinking(doc);
    // The order counts: the flags are normalised before the groups are rebuilt.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"NormalizeGroupFlags", "RebuildGroups 0"}));
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1);
}

}  // namespace
}  // namespace lyr
