/*
 * Runs the commands that insert or remove systems, staves and score parts on small documents and
 * checks the score afterwards. Each test places the row 0 cursor with GoTo first, because the
 * commands take their target from it. Snapshots of the document's bytes then show whether an undo,
 * a failed commit or a refusal left the score as it was. Undo depth, posted commands and renderer
 * calls show the side effects of a run.
 */
#include "document/SystemCommands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/EMFDoc.h"
#include "document/StaffCommands.h"
#include "document/StaffStartRecords.h"
#include "store/edits/KeySignatures.h"
#include "model/score/EMFScore.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class SystemCommandsTest : public test::StructureFixture {
protected:
    // One score part over two pages; the second page names a scanned image when asked.
    CEMFDoc& TwoPageDoc(bool imageOnSecondPage) {
        // The document is edited directly here, below the commands, so the undo depth the tests
        // count starts at zero.
        CEMFDoc& doc = NewScoreDoc();
        AddPage(doc);
        if (imageOnSecondPage) {
            // The image path belongs to the page under the row 0 cursor, so the cursor must stand
            // on the second page before the path is fetched.
            EXPECT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
            const auto path = EmfPageImagePath(doc.GetScore()->GetData(), 0);
            // Nine bytes are the eight characters of the name and its closing zero. The path is a
            // view into the score's own storage, so the copy changes the document itself.
            std::memcpy(path.data(), "scan.tif", 9);
        }
        for (int staff = 0; staff < 2; ++staff) GiveStartSignatures(doc, 0, staff);
        doc.SetModifiedFlag(false);
        return doc;
    }

    // A bass clef and two sharps at the start of a staff of the first system.
    static void GiveStartSignatures(CEMFDoc& doc, int system, int staff) {
        // A failed ASSERT leaves this helper but not the calling test, which then goes on with an
        // incomplete score.
        ASSERT_TRUE(test::GoTo(doc, 0, 0, system, staff));
        ASSERT_TRUE(InsertStartClef(*doc.GetScore(), 2));
        // The cursor is set again so that the key signature does not depend on where the clef's
        // insertion left it.
        ASSERT_TRUE(test::GoTo(doc, 0, 0, system, staff));
        RECT rect{};
        doc.GetScore()->GetStaffRect(0, &rect);
        // Bit 15 of the result stands for failure, so it is tested alone. The height passed is
        // that of the staff just read, bottom minus top.
        ASSERT_NE(EmfInsertKeySignature(doc.GetScore()->GetData(), (rect.bottom - rect.top), 0, 2) & 0x8000, 0x8000);
    }

};

TEST_F(SystemCommandsTest, InsertAboveCopiesTheNeighbourAndIsOneUndoStep) {
    CEMFDoc& doc = TwoPageDoc(true);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const ScoreData before = doc.GetScore()->GetData();
    const int systems = EmfSystemCount(before, 0);
    // The table is copied into a vector because the accessor gives a view into score data that the
    // command is about to replace.
    std::vector<std::uint8_t> table(EmfCurrentStaffTable(before, 0).begin(), EmfCurrentStaffTable(before, 0).end());
    const auto signatures = test::StartSignatures(doc);
    ASSERT_FALSE(signatures.empty()) << "the new score's first system starts with signatures";
    const double indent = doc.GetScore()->GetFirstSystemIndent(0);
    // Taken after all the setup, so a single undo has to lead back to exactly this state.
    const auto bytes = Bytes(doc);

    InsertSystemAbove(doc);

    // The new system takes index 0 and the old one moves to 1, so the same position now addresses
    // the copy.
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const ScoreData data = doc.GetScore()->GetData();
    EXPECT_EQ(EmfSystemCount(data, 0), systems + 1);
    const auto copied = EmfCurrentStaffTable(data, 0);
    EXPECT_TRUE(std::equal(table.begin(), table.end(), copied.begin(), copied.end()));
    EXPECT_EQ(EmfStaffCount(data, 0), 2);
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, staff));
        const auto types = test::StaffTypes(doc);
        EXPECT_EQ(test::CountType(types, kTypeBarl), 2) << "a barline at both ends of staff " << staff;
        EXPECT_EQ(test::CountType(types, kTypeClef), 1);
    }
    EXPECT_TRUE(test::BarlinesLaidOut(doc, 0, 0)) << "the end barlines are laid out";
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(test::StartSignatures(doc), signatures);
    EXPECT_DOUBLE_EQ(doc.GetScore()->GetFirstSystemIndent(0), indent);
    // The image is on page 1 while the insertion is on page 0; the follow-up is posted because a
    // page after the edited one has an image.
    EXPECT_EQ(hooks.posted, std::vector<int>{cmd::kArrangeSystems}) << "a later page has a scanned image";
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 1);

    EXPECT_EQ(test::UndoDepth(doc), 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(doc), bytes);
}

