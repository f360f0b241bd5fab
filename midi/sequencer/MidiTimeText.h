#pragma once
// Times and velocities as the user reads and types them, in the
// process-wide formats (MidiSequencerHooks::TimeFormat, VelocityFormat).
//
// Time formats: 1 the tick, 2 "measure:beat:tick" (tick of the beat in three
// digits), 3 "measure : beat"; measures and beats count from 1 unless
// zero-based. The measures come from the current document's measure table.

#include <cstdint>
#include <string>

namespace lyr {

// Every text is cut to capacity - 1 characters; the answer is its length.
inline constexpr std::uint16_t kMidiTimeTextCapacity = 40;
// What the parsers answer for a text they cannot read.
inline constexpr std::int32_t kInvalidMidiTime = 2147483647;
inline constexpr std::uint8_t kInvalidMidiVelocity = 255;

// Format 0 means the current time format. Formats 2 and 3 give an empty text
// for a tick in no measure.
int FormatMidiTime(std::int32_t tick, std::string& text, std::uint16_t capacity, int format, bool zeroBased);
// The tick a text names in the current time format; kInvalidMidiTime when the
// text is not a time (format 3 reads nothing and gives 0).
std::int32_t ParseMidiTime(const std::string& text, bool zeroBased);
int FormatMidiVelocity(std::uint8_t velocity, std::string& text, std::uint16_t capacity);
// 1 to 127, or kInvalidMidiVelocity.
std::uint8_t ParseMidiVelocity(const std::string& text);

}  // namespace lyr
