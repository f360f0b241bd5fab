// Score anchors: their three linkings on insertion and removal, keys and
// lookups, what they hand on, moving them, endings and marks.

#include <gtest/gtest.h>

#include <vector>

#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Builds anchors through the real insertion path and reads back the chains the track keeps. Place
// and Child return the object living in the track, so tests can change its fields directly and
// then check links, keys and times.
class ScoreAnchorTest : public SequencerTest {
protected:
    // Takes page and system before part and staff, while SetKey wants the part first. The
    // prototype is a local; the returned anchor is looked up through its node in the track, and
    // must not be used after its removal.
    CScoreAnchor* Place(std::int32_t tick, std::uint8_t page, std::uint8_t system, std::uint8_t part = 0,
                        std::uint8_t staff = 0) {
        CScoreAnchor prototype;
        prototype.m_nOffset = tick;
        prototype.SetKey(part, page, system, staff);
        const MidiNode node = prototype.InsertNearAnchor(track);
        return AsScoreAnchor(track.EventAt(node));
    }
    // An event of the score rendering hung on the anchor.
    TestEvent* Child(int id, CScoreAnchor* anchor, std::int32_t offset) {
        // The offset counts from the given anchor, so the parent has to be set before the
        // insertion. The event may end up on another anchor: insertion hangs it on the last one
        // before its time.
        TestEvent event(id, offset);
        event.m_pParent = anchor;
        return At(event.InsertNearAnchor(track));
    }
    // An anchor key packs page, system and ordinal into one byte each, the ordinal lowest, so the
    // cast keeps just that: 0x010001 becomes 1.
    std::uint8_t Ordinal(const CScoreAnchor* anchor) const {
        return static_cast<std::uint8_t>(track.GetAnchorKey(anchor->m_nNode));
    }
    // Follows the forward links only; tests that care about the backward ones check m_pPrevLeader
    // themselves.
    std::vector<CScoreAnchor*> Leaders() const {
        std::vector<CScoreAnchor*> leaders;
        for (CScoreAnchor* a = track.m_pFirstLeader; a; a = a->m_pNextLeader) leaders.push_back(a);
        return leaders;
    }
    std::vector<CScoreAnchor*> InOrder() const {
        std::vector<CScoreAnchor*> anchors;
        for (CScoreAnchor* a = track.m_pFirstAnchor; a; a = a->m_pNextAnchor) anchors.push_back(a);
        return anchors;
    }
};

TEST_F(ScoreAnchorTest, OneSystemNumbersItsAnchorsAndLeadsWithTheFirst) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(96, 0, 0);
    CScoreAnchor* c = Place(192, 0, 0);
    EXPECT_EQ(track.m_nAnchorCount, 3);
    EXPECT_EQ(InOrder(), (std::vector<CScoreAnchor*>{a, b, c}));
    EXPECT_EQ(Ordinal(a), 1);
    EXPECT_EQ(Ordinal(b), 2);
    EXPECT_EQ(Ordinal(c), 3);
    EXPECT_EQ(Leaders(), std::vector<CScoreAnchor*>{a});
    EXPECT_EQ(track.m_apPageHeads[0], a);

    // The removed anchor heads the whole chain, the leader chain and its page at once, so its
    // successor has to take over all three roles, and the ordinals close up from 2 and 3 to 1 and
    // 2.
    a->RemoveFromTrack(&track, true, nullptr);
    EXPECT_EQ(track.m_nAnchorCount, 2);
    EXPECT_EQ(Leaders(), std::vector<CScoreAnchor*>{b});
    EXPECT_EQ(track.m_pFirstAnchor, b);
    EXPECT_EQ(track.m_apPageHeads[0], b);
    EXPECT_EQ(b->m_pPrevAnchor, nullptr);
    EXPECT_EQ(Ordinal(b), 1);
    EXPECT_EQ(Ordinal(c), 2);
}

