/*
 * Runs the commands that reset or even out a score's velocities and tempo on fresh documents, with
 * recording doubles around them. A test sets what the doubles answer, such as whether a velocity
 * pass changed something or a reflow fails, then reads undo depth, messages and recorded calls.
 * The command ids divide the work: 33140 to 33143 belong to velocity and 33144 to 33147 to tempo.
 * The drum kit test puts its own MIDI link in the slot and compares what reaches it before and
 * after a score is linked.
 */
#include "document/ControllerCommands.h"

#include <gtest/gtest.h>

#include "document/MidiLinkHooks.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

class ControllerCommandsTest : public test::StructureFixture {};

TEST(ControllerFactorTest, EachCommandHasItsFactor) {
    const struct {
        int id;
        double factor;
    } cases[] = {{33140, 0.2}, {33141, 0.4}, {33142, 0.6}, {33143, 0.8}, {33144, 0.2},
                 {33145, 0.4}, {33146, 0.6}, {33147, 0.8}, {33139, 0.0}, {33148, 0.0}};
    // The factor climbs by 0.2 per id and starts again at 33144, so 33142 and 33146 both give 0.6.
    // The neighbours 33139 and 33148 lie outside both ranges and give 0.0.
    for (const auto& c : cases) EXPECT_NEAR(NormalizeFactor(c.id), c.factor, 1e-9) << c.id;
}

TEST_F(ControllerCommandsTest, NormalizeTempoIsOneUndoStep) {
    CEMFDoc& doc = FreshDoc();
    NormalizeTempo(doc, 33146);
    EXPECT_EQ(test::UndoDepth(doc), 1);
    NormalizeTempo(doc, 33143);  // a velocity id
    EXPECT_EQ(test::UndoDepth(doc), 1);
}

TEST_F(ControllerCommandsTest, AVelocityPassKeepsAStepOnlyWhenItChangedSomething) {
    CEMFDoc& doc = FreshDoc();
    ResetController(doc, cmd::kResetVelocity);
    EXPECT_FALSE(doc.CanUndo()) << "nothing to reset";
    hooks.velocityChange = 1;
    NormalizeVelocity(doc, 33142);
    // std::to_string writes six decimals, so the recorded text ends in 0.600000; building the
    // expected text the same way keeps the two alike.
    EXPECT_EQ(hooks.calls.back(), "NormalizeVelocityController " + std::to_string(0.6));
    EXPECT_EQ(test::UndoDepth(doc), 1);
    ResetController(doc, 32990);
    EXPECT_EQ(test::UndoDepth(doc), 1) << "an id outside the range does nothing";
}

// With their lanes hidden the passes change nothing on the screen: each
// says what it did, or that there was nothing to do.
TEST_F(ControllerCommandsTest, WithTheLanesHiddenEachPassSaysWhatItDid) {
    CEMFDoc& doc = FreshDoc();
    const struct {
        int id;
        int velocityChange;
        const char* told;
    } cases[] = {
        {cmd::kResetVelocity, 0, "Every note already has the default velocity."},
        {cmd::kResetVelocity, 1, "The notes' velocities were set back to the default."},
        {33140, 0, "The notes' velocities are already even."},
        {33141, 1, "The notes' velocities were drawn closer together."},
        {cmd::kResetTempo, 0, "The tempo changes of the score were removed."},
        {33144, 0, "The tempo has no changes to draw closer."},
    };
    for (const auto& c : cases) {
        sink.Clear();
        hooks.velocityChange = c.velocityChange;
        // The resets are picked out first; the remaining ids split at 33144, the first tempo id,
        // so 33141 goes to the velocity pass.
        if (c.id == cmd::kResetVelocity || c.id == cmd::kResetTempo) {
            ResetController(doc, c.id);
        } else if (c.id < 33144) {
            NormalizeVelocity(doc, c.id);
        } else {
            NormalizeTempo(doc, c.id);
        }
        ASSERT_EQ(sink.Messages().size(), 1u) << c.id;
        EXPECT_EQ(sink.Messages()[0].text, c.told) << c.id;
    }
}

TEST_F(ControllerCommandsTest, ResetTempoRendersOnlyAfterACommit) {
    CEMFDoc& doc = FreshDoc();
    ResetController(doc, cmd::kResetTempo);
    EXPECT_EQ(test::UndoDepth(doc), 1);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1) << "a whole rendering, with the tempo";
    // With the reflow failing there is no commit, so the count of renderings has to stay at 1.
    builder.failReflow = true;
    ResetController(doc, cmd::kResetTempo);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1);
}

class DrumKitLink : public test::RecordingMidiLink {
public:
    void ToggleDrumKitRecording(ScoreHeader, ScoreData, int track) override {
        calls.push_back("ToggleDrumKitRecording " + std::to_string(track));
    }
    void EditDrumKit(ScoreHeader, ScoreData) override { calls.push_back("EditDrumKit"); }
};

TEST_F(ControllerCommandsTest, DrumKitAndRefreshGoToTheLinkedMidiDocument) {
    DrumKitLink link;
    ScopedHook<MidiLinkHooks> linkGuard(MidiLinkSlot(), &link);
    CEMFDoc& doc = FreshDoc();
    const ScoreData data = doc.GetScore()->GetData();
    // Making the document may already have linked it and recorded calls, so both are emptied
    // before the commands run.
    link.linked = {};
    link.calls.clear();
    ToggleDrumKitRecording(doc);
    EditDrumKit(doc);
    EXPECT_TRUE(link.calls.empty()) << "no MIDI document is linked";

    link.linked = data;
    ToggleDrumKitRecording(doc);
    EditDrumKit(doc);
    RefreshMidi(doc);
    EXPECT_EQ(link.calls, (std::vector<std::string>{"ToggleDrumKitRecording 127", "EditDrumKit", "RefreshDoc command"}));
    EXPECT_TRUE(sink.Messages().empty()) << "the document itself asks nothing";
}

}  // namespace
}  // namespace lyr
