#pragma once
// The 20-byte record the player and the recorder exchange with the timer
// module through its circular buffers.

#include <cstdint>

namespace lyr {

struct TimerEvent {
    std::int32_t tick = 0;
    // Bit 31 clear: a short MIDI message (status bits 0-7, data 8-15 and
    // 16-23, port 24-30, port 0x7F the default outputs). Bit 31 set: a
    // command in bits 24-31 with its argument in bits 0-23.
    std::uint32_t forward = 0;
    std::uint32_t backward = 0;
    // Object references: track in bits 24-31, node in bits 0-23; kNoRef none.
    std::uint32_t forwardRef = kNoRef;
    std::uint32_t backwardRef = kNoRef;

    static constexpr std::uint32_t kNoRef = 0xFFFFFFFFu;
};
static_assert(sizeof(TimerEvent) == 20);

// Words the module understands.
namespace timer_word {
constexpr std::uint32_t kCommandBit = 0x80000000u;
constexpr std::uint32_t kDefaultPort = 0x7F;
constexpr std::uint8_t kStartMarker = 0x80;  // in a buffer: the position starts at the record's tick
constexpr std::uint8_t kChannelFlags = 0x81;  // channel key in bits 12-23, its flags byte in 0-7
constexpr std::uint8_t kMutedFlag = 0x80;     // of the flags byte
constexpr std::uint8_t kTransposition = 0x82;  // channel key in bits 12-23 (0xFFF: all), halftones in 0-7
constexpr std::uint8_t kLeftVolume = 0x83;     // output device in bits 12-23, a percentage in 0-7
constexpr std::uint8_t kRightVolume = 0x84;
constexpr std::uint8_t kGeneralVolume = 0x85;
constexpr std::uint32_t kEveryChannel = 0xFFF;
constexpr std::uint8_t kResend = 0x86;        // before and after a full resend of the channels' states
constexpr std::uint8_t kRate = 0x87;         // ticks per second in bits 8-23
constexpr std::uint8_t kDivision = 0x88;     // ticks per whole note in bits 8-23
constexpr std::uint8_t kTempo = 0x89;        // microseconds per quarter (1: announces the next one)
constexpr std::uint8_t kMetronomePort = 0x8A;  // the metronome's settings, each in bits 8-15
constexpr std::uint8_t kMetronomeChannel = 0x8B;
constexpr std::uint8_t kPrimaryVolume = 0x8C;
constexpr std::uint8_t kSecondaryVolume = 0x8D;
constexpr std::uint8_t kPrimaryPitch = 0x8E;
constexpr std::uint8_t kSecondaryPitch = 0x8F;
constexpr std::uint8_t kLeadIn = 0x90;       // count-in measures in bits 8-15
constexpr std::uint8_t kClearPlayFlags = 0x91;  // play flags in bits 8-15 cleared
constexpr std::uint8_t kSetPlayFlags = 0x92;    // play flags in bits 8-15 set
constexpr std::uint8_t kRelocate = 0x96;     // in a buffer: the position jumps to the tick in bits 0-23
constexpr std::uint8_t kRecordChannel = 0x97;  // channel key in bits 12-23: where input is played to
constexpr std::uint8_t kOutputMask = 0x99;   // new output mask (the second argument of MidiMessage)
constexpr std::uint8_t kSpeed = 0x9D;        // playback speed fast:slow, percentages in bits 12-23 and 0-11
constexpr std::uint8_t kPadInput = 0x9E;     // a short message in bits 0-23 recorded as if an input played it

inline bool IsCommand(std::uint32_t word) { return (word & kCommandBit) != 0; }
inline std::uint8_t Command(std::uint32_t word) { return static_cast<std::uint8_t>(word >> 24); }
inline std::uint32_t Argument(std::uint32_t word) { return word & 0x00FFFFFFu; }
inline std::uint8_t Status(std::uint32_t word) { return static_cast<std::uint8_t>(word); }
inline std::uint8_t Port(std::uint32_t word) { return static_cast<std::uint8_t>(word >> 24 & 0x7F); }
}  // namespace timer_word

}  // namespace lyr
