#pragma once
// The main frame's handling of the timer module's notifications: each goes
// to TimerNotificationCalls(). A taken-event or input notification (+263,
// +264, +265) that arrives while one of them is being handled (a message box
// inside the handler turns the event loop) runs once that one returns: the
// module posts each kind once until its handler clears the mark, so a
// dropped one would stop the refilling or the recording for good.

#include <cstdint>
#include <deque>

namespace lyr {

class TimerMessageRelay {
public:
    void Deliver(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    struct Deferred {
        std::uint32_t message;
        std::uintptr_t wParam;
        std::intptr_t lParam;
    };

    bool m_bBusy = false;
    std::deque<Deferred> m_deferred;
};

}  // namespace lyr
