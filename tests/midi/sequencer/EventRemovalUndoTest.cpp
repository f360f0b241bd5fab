// Taking events out of a track, and the undo list's actions that put removed,
// inserted and changed events back.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Takes events out of the fixture's track and hands the resulting undo records back to the events,
// so that removals, insertions and changes are reversed. Control runs from a call on the event,
// through the record the hooks collect in m_undo, to one of the Undo methods that reads the node
// and the previous node from that record. An object belongs either to the track or to the hooks,
// so the tests call Own or Disown whenever an undo action moves it across. Each test starts from
// the same four events with hints and the modification counter cleared.
class EventRemovalTest : public SequencerTest {
protected:
    // 1 at 0, 2 (counted on channel 3) at 100, 3 at 200, End of Track at 300.
    void SetUp() override {
        Append(TestEvent(1, 0));
        CountedOn(2, 100, 3).InsertIntoTrack(track, true, false, kNoNode, false, false);
        Append(TestEvent(3, 200));
        Append(EndOfTrack(300));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a list
        // that was built wrong.
        ASSERT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
        ASSERT_EQ(track.CountChannelObjects(3, true), 1);
        // The insertions above may have left hints and modifications behind; without the reset the
        // exact counts in the tests would include them.
        hooks.m_hints.clear();
        hooks.m_nModified = 0;
    }
};

TEST_F(EventRemovalTest, WithoutUndoRecordingTheRemovedEventIsFreed) {
    TestEvent* event = WithId(2);
    MidiViewItem& item = views[0];
    // An attached view item and a selection give the removal two more links to undo before the
    // event may go.
    event->AddItem(&item);
    event->SetSelected(true, false, nullptr);

    // False means that no undo list took the event, so the pointer must not be used after this
    // line.
    EXPECT_FALSE(event->RemoveFromTrack(nullptr, true, nullptr));  // its own track
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 99}));
    EXPECT_EQ(track.CountChannelObjects(3, true), 0);
    EXPECT_EQ(hooks.m_selection.Count(), 0u);
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventRemoved});
    EXPECT_EQ(hooks.m_hints[0].hint.track, 1);
    EXPECT_EQ(hooks.m_releasedItems, std::vector<MidiViewItem*>{&item});
    // Once by the removal hint and once by the removal itself.
    EXPECT_EQ(hooks.m_nModified, 2);
    EXPECT_TRUE(hooks.m_owned.empty());  // and the sanitizer sees it freed
}

TEST_F(EventRemovalTest, AnEventThatItsNodeDoesNotHoldIsOnlyFreed) {
    // Allocated with new because the removal itself frees the event, although no track ever held
    // it.
    auto* loose = new TestEvent(7, 50);
    EXPECT_FALSE(loose->RemoveFromTrack(&track, true, nullptr));

    auto* stale = static_cast<TestEvent*>(WithId(1)->Clone());  // claims node 1 of track 1
    // Node 1 holds the original and not this clone. The removal has to compare the object in the
    // node with itself; going by the node number alone would take event 1 out of the list.
    EXPECT_FALSE(stale->RemoveFromTrack(nullptr, true, nullptr));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(EventRemovalTest, TheUndoListTakesTheEventAndPutsItBackAtItsNodeAndPlace) {
    hooks.m_bRecording = true;
    TestEvent* event = WithId(2);
    // True means that the undo list now holds the event, so the pointer stays usable for the rest
    // of the test.
    EXPECT_TRUE(event->RemoveFromTrack(&track, false, nullptr));
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Removal});
    MidiUndoRecord record = hooks.m_undo[0];
    EXPECT_EQ(record.m_pObject, event);
    EXPECT_EQ(record.m_nNode, 2u);
    // The node before it gives the place in the list, the node number gives the slot. Both are
    // needed to restore the event as it was.
    EXPECT_EQ(record.m_nPrevNode, 1u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 99}));

    EXPECT_TRUE(event->UndoRestoreRemoval(record));
    // The track holds the event again, so the hooks have to give it up; with two owners it would
    // be freed twice.
    hooks.Disown(event);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
    // The same object returns to the same node, so pointers and node numbers kept elsewhere still
    // match.
    EXPECT_EQ(At(N(2)), event);
    EXPECT_EQ(event->m_nNode, 2u);
    EXPECT_EQ(track.CountChannelObjects(3, true), 1);
}

TEST_F(EventRemovalTest, ARemovedEventDoesNotGoBackOverTheObjectThatReusedItsNode) {
    hooks.m_bRecording = true;
    TestEvent* event = WithId(2);
    ASSERT_TRUE(event->RemoveFromTrack(&track, false, nullptr));
    MidiUndoRecord record = hooks.m_undo[0];
    // Recording is switched off so that the next insertion adds nothing to the undo list and
    // m_undo keeps only the removal.
    hooks.m_bRecording = false;
    ASSERT_EQ(Append(TestEvent(8, 250)), 2u);  // node 2 in use again

    // The refused event is not disowned here: the hooks still own it, since the track did not take
    // it.
    EXPECT_FALSE(event->UndoRestoreRemoval(record));
    EXPECT_EQ(At(N(2))->m_nId, 8);  // not lost; the event stays with the undo record
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 99, 8}));
    // A refused restore must leave the channel count alone as well; counting before the check
    // would give 1.
    EXPECT_EQ(track.CountChannelObjects(3, true), 0);
}

