// The circular event buffer: capacity, order, the last record put, and one
// producer and one consumer thread at once.

#include <gtest/gtest.h>

#include <thread>

#include "platform/midi/EventRing.h"

namespace lyr::test {
namespace {

TEST(EventRingTest, HoldsItsCapacityInOrder) {
    EventRing ring(3);
    TimerEvent event;
    EXPECT_TRUE(ring.Empty());
    EXPECT_FALSE(ring.LastPut(event));
    for (int tick = 1; tick <= 3; ++tick) EXPECT_TRUE(ring.Put(TimerEvent{tick}));
    EXPECT_TRUE(ring.Full());
    EXPECT_FALSE(ring.Put(TimerEvent{4}));
    // LastPut only looks: the Get that follows still returns tick 1, the oldest.
    ASSERT_TRUE(ring.LastPut(event));
    EXPECT_EQ(event.tick, 3);
    ASSERT_TRUE(ring.Get(event));
    EXPECT_EQ(event.tick, 1);
    EXPECT_TRUE(ring.Put(TimerEvent{4}));  // wraps
    for (int tick = 2; tick <= 4; ++tick) {
        ASSERT_TRUE(ring.Get(event));
        EXPECT_EQ(event.tick, tick);
    }
    EXPECT_FALSE(ring.Get(event));
}

TEST(EventRingTest, OneProducerAndOneConsumerLoseNothing) {
    EventRing ring(256);
    constexpr int kCount = 100000;
    std::thread producer([&] {
        // The tick advances only when Put succeeds, so a full ring makes the producer try the same
        // event again. With 100000 events and 256 places the ring has to wrap many times.
        for (int tick = 0; tick < kCount;) {
            if (ring.Put(TimerEvent{tick})) ++tick;
        }
    });
    int expected = 0;
    TimerEvent event;
    while (expected < kCount) {
        if (!ring.Get(event)) continue;
        // An empty ring is polled again, so each event that arrives must carry the next tick; a
        // lost, repeated or reordered one fails here.
        ASSERT_EQ(event.tick, expected);
        ++expected;
    }
    producer.join();
}

}  // namespace
}  // namespace lyr::test
