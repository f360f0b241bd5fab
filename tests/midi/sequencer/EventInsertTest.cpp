// Inserting events into a track in time order, replacing events that set the
// same parameter, finding them, and inserting next to score anchors.

#include <gtest/gtest.h>

#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// The five appended events take nodes 1 to 5 in order, so the next insertion gets node 6. The song
// length is set by hand to match End of Track, which lets a test see when an insertion extends
// both.
class EventInsertTest : public SequencerTest {
protected:
    // 1 at 0, 2 and 3 at 100, 4 at 200, End of Track (99) at 300.
    void SetUp() override {
        AppendTimes({0, 100, 100, 200});
        Append(EndOfTrack(300));
        hooks.m_nSongLength = 300;
    }
};

TEST_F(EventInsertTest, ForwardGoesBeforeEqualTicksBackwardAfterAndEndOfTrackStaysLast) {
    struct Case {
        bool forward;
        std::int32_t time;
        std::vector<int> ids;
        std::int32_t endOfTrack;
        std::int32_t songLength;
    };
    // At tick 100 the new event goes before 2 when walking forward and after 3 when walking
    // backward. At 300 it lands before End of Track both ways. At 500 it would pass the end, so
    // End of Track and the song length move up to 500 with it.
    const Case cases[] = {
        {true, 100, {1, 9, 2, 3, 4, 99}, 300, 300},  {false, 100, {1, 2, 3, 9, 4, 99}, 300, 300},
        {true, 0, {9, 1, 2, 3, 4, 99}, 300, 300},    {false, 0, {1, 9, 2, 3, 4, 99}, 300, 300},
        {false, 50, {1, 9, 2, 3, 4, 99}, 300, 300},  {true, 150, {1, 2, 3, 9, 4, 99}, 300, 300},
        {true, 300, {1, 2, 3, 4, 9, 99}, 300, 300},  {false, 300, {1, 2, 3, 4, 9, 99}, 300, 300},
        {true, 500, {1, 2, 3, 4, 9, 99}, 500, 500},  {false, 500, {1, 2, 3, 4, 9, 99}, 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.forward ? "forward " : "backward ") << c.time);
        // Each case works on a fresh copy of the fixture's content.
        CMidiTrack work;
        // The number and the entry in the hooks' table must agree, because the inserted event is
        // expected to carry track 2. The table holds a pointer to a local object, so the entry is
        // erased at the end of each round.
        work.m_nNumber = 2;
        hooks.m_tracks[2] = &work;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) event->AddToTrack(work, false, kNoNode);
        // The cases at 500 raise the song length, so it is put back before each insertion. The
        // hints are cleared here too, after the copying, so that only the insertion's own hint is
        // counted.
        hooks.m_nSongLength = 300;
        hooks.m_hints.clear();

        const MidiNode node = TestEvent(9, c.time).InsertIntoTrack(work, c.forward, false, kNoNode, false, true);
        // The copied events take nodes 1 to 5 of the new track, which makes 6 the next one.
        ASSERT_EQ(node, 6u);
        std::vector<int> ids;
        pos = work.m_objects.Head();
        while (CMidiEvent* event = work.StepEvent(pos, true)) ids.push_back(dynamic_cast<TestEvent*>(event)->m_nId);
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(work.GetEndTime(), c.endOfTrack);
        EXPECT_EQ(hooks.m_nSongLength, c.songLength);
        const CMidiEvent* copy = work.EventAt(node);
        EXPECT_EQ(copy->m_nNode, node);
        EXPECT_EQ(copy->m_byTrack, 2);
        EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventInserted});
        hooks.m_tracks.erase(2);
    }
}