// The third system is placed before the second, so that s1 has to be linked in between two
// existing leaders instead of being appended.
TEST_F(ScoreAnchorTest, GroupsLinkTheirLeadersInTrackOrder) {
    CScoreAnchor* s0 = Place(0, 0, 0);
    CScoreAnchor* s2 = Place(384, 0, 2);
    CScoreAnchor* s1 = Place(192, 0, 1);
    EXPECT_EQ(Leaders(), (std::vector<CScoreAnchor*>{s0, s1, s2}));
    EXPECT_EQ(s2->m_pPrevLeader, s1);

    // An anchor placed before the first of a group leads that group now.
    CScoreAnchor* early = Place(100, 0, 1);
    // Tick 100 lies before s1 at 192 in the same system. s1 stays in the track but must drop out
    // of the leader chain completely, with both of its leader links cleared.
    EXPECT_EQ(Leaders(), (std::vector<CScoreAnchor*>{s0, early, s2}));
    EXPECT_EQ(s1->m_pNextLeader, nullptr);
    EXPECT_EQ(s1->m_pPrevLeader, nullptr);
    EXPECT_FALSE(s1->IsLeader());
    CScoreAnchor* first = Place(0, 0, 0, 0);
    EXPECT_EQ(Leaders().front(), s0);  // same tick and key: after s0, in its group
    EXPECT_EQ(first->m_pPrevAnchor, s0);

    // Removing a leader without a successor in its group joins its neighbours.
    s2->RemoveFromTrack(&track, true, nullptr);
    // s2 was alone in its system, so no anchor can inherit its place and the chain has to end at
    // early.
    EXPECT_EQ(Leaders(), (std::vector<CScoreAnchor*>{s0, early}));
    EXPECT_EQ(early->m_pNextLeader, nullptr);
}

TEST_F(ScoreAnchorTest, NewAnchorsInheritFromTheAnchorBefore) {
    CScoreAnchor* a = Place(0, 0, 0);
    a->m_byMode = 0xE5;
    a->m_byKeySig = 3;
    a->SetMeter(6, 3);
    a->m_placement16[7] = 9;
    CScoreAnchor* same = Place(0, 0, 0);
    // At the same tick the mode is taken over whole; at a later tick, as the next check shows, the
    // upper three bits are dropped and 0xE5 becomes 0x05.
    EXPECT_EQ(same->m_byMode, 0xE5);
    CScoreAnchor* later = Place(96, 0, 0);
    EXPECT_EQ(later->m_byMode, 0x05);
    // The anchor directly before this one is same, not a, so the key signature, meter and
    // placement set on a have been passed on twice.
    EXPECT_EQ(later->m_byKeySig, 3);
    std::uint8_t numerator = 0;
    std::uint8_t denominator = 0;
    later->GetMeter(&numerator, &denominator);
    EXPECT_EQ(numerator, 6);
    EXPECT_EQ(denominator, 3);
    EXPECT_EQ(later->m_placement16[7], 9);
}

TEST_F(ScoreAnchorTest, EventsHangOnTheAnchorBeforeThem) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(384, 0, 0);
    TestEvent* inA = Child(1, a, 100);
    TestEvent* inB = Child(2, b, 100);
    EXPECT_EQ(inA->m_pParent, a);
    EXPECT_EQ(inB->m_pParent, b);
    EXPECT_EQ(inB->GetAbsTime(), 484);

    // An anchor placed in between takes over the events after it.
    CScoreAnchor* middle = Place(50, 0, 0);
    // The event keeps its absolute time of 100, so its offset must shrink from 100 to 50 when its
    // parent changes from tick 0 to tick 50.
    EXPECT_EQ(inA->m_pParent, middle);
    EXPECT_EQ(inA->GetAbsTime(), 100);
    // Removing it hands them back.
    middle->RemoveFromTrack(&track, true, nullptr);
    EXPECT_EQ(inA->m_pParent, a);
    EXPECT_EQ(inA->GetAbsTime(), 100);
}

// An event may hang on an anchor without lying between it and the next one:
// the note-off of a note sounding over the next barline, a note a glissando
// carries into the next system. Removing the anchor hands those on as well,
// at their times, and leaves none hanging on the freed anchor.
TEST_F(ScoreAnchorTest, RemovingAnAnchorHandsOnItsEventsWhereverTheyLie) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(384, 0, 0);
    CScoreAnchor* c = Place(768, 0, 0);
    // Placed, they hang on the anchor before them; hung on b, they keep their times.
    TestEvent* pastNext = Child(1, a, 884);
    TestEvent* beforeOwn = Child(2, a, 284);
    // The last argument keeps the absolute time, so the offsets from b at 384 become 500 and -100.
    // One event now lies beyond c at 768 and the other before its own anchor.
    pastNext->SetParent(b, false, true);
    beforeOwn->SetParent(b, false, true);
    ASSERT_EQ(pastNext->GetAbsTime(), 884);
    ASSERT_EQ(beforeOwn->GetAbsTime(), 284);

    // A walk over the stretch from b to c would meet neither event, so removal has to find them by
    // their parent instead of by their position.
    b->RemoveFromTrack(&track, true, nullptr);
    EXPECT_EQ(pastNext->m_pParent, a);
    EXPECT_EQ(beforeOwn->m_pParent, a);
    EXPECT_EQ(pastNext->GetAbsTime(), 884);
    EXPECT_EQ(beforeOwn->GetAbsTime(), 284);
    EXPECT_EQ(c->m_pPrevAnchor, a);
}

