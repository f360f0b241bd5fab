// The timer module's recording: input stamped with its tick into the record
// buffer, the input notification, the record channel input is played to,
// and the metronome's clicks while recording.

#include <algorithm>

#include "platform/midi/EventRing.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr {

using namespace timer_word;

namespace {

// Devices may send active sensing and timing clock continuously, even while nobody plays.
// InputLocked drops both, so they neither fill the record buffer nor release a synchro start.
constexpr std::uint8_t kSensing = 0xFE;
constexpr std::uint8_t kClockTick = 0xF8;
// How long a click sounds at most.
constexpr std::int64_t kClickUs = 50'000;

}  // namespace

void TimerModule::SetInputOpener(MidiThru::Opener opener) { m_inputOpener = std::move(opener); }

void TimerModule::StartRecord(std::uint32_t tickMs, void* window, EventRing* buffer, std::int32_t /*startTick*/,
                              std::int32_t endTick, int synchro, std::uint32_t inputMask) {
    // Called before the lock is taken, because StopRecord locks the same non-recursive mutex.
    StopRecord();
    {
        const std::lock_guard lock(m_mutex);
        m_recordBuffer = buffer;
        m_recordWindow = window;
        m_recordEnd = endTick;
        m_stepRecording = tickMs == 0;
        m_recording = buffer != nullptr;
        m_inputPending = false;
        const std::int64_t now = m_clock.Now();
        if (m_recording && !m_stepRecording && !m_running && m_buffer) {
            // The player primed its buffer: recording starts its clock.
            m_running = true;
            m_soundOn = true;
            // Ties the primed position to now, so the time since priming is not counted as played
            // ticks.
            AnchorLocked(m_position, now);
            m_periodUs = static_cast<std::int64_t>(tickMs) * 1000;
            m_nextPeriod = m_periodUs > 0 ? now + m_periodUs : kNever;
            m_clickOrigin = now;
            m_clickCount = 0;
            m_nextClick = now;
        }
        if (synchro && m_recording && !m_stepRecording) {
            // Playing is held at the start until the first input arrives.
            m_waitForInput = true;
        }
    }
    WakeThread();
    // Outside the lock: an input may deliver while the next one opens.
    if (!m_inputOpener || !m_recording) return;
    for (int device = 0; device < MidiThru::kMaxInputs; ++device) {
        // Bit n selects device n: a mask of 5 opens devices 0 and 2. A device whose opener returns
        // null is passed over.
        if (!(inputMask >> device & 1u)) continue;
        std::string error;
        if (std::unique_ptr<ThruInput> input = m_inputOpener(
                device, [this](std::uint32_t message, std::uint32_t, bool) { ReceiveInput(message); }, error))
            m_inputs.push_back(std::move(input));
    }
}

void TimerModule::StopRecord() {
    // Closing joins the input threads, which take the lock to deliver.
    m_inputs.clear();
    const std::lock_guard lock(m_mutex);
    // The flag and the buffer pointer change under one lock: InputLocked checks only the flag
    // before it uses the pointer. The play clock is left as it is.
    m_recording = false;
    m_recordBuffer = nullptr;
    m_waitForInput = false;
}

bool TimerModule::IsRecording() const {
    const std::lock_guard lock(m_mutex);
    return m_recording;
}

void TimerModule::ReceiveInput(std::uint32_t message) {
    {
        const std::lock_guard lock(m_mutex);
        InputLocked(message, m_clock.Now());
    }
    WakeThread();  // a synchro start begins
}

void TimerModule::InputLocked(std::uint32_t message, std::int64_t now) {
    const std::uint8_t status = Status(message);
    if (!m_recording || status < 0x80 || status == kSensing || status == kClockTick) return;
    if (m_waitForInput) {
        m_waitForInput = false;
        // Anchoring again discards the time spent waiting, so the first input lands exactly on
        // m_position.
        AnchorLocked(m_position, now);
        m_clickOrigin = now;
        m_clickCount = 0;
        m_nextClick = now;
        // A period of 0 must stay unscheduled: Service adds m_periodUs until it passes now, which
        // would never end.
        if (m_periodUs > 0) m_nextPeriod = now + m_periodUs;
    }
    // While running, the tick is the one already begun: at 192 ticks per second, normal speed and
    // anchor tick 384, input 250 ms later gets 432.
    const std::int32_t tick = m_stepRecording ? 0 : m_running ? TickAtLocked(now) : m_position;
    if (!m_stepRecording && tick > m_recordEnd) return;
    // An event that does not fit is neither announced nor played through.
    if (!m_recordBuffer->Put(TimerEvent{tick, message & 0x00FFFFFFu, 0, TimerEvent::kNoRef, TimerEvent::kNoRef}))
        return;  // full: the user-interface thread has fallen behind
    PostToLocked(m_recordWindow, kInputMessage, 0, 0);
    // Heard on the record channel's instrument while thru is on.
    if ((m_flags & kThruFlag) && m_soundOn && status < 0xF0) {
        // Record key 0x25 means port 2, channel 5: message 0x643C90 goes out as 0x643C95 with mask
        // 4.
        const std::uint32_t port = static_cast<std::uint32_t>(m_recordKey >> 4 & 31);
        const std::uint32_t word = (message & 0x00FFFF00u) | (status & 0xF0u) | (m_recordKey & 0x0F);
        SendLocked(word, 1u << port, now);
    }
}