TEST_F(EventInsertTest, TheWalkStartsNextToTheStartNode) {
    // Forward from node 2 the walk starts at node 3: an event at 0 lands there.
    EXPECT_EQ(TestEvent(9, 0).InsertIntoTrack(track, true, false, N(2), false, false), 6u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 9, 3, 4, 99}));
    // Backward from node 3 the walk starts at the event before it (9, at 0).
    EXPECT_EQ(TestEvent(8, 500).InsertIntoTrack(track, false, false, N(3), false, false), 7u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 9, 8, 3, 4, 99}));
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(EventInsertTest, InsertionCountsTheChannelRecordsUndoAndSelects) {
    hooks.m_bRecording = true;
    Append(TestEvent(50));  // selected before: the select flag clears the selection
    WithId(50)->SetSelected(true, false, nullptr);
    hooks.m_hints.clear();

    // The last two flags ask for selection and for a hint. The new event must end up as the only
    // selected one, counted on channel 3, with one undo entry.
    const MidiNode node = CountedOn(9, 100, 3).InsertIntoTrack(track, true, false, kNoNode, true, true);
    EXPECT_EQ(hooks.m_nUnselectAll, 1);
    EXPECT_FALSE(WithId(50)->IsSelected());
    EXPECT_TRUE(At(node)->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 1u);
    EXPECT_EQ(track.CountChannelObjects(3, true), 1);
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Insertion});
    EXPECT_EQ(hooks.m_undo[0].m_pObject, At(node));
    EXPECT_EQ(hooks.m_undo[0].m_nNode, node);
    // Going forward, the event lands before 2 and so right after node 1. The undo entry keeps that
    // neighbour along with the node.
    EXPECT_EQ(hooks.m_undo[0].m_nPrevNode, 1u);
    EXPECT_EQ(hooks.m_undo[0].m_nTrack, 1);
    // The first selection hint comes from clearing event 50 and the second from selecting the new
    // event; the insertion is announced last.
    EXPECT_EQ(hooks.HintCodes(), (std::vector<int>{kHintSelection, kHintSelection, kHintEventInserted}));
    // Once by the insertion and once by the insertion hint (selection hints mark nothing).
    EXPECT_EQ(hooks.m_nModified, 2);
}

TEST_F(EventInsertTest, WhenNoNodeCanBeHadTheTrackIsUnchanged) {
    // Fill the first block (999 nodes) so that the next insertion must grow it.
    for (int i = 0; i < 993; ++i) ASSERT_NE(Append(TestEvent(1000 + i, 250)), 0u);
    // Brings the list to 5 + 993 + 1 = 999 nodes, the number that fills the block.
    Append(EndOfTrack(300, 98));
    ASSERT_EQ(track.m_objects.Count(), 999u);
    WithId(1)->SetSelected(true, false, nullptr);
    hooks.m_hints.clear();
    const std::vector<int> before = Ids();

    MemFailNextAllocations(2);
    // Each argument would leave a trace if work were done before the node was obtained: tick 700
    // would move End of Track and the song length, the select flag would clear event 1's
    // selection, and channel 2 would be counted. The checks below look for each of these.
    EXPECT_EQ(CountedOn(9, 700, 2).InsertIntoTrack(track, true, false, kNoNode, true, true), 0u);
    MemFailNextAllocations(2);
    EXPECT_EQ(TestEvent(9).AddToTrack(track, false, kNoNode), 0u);
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(track.GetEndTime(), 300);
    EXPECT_EQ(hooks.m_nSongLength, 300);
    EXPECT_EQ(hooks.m_nUnselectAll, 0);
    EXPECT_TRUE(WithId(1)->IsSelected());
    EXPECT_EQ(track.CountChannelObjects(2, true), 0);
    EXPECT_TRUE(hooks.m_hints.empty());
}

// Begins with an empty track, so in each test the node numbers follow the order of the Append
// calls.
class ReplaceTest : public SequencerTest {};