TEST_F(ScoreAnchorTest, MovingAnAnchorMovesTheLaterOnesAndTheirEvents) {
    CScoreAnchor* a = Place(96, 0, 0);
    CScoreAnchor* b = Place(192, 0, 0);
    CScoreAnchor* c = Place(288, 0, 1);
    TestEvent* inB = Child(1, b, 10);
    // The result is the shift in ticks, here 0 - 96. Every later anchor moves by it, even c in
    // another system, while events keep their offsets and so travel with their anchors: 96 + 10 =
    // 106.
    EXPECT_EQ(a->MoveTo(0), -96);
    EXPECT_EQ(a->GetAbsTime(), 0);
    EXPECT_EQ(b->GetAbsTime(), 96);
    EXPECT_EQ(c->GetAbsTime(), 192);
    EXPECT_EQ(inB->m_nOffset, 10);
    EXPECT_EQ(inB->GetAbsTime(), 106);
    EXPECT_EQ(a->MoveTo(0), 0);

    // Ticks floor at 0.
    EXPECT_EQ(b->MoveTo(-50), -146);
    // The reported shift is the one asked for, -50 - 96 = -146, although b itself stops at 0 after
    // 96 ticks. c takes the full shift: 192 - 146 = 46.
    EXPECT_EQ(b->GetAbsTime(), 0);
    EXPECT_EQ(c->GetAbsTime(), 46);
    EXPECT_EQ(Times().front(), 0);

    // Later moves lengthen the song.
    EXPECT_EQ(a->MoveTo(1000), 1000);
    // c stood at 46 and moves along by 1000, which makes it the last event; the song has to reach
    // at least that far.
    EXPECT_EQ(c->GetAbsTime(), 1046);
    EXPECT_GE(hooks.m_nSongLength, 1046);
    EXPECT_EQ(InOrder(), (std::vector<CScoreAnchor*>{a, b, c}));
}

TEST_F(ScoreAnchorTest, LookupsByKeyAndTick) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(96, 0, 0);
    CScoreAnchor* c = Place(192, 0, 1);
    CScoreAnchor* d = Place(384, 1, 0);
    // Part and staff are not in this key: page 1, system 0, ordinal 1 gives 0x010001.
    const auto key = [](int page, int system, int ordinal) { return page << 16 | system << 8 | ordinal; };

    EXPECT_EQ(track.FindAnchorByKey(key(0, 0, 2)), b->m_nNode);
    // The system holds two anchors, so ordinal 3 finds nothing; neither does 0 below, because
    // ordinals start at 1.
    EXPECT_EQ(track.FindAnchorByKey(key(0, 0, 3)), kNoNode);
    EXPECT_EQ(track.FindAnchorByKey(key(0, 0, 0)), kNoNode);
    EXPECT_EQ(track.FindAnchorByKey(key(0, 1, 1)), c->m_nNode);
    EXPECT_EQ(track.FindAnchorByKey(key(1, 0, 1)), d->m_nNode);
    // Key -1 stands for the end of the track, and GetAnchorKey(kEndNode) gives it back.
    EXPECT_EQ(track.FindAnchorByKey(-1), kEndNode);

    EXPECT_EQ(track.FindAnchorAtOrAfterKey(key(0, 0, 2)), b->m_nNode);
    // Past the last ordinal of a system, the search goes on to the first anchor of the next one.
    EXPECT_EQ(track.FindAnchorAtOrAfterKey(key(0, 0, 3)), c->m_nNode);
    // Counts the anchors of the key's page and system; the ordinal plays no part, so even 9 gives
    // 2.
    EXPECT_EQ(track.CountAnchorsAt(key(0, 0, 9)), 2);
    EXPECT_EQ(track.CountAnchorsAt(key(0, 1, 1)), 1);
    EXPECT_EQ(track.CountAnchorsAt(-1), 0);

    EXPECT_EQ(track.GetAnchorKey(kNoNode), 0);
    EXPECT_EQ(track.GetAnchorKey(kEndNode), -1);
    EXPECT_EQ(track.GetAnchorKey(d->m_nNode), key(1, 0, 1));

    EXPECT_EQ(track.FindAnchorAfter(-5), a->m_nNode);
    EXPECT_EQ(track.FindAnchorAfter(100), c->m_nNode);
    EXPECT_EQ(track.FindAnchorAfter(200), d->m_nNode);
    EXPECT_EQ(track.FindAnchorAfter(5000), d->m_nNode);  // none after: the last
}

