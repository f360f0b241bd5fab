// The handle list: node numbering and reuse, trimming, growth under a lock,
// full lists and failed allocations, SetAt, moves and walks.

#include "midi/sequencer/HandleList.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "midi/sequencer/MidiObject.h"
#include "tests/midi/sequencer/SequencerFixture.h"
#include "tests/midi/sequencer/TestNodes.h"

namespace lyr::test {
namespace {

// A bare number is not a node: the 0xFFFF that 16-bit lists took for "no
// node" does not compile where a node is meant; kNoNode and kEndNode do.
static_assert(!std::is_convertible_v<int, MidiNode> && !std::is_convertible_v<std::uint32_t, MidiNode>);
// Node 0 stands for "none" and tests as false, so a returned node can be used as a condition. Real
// nodes start at 1, and the end mark is the largest 32-bit index.
static_assert(kNoNode.Index() == 0 && !kNoNode && kEndNode.Index() == 0xFFFFFFFFu);

// The smallest object a list can hold; the id tells the items apart. The lists only store pointers
// and the tests never copy an item, so NewCopy can answer null.
struct Item : CMidiObject {
    int id = 0;
    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

protected:
    CMidiObject* NewCopy() const override { return nullptr; }
};

// Drives a handle list with items the fixture owns. The list keeps pointers only, so the item
// vector is sized once and never grows, which would move the items. Most tests compare node
// numbers, which name slots, separately from Order, which gives the linked sequence; the two
// differ as soon as a freed node is used again.
class HandleListTest : public ::testing::Test {
protected:
    // More items than the largest test needs, which goes up to 70,000.
    HandleListTest() : items(80000) {
        for (std::size_t i = 0; i < items.size(); ++i) items[i].id = static_cast<int>(i);
    }
    // A test that stops early may leave requested failures unused; they would then hit the
    // allocations of the next test.
    void TearDown() override { MemFailNextAllocations(0); }

    Item* I(int id) { return &items[static_cast<std::size_t>(id)]; }
    // A null object becomes -1, which no item has as its id, so a missing object shows as a plain
    // mismatch and not as a crash.
    static int Id(const CMidiObject* object) { return object ? static_cast<const Item*>(object)->id : -1; }

    // Appends items 1..n; their nodes are 1..n on a fresh list.
    void Fill(CHandleList& list, int n) {
        for (int i = 1; i <= n; ++i) list.AddTail(I(i));
    }
    // Item ids head to tail; the backward walk must give the same in reverse.
    static std::vector<int> Order(const CHandleList& list) {
        std::vector<int> forward;
        // Step returns the object at the position and then moves the position on, so the null
        // object ends the loop and the last item is not lost.
        MidiNode pos = list.Head();
        while (const CMidiObject* item = list.Step(pos, true)) forward.push_back(Id(item));
        std::vector<int> backward;
        pos = list.Tail();
        while (const CMidiObject* item = list.Step(pos, false)) backward.insert(backward.begin(), Id(item));
        // Forward and backward links are kept separately, and a wrong insertion or removal can
        // damage one direction only.
        EXPECT_EQ(forward, backward);
        EXPECT_EQ(forward.size(), list.Count());
        return forward;
    }

    LiveBlocksCheck blocks;
    std::vector<Item> items;
};

TEST_F(HandleListTest, FirstInsertionGetsABlockAndNodeOne) {
    CHandleList list;
    // An empty list owns no memory; the block comes with the first insertion.
    EXPECT_FALSE(list.Block());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);

