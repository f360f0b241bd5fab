#pragma once
// The time the timer module schedules by, in microseconds. The steady clock
// is the monotonic clock; the virtual clock only moves when told, for tests
// and offline rendering.

#include <atomic>
#include <cstdint>

namespace lyr {

class TimerClock {
public:
    virtual ~TimerClock() = default;
    virtual std::int64_t Now() const = 0;
    // A virtual clock has no thread behind it: the module is driven by hand.
    virtual bool IsVirtual() const { return false; }
};

class SteadyClock : public TimerClock {
public:
    std::int64_t Now() const override;
};

class VirtualClock : public TimerClock {
public:
    std::int64_t Now() const override { return m_now.load(); }
    bool IsVirtual() const override { return true; }
    void Set(std::int64_t now) { m_now.store(now); }

private:
    std::atomic<std::int64_t> m_now{0};
};

}  // namespace lyr
