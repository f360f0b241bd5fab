#pragma once
// Our real-time MIDI timer module. It plays the events of a circular buffer
// at their ticks, sends immediate messages, and posts what happened to the
// main frame. Ticks become microseconds by the rate (ticks per second) until
// a tempo word arrives; from then on by the tempo and the division. The
// notification periods only pace the position messages.
//
// With the steady clock a thread of ours (SCHED_FIFO when the system allows
// it) sleeps until the next event is due; with a virtual clock there is no
// thread and RunUntil drives the module by hand.

#include <array>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerEvent.h"

namespace lyr {

class EventRing;
class MidiOutput;
class TimerClock;
class VirtualClock;

// Delivers the module's notifications to the program (posted, never called
// into the user interface from the timer thread).
class TimerPoster {
public:
    virtual ~TimerPoster() = default;
    virtual void Post(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) = 0;
};

class TimerModule {
public:
    static constexpr std::uint32_t kUser = 0x0400;
    static constexpr std::uint32_t kPeriodMessage = kUser + 262;
    static constexpr std::uint32_t kTakenEventMessage = kUser + 263;  // lParam: the object reference
    static constexpr std::uint32_t kTakenMessage = kUser + 264;
    static constexpr std::uint32_t kInputMessage = kUser + 265;
    // Play flags: the metronome's primary and secondary beats, recording,
    // thru to the record channel.
    static constexpr std::uint16_t kPrimaryBeatFlag = 1 << 1;
    static constexpr std::uint16_t kSecondaryBeatFlag = 1 << 2;
    static constexpr std::uint16_t kRecordFlag = 1 << 5;
    static constexpr std::uint16_t kThruFlag = 1 << 6;
    static constexpr std::int64_t kNever = INT64_MAX;

    explicit TimerModule(TimerClock& clock);
    ~TimerModule();
    TimerModule(const TimerModule&) = delete;
    TimerModule& operator=(const TimerModule&) = delete;

    void SetPoster(TimerPoster* poster);
    // Slot n answers bit n of the output masks; an empty slot plays nothing.
    void SetOutputs(std::vector<std::shared_ptr<MidiOutput>> outputs);
    std::size_t OutputCount() const;
    // Outputs whose devices open later (the synthesizer) start opening now.
    void OpenOutputsInBackground();

    void SetTimerData(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                      std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                      std::uint32_t outputMask);
    // Waits for every output still opening: playing starts once they sound.
    void StartTimer(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::uint32_t clockMs,
                    std::int32_t startTick, void* window, EventRing* buffer, std::uint16_t flags,
                    std::uint32_t outputMask);
    void StopTimer();
    void EnableSound(std::uint32_t outputMask);
    void DisableSound();
    // paused 1: primes the position for the next start; 0: a scrub, which
    // sounds the events passed and may turn the buffer's direction.
    void GoToTime(std::int32_t tick, void* window, EventRing* buffer, int paused);
    void StartNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint32_t deviceMask);
    void StopNote(std::uint8_t channel, std::uint8_t key, std::uint8_t velocity);
    // Safe from any thread; in effect before the next call.
    void MidiMessage(std::uint32_t word, std::uint32_t parameter);
    // Clear one pending mark: the next notification of that kind is posted.
    // Events taken while +263 was pending are posted one after another, the
    // next one as the mark is cleared.
    void ClearPending(std::uint32_t message);
    // At most this many taken-event references wait behind a pending +263.
    static constexpr std::size_t kMaxQueuedTakenEvents = 4096;

    // Recording: every message the inputs of the mask deliver (or that
    // ReceiveInput is given) is put into the buffer with the tick it
    // arrived at, and the input notification is posted to the window.
    // tickMs 0 (step recording): the ticks are not counted. With `synchro`
    // playing waits for the first message. Messages past the end tick are
    // dropped.
    void StartRecord(std::uint32_t tickMs, void* window, EventRing* buffer, std::int32_t startTick,
                     std::int32_t endTick, int synchro, std::uint32_t inputMask);
    void StopRecord();
    bool IsRecording() const;
    // Opens input device n for recording (tests give scripted inputs; null:
    // only ReceiveInput records).
    void SetInputOpener(MidiThru::Opener opener);
    // A message from an input, from any thread.
    void ReceiveInput(std::uint32_t message);