TEST_F(ReplaceTest, ReplaceKeepsTheMatchsNodeAndPlace) {
    hooks.m_bRecording = true;
    // Stays outside the track and serves only as a parent. Times and score offsets add up along
    // the parent: the old event is at 50 + 50 = 100 with a score offset of 30 + 4 = 34.
    CMidiEvent anchor(1);
    anchor.m_nOffset = 50;
    anchor.m_wScoreOffset = 30;
    Append(TestEvent(1, 0));
    TestEvent old = Controller(2, 50, 7, 1);
    old.m_pParent = &anchor;
    old.m_nOffset = 50;
    old.m_wScoreOffset = 4;
    Append(old);
    Append(Controller(3, 100, 8, 1));
    Append(EndOfTrack(300));

    TestEvent replacement = Controller(9, 50, 7, 5);
    replacement.m_pParent = &anchor;
    replacement.m_wScoreOffset = 999;  // not taken: the match keeps its score record
    // The match is found by absolute time, tick 100, and by setting 7. Controller 3 is at the same
    // tick but has setting 8, so it stays.
    const MidiNode node = replacement.InsertIntoTrack(track, true, true, kNoNode, false, true);
    EXPECT_EQ(node, 2u);
    EXPECT_EQ(track.m_objects.Count(), 4u);
    const TestEvent* replaced = At(N(2));
    EXPECT_EQ(replaced->m_nValue, 5);
    EXPECT_EQ(replaced->m_nId, 9);
    EXPECT_EQ(replaced->m_pParent, &anchor);
    EXPECT_EQ(replaced->GetAbsScoreOffset(), 34);
    EXPECT_EQ(replaced->GetAbsTime(), 100);
    EXPECT_EQ(replaced->m_nNode, 2u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 9, 3, 99}));
    // A replacement is announced as a change of the event, with no removal or insertion hint,
    // since the node stays in the list.
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventChanged});
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Change});
    // The undo entry holds the event as it was before, with value 1, while node 2 already carries
    // the 5.
    EXPECT_EQ(static_cast<TestEvent*>(hooks.m_undo[0].m_pObject)->m_nValue, 1);
}

TEST_F(ReplaceTest, OfSeveralMatchesAtTheTickOnlyTheLastOneStays) {
    Append(TestEvent(1, 0));
    Append(Controller(2, 100, 7, 1));
    Append(Controller(3, 100, 8, 1));
    Append(Controller(4, 100, 7, 1));
    Append(Controller(5, 200, 7, 1));
    Append(EndOfTrack(300));

    // Nodes 2 and 4 match at tick 100. The later one, node 4, takes the new content and node 2 is
    // removed; event 5 has the same setting but is at tick 200 and is left alone.
    EXPECT_EQ(Controller(9, 100, 7, 5).InsertIntoTrack(track, true, true, kNoNode, false, true), 4u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 9, 5, 99}));
    EXPECT_EQ(hooks.HintCodes(), (std::vector<int>{kHintEventRemoved, kHintEventChanged}));

    // Without the replace flag nothing is replaced.
    EXPECT_EQ(Controller(8, 100, 7, 6).InsertIntoTrack(track, true, false, kNoNode, false, false), 2u);
    // The new event got node 2, which the removal above had freed, so a node number can come back
    // for another event.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 8, 3, 9, 5, 99}));
}

TEST_F(ReplaceTest, BackwardTheSearchDoesNotPassAScoreAnchor) {
    Append(Anchor(1, 100, 0x100));
    Append(Controller(2, 100, 7, 1));
    Append(Anchor(3, 100, 0x200));
    Append(Controller(4, 100, 7, 1));
    Append(EndOfTrack(300));

    // From the tail the search meets event 4 first and replaces it. Event 2 has the same setting
    // and tick but lies behind anchor 3, so it is neither replaced nor removed.
    EXPECT_EQ(Controller(9, 100, 7, 5).InsertIntoTrack(track, false, true, kNoNode, false, false), 4u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 9, 99}));
    // A new setting lands after the events at the tick.
    EXPECT_EQ(Controller(8, 100, 6, 5).InsertIntoTrack(track, false, true, kNoNode, false, false), 6u);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 9, 8, 99}));
}

