// The timer module's control entries, immediate messages and outputs.

#include "platform/midi/TimerModule.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"

namespace lyr {

using namespace timer_word;

TimerModule::TimerModule(TimerClock& clock) : m_clock(clock) {
    if (!clock.IsVirtual()) m_thread = std::thread([this] { ThreadLoop(); });
}

TimerModule::~TimerModule() {
    {
        const std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void TimerModule::SetPoster(TimerPoster* poster) {
    const std::lock_guard lock(m_mutex);
    m_poster = poster;
}

void TimerModule::SetOutputs(std::vector<std::shared_ptr<MidiOutput>> outputs) {
    const std::lock_guard lock(m_mutex);
    m_outputs = std::move(outputs);
    m_sounding.assign(m_outputs.size(), {});
}

std::size_t TimerModule::OutputCount() const {
    const std::lock_guard lock(m_mutex);
    return m_outputs.size();
}

std::vector<std::shared_ptr<MidiOutput>> TimerModule::Outputs() const {
    const std::lock_guard lock(m_mutex);
    return m_outputs;
}

void TimerModule::OpenOutputsInBackground() {
    for (const std::shared_ptr<MidiOutput>& output : Outputs()) {
        if (output) output->OpenInBackground();
    }
}

void TimerModule::PrimeLocked(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::int32_t startTick, void* window, EventRing* buffer,
                              std::uint16_t flags, std::uint32_t outputMask) {
    m_window = window;
    m_buffer = buffer;
    m_flags = flags;
    m_outputMask = outputMask;
    m_periodUs = static_cast<std::int64_t>(tickMs) * 1000;
    m_barUs = static_cast<std::int64_t>(barMs) * 1000;
    m_beatUs = static_cast<std::int64_t>(beatMs) * 1000;
    m_position = startTick;
    AnchorLocked(startTick, m_clock.Now());
    ClearMarksLocked();
}

void TimerModule::ClearMarksLocked() {
    // A start or relocation clears every pending mark (a kind left marked
    // would never be posted again) and drops the taken events still queued:
    // they name notes of the position left.
    m_periodPending = m_takenPending = m_inputPending = false;
    m_takenQueue.clear();
}

void TimerModule::SetTimerData(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t,
                               std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                               std::uint32_t outputMask) {
    const std::lock_guard lock(m_mutex);
    PrimeLocked(tickMs, barMs, beatMs, startTick, window, buffer, flags, outputMask);
}

void TimerModule::StartTimer(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t,
                             std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                             std::uint32_t outputMask) {
    // Outside the lock: the timer thread and the other entries go on meanwhile.
    for (const std::shared_ptr<MidiOutput>& output : Outputs()) {
        if (output) output->WaitUntilOpen();
    }
    {
        const std::lock_guard lock(m_mutex);
        PrimeLocked(tickMs, barMs, beatMs, startTick, window, buffer, flags, outputMask);
        m_running = true;
        m_nextPeriod = m_periodUs > 0 ? m_anchorTime + m_periodUs : kNever;
        // The clicks count from the start, the first on the first beat.
        m_clickOrigin = m_anchorTime;
        m_clickCount = 0;
        m_nextClick = m_clickOrigin;
    }
    WakeThread();
}

void TimerModule::StopTimer() {
    const std::lock_guard lock(m_mutex);
    m_running = false;
    m_nextPeriod = kNever;
    m_nextClick = m_clickOff = kNever;
    m_clickWord = 0;
    SilenceLocked(m_clock.Now());
    m_takenQueue.clear();  // nothing sounds any more to be followed
}

void TimerModule::EnableSound(std::uint32_t outputMask) {
    const std::lock_guard lock(m_mutex);
    m_outputMask = outputMask;
    m_soundOn = true;
}

void TimerModule::DisableSound() {
    const std::lock_guard lock(m_mutex);
    SilenceLocked(m_clock.Now());
    m_soundOn = false;
}

void TimerModule::GoToTime(std::int32_t tick, void* window, EventRing* buffer, int paused) {
    const std::lock_guard lock(m_mutex);
    m_window = window;
    m_buffer = buffer;
    const std::int64_t now = m_clock.Now();
    if (paused || !buffer) {
        m_position = tick;
        AnchorLocked(tick, now);
        ClearMarksLocked();
        return;
    }
    // A scrub: the direction follows the move; a turn drops what was put
    // for the other direction, and the player refills from its last record.
    const int direction = tick < m_position ? -1 : 1;
    if (direction != buffer->Direction()) {
        buffer->Clear();
        buffer->SetDirection(direction);
    }
    TimerEvent event;
    while (buffer->Peek(event) && (direction > 0 ? event.tick <= tick : event.tick >= tick)) {
        buffer->Get(event);
        TakeLocked(event, now);
    }
    m_position = tick;
    AnchorLocked(tick, now);
}

void TimerModule::StartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint32_t deviceMask) {
    const std::lock_guard lock(m_mutex);
    SendLocked(0x90u | (channel & 0x0Fu) | (key & 0x7Fu) << 8 | (velocity & 0x7Fu) << 16, deviceMask, m_clock.Now());
}

void TimerModule::StopNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity) {
    const std::lock_guard lock(m_mutex);
    // Only where the note sounds.
    std::uint32_t mask = 0;
    for (std::size_t slot = 0; slot < m_sounding.size() && slot < 32; ++slot) {
        const std::uint8_t sounding = TransposedLocked(slot, channel, static_cast<std::uint8_t>(key & 0x7F));
        if (m_sounding[slot].test((channel & 0x0Fu) * 128u + sounding)) mask |= 1u << slot;
    }
    SendLocked(0x80u | (channel & 0x0Fu) | (key & 0x7Fu) << 8 | (velocity & 0x7Fu) << 16, mask, m_clock.Now());
}

void TimerModule::MidiMessage(std::uint32_t word, std::uint32_t parameter) {
    {
        const std::lock_guard lock(m_mutex);
        const std::int64_t now = m_clock.Now();
        if (IsCommand(word)) {
            CommandLocked(word, parameter, m_running ? TickAtLocked(now) : m_position, now);
        } else if (Status(word) >= 0x80) {
            // The default port plays to the given outputs, or to the module's.
            const std::uint32_t outputs = parameter ? parameter : m_outputMask;
            const std::uint32_t mask = Port(word) == kDefaultPort ? outputs : 1u << (Port(word) & 31);
            SendLocked(word, mask, now);
        }
    }
    WakeThread();  // a new rate or tempo moves the next event
}

void TimerModule::ClearPending(std::uint32_t message) {
    const std::lock_guard lock(m_mutex);
    PendingMark(message) = false;
    if (&PendingMark(message) != &m_takenPending || m_takenQueue.empty() || !m_poster) return;
    const QueuedTaken next = m_takenQueue.front();
    m_takenQueue.pop_front();
    PostToLocked(next.window, kTakenEventMessage, 0, next.reference);
}

bool& TimerModule::PendingMark(std::uint32_t message) {
    switch (message) {
        case kPeriodMessage: return m_periodPending;
        case kInputMessage: return m_inputPending;
        default: return m_takenPending;  // +263 and +264 share one mark
    }
}

bool TimerModule::IsRunning() const {
    const std::lock_guard lock(m_mutex);
    return m_running;
}

std::int32_t TimerModule::CurrentTick() const {
    const std::lock_guard lock(m_mutex);
    return m_running ? TickAtLocked(m_clock.Now()) : m_position;
}

std::uint16_t TimerModule::Rate() const {
    const std::lock_guard lock(m_mutex);
    return m_rate;
}

std::uint8_t TimerModule::LeadInMeasures() const {
    const std::lock_guard lock(m_mutex);
    return m_leadIn;
}

TimerModule::Speed TimerModule::PlaySpeed() const {
    const std::lock_guard lock(m_mutex);
    return m_speed;
}

int TimerModule::KeyOfLocked(std::uint32_t word) const {
    const std::uint32_t port = Port(word) == kDefaultPort ? 0u : Port(word) & 31u;
    return static_cast<int>(port << 4 | (Status(word) & 0x0Fu));
}

std::uint32_t TimerModule::MaskOfLocked(std::uint32_t word) const {
    return Port(word) == kDefaultPort ? m_outputMask : 1u << (Port(word) & 31);
}

void TimerModule::SendLocked(std::uint32_t word, std::uint32_t mask, std::int64_t time) {
    const std::uint8_t status = Status(word);
    if (status < 0x80) return;  // not a MIDI message (lyric passes)
    const std::uint8_t channel = status & 0x0Fu;
    const bool noteOn = (status & 0xF0) == 0x90 && (word >> 16 & 0x7F) != 0;
    const bool noteOff = (status & 0xF0) == 0x80 || ((status & 0xF0) == 0x90 && !noteOn);
    // Notes and key pressure sound at the channel's transposition.
    const bool keyed = noteOn || noteOff || (status & 0xF0) == 0xA0;
    for (std::size_t slot = 0; slot < m_outputs.size() && slot < 32; ++slot) {
        if (!(mask >> slot & 1u) || !m_outputs[slot]) continue;
        const std::uint8_t key = keyed ? TransposedLocked(slot, channel, static_cast<std::uint8_t>(word >> 8 & 0x7F))
                                       : static_cast<std::uint8_t>(word >> 8 & 0x7F);
        std::uint32_t sent = (word & 0x00FF00FFu) | std::uint32_t{key} << 8;
        if (noteOn) {
            const std::uint8_t velocity = ScaledVelocityLocked(slot, static_cast<std::uint8_t>(word >> 16 & 0x7F));
            if (velocity == 0) continue;  // the device is turned down: nothing sounds, nothing to end
            sent = (sent & 0xFF00FFFFu) | std::uint32_t{velocity} << 16;
        }
        m_outputs[slot]->Send(sent, time);
        const std::size_t bit = channel * 128u + key;
        if (noteOn) m_sounding[slot].set(bit);
        if (noteOff) m_sounding[slot].reset(bit);
    }
}

std::uint8_t TimerModule::ScaledVelocityLocked(std::size_t slot, std::uint8_t velocity) const {
    if (slot >= m_deviceVolumes.size() || m_ownLevel.test(slot)) return velocity;
    return VelocityAtVolume(velocity, m_deviceVolumes[slot].general);
}

std::uint8_t TimerModule::VelocityAtVolume(std::uint8_t velocity, int general) {
    if (general >= 100 || general <= 0) return general <= 0 ? 0 : velocity;
    // A soft note stays audible as long as the device is not turned right down.
    return static_cast<std::uint8_t>(std::max(1, (velocity * general + 50) / 100));
}

void TimerModule::SilenceLocked(std::int64_t time) {
    for (std::size_t slot = 0; slot < m_outputs.size(); ++slot) {
        std::bitset<16 * 128>& sounding = m_sounding[slot];
        for (std::size_t key = 0; key < sounding.size() && sounding.any(); ++key) {
            if (!sounding.test(key)) continue;
            m_outputs[slot]->Send(0x80u | static_cast<std::uint32_t>(key / 128) | static_cast<std::uint32_t>(key % 128) << 8,
                                  time);
            sounding.reset(key);
        }
    }
}

void TimerModule::SilenceChannelLocked(std::size_t slot, std::uint8_t channel, std::int64_t time) {
    if (slot >= m_outputs.size() || !m_outputs[slot]) return;
    std::bitset<16 * 128>& sounding = m_sounding[slot];
    for (std::uint32_t key = 0; key < 128; ++key) {
        const std::size_t bit = (channel & 0x0Fu) * 128u + key;
        if (!sounding.test(bit)) continue;
        m_outputs[slot]->Send(0x80u | (channel & 0x0Fu) | key << 8, time);
        sounding.reset(bit);
    }
}

void TimerModule::PostLocked(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    PostToLocked(m_window, message, wParam, lParam);
}

void TimerModule::PostToLocked(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    bool& pending = PendingMark(message);
    if (!m_poster) return;
    if (pending) {
        // Period, +264 and input carry nothing of their own: the pending one
        // stands for them. A taken event's reference waits its turn; when
        // the handler falls this far behind, the oldest (long played) go.
        if (message != kTakenEventMessage) return;
        if (m_takenQueue.size() >= kMaxQueuedTakenEvents) m_takenQueue.pop_front();
        m_takenQueue.push_back({window, lParam});
        return;
    }
    pending = true;
    m_poster->Post(window, message, wParam, lParam);
}

void TimerModule::WakeThread() {
    {
        const std::lock_guard lock(m_mutex);
        ++m_changes;
    }
    m_wake.notify_all();
}

void TimerModule::ThreadLoop() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);  // refused without the right: ordinary priority
    // An ordinary thread's sleeps may end up to 50 us late so that the kernel
    // can batch wake-ups; ours end at their deadline.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        const std::uint64_t seen = m_changes;
        lock.unlock();
        const std::int64_t next = Service();
        lock.lock();
        if (m_quit) break;
        // A change made while Service ran is not slept over.
        const auto changed = [&] { return m_quit || m_changes != seen; };
        if (next == kNever) {
            m_wake.wait(lock, changed);
        } else {
            // Absolute sleep on the monotonic clock (the steady clock's epoch).
            m_wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(next)), changed);
        }
    }
}

}  // namespace lyr
