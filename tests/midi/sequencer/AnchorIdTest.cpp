// The 16-bit ids of score anchors: handed out per track, reused when freed,
// found again in a track too long for 16-bit nodes, kept through undo.

#include <gtest/gtest.h>

#include <vector>

#include "midi/sequencer/AnchorIdTable.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

TEST(AnchorIdTableTest, HandsOutFreedIdsAgainLastFreedFirst) {
    AnchorIdTable ids;
    EXPECT_EQ(ids.Claim(MidiNode(70001)), 1);
    EXPECT_EQ(ids.Claim(MidiNode(70002)), 2);
    EXPECT_EQ(ids.Claim(MidiNode(70003)), 3);
    EXPECT_EQ(ids.Claim(kNoNode), AnchorIdTable::kNoId);

    ids.Release(2, MidiNode(9));  // bound to another node: a copy's id frees nothing
    EXPECT_EQ(ids.NodeOf(2), MidiNode(70002));
    ids.Release(1, MidiNode(70001));
    ids.Release(2, MidiNode(70002));
    EXPECT_EQ(ids.NodeOf(2), kNoNode);
    EXPECT_EQ(ids.Count(), 1u);
    EXPECT_EQ(ids.Claim(MidiNode(5)), 2);
    EXPECT_EQ(ids.Claim(MidiNode(6)), 1);
    EXPECT_EQ(ids.Claim(MidiNode(7)), 4);

    // Claiming a given id: taken ids are refused, ids past the top leave the
    // ones in between free.
    EXPECT_FALSE(ids.ClaimId(3, MidiNode(8)));
    EXPECT_TRUE(ids.ClaimId(7, MidiNode(8)));
    EXPECT_EQ(ids.Claim(MidiNode(9)), 6);
    EXPECT_EQ(ids.Claim(MidiNode(10)), 5);
    EXPECT_EQ(ids.Claim(MidiNode(11)), 8);
    EXPECT_FALSE(ids.ClaimId(0, MidiNode(12)));
    EXPECT_FALSE(ids.ClaimId(0xFFFF, MidiNode(12)));
}

TEST(AnchorIdTableTest, NeverHandsOutTheIdRecordsUseForNone) {
    AnchorIdTable ids;
    for (std::uint32_t i = 1; i <= AnchorIdTable::kMaxId; ++i) ASSERT_EQ(ids.Claim(MidiNode(i)), i);
    EXPECT_EQ(ids.Claim(MidiNode(0x10000)), AnchorIdTable::kNoId);
    ids.Release(17, MidiNode(17));
    EXPECT_EQ(ids.Claim(MidiNode(0x10000)), 17);
}

class TrackAnchorIdTest : public SequencerTest {
protected:
    CScoreAnchor* Place(std::int32_t tick, std::uint8_t system) {
        CScoreAnchor prototype;
        prototype.m_nOffset = tick;
        prototype.SetKey(0, 0, system, 0);
        prototype.m_wAnchorId = 999;  // a prototype's id is not the inserted anchor's
        return AsScoreAnchor(track.EventAt(prototype.InsertNearAnchor(track)));
    }
    CScoreAnchor* ById(std::uint16_t id) const { return AsScoreAnchor(track.EventAt(track.FindAnchorById(id))); }
};

TEST_F(TrackAnchorIdTest, AnchorsPastNode65535AreFoundByTheirIds) {
    // 70,000 objects before the anchors: their nodes do not fit 16 bits.
    for (int i = 0; i < 70000; ++i) Append(TestEvent(i, 0));
    std::vector<CScoreAnchor*> anchors;
    for (std::uint8_t s = 0; s < 4; ++s) anchors.push_back(Place(100 * (s + 1), s));
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        ASSERT_NE(anchors[i], nullptr);
        EXPECT_GT(anchors[i]->m_nNode.Index(), 0xFFFFu);
        EXPECT_EQ(anchors[i]->m_wAnchorId, i + 1);
        EXPECT_EQ(ById(anchors[i]->m_wAnchorId), anchors[i]);
    }

    // A removed anchor's id names nothing, then the next anchor gets it.
    const std::uint16_t freed = anchors[1]->m_wAnchorId;
    anchors[1]->RemoveFromTrack(&track, false, nullptr);
    EXPECT_EQ(track.FindAnchorById(freed), kNoNode);
    CScoreAnchor* again = Place(1000, 9);
    EXPECT_EQ(again->m_wAnchorId, freed);
    EXPECT_EQ(ById(freed), again);
    EXPECT_EQ(track.FindAnchorById(0), kNoNode);
    EXPECT_EQ(track.FindAnchorById(0xFFFF), kNoNode);
}

TEST_F(TrackAnchorIdTest, UndoKeepsTheIdOrGivesANewOneWhenItWasHandedOut) {
    CScoreAnchor* a = Place(0, 0);
    CScoreAnchor* b = Place(100, 1);
    ASSERT_EQ(b->m_wAnchorId, 2);
    hooks.m_bRecording = true;

    // A change's saved copy and the anchor put back keep the id.
    b->UndoRecordChange(nullptr);
    MidiUndoRecord change = hooks.m_undo.back();
    CMidiObject* saved = change.m_pObject;
    b->m_nLength = 50;
    EXPECT_TRUE(saved->UndoRestoreChange(change));
    hooks.Disown(saved);
    EXPECT_EQ(ById(2), b);

    // Removed, put back by undo: the same id while it is free.
    EXPECT_TRUE(b->RemoveFromTrack(&track, false, nullptr));
    MidiUndoRecord removal = hooks.m_undo.back();
    EXPECT_TRUE(b->UndoRestoreRemoval(removal));
    hooks.Disown(b);
    EXPECT_EQ(ById(2), b);

    // Removed again, the id handed out meanwhile (its node went to a plain
    // event, which left again): it gets another.
    EXPECT_TRUE(b->RemoveFromTrack(&track, false, nullptr));
    removal = hooks.m_undo.back();
    hooks.m_bRecording = false;
    const MidiNode plain = Append(TestEvent(7, 300));
    ASSERT_EQ(plain, removal.m_nNode);
    CScoreAnchor* c = Place(200, 2);
    EXPECT_EQ(c->m_wAnchorId, 2);
    track.EventAt(plain)->RemoveFromTrack(&track, false, nullptr);
    EXPECT_TRUE(b->UndoRestoreRemoval(removal));
    hooks.Disown(b);
    EXPECT_EQ(b->m_wAnchorId, 3);
    EXPECT_EQ(ById(2), c);
    EXPECT_EQ(ById(3), b);
    EXPECT_EQ(ById(1), a);
}

TEST_F(TrackAnchorIdTest, AnImageHoldsNoId) {
    CScoreAnchor* a = Place(0, 0);
    ASSERT_EQ(a->m_wAnchorId, 1);
    std::vector<std::uint8_t> image(a->GetObjectSize());
    ASSERT_TRUE(a->CloneTo(image));
    CMidiObject* read = CreateMidiObjectFromImage(image);
    ASSERT_NE(AsScoreAnchor(read), nullptr);
    EXPECT_EQ(AsScoreAnchor(read)->m_wAnchorId, 0);
    read->FreeStorage();
}

}  // namespace
}  // namespace lyr::test
