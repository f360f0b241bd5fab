// The velocity passes of the Score menu over the program's hooks: Normalize
// Velocity pulls the notes towards their middle in the score and in its
// MIDI document, Reset Velocity with nothing to reset leaves no undo step.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "document/ControllerCommands.h"
#include "document/MidiLinkHooks.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "platform/core/HookSlot.h"
#include "platform/core/MessageSink.h"
#include "tests/app/NewScoreClickFixture.h"
#include "tests/app/ProgramTimerFakes.h"
#include "tests/document/StructureTestSupport.h"

namespace lyr::test {
namespace {

class VelocityPassesTest : public NewScoreClickFixture {
protected:
    // The note records of the first staff, in stream order.
    std::vector<int> Notes() const {
        FirstPageStaffRect(*doc, 0);
        std::vector<int> notes;
        const StaffStreamView view = EmfStaffStreamView(Data(), kScratchRow);
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kNote) notes.push_back(at);
        }
        return notes;
    }
    std::span<std::uint8_t> NoteRecord(int at) const {
        FirstPageStaffRect(*doc, 0);
        return {EmfStaffRecords(Data(), kScratchRow) + at, 18};
    }
    std::vector<int> ScoreVelocities() const {
        std::vector<int> velocities;
        for (const int at : Notes()) velocities.push_back(GetField(NoteRecord(at), rec::note::kVelocity2));
        return velocities;
    }
    // The note-on velocities of the score's MIDI document, by tick.
    std::vector<int> MidiVelocities() const {
        std::map<std::int32_t, int> byTick;
        auto* midi = dynamic_cast<CMidDoc*>(MidiLink().GetDoc(doc->GetHeader(), Data()));
        if (midi == nullptr) return {};
        for (const CMidiTrack* track : midi->m_Song.m_tracks) {
            if (track == nullptr) continue;
            MidiNode at = track->m_objects.Head();
            while (const CMidiEvent* event = track->StepEvent(at, true)) {
                if (event->IsNoteOn()) byTick[event->GetAbsTime()] = event->GetVelocity();
            }
        }
        std::vector<int> velocities;
        for (const auto& [tick, velocity] : byTick) velocities.push_back(velocity);
        return velocities;
    }
    ScoreData Data() const { return doc->GetScore()->GetData(); }
};

TEST_F(VelocityPassesTest, NormalizeReachesTheNotesAndTheirEventsResetWithNothingToDoKeepsNoStep) {
    for (const int x : {600, 800, 1000}) ClickAt(POINT{left + x, middle});
    ASSERT_EQ(Notes().size(), 3u);
    const int levels[] = {40, 60, 100};
    const std::vector<int> notes = Notes();
    // As the velocity lane leaves them: an edit of the score, in an undo step.
    doc->GetScore()->BeginUndoStep(32);
    for (std::size_t i = 0; i < notes.size(); ++i) SetField(NoteRecord(notes[i]), rec::note::kVelocity2, levels[i]);
    doc->GetScore()->EndUndoStep(1);
    ScoreMidiCalls().Rebuild(Data(), kSecondRow, 256);
    ASSERT_EQ(MidiVelocities(), (std::vector<int>{40, 60, 100}));
    const int depth = UndoDepth(*doc);
    // With the lanes hidden each pass says what it did.
    ShownMessages messages;
    ScopedHook<MessageSink> sink(MessageSinkSlot(), &messages);

    NormalizeVelocity(*doc, cmd::kNormalizeVelocityFirst + 1);  // 40 %
    EXPECT_EQ(ScoreVelocities(), (std::vector<int>{52, 64, 89}));
    EXPECT_EQ(MidiVelocities(), (std::vector<int>{52, 64, 89}));
    EXPECT_EQ(UndoDepth(*doc), depth + 1);

    ResetController(*doc, cmd::kResetVelocity);
    EXPECT_EQ(ScoreVelocities(), (std::vector<int>{85, 85, 85}));
    EXPECT_EQ(MidiVelocities(), (std::vector<int>{85, 85, 85}));
    EXPECT_EQ(UndoDepth(*doc), depth + 2);
    ResetController(*doc, cmd::kResetVelocity);
    EXPECT_EQ(UndoDepth(*doc), depth + 2) << "nothing to reset: no undo step";
    EXPECT_EQ(messages.shown.size(), 3u);
}

}  // namespace
}  // namespace lyr::test
