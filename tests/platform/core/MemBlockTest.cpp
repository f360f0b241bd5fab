/*
 * Checks memory blocks that are reached through handles, which can be stored as 32-bit values and
 * turned back. A block's bytes are reached by locking it, and locks are counted, so each Lock
 * needs its own Unlock. Copies of a handle share one block; Free ends it for all of them, and a
 * stale handle then fails quietly instead of reaching a newer block. Failures come back as empty
 * handles or false, and a script shared by all blocks can force them.
 */
#include "platform/core/MemBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace lyr {
namespace {

class MemBlockTest : public ::testing::Test {
protected:
    // The failure script is global, so a test that stops early could otherwise make the next
    // test's allocations fail.
    void TearDown() override { MemFailNextAllocations(0); }
};

TEST_F(MemBlockTest, AllocGivesZeroedBlockOfTheAskedSize) {
    MemBlock block = MemBlock::Alloc(100);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.Size(), 100u);
    MemLock lock(block);
    auto bytes = lock.Span();
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }));
    block.Free();
}

TEST_F(MemBlockTest, ResizeKeepsContentAndHandleAndZeroesTheNewTail) {
    MemBlock block = MemBlock::Alloc(16);
    ASSERT_TRUE(block);
    // Kept to show that growing leaves the handle's value alone, so copies stored elsewhere still
    // work.
    const std::uint32_t value = block.Value();
    // Lock is called twice in this line, hence the two Unlocks below. The bytes become 1 to 16.
    std::iota(block.Lock(), block.Lock() + 16, std::uint8_t{1});
    block.Unlock();
    block.Unlock();

    ASSERT_TRUE(block.Resize(4096));
    EXPECT_EQ(block.Value(), value);
    EXPECT_EQ(block.Size(), 4096u);
    {
        // The scope ends this lock before the block is resized again; a pointer taken earlier
        // should not be used after a resize.
        MemLock lock(block);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(lock.Data()[i], i + 1);
        EXPECT_TRUE(std::all_of(lock.Data() + 16, lock.Data() + 4096, [](std::uint8_t b) { return b == 0; }));
    }

    ASSERT_TRUE(block.Resize(8));
    MemLock lock(block);
    EXPECT_EQ(lock.Span().size(), 8u);
    // Shrinking keeps the front of the block: byte 7 still holds 8.
    EXPECT_EQ(lock.Data()[7], 8);
    block.Free();
}

TEST_F(MemBlockTest, AHandleStoredAsValueReachesTheSameBlock) {
    MemBlock block = MemBlock::Alloc(4);
    ASSERT_TRUE(block);
    MemBlock copy = MemBlock::FromValue(block.Value());
    EXPECT_EQ(copy, block);
    // Both handles lock the one block, so the address is the same and the count reaches 2.
    EXPECT_EQ(copy.Lock(), block.Lock());
    EXPECT_EQ(block.LockCount(), 2);
    copy.Unlock();
    block.Unlock();
    EXPECT_EQ(block.LockCount(), 0);
    block.Free();
}

TEST_F(MemBlockTest, AFreedHandleReachesNothingEvenAfterItsSlotIsReused) {
    MemBlock old = MemBlock::Alloc(8);
    ASSERT_TRUE(old);
    old.Free();
    EXPECT_FALSE(old.IsValid());

    MemBlock fresh = MemBlock::Alloc(32);
    ASSERT_TRUE(fresh);
    // The values must differ, or the stale handle would reach the new block.
    EXPECT_NE(fresh.Value(), old.Value());
    EXPECT_EQ(old.Lock(), nullptr);
    EXPECT_EQ(old.Size(), 0u);
    EXPECT_FALSE(old.Resize(64));
    old.Free();  // a second free of the stale handle must not touch the new block
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_EQ(fresh.Size(), 32u);
    fresh.Free();
}

TEST_F(MemBlockTest, NullHandleIsHarmless) {
    MemBlock null;
    EXPECT_FALSE(null);
    EXPECT_FALSE(null.IsValid());
    EXPECT_EQ(null.Lock(), nullptr);
    EXPECT_TRUE(null.LockSpan().empty());
    EXPECT_FALSE(null.Resize(10));
    null.Unlock();
    // Each call on a null handle does nothing or answers empty, so callers can clean up without
    // testing first.
    null.Free();
    MemLock lock(null);
    EXPECT_FALSE(lock);
}

TEST_F(MemBlockTest, ScriptedFailuresAreValuesAndLeaveBlocksUnchanged) {
    MemBlock block = MemBlock::Alloc(10);
    ASSERT_TRUE(block);
    block.Lock()[9] = 0xAB;
    block.Unlock();

    // The two failures are spent on the Alloc and on the growing Resize that follow.
    MemFailNextAllocations(2);
    EXPECT_FALSE(MemBlock::Alloc(10));
    EXPECT_FALSE(block.Resize(20));  // growing counts as an allocation
    // A failed Resize keeps the old size and bytes, so the caller still has a usable block.
    EXPECT_EQ(block.Size(), 10u);
    EXPECT_EQ(block.Lock()[9], 0xAB);
    block.Unlock();

    MemBlock after = MemBlock::Alloc(10);  // the script is used up
    EXPECT_TRUE(after);
    after.Free();
    block.Free();
}

TEST_F(MemBlockTest, ScriptedFailuresCanLetAllocationsPassFirst) {
    // One failure, after two allocations that are let through.
    MemFailNextAllocations(1, 2);
    MemBlock first = MemBlock::Alloc(4);
    MemBlock second = MemBlock::Alloc(4);
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
    EXPECT_FALSE(MemBlock::Alloc(4));  // the third fails
    MemBlock fourth = MemBlock::Alloc(4);
    EXPECT_TRUE(fourth);
    first.Free();
    second.Free();
    fourth.Free();
}

TEST_F(MemBlockTest, OversizedRequestsFail) {
    EXPECT_FALSE(MemBlock::Alloc(MemBlock::kMaxSize + 1));
    MemBlock block = MemBlock::Alloc(1);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block.Resize(MemBlock::kMaxSize + 1));
    // The refused Resize left the one-byte block in place.
    EXPECT_EQ(block.Size(), 1u);
    block.Free();
}

TEST_F(MemBlockTest, ZeroSizedBlocksAreRealBlocks) {
    MemBlock block = MemBlock::Alloc(0);
    ASSERT_TRUE(block);
    EXPECT_EQ(block.Size(), 0u);
    // A block of size 0 still locks to a non-null pointer, which tells it from a null or failed
    // handle.
    EXPECT_NE(block.Lock(), nullptr);
    block.Unlock();
    ASSERT_TRUE(block.Resize(3));
    EXPECT_EQ(block.Lock()[2], 0);
    block.Free();
}

TEST_F(MemBlockTest, LiveCountFollowsAllocAndFree) {
    // Counted from a starting value, as other blocks may be live already.
    const std::size_t before = MemLiveBlockCount();
    MemBlock a = MemBlock::Alloc(1);
    MemBlock b = MemBlock::Alloc(1);
    EXPECT_EQ(MemLiveBlockCount(), before + 2);
    a.Free();
    // The second Free of the same handle must not lower the count again.
    a.Free();
    EXPECT_EQ(MemLiveBlockCount(), before + 1);
    b.Free();
    EXPECT_EQ(MemLiveBlockCount(), before);
}

}  // namespace
}  // namespace lyr
