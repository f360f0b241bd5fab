/*
 * Checks the commands that are given only a score's data block and must find the document it
 * belongs to. A table pairs each command with a counting function and the change it should make,
 * and one loop runs them all. Part removal is tested apart because it asks a question first.
 */
#include "document/StructureCommandsOfData.h"

#include <gtest/gtest.h>

#include "store/cursor/ScoreCursor.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class StructureCommandsOfDataTest : public test::StructureFixture {};

// Counting moves row 0 to the first staff of system 1, so a caller must place the cursor again
// before it runs a command.
int StavesOfSystem(CEMFDoc& doc) {
    EXPECT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    return EmfStaffCount(doc.GetScore()->GetData(), 0);
}

int SystemsOfPage(CEMFDoc& doc) {
    EXPECT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    return EmfSystemCount(doc.GetScore()->GetData(), 0);
}

const struct Case {
    const char* what;
    bool (*command)(ScoreData);
    int (*count)(CEMFDoc&);
    int change;
} kCases[] = {
    {"staff below", InsertStaffBelowOfData, StavesOfSystem, 1},
    {"staff above", InsertStaffAboveOfData, StavesOfSystem, 1},
    {"system above", InsertSystemAboveOfData, SystemsOfPage, 1},
    {"system below", InsertSystemBelowOfData, SystemsOfPage, 1},
    {"system removed", RemoveSystemOfData, SystemsOfPage, -1},
};

TEST_F(StructureCommandsOfDataTest, TheBlockFindsItsDocumentAndItsCommandRuns) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        CEMFDoc& doc = NewScoreDoc();
        const int before = c.count(doc);
        // The count before may have left row 0 on system 0, so system 1 is chosen again for the
        // command to act on.
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
        EXPECT_TRUE(c.command(doc.GetScore()->GetData()));
        EXPECT_EQ(c.count(doc), before + c.change);
        // Inserting a staff above leaves two undo steps, while the other four commands leave one.
        EXPECT_EQ(test::UndoDepth(doc), c.command == InsertStaffAboveOfData ? 2 : 1)
            << "the command's own undo steps";
    }
}

TEST_F(StructureCommandsOfDataTest, ScorePartRemovalAsksFirst) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    // The question comes up inside the command, so its answer has to be set beforehand.
    sink.Answer(MsgAnswer::Yes);
    EXPECT_TRUE(RemovePartOfData(doc.GetScore()->GetData()));
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, "Are you sure you want to delete current part?");
    EXPECT_EQ(EmfPartCount(doc.GetScore()->GetData(), 0), 1) << "the only score part stays";
}

TEST_F(StructureCommandsOfDataTest, ABlockWithoutADocumentIsRefused) {
    // A document is open, yet an empty block must not be matched to it.
    NewScoreDoc();
    for (const Case& c : kCases) EXPECT_FALSE(c.command(ScoreData{})) << c.what;
    EXPECT_FALSE(RemovePartOfData(ScoreData{}));
    // The refusal comes before the question, so no message may appear.
    EXPECT_TRUE(sink.Messages().empty());
}

}  // namespace
}  // namespace lyr
