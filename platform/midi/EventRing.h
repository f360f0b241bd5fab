#pragma once
// A circular buffer of timer events between one producer (the user-interface
// thread filling it) and one consumer (the timer thread taking from it),
// without locks. Clear belongs to the consumer's side: the module calls it
// under its own lock while the timer thread is not taking.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/midi/TimerEvent.h"

namespace lyr {

class EventRing {
public:
    explicit EventRing(std::uint32_t capacity);

    std::uint32_t Capacity() const { return m_capacity; }
    bool Put(const TimerEvent& event);  // false when full
    bool Get(TimerEvent& event);        // false when empty
    // The record Get would give, without taking it.
    bool Peek(TimerEvent& event) const;
    bool LastPut(TimerEvent& event) const;  // producer's side only
    bool Full() const;
    bool Empty() const;
    void Clear();

    // Above 0 filled forward, below 0 backward (set by the module on a scrub).
    int Direction() const { return m_direction.load(std::memory_order_acquire); }
    void SetDirection(int direction) { m_direction.store(direction, std::memory_order_release); }

private:
    std::uint32_t m_capacity;
    std::unique_ptr<TimerEvent[]> m_slots;
    // Counters run freely; the slot is the counter modulo the capacity.
    std::atomic<std::uint64_t> m_written{0};
    std::atomic<std::uint64_t> m_read{0};
    TimerEvent m_lastPut{};
    bool m_anyPut = false;
    std::atomic<int> m_direction{1};
};

}  // namespace lyr
