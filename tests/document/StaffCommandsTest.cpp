/*
 * Checks inserting and removing staves on new score documents, where a staff belongs to a system
 * and carries the number of its part. The tests place row 0 with GoTo, run a command, then read
 * the part numbers back from the system's staff table and the part total from the voice table. The
 * two can differ, because a part may exist without a staff in a given system. Undo depth, cursor
 * position and barline layout are checked after the edits too.
 */
#include "document/StaffCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document/ScoreBuildHooks.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class StaffCommandsTest : public test::StructureFixture {
protected:
    // The part numbers of a system's staves (row 0 left on its first staff).
    static std::vector<int> SystemParts(CEMFDoc& doc, int system) {
        // EXPECT is used because the fatal ASSERT macros cannot stand in a function that returns a
        // value.
        EXPECT_TRUE(test::GoTo(doc, 0, 0, system, 0));
        const ScoreData data = doc.GetScore()->GetData();
        const CStaffTable table(EmfCurrentStaffTable(data, 0));
        std::vector<int> parts;
        for (int i = 0; i < table.Count(); ++i) parts.push_back(table.PartNumber(i));
        EXPECT_EQ(EmfStaffCount(data, 0), table.Count()) << "the system holds a staff per entry";
        return parts;
    }
    // Counts parts from the voice table, so a part that no staff of the current system shows is
    // still included.
    static int PartCount(CEMFDoc& doc) { return CVoiceTable(doc.GetScore()->GetRowVoiceTable(0)).Count(); }

};

// The new piano score: every system has staff 0 of part 0 and staff 1 of part 1.
TEST_F(StaffCommandsTest, ANewStaffJoinsTheNeighbouringPartOrMakesOne) {
    struct Step {
        const char* what;
        int system, staff;
        int (*command)(CEMFDoc&);
        std::vector<int> system0, system1;
        int parts;
    };
    // The steps build on one another in one document. From {0, 1} in both systems, the first adds
    // part 2 to system 0. The second puts a new part 1 there, so system 1's {0, 1} becomes {0, 2}.
    // The third fills that gap with a staff of the existing part 1, and the total stays 4. The
    // last adds a new part 0 and every number rises by one.
    const std::vector<Step> steps = {
        {"below the last staff of the last part: a new part", 0, 1, InsertStaffBelow, {0, 1, 2}, {0, 1}, 3},
        {"before a staff of the next part: a new part, the later parts move up", 0, 0, InsertStaffBelow,
         {0, 1, 2, 3}, {0, 2}, 4},
        {"before part e + 2: joins part e + 1", 1, 0, InsertStaffBelow, {0, 1, 2, 3}, {0, 1, 2}, 4},
        {"above the first staff of part 0: a new part 0 in every system", 1, 0, InsertStaffAbove,
         {1, 2, 3, 4}, {0, 1, 2, 3}, 5},
    };
    CEMFDoc& doc = NewScoreDoc();
    int undoSteps = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(test::GoTo(doc, 0, 0, step.system, step.staff));
        EXPECT_EQ(step.command(doc), 1);
        EXPECT_EQ(SystemParts(doc, 0), step.system0);
        EXPECT_EQ(SystemParts(doc, 1), step.system1);
        EXPECT_EQ(PartCount(doc), step.parts);
        // UndoDepth undoes and then redoes everything, so the document is back in its latest state
        // for the next step. The running total grows here by one, and once more below for an
        // insert above, which leaves two undo steps.
        EXPECT_EQ(test::UndoDepth(doc), ++undoSteps + (step.command == InsertStaffAbove ? 1 : 0))
            << "one step, and the Format Score that follows an insert above";
        if (step.command == InsertStaffAbove) ++undoSteps;
    }
    EXPECT_EQ(hooks.calls.back(), "RebuildGroups 0");
}

