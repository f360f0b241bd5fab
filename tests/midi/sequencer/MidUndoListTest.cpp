// The undo list: groups, taking back nested groups, redo, and what the
// views and the document are told.

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Edits one track, takes the edits back and puts them in again, comparing the track before and
// after. Edits reach the undo list through the hooks, so the constructor turns recording on and
// hands over both lists. UndoLastGroup takes the last group out of its list and moves what is
// needed to reverse it into the list passed along; called on the redo list with the undo list as
// argument, it redoes. Edits that should be reversible stand between BeginMidiUndoGroup and
// EndMidiUndoGroup. Logged hints are cleared just before an undo where only its own are to be
// compared.
class MidUndoListTest : public SequencerTest {
protected:
    MidUndoListTest() {
        hooks.m_bRecording = true;
        hooks.m_pUndoList = &undo;
        hooks.m_pRedoList = &redo;
    }
    ~MidUndoListTest() override {
        // The lists go before the track: their records point into it.
        undo.Clear();
        redo.Clear();
    }

    // Node, id and value of each event in list order.
    std::vector<std::tuple<std::uint32_t, int, int>> Snapshot() const {
        std::vector<std::tuple<std::uint32_t, int, int>> events;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            // The cast is used unchecked, so a snapshot may be taken only while the track holds
            // nothing but test events; the note test takes its own before the insertion and after
            // the undo.
            const auto* test = dynamic_cast<TestEvent*>(event);
            events.emplace_back(event->m_nNode.Index(), test->m_nId, test->m_nValue);
        }
        return events;
    }
    // Unlike AppendTimes, this leaves a record in the undo list while recording is on.
    MidiNode Insert(TestEvent event) { return event.InsertIntoTrack(track, true, false, kEndNode, false, true); }

    CMidUndoList undo;
    CMidUndoList redo;
};

TEST_F(MidUndoListTest, AGroupWithoutChangesIsDroppedWhenClosed) {
    undo.OpenGroup(0);
    // kNoNode tells the caller that the group was empty and is gone; the same holds when it
    // contained only an empty inner group.
    EXPECT_EQ(undo.CloseGroup(0), kNoNode);
    EXPECT_TRUE(undo.IsEmpty());

    undo.OpenGroup(0);
    undo.OpenGroup(kUndoRebuildsMeasures);
    undo.CloseGroup(0);
    EXPECT_EQ(undo.CloseGroup(0), kNoNode);
    EXPECT_TRUE(undo.IsEmpty());

    undo.OpenGroup(0);
    undo.OpenGroup(0);
    undo.CloseGroup(0);  // the empty inner group goes
    undo.AddCopy(new TestEvent(1));
    EXPECT_NE(undo.CloseGroup(0), kNoNode);
    // The opening record, the copy and the closing record; nothing is left of the inner group.
    EXPECT_EQ(undo.Count(), 3u);
}

TEST_F(MidUndoListTest, NestedGroupsUndoAsOneAndRedoRestoresTheNodes) {
    AppendTimes({10, 20, 30, 40});
    const auto before = Snapshot();

    BeginMidiUndoGroup(nullptr, 0);
    Insert(TestEvent(5, 25));
    BeginMidiUndoGroup(nullptr, 0);
    WithId(2)->RemoveFromTrack(nullptr, true, nullptr);
    // Has to come before the value changes, since the record keeps the event as it is at this
    // moment.
    WithId(3)->UndoRecordChange(nullptr);
    WithId(3)->m_nValue = 7;
    EndMidiUndoGroup(nullptr, 0);
    Insert(TestEvent(6, 45));
    EndMidiUndoGroup(nullptr, 0);
    const auto after = Snapshot();
    ASSERT_NE(after, before);

    hooks.m_hints.clear();
    ASSERT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(undo.IsEmpty());
    // Hints are gathered by kind, not sent per edit: event 2 comes back, events 5 and 6 go
    // together, and event 3 gets its old value.
    EXPECT_EQ(hooks.HintCodes(), (std::vector<int>{kHintEventInserted, kHintEventRemoved, kHintEventMoved}));
    EXPECT_EQ(hooks.m_hints[1].hint.objects.size(), 2u);  // both insertions
    EXPECT_EQ(hooks.m_hints[1].hint.track, 1);

    ASSERT_TRUE(redo.UndoLastGroup(&undo));
    EXPECT_EQ(Snapshot(), after);
    EXPECT_TRUE(redo.IsEmpty());
    ASSERT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(redo.IsEmpty());

    // A new edit forgets what could be redone.
    BeginMidiUndoGroup(nullptr, 0);
    Insert(TestEvent(8, 50));
    EndMidiUndoGroup(nullptr, 0);
    EXPECT_TRUE(redo.IsEmpty());
}

TEST_F(MidUndoListTest, UndoWithoutRedoFreesWhatItTakesOut) {
    AppendTimes({10, 20});
    BeginMidiUndoGroup(nullptr, 0);
    Insert(TestEvent(5, 15));
    EndMidiUndoGroup(nullptr, 0);
    ASSERT_TRUE(undo.UndoLastGroup(nullptr));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(redo.IsEmpty());
}