TEST_F(ReplaceTest, ReplaceWithSelectSelectsTheMatch) {
    Append(Controller(2, 100, 7, 1));
    Append(TestEvent(3, 100));
    WithId(3)->SetSelected(true, false, nullptr);

    // The select flag works on a replacement as it does on an insertion: event 3 loses its
    // selection and the overwritten event at node 1 gets it.
    const MidiNode node = Controller(9, 100, 7, 5).InsertIntoTrack(track, true, true, kNoNode, true, false);
    EXPECT_EQ(node, 1u);
    EXPECT_TRUE(At(N(1))->IsSelected());
    EXPECT_FALSE(WithId(3)->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 1u);
}

// End of Track takes node 6. The equal ticks at 0 and 200 mix both settings, so a match by time
// alone would give a wrong node.
class FindSameSettingTest : public SequencerTest {
protected:
    // Settings 7 at nodes 1, 3, 4; setting 8 at nodes 2, 5.
    void SetUp() override {
        Append(Controller(1, 0, 7));
        Append(Controller(2, 0, 8));
        Append(Controller(3, 100, 7));
        Append(Controller(4, 200, 7));
        Append(Controller(5, 200, 8));
        Append(EndOfTrack(300));
    }
};

TEST_F(FindSameSettingTest, FindsTheLastMatchWithinTheLimit) {
    // With exact set, a match counts only if it is at the limit's tick; otherwise the limit merely
    // ends the walk. A found value of 0 means no match.
    struct Case {
        bool forward;
        bool exact;
        std::int32_t limit;
        std::uint32_t start;  // node indices
        std::uint32_t found;
    };
    // "Last" is meant in the direction of the walk. Forward with limit 100 passes node 1 and ends
    // with node 3. Backward without a limit passes 4 and 3 and ends with node 1; with limit 150 it
    // stops on reaching node 3 at tick 100, so node 4 remains. The start node itself is examined:
    // from node 4 the search finds node 4.
    const Case cases[] = {
        {true, false, -1, 0, 4},           // no limit
        {true, false, 100, 0, 3},          //
        {true, true, 100, 0, 3},           //
        {true, true, 150, 0, 0},           // the last match is not at the limit
        {true, true, -1, 0, 1},            // the first object's time is the limit
        {true, false, CMidiEvent::kNoTime, 3, 3},  // from node 3: its time
        {true, false, -1, kEndNode.Index(), 4},    //
        {false, false, -1, 0, 1},          // backward to the head
        {false, false, 150, 0, 4},         // stops at the first object before 150
        {false, true, 200, 4, 4},          //
        {false, true, 100, 5, 3},          //
        {false, true, 150, 5, 0},          //
    };
    const TestEvent probe = Controller(0, 0, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.forward << " " << c.exact << " " << c.limit << " from " << c.start);
        EXPECT_EQ(probe.FindSameSetting(track, c.forward, c.exact, c.limit, N(c.start)), c.found);
    }
    // An event that sets no parameter matches nothing, not even other events of its own kind.
    EXPECT_EQ(TestEvent(0).FindSameSetting(track, true, false, -1, kNoNode), 0u);
}

class NearAnchorTest : public SequencerTest {
protected:
    // A1 at 0 (key 0x100), 2 at 0, A3 at 100 (key 0x200), 4 at 100,
    // A5 at 200 (key 0x300), End of Track at 300.
    void SetUp() override {
        hooks.m_nSongLength = 300;
        Append(Anchor(1, 0, 0x100));
        Append(TestEvent(2, 0));
        Append(Anchor(3, 100, 0x200));
        Append(TestEvent(4, 100));
        Append(Anchor(5, 200, 0x300));
        Append(EndOfTrack(300));
    }
    // An event hanging on the anchor with this id, at the absolute time.
    TestEvent On(int anchorId, std::int32_t time) {
        // The parent is set before the time because the stored offset counts from it: on anchor 3
        // at tick 100, an absolute time of 150 is an offset of 50.
        TestEvent event(9);
        event.m_pParent = WithId(anchorId);
        event.SetAbsTime(time);
        return event;
    }
};