    EXPECT_EQ(list.AddTail(I(1)), 1u);
    EXPECT_TRUE(list.Block());
    // Slot 0 is never given out, so the first block of 1,000 slots has room for 999 objects.
    EXPECT_EQ(list.Capacity(), 1000u);
    EXPECT_EQ(list.AddTail(I(2)), 2u);
    EXPECT_EQ(list.Top(), 2u);
    EXPECT_FALSE(list.IsLocked());  // every operation unpins what it pinned
    EXPECT_EQ(list.Block().LockCount(), 0);
}

TEST_F(HandleListTest, FreedNodesAreReusedTheLastFreedFirst) {
    CHandleList list;
    Fill(list, 10);
    list.RemoveAt(N(5));
    EXPECT_EQ(list.FreeCount(), 1u);
    EXPECT_EQ(list.AddTail(I(50)), 5u);
    EXPECT_EQ(list.FreeCount(), 0u);

    list.RemoveAt(N(3));
    // Node 6 is freed after node 3 and so lies in front of it in the free list: the next two
    // insertions get 6, then 3.
    list.RemoveAt(N(6));
    EXPECT_EQ(list.AddHead(I(60)), 6u);
    EXPECT_EQ(list.AddHead(I(30)), 3u);
    EXPECT_EQ(Order(list), (std::vector<int>{30, 60, 1, 2, 4, 7, 8, 9, 10, 50}));
}

TEST_F(HandleListTest, FreeingTheTopTrimsTheFreeSlotsBelowIt) {
    CHandleList list;
    Fill(list, 10);
    list.RemoveAt(N(4));
    list.RemoveAt(N(9));
    EXPECT_EQ(list.FreeCount(), 2u);
    // The top falls from 10 past the already free 9 to 8. Slot 9 must leave the free list at the
    // same time, or it would be handed out twice: once as a free slot and once when the top rises
    // again.
    list.RemoveAt(N(10));
    EXPECT_EQ(list.Top(), 8u);
    EXPECT_EQ(list.FreeCount(), 1u);  // slot 9 left the free list with the top
    EXPECT_EQ(list.FreeHead(), 4u);
    // First the free slot 4 is used up, then the top rises to 9 and 10.
    EXPECT_EQ(list.AddTail(I(40)), 4u);
    EXPECT_EQ(list.AddTail(I(90)), 9u);
    EXPECT_EQ(list.AddTail(I(100)), 10u);
    EXPECT_EQ(Order(list), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 40, 90, 100}));
}

TEST_F(HandleListTest, GrowthKeepsNodesItemsAndTheCallersLock) {
    CHandleList list;
    list.AddTail(I(1));
    // Locked only after the first item, because a list without a block has nothing to pin.
    ASSERT_EQ(list.Lock(), 1);
    for (int i = 2; i <= 999; ++i) ASSERT_EQ(list.AddTail(I(i)), static_cast<MidiNode>(i));
    EXPECT_EQ(list.Capacity(), 1000u);

    // Slots 1 to 999 are taken, so this insertion has to enlarge the block while the caller holds
    // a lock. The lock must carry over to the enlarged block, with a count of 1 and not 2.
    EXPECT_EQ(list.AddTail(I(1000)), 1000u);  // the 1,000th node needs slot 1,000
    EXPECT_EQ(list.Capacity(), 1500u);
    EXPECT_TRUE(list.IsLocked());
    EXPECT_EQ(list.LockCount(), 1);
    EXPECT_EQ(list.Block().LockCount(), 1);
    for (int i = 1; i <= 1000; ++i) ASSERT_EQ(Id(list.GetAt(static_cast<MidiNode>(i))), i);
    EXPECT_EQ(Order(list).back(), 1000);

    EXPECT_EQ(list.Unlock(), 0);
    EXPECT_FALSE(list.IsLocked());
    EXPECT_EQ(list.Block().LockCount(), 0);
}

TEST_F(HandleListTest, CapacityGrowsByHalfItsSize) {
    CHandleList list;
    HandleListLock lock(list);
    std::vector<std::uint32_t> capacities;
    for (int i = 1; i <= 7600; ++i) {
        list.AddTail(I(i));
        if (capacities.empty() || capacities.back() != list.Capacity()) capacities.push_back(list.Capacity());
    }
    // Halves are rounded down: 3375 gives 5062 and 7593 gives 11389. The last step comes because
    // capacity 7593 ends at slot 7592 and 7,600 items are added.
    EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1000, 1500, 2250, 3375, 5062, 7593, 11389}));
}

