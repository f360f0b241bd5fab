/*
 * Passes events between two threads through two counters that only grow; their difference is the
 * number of events waiting. The producer advances one counter and the consumer the other. Each
 * release store pairs with the other side's acquire load, so a slot is fully written before it is
 * read, and fully read before it is reused.
 */
#include "platform/midi/EventRing.h"

namespace lyr {

EventRing::EventRing(std::uint32_t capacity)
    : m_capacity(capacity ? capacity : 1), m_slots(std::make_unique<TimerEvent[]>(m_capacity)) {}

bool EventRing::Put(const TimerEvent& event) {
    const std::uint64_t written = m_written.load(std::memory_order_relaxed);
    // With capacity 4, written 6 and read 2 the ring is full; after one Get the event goes to slot
    // 6 % 4 = 2.
    if (written - m_read.load(std::memory_order_acquire) >= m_capacity) return false;
    m_slots[written % m_capacity] = event;
    m_written.store(written + 1, std::memory_order_release);
    m_lastPut = event;
    m_anyPut = true;
    return true;
}

bool EventRing::Peek(TimerEvent& event) const {
    const std::uint64_t read = m_read.load(std::memory_order_relaxed);
    if (read == m_written.load(std::memory_order_acquire)) return false;
    event = m_slots[read % m_capacity];
    return true;
}

bool EventRing::Get(TimerEvent& event) {
    if (!Peek(event)) return false;
    m_read.store(m_read.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    return true;
}

bool EventRing::LastPut(TimerEvent& event) const {
    if (m_anyPut) event = m_lastPut;
    return m_anyPut;
}

bool EventRing::Full() const {
    return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire) >= m_capacity;
}

bool EventRing::Empty() const {
    return m_written.load(std::memory_order_acquire) == m_read.load(std::memory_order_acquire);
}

void EventRing::Clear() { m_read.store(m_written.load(std::memory_order_acquire), std::memory_order_release); }

}  // namespace lyr