TEST_F(StaffCommandsTest, AStaffAboveAPartWithoutAStaffJoinsIt) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    InsertStaffAbove(doc);  // system 1 now shows parts 1 and 2
    ASSERT_EQ(SystemParts(doc, 1), (std::vector<int>{1, 2}));
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    // The first insert made a new part 0 without giving system 1 a staff for it. This one uses
    // that part, so the total stays at 3 and does not grow to 4.
    InsertStaffAbove(doc);
    EXPECT_EQ(SystemParts(doc, 1), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(PartCount(doc), 3);
}

TEST_F(StaffCommandsTest, UpdateHandlersFollowTheStaffCount) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_TRUE(CanInsertStaff(doc));
    EXPECT_TRUE(CanRemoveStaff(doc));
    const CStaffTable table(EmfCurrentStaffTable(doc.GetScore()->GetData(), 0));
    // Writes the count straight into the table to reach the upper limit without inserting staves.
    // It must go back to 2 before RemoveStaff, because the table and the real staves have to
    // agree.
    table.SetCount(36);
    EXPECT_FALSE(CanInsertStaff(doc));
    table.SetCount(2);

    EXPECT_EQ(RemoveStaff(doc), 1);
    EXPECT_EQ(SystemParts(doc, 0), std::vector<int>{1});
    EXPECT_EQ(PartCount(doc), 2) << "the part of the removed staff stays";
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // Only one staff is left in the system, and the last one may not be removed.
    EXPECT_FALSE(CanRemoveStaff(doc));
}

TEST_F(StaffCommandsTest, AfterRemoveTheCursorStaysOnItsSystem) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 3, 1));
    RemoveStaff(doc);
    const ScoreData data = doc.GetScore()->GetData();
    // The removed staff was the lower of two, so the cursor's old staff is gone while system 3
    // still exists.
    EXPECT_EQ(EmfCurSystem(data, 0), 3);
    EXPECT_EQ(EmfStaffCount(data, 0), 1);
    EXPECT_EQ(test::UndoDepth(doc), 1);
}

// The barlines of the changed system are laid out again over its new staves.
TEST_F(StaffCommandsTest, TheSystemsBarlinesAreLaidOutAgain) {
    const struct {
        const char* what;
        int staff;
        int (*command)(CEMFDoc&);
        int staves;
    } cases[] = {
        {"insert below", 1, InsertStaffBelow, 3},
        {"insert above", 0, InsertStaffAbove, 3},
        {"remove", 1, RemoveStaff, 1},
    };
    // The score's own reflow, which places the new staff.
    ScoreBuildHooks reflow;
    const ScopedHook<ScoreBuildHooks> reflowGuard{ScoreBuildSlot(), &reflow};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CEMFDoc& doc = NewScoreDoc();
        test::GiveBarlines(doc, 0, 1, {400, 800});
        // With the boxes spoiled first, the layout check at the end can pass only if the command
        // really lays the barlines out again.
        test::SpoilBarlineBoxes(doc, 0, 1);
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, c.staff));
        EXPECT_EQ(c.command(doc), 1);
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
        ASSERT_EQ(EmfStaffCount(doc.GetScore()->GetData(), 0), c.staves);
        // The loop ends when GoTo finds no further staff, so an inserted staff is visited too and
        // must carry both barlines.
        for (int staff = 0; test::GoTo(doc, 0, 0, 1, staff); ++staff)
            EXPECT_EQ(test::BarlineOffsets(doc).size(), 2U) << "staff " << staff;
        EXPECT_TRUE(test::BarlinesLaidOut(doc, 0, 1));
    }
}

TEST_F(StaffCommandsTest, WithoutAStaffTableNothingHappens) {
    CEMFDoc& doc = NewScoreDoc();
    SetCurrentScore(doc.GetHeader());
    // A reset without the seeks that GoTo adds leaves row 0 on no staff, so both commands must
    // return 0 and leave the bytes alone.
    EmfResetCursor(doc.GetScore()->GetData(), 0);
    const auto bytes = Bytes(doc);
    EXPECT_EQ(InsertStaffBelow(doc), 0);
    EXPECT_EQ(RemoveStaff(doc), 0);
    EXPECT_EQ(Bytes(doc), bytes);
}

}  // namespace
}  // namespace lyr