TEST_F(HandleListTest, AReservedListTakesItsItemsWithoutGrowing) {
    CHandleList list;
    ASSERT_TRUE(list.Reserve(5000));
    // One slot more than asked for, since slot 0 holds no object.
    EXPECT_EQ(list.Capacity(), 5001u);
    EXPECT_FALSE(list.IsLocked());
    // A copy of the handle, to show that filling the reserved room never exchanges the block.
    const MemBlock block = list.Block();
    Fill(list, 5000);
    EXPECT_EQ(list.Capacity(), 5001u);
    EXPECT_EQ(list.Block(), block);
    EXPECT_EQ(list.Top(), 5000u);
    EXPECT_EQ(Id(list.GetAt(N(4321))), 4321);

    // Reserving less never shrinks; a small reservation still gets the first block.
    EXPECT_TRUE(list.Reserve(10));
    EXPECT_EQ(list.Capacity(), 5001u);
    CHandleList small;
    EXPECT_TRUE(small.Reserve(10));
    EXPECT_EQ(small.Capacity(), 1000u);
    CHandleList capped(1500);
    // The list's limit wins over the request and the answer is still true, so true does not
    // promise room for all 5,000 items.
    EXPECT_TRUE(capped.Reserve(5000));
    EXPECT_EQ(capped.Capacity(), 1500u);
}