TEST_F(ScoreAnchorTest, RemovingThePlaceOfAKey) {
    CScoreAnchor* before = Place(0, 0, 0);
    CScoreAnchor* first = Place(96, 0, 1);
    Child(1, first, 10);
    Place(150, 0, 1);  // a place of three anchors loses them all
    CScoreAnchor* last = Place(192, 0, 1);
    Child(2, last, 10);
    CScoreAnchor* after = Place(384, 0, 2);

    MidiNode previous = kNoNode;
    MidiNode next = kNoNode;
    std::int32_t tick = 0;
    // With the last argument false, the call only reports the neighbours and the tick (192 + 10 =
    // 202) and leaves all five anchors in place.
    track.RemoveAnchorsAt(0, 0, 1, &previous, &next, &tick, false);
    EXPECT_EQ(previous, before->m_nNode);
    EXPECT_EQ(next, after->m_nNode);
    EXPECT_EQ(tick, 202);  // the event after the place's last anchor
    EXPECT_EQ(track.m_nAnchorCount, 5);

    // Now the place is really removed. The tick pointer may be null when the caller does not need
    // it.
    track.RemoveAnchorsAt(0, 0, 1, &previous, &next, nullptr, true);
    EXPECT_EQ(InOrder(), (std::vector<CScoreAnchor*>{before, after}));
    EXPECT_EQ(track.m_nAnchorCount, 2);
    // What the first anchor held is gone; the last one's events fall to the anchor before.
    EXPECT_EQ(WithId(1), nullptr);
    // Has to be an ASSERT, as the next check dereferences the result.
    ASSERT_NE(WithId(2), nullptr);
    EXPECT_EQ(WithId(2)->m_pParent, before);
}

TEST_F(ScoreAnchorTest, ClearingBetweenAnchorsTakesOneStaffAndEveryTimeSignature) {
    CScoreAnchor* staff0 = Place(0, 0, 0, 0, 0);
    Child(1, staff0, 10);
    CScoreAnchor* staff1 = Place(96, 0, 0, 0, 1);
    Child(2, staff1, 20);
    TestEvent meter(3, 30);
    // 0x58 is the time signature's type among MIDI meta events. Child cannot set it, so this event
    // is built by hand, again with its parent set before the insertion.
    meter.m_nMetaType = 0x58;
    meter.m_pParent = staff1;
    meter.InsertNearAnchor(track);
    CScoreAnchor* end = Place(384, 0, 1);
    Child(4, end, 10);

    // The last argument picks staff 1, so event 1 under the staff 0 anchor survives. Only events
    // are cleared: the anchors walked over remain, and the count stays 3.
    track.ClearBetween(staff0->m_nNode, end->m_nNode, 1);
    EXPECT_NE(WithId(1), nullptr);
    EXPECT_EQ(WithId(2), nullptr);
    EXPECT_EQ(WithId(3), nullptr);
    EXPECT_NE(WithId(4), nullptr);  // beyond the anchor that ends the walk
    EXPECT_EQ(track.m_nAnchorCount, 3);
}

TEST_F(ScoreAnchorTest, ScoreOffsetsMoveAlongTheirSystem) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(96, 0, 0);
    CScoreAnchor* other = Place(192, 0, 1);
    b->m_wScoreOffset = 50;
    other->m_wScoreOffset = 70;
    // The shift of 20 also reaches b, 50 + 20 = 70. The other system's anchor reads 70 as well,
    // but only because it began there and was not moved.
    EXPECT_EQ(a->MoveScoreOffset(20), 20);
    EXPECT_EQ(a->m_wScoreOffset, 20);
    EXPECT_EQ(b->m_wScoreOffset, 70);
    EXPECT_EQ(other->m_wScoreOffset, 70);
}

TEST_F(ScoreAnchorTest, NeighbourDistances) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchor* b = Place(96, 0, 0);
    // True looks backward and false forward; the first anchor has nothing before it.
    EXPECT_EQ(a->GetNeighbourDistance(true), CScoreAnchor::kNoDistance);
    // Nothing between them: no usable stretch.
    EXPECT_EQ(a->GetNeighbourDistance(false), CScoreAnchor::kNoDistance);
    Child(1, a, 10);
    // The event at tick 10 only makes the stretch usable. The distance is still measured from
    // anchor to anchor, 96 - 0.
    EXPECT_EQ(a->GetNeighbourDistance(false), 96);
    EXPECT_EQ(b->GetNeighbourDistance(true), 96);
}