TEST_F(EventRemovalTest, UndoOfAnInsertionTakesTheEventOutAndRedoPutsItBack) {
    hooks.m_bRecording = true;
    // The call is made on a temporary that dies with the statement, so the object to follow is the
    // one found at the returned node. Time 150 falls between event 2 at 100 and event 3 at 200,
    // hence previous node 2 below.
    const MidiNode node = CountedOn(5, 150, 4).InsertIntoTrack(track, true, false, kNoNode, true, false);
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Insertion});
    MidiUndoRecord record = hooks.m_undo[0];
    EXPECT_EQ(record.m_nNode, node);
    EXPECT_EQ(record.m_nPrevNode, 2u);
    TestEvent* inserted = At(node);
    EXPECT_TRUE(inserted->IsSelected());

    EXPECT_TRUE(inserted->UndoRemoveInsertion(record));
    // Out of the track the event has no owner, so the hooks take it until the redo.
    hooks.Own(inserted);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
    EXPECT_EQ(track.CountChannelObjects(4, true), 0);
    EXPECT_FALSE(inserted->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 0u);
    EXPECT_FALSE(inserted->UndoRemoveInsertion(record));  // no longer there

    // Redo uses the record of the insertion unchanged: node and previous node are enough to
    // restore the event between 2 and 3.
    EXPECT_TRUE(inserted->UndoRestoreRemoval(record));
    hooks.Disown(inserted);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 5, 3, 99}));
    EXPECT_EQ(track.CountChannelObjects(4, true), 1);
}

TEST_F(EventRemovalTest, UndoOfAChangePutsTheSavedCopyBackAtItsPlace) {
    hooks.m_bRecording = true;
    TestEvent* event = WithId(2);
    event->SetSelected(true, false, nullptr);
    // Kept for comparison at the end: the undo must not give the event a new place in the
    // selection.
    const MidiNode selectNode = event->m_nSelectNode;
    event->SetAbsTime(250);
    // The move from 100 to 250 takes the event past event 3 at 200, and it is this resort that
    // records the change.
    ASSERT_TRUE(track.ResortObject(N(2)));
    ASSERT_EQ(Ids(), (std::vector<int>{1, 3, 2, 99}));
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Change});
    MidiUndoRecord record = hooks.m_undo[0];
    CMidiObject* saved = record.m_pObject;
    EXPECT_EQ(static_cast<TestEvent*>(saved)->GetAbsTime(), 250);  // recorded at the move
    static_cast<TestEvent*>(saved)->SetAbsTime(100);              // as the change before would have

    MidiViewItem& item = views[0];
    event->AddItem(&item);
    EXPECT_TRUE(saved->UndoRestoreChange(record));
    // The restore used up the saved copy and cleared the record's pointer, so the hooks must drop
    // it too.
    hooks.Disown(saved);
    EXPECT_EQ(record.m_pObject, nullptr);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
    // The saved state goes into the live event, which stays the same object; that is why the old
    // pointer can still be read here.
    EXPECT_EQ(event->GetAbsTime(), 100);
    EXPECT_EQ(event->m_pItems, nullptr);
    EXPECT_EQ(hooks.m_releasedItems, std::vector<MidiViewItem*>{&item});
    EXPECT_TRUE(event->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 1u);
    EXPECT_EQ(hooks.m_selection.GetAt(event->m_nSelectNode), event);
    EXPECT_EQ(event->m_nSelectNode, selectNode);
    // Still one: putting the copy back must not count the object a second time.
    EXPECT_EQ(track.CountChannelObjects(3, true), 1);
}

TEST_F(EventRemovalTest, UndoActionsOnATrackOutsideTheSongThrow) {
    MidiUndoRecord record;
    record.m_pObject = WithId(1);
    // Object and node are valid, so the track number alone makes the three calls throw, and they
    // do so before changing the list.
    record.m_nTrack = 5;
    record.m_nNode = N(1);
    EXPECT_THROW(WithId(1)->UndoRestoreChange(record), std::invalid_argument);
    EXPECT_THROW(WithId(1)->UndoRestoreRemoval(record), std::invalid_argument);
    EXPECT_THROW(WithId(1)->UndoRemoveInsertion(record), std::invalid_argument);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
}

TEST_F(EventRemovalTest, WithoutUndoRecordingNothingIsRecorded) {
    // Covers both directions with recording off: neither the insertion nor the removal may leave a
    // record.
    TestEvent(6, 10).InsertIntoTrack(track, true, false, kNoNode, false, false);
    WithId(6)->RemoveFromTrack(&track, false, nullptr);
    EXPECT_TRUE(hooks.m_undo.empty());
}

}  // namespace
}  // namespace lyr::test
