/*
 * Tests a queue of play marks that hands them out oldest first and holds at most 64, together with
 * a table holding one mark and a value per part and staff. Update adds a mark or, with false,
 * deletes it, and it also affects the slot at the same position. A mark pushed out of its slot
 * becomes the last taken one, which TakeLast hands over once. An empty slot or last taken mark
 * shows key -1.
 */
#include "notation/layout/PlayMarkQueue.h"

#include <gtest/gtest.h>

#include <vector>

namespace lyr {
namespace {

PlayMarkEntry Mark(int offset, int part = 0, int staff = 0, int key = 1) {
    // The part goes into the top byte and the staff into the low bits, so part 2, staff 5 gives
    // 0x02000005.
    return PlayMarkEntry{static_cast<std::int16_t>(key), static_cast<std::int16_t>(offset),
                         static_cast<std::int32_t>(part) << 24 | staff, static_cast<std::int16_t>(staff)};
}

// Empties the queue while reading it, so it must come after checks that need the marks in place.
std::vector<int> Drain(PlayMarkQueue& queue) {
    std::vector<int> offsets;
    PlayMarkEntry entry;
    while (queue.Pop(&entry)) offsets.push_back(entry.recordOffset);
    return offsets;
}

TEST(PlayMarkQueueTest, TheSameMarkTwiceInARowIsQueuedOnce) {
    PlayMarkQueue queue;
    EXPECT_EQ(queue.Update(Mark(10), true), 1);
    EXPECT_EQ(queue.Update(Mark(10), true), 0);
    EXPECT_EQ(queue.Update(Mark(20), true), 1);
    EXPECT_EQ(queue.Update(Mark(10), true), 1);  // not the newest any more
    EXPECT_EQ(Drain(queue), (std::vector<int>{10, 20, 10}));
}

TEST(PlayMarkQueueTest, TheSixtyFifthMarkPushesTheOldestOut) {
    PlayMarkQueue queue;
    for (int i = 1; i <= 64; ++i) queue.Update(Mark(i), true);
    EXPECT_EQ(queue.Tail(), 0);
    queue.Update(Mark(65), true);
    // Head stands at the newest mark and Tail just before the oldest, so 65 - 1 = 64 marks remain.
    EXPECT_EQ(queue.Head(), 65);
    EXPECT_EQ(queue.Tail(), 1);
    const std::vector<int> left = Drain(queue);
    ASSERT_EQ(left.size(), 64u);
    EXPECT_EQ(left.front(), 2);
    EXPECT_EQ(left.back(), 65);
}

TEST(PlayMarkQueueTest, PopSkipsDeletedEntries) {
    PlayMarkQueue queue;
    PlayMarkEntry out;
    EXPECT_EQ(queue.Pop(&out), 0);
    for (int offset : {10, 20, 30, 40}) queue.Update(Mark(offset), true);
    // Deleting from the middle leaves a hole and Tail stays put. Only when 10 goes too does Tail
    // pass both, from 0 to 2.
    EXPECT_EQ(queue.Update(Mark(20), false), 1);
    EXPECT_EQ(queue.Update(Mark(99), false), 0);
    EXPECT_EQ(queue.IsQueued(Mark(20)), 0);
    EXPECT_EQ(queue.IsQueued(Mark(30)), 1);
    // Deleting at either end moves the end over the holes.
    EXPECT_EQ(queue.Update(Mark(10), false), 1);
    EXPECT_EQ(queue.Tail(), 2);
    EXPECT_EQ(queue.Update(Mark(40), false), 1);
    EXPECT_EQ(queue.Head(), 3);
    EXPECT_EQ(Drain(queue), (std::vector<int>{30}));
    EXPECT_EQ(queue.Pop(&out), 0);
}

TEST(PlayMarkQueueTest, RemovingAPositionKeepsTheOthersInOrder) {
    PlayMarkQueue queue;
    queue.Update(Mark(1, 0, 0), true);
    queue.Update(Mark(2, 0, 3), true);
    queue.Update(Mark(3, 0, 0), true);
    queue.Update(Mark(4, 0, 3), true);
    // Only the packed position counts here; the offset 0 of this mark plays no part.
    queue.RemovePosition(Mark(0, 0, 3).packedPos);
    EXPECT_EQ(Drain(queue), (std::vector<int>{1, 3}));
}

TEST(PlayMarkQueueTest, SlotsHandOlderMarksToTheLastTaken) {
    PlayMarkQueue queue;
    const PlayMarkEntry first = Mark(10, 2, 5, 7);
    queue.SetSlot(first, 42);
    // The value is found only when the key matches as well as the position.
    EXPECT_EQ(queue.GetSlotValue(first), 42);
    EXPECT_EQ(queue.GetSlotValue(Mark(10, 2, 5, 8)), -1);  // another key
    PlayMarkEntry taken;
    EXPECT_EQ(queue.TakeLast(&taken), 0);

    // Another key in the same slot moves the first mark out.
    queue.SetSlot(Mark(11, 2, 5, 9), 43);
    ASSERT_EQ(queue.TakeLast(&taken), 1);
    EXPECT_EQ(taken.key, 7);
    EXPECT_EQ(taken.packedPos, first.packedPos);
    EXPECT_EQ(queue.TakeLast(&taken), 0);

    // A newer note of the slot takes the mark out; an older one does not.
    queue.Update(Mark(12, 2, 5, 3), true);
    EXPECT_EQ(queue.Slot(2, 5).key, 9);
    queue.Update(Mark(12, 2, 5, 10), true);
    EXPECT_EQ(queue.Slot(2, 5).key, -1);
    EXPECT_EQ(queue.LastTaken().value, 43);

    // Deleting the very mark of a slot takes it out too.
    queue.SetSlot(Mark(13, 1, 0, 4), 1);
    // This mark was never queued, yet deleting it still empties its slot.
    queue.Update(Mark(13, 1, 0, 4), false);
    EXPECT_EQ(queue.Slot(1, 0).key, -1);
    queue.ClearSlot(1, 0);
    // Clearing a slot that is already empty leaves no mark to take.
    EXPECT_EQ(queue.LastTaken().key, -1);
}

TEST(PlayMarkQueueTest, PositionsBeyondTheSlotsHaveNone) {
    PlayMarkQueue queue;
    const PlayMarkEntry farPart = Mark(10, 40, 0);
    const PlayMarkEntry farStaff = Mark(10, 0, 36);
    queue.SetSlot(farPart, 5);
    queue.SetSlot(farStaff, 5);
    EXPECT_EQ(queue.GetSlotValue(farPart), -1);
    EXPECT_EQ(queue.GetSlotValue(farStaff), -1);
    // The queue itself accepts such positions; only the slot table is limited.
    EXPECT_EQ(queue.Update(farPart, true), 1);
    // Indexes outside the table, negative ones included, are ignored.
    queue.ClearSlot(-1, 99);
    EXPECT_EQ(queue.Slot(40, 0).key, -1);
}

TEST(PlayMarkQueueTest, ResetEmptiesEverything) {
    PlayMarkQueue queue;
    queue.Update(Mark(10), true);
    queue.SetSlot(Mark(10), 3);
    // Moves the mark to the last taken one before the slot is filled again, so Reset finds queue,
    // slot and last taken mark all in use.
    queue.ClearSlot(0, 0);
    queue.SetSlot(Mark(10), 3);
    queue.Reset();
    PlayMarkEntry out;
    EXPECT_EQ(queue.Pop(&out), 0);
    EXPECT_EQ(queue.Slot(0, 0).key, -1);
    EXPECT_EQ(queue.TakeLast(&out), 0);
}

}  // namespace
}  // namespace lyr
