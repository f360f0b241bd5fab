/*
 * Hands timer notifications to the installed hooks and keeps the buffer kinds from nesting, with a
 * busy mark and a queue.
 */
#include "app/TimerMessageRelay.h"

#include "app/TimerHooks.h"

namespace lyr {
namespace {

bool IsBufferNotification(std::uint32_t message) { return message >= 0x0400 + 263 && message <= 0x0400 + 265; }

}  // namespace

void TimerMessageRelay::Deliver(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    // Other kinds go straight through, even while a buffer notification is being handled.
    if (!IsBufferNotification(message)) {
        TimerNotificationCalls().OnTimerMessage(message, wParam, lParam);
        return;
    }
    if (m_bBusy) {
        m_deferred.push_back({message, wParam, lParam});
        return;
    }
    m_bBusy = true;
    TimerNotificationCalls().OnTimerMessage(message, wParam, lParam);
    // The busy mark stays set while the queue drains, so late arrivals join its end and keep their
    // order.
    while (!m_deferred.empty()) {
        const Deferred next = m_deferred.front();
        m_deferred.pop_front();
        TimerNotificationCalls().OnTimerMessage(next.message, next.wParam, next.lParam);
    }
    m_bBusy = false;
}

}  // namespace lyr