TEST_F(ScoreAnchorTest, EndingsAndMarks) {
    CScoreAnchorEx ending;
    EXPECT_EQ(ending.GetMarkFlags(), 0);
    // Bit n - 1 of the mask stands for pass n, so 0b0100 means pass 3. Flag 1 raises the last pass
    // from 1 to 2 for 0b0001 but leaves 3 as it is for 0b0100, and an empty mask gives 0.
    const struct {
        std::uint32_t mask;
        std::uint8_t flags;
        int lastPass;
    } cases[] = {{0b0100, 0, 3}, {0b0001, 0, 1}, {0b0001, 1, 2}, {0b0100, 1, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        ending.SetEndingMask(c.mask);
        ending.SetEndingFlags(c.flags);
        EXPECT_EQ(ending.GetEndingLastPass(), c.lastPass) << c.mask << ' ' << int{c.flags};
    }

    ending.SetEndingMask(0b0100);
    // Starting from pass 3 alone, the argument 2 adds pass 4, and 0 below takes it away again. An
    // empty mask stays empty whatever the argument.
    ending.NormalizeEnding(2);
    EXPECT_EQ(ending.GetEndingMask(), 0b1100u);
    ending.NormalizeEnding(0);
    EXPECT_EQ(ending.GetEndingMask(), 0b0100u);
    ending.SetEndingMask(0);
    ending.NormalizeEnding(3);
    EXPECT_EQ(ending.GetEndingMask(), 0u);
    ending.AddEndingPass(2);
    // Passes count from 1, so adding pass 0 leaves the mask with only the bit of pass 2.
    ending.AddEndingPass(0);
    EXPECT_EQ(ending.GetEndingMask(), 0b0010u);

    CScoreAnchor plain;
    // A plain anchor keeps only bit 0x08 of the marks and has no ending mask at all, so adding a
    // pass has no effect. The extended anchor further down keeps all four bits.
    plain.SetMarkFlags(0x0F);
    EXPECT_EQ(plain.GetMarkFlags(), 0x08);
    plain.AddEndingPass(1);
    EXPECT_EQ(plain.GetEndingMask(), 0u);
    ending.SetMarkFlags(0x0F);
    EXPECT_EQ(ending.GetMarkFlags(), 0x0F);
    EXPECT_EQ(plain.GetMessage(0), 0u);
}

TEST_F(ScoreAnchorTest, ImagesKeepTheFieldsButNoLinks) {
    CScoreAnchor* a = Place(0, 0, 0);
    CScoreAnchorEx ending;
    ending.SetKey(1, 2, 3, 4);
    ending.m_nOffset = 480;
    ending.SetEndingMask(0b101);
    ending.SetMarkFlags(CScoreAnchor::kJumpSegno);
    ending.m_anVoiceC[3] = -7;
    // Set on purpose to a real anchor: the copy must come back with null here, since a pointer
    // from an image could refer to an object long gone.
    ending.m_pPrevAnchor = a;
    std::vector<std::uint8_t> image(ending.GetObjectSize());
    ASSERT_TRUE(ending.CloneTo(image));
    CMidiObject* copy = CreateMidiObjectFromImage(image);
    // The cast also checks that the image brings back the extended class and not just a plain
    // anchor.
    auto* read = dynamic_cast<CScoreAnchorEx*>(copy);
    ASSERT_NE(read, nullptr);
    // The score key has one byte each for part, page, system and staff, from the highest down.
    EXPECT_EQ(read->GetScoreKey(), 0x01020304);
    EXPECT_EQ(read->GetAbsTime(), 480);
    EXPECT_EQ(read->GetEndingMask(), 0b101u);
    EXPECT_EQ(read->GetMarkFlags(), CScoreAnchor::kJumpSegno);
    EXPECT_EQ(read->m_anVoiceC[3], -7);
    EXPECT_EQ(read->m_pPrevAnchor, nullptr);
    // The copy was never put into a track, so the test has to free it, or the fixture's count of
    // live blocks would not balance.
    copy->FreeStorage();
    EXPECT_EQ(a->GetObjectSize(), 110u);
}

TEST_F(ScoreAnchorTest, ScoreLinkLock) {
    // The argument is the opposite of the resulting state: false locks, true unlocks, and the
    // return value tells whether the link is locked afterwards. The test ends with it unlocked.
    EXPECT_TRUE(SetScoreLinkLock(false));
    EXPECT_TRUE(IsScoreLinkLocked());
    EXPECT_FALSE(SetScoreLinkLock(true));
    EXPECT_FALSE(IsScoreLinkLocked());
}

}  // namespace
}  // namespace lyr::test
