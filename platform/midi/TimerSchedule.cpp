// The timer module's schedule: ticks to time, the events due, the commands
// carried in the buffer, and the position notifications.

#include <algorithm>
#include <cmath>

#include "platform/midi/EventRing.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr {

using namespace timer_word;

void TimerModule::AnchorLocked(std::int32_t tick, std::int64_t time) {
    m_anchorTick = tick;
    m_anchorTime = time;
}

double TimerModule::SpedTickUsLocked() const { return m_tickUs * m_speed.slow / m_speed.fast; }

std::int64_t TimerModule::TimeOfLocked(std::int32_t tick) const {
    const double offset = (static_cast<double>(tick) - m_anchorTick) * SpedTickUsLocked();
    return m_anchorTime + static_cast<std::int64_t>(std::ceil(offset - 1e-6));
}

std::int32_t TimerModule::TickAtLocked(std::int64_t time) const {
    const double ticks = static_cast<double>(time - m_anchorTime) / SpedTickUsLocked();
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
        case kSpeed: {
            // A zero side would stop the clock or divide by zero: such a word is ignored.
            const int fast = static_cast<int>(argument >> 12 & 0xFFF);
            const int slow = static_cast<int>(argument & 0xFFF);
            if (fast == 0 || slow == 0) break;
            AnchorLocked(tick, time);
            if (m_running) m_position = tick;
            m_speed = Speed{fast, slow};
            break;
        }
        case kChannelFlags: {
            const int key = static_cast<int>(argument >> 12 & 0x1FF);
            ApplyMuteLocked(key, (argument & kMutedFlag) != 0, time);
            break;
        }
        case kTransposition:
            ApplyTranspositionLocked(static_cast<int>(argument >> 12 & 0xFFF), static_cast<std::int8_t>(argument & 0xFF),
                                     time);
            break;
        case kResend:
            // The table's channels are sent anew between two of these: a
            // channel is muted afterwards only when the resend says so.
            m_resending = !m_resending;
            if (m_resending) m_muted.reset();
            break;
        case kLeftVolume:
        case kRightVolume:
        case kGeneralVolume: {
            const std::uint32_t device = argument >> 12 & 0xFFF;
            if (device >= m_deviceVolumes.size()) break;
            DeviceVolumes& volumes = m_deviceVolumes[device];
            const auto value = static_cast<std::uint8_t>(argument & 0xFF);
            (Command(word) == kLeftVolume ? volumes.left : Command(word) == kRightVolume ? volumes.right : volumes.general) = value;
            if (device < m_outputs.size() && m_outputs[device])
                m_ownLevel.set(device, m_outputs[device]->SetLevel(volumes.left, volumes.right));
            break;
        }
        case kRecordChannel: m_recordKey = static_cast<int>(argument >> 12 & 0x1FF); break;
        // The virtual drum kit's pads while recording.
        case kPadInput: InputLocked(argument, time); break;
        case kClearPlayFlags: m_flags = static_cast<std::uint16_t>(m_flags & ~(argument >> 8 & 0xFF)); break;
        case kSetPlayFlags: m_flags = static_cast<std::uint16_t>(m_flags | (argument >> 8 & 0xFF)); break;
        case kMetronomePort: m_metronome.port = static_cast<std::uint8_t>(argument >> 8); break;
        case kMetronomeChannel: m_metronome.channel = static_cast<std::uint8_t>(argument >> 8 & 0x0F); break;
        case kPrimaryVolume: m_metronome.primaryVolume = static_cast<std::uint8_t>(argument >> 8 & 0x7F); break;
        case kSecondaryVolume: m_metronome.secondaryVolume = static_cast<std::uint8_t>(argument >> 8 & 0x7F); break;
        case kPrimaryPitch: m_metronome.primaryPitch = static_cast<std::uint8_t>(argument >> 8 & 0x7F); break;
        case kSecondaryPitch: m_metronome.secondaryPitch = static_cast<std::uint8_t>(argument >> 8 & 0x7F); break;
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
    // A muted channel's notes stay silent; what ends a note still goes out.
    // A note word of key 0 is the inner join of a chain of tied notes (the
    // song hands out key 0 for it): the chain sounds as one note, so the join
    // is reported as taken, for the score following, and never sounded.
    const std::uint8_t kind = Status(word) & 0xF0;
    const bool noteOn = kind == 0x90 && (word >> 16 & 0x7F) != 0;
    const bool tieJoin = (kind == 0x80 || kind == 0x90) && (word >> 8 & 0x7F) == 0;
    if (m_soundOn && !tieJoin && !(noteOn && m_muted.test(static_cast<std::size_t>(KeyOfLocked(word)))))
        SendLocked(word, MaskOfLocked(word), time);
    const std::uint32_t ref = forward ? event.forwardRef : event.backwardRef;
    if (ref != TimerEvent::kNoRef) {
        PostLocked(kTakenEventMessage, 0, static_cast<std::intptr_t>(ref));
    } else {
        PostLocked(kTakenMessage, 0, 0);
    }
}

void TimerModule::ApplyMuteLocked(int key, bool muted, std::int64_t time) {
    if (key < 0 || key >= static_cast<int>(m_muted.size())) return;
    m_muted.set(static_cast<std::size_t>(key), muted);
    if (muted) SilenceChannelLocked(static_cast<std::size_t>(key >> 4), static_cast<std::uint8_t>(key & 0x0F), time);
}

void TimerModule::ApplyTranspositionLocked(int key, std::int8_t halftones, std::int64_t time) {
    if (key == static_cast<int>(kEveryChannel)) {
        if (halftones != m_transposeAll) SilenceLocked(time);
        m_transposeAll = halftones;
        return;
    }
    if (key < 0 || key >= static_cast<int>(m_transpose.size())) return;
    std::int8_t& kept = m_transpose[static_cast<std::size_t>(key)];
    if (halftones != kept) SilenceChannelLocked(static_cast<std::size_t>(key >> 4), static_cast<std::uint8_t>(key & 0x0F), time);
    kept = halftones;
}

std::uint8_t TimerModule::TransposedLocked(std::size_t slot, std::uint8_t channel, std::uint8_t key) const {
    const std::size_t entry = slot * 16 + (channel & 0x0Fu);
    const int by = (entry < m_transpose.size() ? m_transpose[entry] : 0) + m_transposeAll;
    return static_cast<std::uint8_t>(std::clamp(key + by, 0, 127));
}

std::int64_t TimerModule::Service() {
    const std::lock_guard lock(m_mutex);
    // Synchro start: the first input starts the clock.
    if (!m_running || m_waitForInput) return kNever;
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
    return std::min({next, m_nextPeriod, ClickLocked(now)});
}

void TimerModule::RunUntil(VirtualClock& clock, std::int64_t timeUs) {
    for (std::int64_t next = Service(); next <= timeUs; next = Service()) clock.Set(next);
    clock.Set(timeUs);
    Service();
}

}  // namespace lyr
