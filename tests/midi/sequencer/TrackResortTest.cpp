// Re-sorting an object whose time changed in place.

#include <gtest/gtest.h>

#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

class TrackResortTest : public SequencerTest {
protected:
    // 1 at 0, 2 at 100, 3 at 200, 4 and 5 at 500, End of Track (99) at 500.
    void SetUp() override { Fill(); }
    void Fill() {
        while (CMidiObject* object = track.m_objects.RemoveTail()) object->FreeStorage();
        AppendTimes({0, 100, 200, 500, 500});
        Append(EndOfTrack(500));
        hooks.m_nSongLength = 500;
        track.m_nLength = 500;
    }
    // Gives the object the new time in place and re-sorts it.
    bool Move(int id, std::int32_t time) {
        TestEvent* event = WithId(id);
        event->SetAbsTime(time);
        return track.ResortObject(event->m_nNode);
    }
};

TEST_F(TrackResortTest, LaterLandsBeforeTheObjectsAtTheNewTimeEarlierAfterThem) {
    struct Case {
        int id;
        std::int32_t time;
        bool moved;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {2, 500, true, {1, 3, 2, 4, 5, 99}},   // between 200 and the first 500
        {4, 50, true, {1, 4, 2, 3, 5, 99}},    // after the object at 0
        {5, 100, true, {1, 2, 5, 3, 4, 99}},   // after the other object at 100
        {2, 0, false, {1, 2, 3, 4, 5, 99}},    // already after the object at 0
        {5, 500, false, {1, 2, 3, 4, 5, 99}},  // already after the other object at 500
        {1, 200, true, {2, 1, 3, 4, 5, 99}},   // before the object at 200
        {3, 150, false, {1, 2, 3, 4, 5, 99}},  // still in order
        {4, 500, false, {1, 2, 3, 4, 5, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " to " << c.time);
        Fill();
        TestEvent* event = WithId(c.id);
        const MidiNode node = event->m_nNode;
        EXPECT_EQ(Move(c.id, c.time), c.moved);
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(event->m_nNode, node);  // the node moves, the index stays
        EXPECT_EQ(event->GetAbsTime(), c.time);
    }
}

TEST_F(TrackResortTest, AMoveIsRecordedForUndoBeforeItHappens) {
    hooks.m_bRecording = true;
    WithId(2)->SetAbsTime(500);
    ASSERT_TRUE(track.ResortObject(N(2)));
    ASSERT_EQ(hooks.m_undoKinds, std::vector<MidiUndoKind>{MidiUndoKind::Change});
    EXPECT_EQ(hooks.m_undo[0].m_nNode, 2u);
    EXPECT_EQ(hooks.m_undo[0].m_nPrevNode, 1u);

    EXPECT_FALSE(track.ResortObject(N(2)));  // in order now: nothing recorded
    EXPECT_EQ(hooks.m_undo.size(), 1u);
}

TEST_F(TrackResortTest, PastTheEndOfTrackTheEndFollowsFirst) {
    hooks.m_bRecording = true;
    EXPECT_TRUE(Move(2, 800));
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4, 5, 2, 99}));
    EXPECT_EQ(track.GetEndTime(), 800);
    EXPECT_EQ(hooks.m_nSongLength, 800);
    EXPECT_EQ(track.m_nLength, 800);
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventChanged});  // it was the tail already
    ASSERT_EQ(hooks.m_undoKinds, (std::vector<MidiUndoKind>{MidiUndoKind::Change, MidiUndoKind::Change}));
    EXPECT_EQ(static_cast<TestEvent*>(hooks.m_undo[0].m_pObject)->m_nId, 99);
    EXPECT_EQ(static_cast<TestEvent*>(hooks.m_undo[0].m_pObject)->GetAbsTime(), 500);
}

TEST_F(SequencerTest, AnEndOfTrackThatIsNotLastMovesToTheTail) {
    AppendTimes({0, 50});
    Append(EndOfTrack(100));
    Append(TestEvent(3, 200));
    hooks.m_nSongLength = 200;

    EXPECT_FALSE(track.ResortObject(WithId(3)->m_nNode));  // the object itself stays
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 99}));
    EXPECT_EQ(track.GetEndTime(), 200);
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{kHintEventMoved});
}

TEST_F(TrackResortTest, ANegativeTimeBecomesZero) {
    TestEvent* event = WithId(3);
    event->m_nOffset = -40;
    EXPECT_TRUE(track.ResortObject(event->m_nNode));
    EXPECT_EQ(event->GetAbsTime(), 0);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 2, 4, 5, 99}));
}

TEST_F(TrackResortTest, ANodeThatHoldsNothingDoesNothing) {
    EXPECT_FALSE(track.ResortObject(kNoNode));
    EXPECT_FALSE(track.ResortObject(N(77)));
    CMidiEvent* taken = track.EventAt(N(3));
    track.m_objects.RemoveAt(N(3));  // out of the list only
    EXPECT_FALSE(track.ResortObject(N(3)));
    EXPECT_TRUE(hooks.m_hints.empty());
    taken->FreeStorage();
}

TEST_F(TrackResortTest, ResortInTrackFindsTheEventsTrack) {
    TestEvent* event = WithId(5);
    event->SetAbsTime(10);
    EXPECT_TRUE(event->ResortInTrack());
    EXPECT_EQ(Ids(), (std::vector<int>{1, 5, 2, 3, 4, 99}));
    CMidiEvent loose;
    EXPECT_FALSE(loose.ResortInTrack());
}

}  // namespace
}  // namespace lyr::test