std::int64_t TimerModule::ClickLocked(std::int64_t now) {
    const std::uint16_t beats = m_flags & (kPrimaryBeatFlag | kSecondaryBeatFlag);
    // Comes before the flag checks, so a click still sounding is ended even after the metronome is
    // switched off.
    if (m_clickOff <= now && m_clickWord) {
        // Keeps the pitch and channel and drops the volume: 0x7F4C99 becomes 0x4C89.
        SendLocked(0x80u | (m_clickWord & 0xFF0Fu), MetronomeMaskLocked(), now);
        m_clickWord = 0;
        m_clickOff = kNever;
    }
    if (!(m_flags & kRecordFlag) || !beats || m_beatUs <= 0 || !m_soundOn) return m_clickOff;
    // Rounds to the nearest beat count: a bar of 1,000,000 and a beat of 334,000 give 3, where
    // plain division gives 2. Without a bar length each beat is primary.
    const std::int64_t beatsPerBar = m_barUs > 0 ? std::max<std::int64_t>(1, (m_barUs + m_beatUs / 2) / m_beatUs) : 1;
    while (m_nextClick <= now) {
        const bool primary = m_clickCount % beatsPerBar == 0;
        ++m_clickCount;
        // Counted from the origin, so late servicing adds no drift. It is set before the flag
        // test, since a beat without a click must advance too.
        m_nextClick = m_clickOrigin + m_clickCount * m_beatUs;
        if (!(beats & (primary ? kPrimaryBeatFlag : kSecondaryBeatFlag))) continue;
        if (m_clickWord) SendLocked(0x80u | (m_clickWord & 0xFF0Fu), MetronomeMaskLocked(), now);
        const std::uint8_t pitch = primary ? m_metronome.primaryPitch : m_metronome.secondaryPitch;
        const std::uint8_t volume = primary ? m_metronome.primaryVolume : m_metronome.secondaryVolume;
        m_clickWord = 0x90u | m_metronome.channel | static_cast<std::uint32_t>(pitch) << 8 |
                      static_cast<std::uint32_t>(volume) << 16;
        SendLocked(m_clickWord, MetronomeMaskLocked(), now);
        // Short beats cut the click to half their length: a beat of 60,000 gives 30,000.
        m_clickOff = now + std::min(kClickUs, m_beatUs / 2);
    }
    return std::min(m_nextClick, m_clickOff);
}

std::uint32_t TimerModule::MetronomeMaskLocked() const {
    return m_metronome.port == kDefaultPort ? m_outputMask : 1u << (m_metronome.port & 31);
}

TimerModule::Metronome TimerModule::MetronomeSettings() const {
    const std::lock_guard lock(m_mutex);
    return m_metronome;
}

TimerModule::DeviceVolumes TimerModule::OutputVolumes(int device) const {
    const std::lock_guard lock(m_mutex);
    // A device out of range reads as the defaults, 100 percent throughout.
    return device >= 0 && device < static_cast<int>(m_deviceVolumes.size()) ? m_deviceVolumes[static_cast<std::size_t>(device)]
                                                                             : DeviceVolumes{};
}

std::uint16_t TimerModule::PlayFlags() const {
    const std::lock_guard lock(m_mutex);
    return m_flags;
}

bool TimerModule::IsMuted(int key) const {
    const std::lock_guard lock(m_mutex);
    return key >= 0 && key < static_cast<int>(m_muted.size()) && m_muted.test(static_cast<std::size_t>(key));
}

int TimerModule::Transposition(int key) const {
    const std::lock_guard lock(m_mutex);
    // Tested first because 0xFFF lies beyond the table. A single key's value excludes the general
    // one; TransposedLocked adds the two.
    if (key == static_cast<int>(timer_word::kEveryChannel)) return m_transposeAll;
    return key >= 0 && key < static_cast<int>(m_transpose.size()) ? m_transpose[static_cast<std::size_t>(key)] : 0;
}

}  // namespace lyr