TEST_F(MidUndoListTest, AGroupThatChangedTheTempoRebuildsTheMeasuresFirst) {
    AppendTimes({10});
    // The flag is given only when the group opens; closing with 0 does not take it away.
    BeginMidiUndoGroup(nullptr, kUndoRebuildsMeasures);
    WithId(1)->UndoRecordChange(nullptr);
    WithId(1)->m_nValue = 3;
    EndMidiUndoGroup(nullptr, 0);
    hooks.m_hints.clear();
    hooks.m_transport.clear();

    ASSERT_TRUE(undo.UndoLastGroup(nullptr));
    EXPECT_EQ(WithId(1)->m_nValue, 0);
    EXPECT_EQ(hooks.m_nRebuilds, 1);
    // No view had been told anything when the rebuild ran, so views that react to the hints find
    // the new measures.
    EXPECT_EQ(hooks.m_nHintsBeforeRebuild, 0u);
    EXPECT_EQ(hooks.HintCodes(), (std::vector<int>{kHintSongLength, kHintEventMoved}));
    // The transport hears of the song length only, while the views also get the changed event.
    ASSERT_EQ(hooks.m_transport.size(), 1u);
    EXPECT_EQ(hooks.m_transport[0].kind, kHintSongLength);
}

TEST_F(MidUndoListTest, UndoingATrackNameRenamesTheTrack) {
    // Status 0xFF with meta type 3 is a track name in MIDI files, and undoing its insertion
    // changes the name shown for track 1.
    TestEvent name(5, 0, 0xFF);
    name.m_nMetaType = 3;
    BeginMidiUndoGroup(nullptr, 0);
    Insert(name);
    EndMidiUndoGroup(nullptr, 0);
    ASSERT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_EQ(hooks.m_renamedTracks, std::vector<int>{1});
    EXPECT_EQ(hooks.HintCodes().back(), kHintTrackRenamed);
}

TEST_F(MidUndoListTest, ARecordOutsideAGroupIsDroppedWithoutBeingTakenBack) {
    EXPECT_FALSE(undo.UndoLastGroup(&redo));
    AppendTimes({10});
    Insert(TestEvent(2, 20));  // recorded without a group
    ASSERT_EQ(undo.Count(), 1u);
    // The answer is true because a record was taken off the list, although event 2 stays in the
    // track and nothing can be redone.
    EXPECT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_TRUE(undo.IsEmpty());
    EXPECT_TRUE(redo.IsEmpty());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
}

TEST_F(MidUndoListTest, NothingIsRecordedWhileUndoIsOff) {
    hooks.m_bRecording = false;
    EXPECT_EQ(BeginMidiUndoGroup(nullptr, 0), kNoNode);
    AppendTimes({10});
    // With recording off there is no record to return, so callers have to expect null.
    EXPECT_EQ(WithId(1)->UndoRecordChange(nullptr), nullptr);
    EXPECT_TRUE(undo.IsEmpty());
}

TEST_F(MidUndoListTest, UndoOfAnInsertedNoteTakesOutBothHalvesAndRedoPutsThemBack) {
    AppendTimes({10});
    Append(EndOfTrack(110));  // the note's end moves it
    const auto before = Snapshot();
    BeginMidiUndoGroup(nullptr, 0);
    CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    note.m_byPitch = 60;
    note.m_nOffset = 100;
    ASSERT_NE(note.InsertIntoTrack(track, true, false, kEndNode, true, true), kNoNode);
    EndMidiUndoGroup(nullptr, 0);
    // Counts halves, not notes: one inserted note adds its on and its off event and so gives 2.
    const auto notes = [&] {
        int count = 0;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) count += dynamic_cast<CNoteEvent*>(event) ? 1 : 0;
        return count;
    };
    ASSERT_EQ(notes(), 2);

    ASSERT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_EQ(notes(), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_TRUE(redo.UndoLastGroup(&undo));
    EXPECT_EQ(notes(), 2);

    // A half that has its partner already (a paste puts each half in) goes in alone.
    MidiNode pos = track.m_objects.Head();
    // Looked up afresh after the redo, as the local note is only what the insertion was made from.
    CNoteEvent* placed = nullptr;
    while (CMidiEvent* event = track.StepEvent(pos, true)) {
        if (auto* half = dynamic_cast<CNoteEvent*>(event); half && half->IsNoteOn()) placed = half;
    }
    ASSERT_NE(placed, nullptr);
    std::unique_ptr<CMidiObject> clone(placed->Clone());
    auto* copy = dynamic_cast<CNoteEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    copy->m_nOffset = 50;
    BeginMidiUndoGroup(nullptr, 0);
    copy->InsertIntoTrack(track, true, false, kEndNode, true, true);
    EndMidiUndoGroup(nullptr, 0);
    // Only the clone went in, 2 + 1 = 3; a second off event would have made it 4.
    EXPECT_EQ(notes(), 3);
    ASSERT_TRUE(undo.UndoLastGroup(&redo));
    EXPECT_EQ(notes(), 2);
    // The clone shared its partner with the placed note, so taking it out must leave the link
    // between the two original halves whole.
    EXPECT_EQ(placed->GetPartner()->GetPartner(), placed);
}

}  // namespace
}  // namespace lyr::test
