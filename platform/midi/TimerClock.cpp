/*
 * Returns steady-clock microseconds with the epoch unchanged, as ThreadLoop's absolute sleeps
 * need.
 */
#include "platform/midi/TimerClock.h"

#include <chrono>

namespace lyr {

std::int64_t SteadyClock::Now() const {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace lyr