    // The metronome while recording: its note, volume, channel and port as
    // the commands 0x8A to 0x8F set them.
    struct Metronome {
        std::uint8_t port = 0x7F;  // 0x7F: the module's outputs
        std::uint8_t channel = 9;
        std::uint8_t primaryVolume = 127;
        std::uint8_t secondaryVolume = 100;
        std::uint8_t primaryPitch = 76;
        std::uint8_t secondaryPitch = 77;
    };
    Metronome MetronomeSettings() const;
    // The port setup as last sent: an output device's volumes (0x83 left,
    // 0x84 right, 0x85 general; percentages) and a channel key's
    // transposition in halftones (0x82). An output with a level of its own
    // is set to the side volumes; the notes played to any other have their
    // velocities scaled by the general volume (none sounds at 0).
    struct DeviceVolumes {
        std::uint8_t left = 100;
        std::uint8_t right = 100;
        std::uint8_t general = 100;
        friend bool operator==(const DeviceVolumes&, const DeviceVolumes&) = default;
    };
    DeviceVolumes OutputVolumes(int device) const;
    // The velocity a note-on of `velocity` sounds with at a general volume
    // of `general` percent (0: not at all).
    static std::uint8_t VelocityAtVolume(std::uint8_t velocity, int general);
    std::uint16_t PlayFlags() const;
    // Whether a channel key (port << 4 | channel) is muted.
    bool IsMuted(int key) const;
    // The halftones the notes of a channel key are moved by (command 0x82),
    // and for key 0xFFF those every channel's are moved by besides.
    int Transposition(int key) const;

    // Work due by now; the time the module wants to run next (kNever: idle).
    std::int64_t Service();
    // Virtual clock only: runs every piece of work due up to the time.
    void RunUntil(VirtualClock& clock, std::int64_t timeUs);