// With the cursor on system 0 the new system becomes system 1. It must start with the same clef
// and key signature, in that order, while the cursor ends on system 0 again.
TEST_F(SystemCommandsTest, InsertBelowTakesTheSystemAboveAndReturnsToIt) {
    CEMFDoc& doc = TwoPageDoc(false);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const int systems = EmfSystemCount(doc.GetScore()->GetData(), 0);
    const auto signatures = test::StartSignatures(doc);
    ASSERT_EQ(signatures, (std::vector<int>{kTypeClef, kTypeKysg}));

    InsertSystemBelow(doc);

    const ScoreData data = doc.GetScore()->GetData();
    EXPECT_EQ(EmfCurSystem(data, 0), 0) << "row 0 back on the system it was on";
    EXPECT_EQ(EmfSystemCount(data, 0), systems + 1);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    EXPECT_EQ(test::StartSignatures(doc), signatures);
    EXPECT_TRUE(hooks.posted.empty()) << "no later page has an image";
}

// The second page has an image, so a successful insertion would post a follow-up. Six commands run
// in a row on one document, so a failure in one must also leave a state the next can start from.
TEST_F(SystemCommandsTest, AFailedCommitLeavesTheScoreAndSkipsTheFollowUps) {
    CEMFDoc& doc = TwoPageDoc(true);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, 0));
    const auto bytes = Bytes(doc);
    builder.failReflow = true;

    InsertSystemAbove(doc);
    InsertSystemBelow(doc);
    RemoveSystem(doc);
    InsertStaffAbove(doc);
    InsertStaffBelow(doc);
    RemoveStaff(doc);

    EXPECT_EQ(Bytes(doc), bytes) << "nothing was written into another system";
    EXPECT_TRUE(hooks.posted.empty());
    // A failed commit that was merely undone would leave a redo step behind, by which the rejected
    // change could come back.
    EXPECT_FALSE(doc.CanRedo());
}

TEST_F(SystemCommandsTest, RemoveSystemStopsAtTheSoleSystemOfAOnePagePart) {
    CEMFDoc& doc = NewScoreDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    while (EmfSystemCount(doc.GetScore()->GetData(), 0) > 1) {
        const int systems = EmfSystemCount(doc.GetScore()->GetData(), 0);
        ASSERT_TRUE(CanRemoveSystem(doc));
        RemoveSystem(doc);
        // Fatal on purpose: if a removal did nothing, the loop condition would stay true for good.
        ASSERT_EQ(EmfSystemCount(doc.GetScore()->GetData(), 0), systems - 1);
    }
    EXPECT_FALSE(CanRemoveSystem(doc));
    const auto bytes = Bytes(doc);
    const int steps = test::UndoDepth(doc);
    RemoveSystem(doc);
    EXPECT_EQ(Bytes(doc), bytes);
    EXPECT_EQ(test::UndoDepth(doc), steps);
}

TEST_F(SystemCommandsTest, RemoveSystemTakesAPagesOnlySystemWhenThePartHasAnotherPage) {
    CEMFDoc& doc = TwoPageDoc(false);
    // The added page has two systems. Removing system 1 leaves system 0 as the page's only one,
    // which may still go because the part has another page.
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 1, 0));
    RemoveSystem(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 1, 0, 0));
    ASSERT_EQ(EmfSystemCount(doc.GetScore()->GetData(), 0), 1);
    ASSERT_TRUE(CanRemoveSystem(doc));
    RemoveSystem(doc);
    const ScoreData data = doc.GetScore()->GetData();
    // The page has no system left to stand on, so the cursor is led down level by level and stops
    // at the page.
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0));
    ASSERT_TRUE(EmfSeekPage(data, 0, 1));
    EXPECT_EQ(EmfSystemCount(data, 0), 0);
    EXPECT_EQ(test::UndoDepth(doc), 2);
}

TEST_F(SystemCommandsTest, RemovePartAsksAndNeverTakesTheLastPart) {
    CEMFDoc& doc = NewScoreDoc();
    // The work copy starts with empty score data and is filled by BeginWorkCopy; its edits reach
    // the document at the commit.
    CEMFScore work(doc.GetHeader(), ScoreData{});
    ASSERT_TRUE(doc.BeginWorkCopy(work));
    ASSERT_EQ(work.InsertPart(kSeekNext, "second", ""), 1);
    ASSERT_EQ(work.InsertPage(0), 1);
    ASSERT_TRUE(doc.CommitWorkCopy(work));
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    ASSERT_TRUE(CanRemovePart(doc));
    const auto bytes = Bytes(doc);

    sink.Answer(MsgAnswer::No);
    RemovePart(doc);
    EXPECT_EQ(Bytes(doc), bytes);
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, "Are you sure you want to delete current part?");

    sink.Answer(MsgAnswer::Yes);
    RemovePart(doc);
    EXPECT_EQ(EmfPartCount(doc.GetScore()->GetData(), 0), 1);
    EXPECT_FALSE(CanRemovePart(doc));

    const auto one = Bytes(doc);
    // Yes is the scripted answer here too, so the part stays because the command refuses and not
    // because of the reply.
    sink.Answer(MsgAnswer::Yes);
    RemovePart(doc);
    EXPECT_EQ(Bytes(doc), one) << "the last score part stays";
}

}  // namespace
}  // namespace lyr