TEST_F(NearAnchorTest, LandsBeforeTheFirstAnchorAfterItAndHangsOnTheOneBefore) {
    struct Case {
        int parent;
        std::int32_t time;
        std::vector<int> ids;
        int newParent;
    };
    // An event takes part with the key of its parent, and ties in time are settled by key. At tick
    // 200 an event on anchor 3 has key 0x200, less than anchor 5's 0x300, and goes before it; an
    // event on anchor 5 has the same key and goes after.
    const Case cases[] = {
        {3, 150, {1, 2, 3, 4, 9, 5, 99}, 3},
        {3, 200, {1, 2, 3, 4, 9, 5, 99}, 3},  // same time, greater key: before anchor 5
        {5, 200, {1, 2, 3, 4, 5, 9, 99}, 5},  // same key: after it
        {1, 250, {1, 2, 3, 4, 5, 9, 99}, 5},  // after every anchor: the last one
        {1, 50, {1, 2, 9, 3, 4, 5, 99}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parent << " " << c.time);
        TestEvent event = On(c.parent, c.time);
        const MidiNode node = event.InsertNearAnchor(track);
        ASSERT_NE(node, 0u);
        EXPECT_EQ(Ids(), c.ids);
        // The parent may change, but the absolute time must not. In the case {1, 250} the event
        // moves from anchor 1 at 0 to anchor 5 at 200, so its offset has to drop from 250 to 50.
        EXPECT_EQ(At(node)->m_pParent, WithId(c.newParent));
        EXPECT_EQ(At(node)->GetAbsTime(), c.time);
        EXPECT_FALSE(At(node)->IsSelected());
        // Puts the track back to its six original events for the next case.
        At(node)->RemoveFromTrack(&track, false, nullptr);
    }
}

TEST_F(SequencerTest, NearAnchorsKeysCompareWithoutTheirLowBytes) {
    hooks.m_nSongLength = 300;
    Append(Anchor(1, 0, 0x100));
    Append(Anchor(5, 200, 0x300));
    Append(Anchor(6, 200, 0x310));  // the same score key but for its low byte
    Append(EndOfTrack(300));
    TestEvent event(9);
    event.m_pParent = WithId(5);
    event.SetAbsTime(200);
    // Without their low bytes 0x300 and 0x310 are both 3, so anchor 6 at the same tick does not
    // count as later. The event passes it and takes it as the nearest anchor before.
    const MidiNode node = event.InsertNearAnchor(track);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 5, 6, 9, 99})) << "anchor 6 counts as the same key: not after the event";
    EXPECT_EQ(At(node)->m_pParent, WithId(6));
}

TEST_F(NearAnchorTest, AnAnchorIsPlacedByItsOwnKeyAndKeepsNoParent) {
    // Key 0x250 lies between those of anchors 3 and 5, so at the shared tick 200 it belongs just
    // before anchor 5.
    TestEvent anchor = Anchor(7, 200, 0x250);
    const MidiNode node = anchor.InsertNearAnchor(track);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4, 7, 5, 99}));
    EXPECT_EQ(At(node)->m_pParent, nullptr);
    // InsertNearAnchor takes no flag for this; it announces the insertion by itself.
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventInserted});
}

TEST_F(SequencerTest, NearAnchorsOfATrackWithoutAnchorsInsertsFromTheTailWithoutParent) {
    AppendTimes({0, 100});
    Append(EndOfTrack(300));
    CMidiEvent elsewhere(1);
    elsewhere.m_nOffset = 100;
    TestEvent event(9);
    // The parent gives the event its absolute time, 100 + 0. When the parent is dropped, that time
    // has to move into the event's own offset, or the event would fall back to tick 0.
    event.m_pParent = &elsewhere;
    event.m_nOffset = 0;

    const MidiNode node = event.InsertNearAnchor(track);
    // Searching from the tail puts the event after 2, which has the same tick 100, and still
    // before End of Track.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 9, 99}));
    EXPECT_EQ(At(node)->m_pParent, nullptr);
    EXPECT_EQ(At(node)->GetAbsTime(), 100);
}

}  // namespace
}  // namespace lyr::test