    bool IsRunning() const;
    std::int32_t CurrentTick() const;
    std::uint16_t Rate() const;
    std::uint8_t LeadInMeasures() const;
    // The speed ratio of command 0x9D: ticks pass fast/slow times as fast as
    // the tempo says, from the tick where it came, until the next one.
    struct Speed {
        int fast = 100;
        int slow = 100;
        friend bool operator==(const Speed&, const Speed&) = default;
    };
    Speed PlaySpeed() const;

private:
    void PrimeLocked(std::uint32_t tickMs, std::uint32_t barMs, std::uint32_t beatMs, std::int32_t startTick, void* window, EventRing* buffer,
                     std::uint16_t flags, std::uint32_t outputMask);
    // A tick's length with the speed ratio applied.
    double SpedTickUsLocked() const;
    std::int64_t TimeOfLocked(std::int32_t tick) const;
    std::int32_t TickAtLocked(std::int64_t time) const;
    void AnchorLocked(std::int32_t tick, std::int64_t time);
    void TakeLocked(const TimerEvent& event, std::int64_t time);
    void CommandLocked(std::uint32_t word, std::uint32_t parameter, std::int32_t tick, std::int64_t time);
    void SendLocked(std::uint32_t word, std::uint32_t mask, std::int64_t time);
    void SilenceLocked(std::int64_t time);
    // Note-offs for what sounds on one channel of one output slot.
    void SilenceChannelLocked(std::size_t slot, std::uint8_t channel, std::int64_t time);
    void PostLocked(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    void PostToLocked(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The channel key of a played word and the output slots it goes to.
    int KeyOfLocked(std::uint32_t word) const;
    std::uint32_t MaskOfLocked(std::uint32_t word) const;
    void ApplyMuteLocked(int key, bool muted, std::int64_t time);
    void ApplyTranspositionLocked(int key, std::int8_t halftones, std::int64_t time);
    // The velocity a note-on sounds with on the output slot (0: not at all).
    std::uint8_t ScaledVelocityLocked(std::size_t slot, std::uint8_t velocity) const;
    // The key a note of the channel sounds as on the output slot.
    std::uint8_t TransposedLocked(std::size_t slot, std::uint8_t channel, std::uint8_t key) const;
    // Metronome clicks due by now; the time of the next one (kNever: none).
    std::int64_t ClickLocked(std::int64_t now);
    std::uint32_t MetronomeMaskLocked() const;
    void InputLocked(std::uint32_t message, std::int64_t now);
    void ThreadLoop();
    void WakeThread();
    std::vector<std::shared_ptr<MidiOutput>> Outputs() const;
    bool& PendingMark(std::uint32_t message);
    void ClearMarksLocked();

    TimerClock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_quit = false;
    std::uint64_t m_changes = 0;  // counts the changes that move the next wake-up

    TimerPoster* m_poster = nullptr;
    std::vector<std::shared_ptr<MidiOutput>> m_outputs;
    std::vector<std::bitset<16 * 128>> m_sounding;  // per slot: channel * 128 + key

    EventRing* m_buffer = nullptr;
    void* m_window = nullptr;
    bool m_running = false;
    bool m_soundOn = false;
    std::uint32_t m_outputMask = 1;
    std::uint16_t m_flags = 0;
    std::uint16_t m_rate = 192;
    std::uint16_t m_division = 384;
    std::uint32_t m_tempo = 0;  // 0: the rate rules
    std::uint8_t m_leadIn = 0;
    double m_tickUs = 1e6 / 192;  // at the tempo, before the speed ratio
    Speed m_speed;
    std::int32_t m_anchorTick = 0;
    std::int64_t m_anchorTime = 0;
    std::int32_t m_position = 0;
    std::int64_t m_periodUs = 0;
    std::int64_t m_nextPeriod = kNever;
    // Pending marks: set when posted, cleared by the handler (or a start).
    bool m_periodPending = false;
    bool m_takenPending = false;
    bool m_inputPending = false;
    // References of events taken while +263 was pending, oldest first: each
    // names a note the score view marks, so none may be coalesced away.
    struct QueuedTaken {
        void* window;
        std::intptr_t reference;
    };
    std::deque<QueuedTaken> m_takenQueue;

    // Recording.
    EventRing* m_recordBuffer = nullptr;
    void* m_recordWindow = nullptr;
    bool m_recording = false;
    bool m_waitForInput = false;  // synchro start: nothing plays before the first input
    bool m_stepRecording = false;
    std::int32_t m_recordEnd = INT32_MAX;
    int m_recordKey = 0;  // 0x97: the channel key input is played to (thru flag)
    MidiThru::Opener m_inputOpener;
    std::vector<std::unique_ptr<ThruInput>> m_inputs;  // owned by the user-interface thread

    // Channel keys muted (0x81, flag bit 7); 0x86 brackets a full resend.
    std::bitset<512> m_muted;
    // Halftones by channel key (0x82); the notes of every channel move by
    // the general one besides. A change ends what sounds first.
    std::array<std::int8_t, 512> m_transpose{};
    std::int8_t m_transposeAll = 0;
    bool m_resending = false;

    // Port setup.
    std::array<DeviceVolumes, 32> m_deviceVolumes{};
    std::bitset<32> m_ownLevel;  // the slot's output took its side volumes

    // Metronome.
    Metronome m_metronome;
    std::int64_t m_barUs = 0;
    std::int64_t m_beatUs = 0;
    std::int64_t m_clickOrigin = 0;
    std::int64_t m_nextClick = kNever;
    std::int64_t m_clickOff = kNever;
    std::int64_t m_clickCount = 0;
    std::uint32_t m_clickWord = 0;  // the click sounding (0: none)
};

}  // namespace lyr