TEST_F(HandleListTest, ReservingMoreKeepsNodesItemsAndTheCallersLock) {
    CHandleList list;
    Fill(list, 10);
    list.RemoveAt(N(4));
    ASSERT_EQ(list.Lock(), 1);
    ASSERT_TRUE(list.Reserve(3000));
    EXPECT_EQ(list.Capacity(), 3001u);
    EXPECT_TRUE(list.IsLocked());
    EXPECT_EQ(list.Block().LockCount(), 1);
    // The freed node 4 is still first in the free list after the block has grown; a reservation
    // keeps free slots as well as items.
    EXPECT_EQ(list.FreeHead(), 4u);
    EXPECT_EQ(Order(list), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(list.Unlock(), 0);

    MemFailNextAllocations(2);  // the try and the retry
    // A failed reservation must leave the old block, its capacity and the order in place, so the
    // list can go on being used.
    EXPECT_FALSE(list.Reserve(9000));
    EXPECT_EQ(list.Capacity(), 3001u);
    EXPECT_EQ(Order(list), (std::vector<int>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
    CHandleList fresh;
    MemFailNextAllocations(2);
    EXPECT_FALSE(fresh.Reserve(9000));
    // A list that had no block before the failure has none after it.
    EXPECT_FALSE(fresh.Block());
}

TEST_F(HandleListTest, SpareRoomGoesBackWhenLessThanHalfIsUsed) {
    CHandleList list;
    ASSERT_TRUE(list.Reserve(9000));
    Fill(list, 4600);
    // 4,600 of 9,001 slots is just over half, so the block is kept.
    list.ReleaseSpare();
    EXPECT_EQ(list.Capacity(), 9001u);  // more than half in use

    // Removing from the top down lets the top fall with each step until it reaches 4,000.
    for (int i = 4600; i > 4000; --i) list.RemoveAt(N(i));
    // A hole below the top: the block can only be cut above the highest node in use, so the size
    // follows the top and not the count of 3,999.
    list.RemoveAt(N(20));
    list.ReleaseSpare();
    EXPECT_EQ(list.Capacity(), 4001u);  // up to the top, 4,000
    EXPECT_EQ(list.Count(), 3999u);
    EXPECT_EQ(list.AddTail(I(7000)), 20u);
    // The hole at 20 is filled again, and slot 4,001 lies just outside a block of 4,001 slots.
    // Half of that, rounded down, is added: 4001 + 2000 = 6001.
    EXPECT_EQ(list.AddTail(I(7001)), 4001u);  // grows again by half
    EXPECT_EQ(list.Capacity(), 6001u);
    EXPECT_EQ(Id(list.GetAt(N(4000))), 4000);

    CHandleList few;
    ASSERT_TRUE(few.Reserve(9000));
    Fill(few, 3);
    few.ReleaseSpare();
    EXPECT_EQ(few.Capacity(), 1000u);  // never below the first block
    EXPECT_EQ(Order(few), (std::vector<int>{1, 2, 3}));
}

TEST_F(HandleListTest, HoldsMoreThanSixteenBitNodesCanName) {
    CHandleList list;
    list.AddTail(I(1));
    HandleListLock lock(list);
    for (int i = 2; i <= 70000; ++i) ASSERT_EQ(list.AddTail(I(i)), static_cast<MidiNode>(i));
    EXPECT_EQ(list.Count(), 70000u);
    EXPECT_EQ(Id(list.GetAt(N(70000))), 70000);
    EXPECT_EQ(Id(list.GetAt(N(65535))), 65535);
    // Freeing and reusing the largest 16-bit number shows that it is an ordinary node here, with
    // no special meaning.
    list.RemoveAt(N(65535));
    EXPECT_EQ(list.AddHead(I(7)), 65535u);
}

TEST_F(HandleListTest, AFullListRefusesEveryInsertionAndStaysAsItWas) {
    CHandleList list(1500);  // 1,499 objects at most
    Fill(list, 1499);
    ASSERT_EQ(list.Capacity(), 1500u);
    const std::vector<int> before = Order(list);

    EXPECT_EQ(list.AddTail(I(2000)), 0u);
    EXPECT_EQ(list.AddHead(I(2000)), 0u);
    EXPECT_EQ(list.InsertBefore(N(7), I(2000)), 0u);
    EXPECT_EQ(list.InsertAfter(N(7), I(2000)), 0u);
    // Setting an object at a node follows the same limit: slot 1,500 is the first one past a
    // capacity of 1,500.
    EXPECT_EQ(list.SetAt(N(1500), I(2000)), 0u);
    EXPECT_EQ(list.SetAt(N(4000), I(2000)), 0u);
    EXPECT_EQ(list.Count(), 1499u);
    // An insertion that raised the top before finding the list full would show here, although the
    // count and the order still looked right.
    EXPECT_EQ(list.Top(), 1499u);
    EXPECT_EQ(list.Capacity(), 1500u);
    EXPECT_EQ(Order(list), before);

    list.RemoveAt(N(7));  // room again
    EXPECT_EQ(list.AddTail(I(2000)), 7u);
}

TEST_F(HandleListTest, FailedAllocationsLeaveTheListAsItWas) {
    CHandleList list;
    MemFailNextAllocations(2);  // the first try and the retry
    EXPECT_EQ(list.AddTail(I(1)), 0u);
    EXPECT_FALSE(list.Block());
    MemFailNextAllocations(2);
    // SetAt can also be the call that gets the first block, so it has to survive the same failure.
    EXPECT_EQ(list.SetAt(N(5), I(1)), 0u);
    EXPECT_FALSE(list.Block());

    MemFailNextAllocations(1);  // the retry succeeds
    EXPECT_EQ(list.AddTail(I(1)), 1u);

    for (int i = 2; i <= 999; ++i) list.AddTail(I(i));
    // All 999 usable slots are taken, so the next insertion must grow the block and both tries
    // fail. The 999 items stay, and the same insertion succeeds afterwards with the node it would
    // have had.
    MemFailNextAllocations(2);
    EXPECT_EQ(list.AddTail(I(1000)), 0u);
    EXPECT_EQ(list.Capacity(), 1000u);
    EXPECT_EQ(list.Count(), 999u);
    EXPECT_EQ(Id(list.GetTail()), 999);
    EXPECT_EQ(list.AddTail(I(1000)), 1000u);
}

TEST_F(HandleListTest, SetAtOverFreeAndUsedSlots) {
    CHandleList list;
    Fill(list, 3);

    EXPECT_EQ(list.SetAt(N(12), I(12)), 12u);  // above the top: 4 to 11 become free
    EXPECT_EQ(list.Top(), 12u);
    EXPECT_EQ(list.FreeCount(), 8u);
    // The skipped slots enter the free list in rising order, so 11 was put in last and is the
    // first to go out.
    EXPECT_EQ(list.FreeHead(), 11u);
    EXPECT_EQ(list.Tail(), 12u);
    EXPECT_EQ(list.GetAt(N(8)), nullptr);

    EXPECT_EQ(list.SetAt(N(7), I(7)), 7u);  // a free slot is taken off the free list and appended
    EXPECT_EQ(list.FreeCount(), 7u);
    EXPECT_EQ(Order(list), (std::vector<int>{1, 2, 3, 12, 7}));

    EXPECT_EQ(list.SetAt(N(2), I(20)), 2u);  // a slot in use only gets the new item
    EXPECT_EQ(Order(list), (std::vector<int>{1, 20, 3, 12, 7}));

    // Node 0 is the mark for "no node" and can never hold an object.
    EXPECT_EQ(list.SetAt(N(0), I(5)), 0u);
    // Taking slot 7 out of the middle of the free list left its front alone, so 11 comes next.
    EXPECT_EQ(list.AddTail(I(11)), 11u);  // the free list's front
    EXPECT_EQ(list.Count(), 6u);
}

TEST_F(HandleListTest, NodeZeroMeansTheEndsForInsertionsAndMoves) {
    CHandleList list;
    EXPECT_EQ(list.InsertBefore(N(0), I(1)), 1u);  // appends
    EXPECT_EQ(list.InsertBefore(N(0), I(2)), 2u);
    EXPECT_EQ(list.InsertAfter(N(0), I(3)), 3u);  // prepends
    EXPECT_EQ(list.InsertBefore(N(1), I(4)), 4u);
    EXPECT_EQ(list.InsertAfter(N(1), I(5)), 5u);
    EXPECT_EQ(Order(list), (std::vector<int>{3, 4, 1, 5, 2}));

    // The first argument is the neighbour, the second the node that moves. Moving changes only the
    // links: the node keeps its number, and that number is the answer.
    EXPECT_EQ(list.MoveAfter(N(0), N(2)), 2u);
    EXPECT_EQ(Order(list), (std::vector<int>{2, 3, 4, 1, 5}));
    EXPECT_EQ(list.MoveBefore(N(0), N(3)), 3u);
    EXPECT_EQ(Order(list), (std::vector<int>{2, 4, 1, 5, 3}));
    // A move to the place a node already has must not unlink it from itself. Node 1 already
    // follows 4, and in the next call node 4 already precedes 1, so the order stays 2, 4, 1, 5, 3
    // until node 4 goes behind 5.
    EXPECT_EQ(list.MoveAfter(N(4), N(1)), 1u);  // already there
    EXPECT_EQ(list.MoveBefore(N(1), N(4)), 4u);
    EXPECT_EQ(list.MoveAfter(N(5), N(4)), 4u);
    EXPECT_EQ(Order(list), (std::vector<int>{2, 1, 5, 4, 3}));

    // Indices that are not in the list change nothing.
    list.RemoveAt(N(5));
    // A freed node is refused both as the node to move and as the neighbour, and 0 reports the
    // failure.
    EXPECT_EQ(list.MoveAfter(N(0), N(5)), 0u);
    EXPECT_EQ(list.MoveAfter(N(5), N(1)), 0u);
    EXPECT_EQ(list.InsertBefore(N(5), I(9)), 0u);
    EXPECT_EQ(list.InsertAfter(N(77), I(9)), 0u);
    list.RemoveAt(N(0));
    // Node 5 is free already. Freeing it again would enter it in the free list twice and give two
    // objects the same node.
    list.RemoveAt(N(5));
    list.RemoveAt(N(77));
    EXPECT_EQ(Order(list), (std::vector<int>{2, 1, 4, 3}));
}

TEST_F(HandleListTest, RemovingTheEnds) {
    CHandleList list;
    Fill(list, 2);
    EXPECT_EQ(Id(list.RemoveTail()), 2);
    EXPECT_EQ(list.Head(), 1u);
    // A single node is head and tail at once, so a step from it in either direction ends at
    // position 0.
    EXPECT_EQ(list.Tail(), 1u);
    MidiNode pos = N(1);
    EXPECT_EQ(Id(list.Step(pos, true)), 1);
    EXPECT_EQ(pos, 0u);
    pos = N(1);
    list.Step(pos, false);
    EXPECT_EQ(pos, 0u);

    list.AddTail(I(3));
    EXPECT_EQ(Id(list.RemoveHead()), 1);
    EXPECT_EQ(Id(list.RemoveHead()), 3);
    EXPECT_EQ(list.Head(), 0u);
    // Removing the last object has to clear both ends; a tail left behind would link the next
    // insertion to a freed node.
    EXPECT_EQ(list.Tail(), 0u);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(HandleListTest, StepStopsAtTheEndAndIgnoresBadPositions) {
    CHandleList list;
    Fill(list, 3);
    MidiNode pos = list.Tail();
    EXPECT_EQ(Id(list.Step(pos, true)), 3);
    EXPECT_EQ(pos, 0u);
    // Position 0 is a valid question with the answer null, which lets a loop stop on the object
    // alone.
    EXPECT_EQ(list.Step(pos, true), nullptr);
    EXPECT_EQ(pos, 0u);

    list.RemoveAt(N(2));
    // A freed node, one above the top and the end mark: null comes back, but the position stays as
    // it was. A loop that waited for position 0 would not end here.
    for (MidiNode bad : {MidiNode{2}, MidiNode{4}, kEndNode}) {
        pos = bad;
        EXPECT_EQ(list.Step(pos, true), nullptr);
        EXPECT_EQ(pos, bad);
    }
}

TEST_F(HandleListTest, LocksNestAndOnlyTheOutermostUnlockUnpins) {
    CHandleList list;
    EXPECT_EQ(list.Lock(), 0);  // no block yet
    EXPECT_EQ(list.Unlock(), 0);
    list.AddTail(I(1));
    EXPECT_EQ(list.Lock(), 1);
    EXPECT_EQ(list.Lock(), 2);
    // The insertion pins the block for itself and unpins it again; it must not use up the two
    // locks the caller holds.
    list.AddTail(I(2));
    EXPECT_EQ(list.Unlock(), 1);
    EXPECT_TRUE(list.IsLocked());
    EXPECT_EQ(list.Unlock(), 0);
    EXPECT_FALSE(list.IsLocked());
    // One unlock too many stays at 0; a negative count would swallow the next lock.
    EXPECT_EQ(list.Unlock(), 0);
    EXPECT_EQ(list.Block().LockCount(), 0);
}

TEST_F(HandleListTest, RemoveAllFreesTheBlockAndEmptiesTheList) {
    // A baseline, because other blocks may be alive when the test starts.
    const std::size_t live = MemLiveBlockCount();
    CHandleList list;
    Fill(list, 5);
    // RemoveAll works in spite of this lock and resets the count with the block, so the caller has
    // no unlock left to do.
    list.Lock();
    EXPECT_EQ(MemLiveBlockCount(), live + 1);
    list.RemoveAll();
    EXPECT_EQ(MemLiveBlockCount(), live);
    EXPECT_FALSE(list.Block());
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.Top(), 0u);
    EXPECT_EQ(list.LockCount(), 0);
    EXPECT_EQ(list.AddTail(I(1)), 1u);
}

TEST_F(HandleListTest, NullItemsAreRefused) {
    CHandleList list;
    EXPECT_EQ(list.AddTail(nullptr), 0u);
    EXPECT_EQ(list.SetAt(N(3), nullptr), 0u);
    // Null is refused before any memory is fetched. GetAt and Step answer null for "nothing
    // there", so a stored null could not be told from an empty slot.
    EXPECT_FALSE(list.Block());
}

}  // namespace
}  // namespace lyr::test
