// The timer module's schedule: ticks to time, the events due, the commands
// carried in the buffer, and the position notifications.

#include <algorithm>
#include <cmath>

#include "platform/midi/EventRing.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr {

using namespace timer_word;

void TimerModule::AnchorLocked(std::int32_t tick, std::int64_t time) {
    m_anchorTick = tick;
    m_anchorTime = time;
}

std::int64_t TimerModule::TimeOfLocked(std::int32_t tick) const {
    const double offset = (static_cast<double>(tick) - m_anchorTick) * m_tickUs;
    return m_anchorTime + static_cast<std::int64_t>(std::ceil(offset - 1e-6));
}

std::int32_t TimerModule::TickAtLocked(std::int64_t time) const {
    const double ticks = static_cast<double>(time - m_anchorTime) / m_tickUs;
    return m_anchorTick + static_cast<std::int32_t>(std::floor(ticks + 1e-9));
}

void TimerModule::CommandLocked(std::uint32_t word, std::uint32_t parameter, std::int32_t tick, std::int64_t time) {
    const std::uint32_t argument = Argument(word);
    // A change of speed starts counting anew from the tick where it applies.
    auto respace = [&](double tickUs) {
        AnchorLocked(tick, time);
        m_tickUs = tickUs > 0 ? tickUs : m_tickUs;
        if (m_running) m_position = tick;
    };
    switch (Command(word)) {
        case kStartMarker: AnchorLocked(tick, time); break;
        case kRelocate:
            AnchorLocked(static_cast<std::int32_t>(argument), time);
            m_position = static_cast<std::int32_t>(argument);
            break;
        case kRate:
            m_rate = static_cast<std::uint16_t>(argument >> 8);
            m_tempo = 0;
            if (m_rate) respace(1e6 / m_rate);
            break;
        case kDivision:
            m_division = static_cast<std::uint16_t>(argument >> 8);
            if (m_tempo && m_division) respace(4.0 * m_tempo / m_division);
            break;
        case kTempo:
            // 1 only announces the tempo record that follows.
            if (argument > 1) {
                m_tempo = argument;
                if (m_division) respace(4.0 * m_tempo / m_division);
            }
            break;
        case kLeadIn: m_leadIn = static_cast<std::uint8_t>(argument >> 8); break;
        case kOutputMask: m_outputMask = parameter; break;
        default: break;
    }
}

void TimerModule::TakeLocked(const TimerEvent& event, std::int64_t time) {
    const bool forward = !m_buffer || m_buffer->Direction() >= 0;
    const std::uint32_t word = forward ? event.forward : event.backward;
    m_position = event.tick;
    if (IsCommand(word)) {
        CommandLocked(word, 0, event.tick, time);
        return;
    }
    if (m_soundOn) {
        const std::uint32_t mask = Port(word) == kDefaultPort ? m_outputMask : 1u << (Port(word) & 31);
        SendLocked(word, mask, time);
    }
    const std::uint32_t ref = forward ? event.forwardRef : event.backwardRef;
    if (ref != TimerEvent::kNoRef) {
        PostLocked(kTakenEventMessage, 0, static_cast<std::intptr_t>(ref));
    } else {
        PostLocked(kTakenMessage, 0, 0);
    }
}

std::int64_t TimerModule::Service() {
    const std::lock_guard lock(m_mutex);
    if (!m_running) return kNever;
    const std::int64_t now = m_clock.Now();
    std::int64_t next = kNever;
    TimerEvent event;
    while (m_buffer && m_buffer->Peek(event)) {
        // A start marker is where counting starts: never waited for.
        const bool marker = IsCommand(event.forward) && Command(event.forward) == kStartMarker;
        const std::int64_t due = marker ? now : TimeOfLocked(event.tick);
        if (due > now) {
            next = due;
            break;
        }
        m_buffer->Get(event);
        TakeLocked(event, now);
    }
    while (m_nextPeriod <= now) {
        PostLocked(kPeriodMessage, 0, TickAtLocked(now));
        m_nextPeriod += m_periodUs;
    }
    return std::min(next, m_nextPeriod);
}

void TimerModule::RunUntil(VirtualClock& clock, std::int64_t timeUs) {
    for (std::int64_t next = Service(); next <= timeUs; next = Service()) clock.Set(next);
    clock.Set(timeUs);
    Service();
}

}  // namespace lyr
