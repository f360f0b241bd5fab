/*
 * Turns ticks and velocities into text and back, keeping no state of its own between calls.
 * Formatting builds the text in a local buffer and hands it to Store, which cuts it to the
 * caller's capacity. Parsing moves one index through the text with the skip helpers and
 * ReadNumber, and refuses a text that is not used up to its end. Measure positions go through the
 * current measure table in both directions, so a text names the same tick again only with the same
 * table and the same zeroBased.
 */
#include "midi/sequencer/MidiTimeText.h"

#include <cstdint>
#include <cstdio>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

namespace {

// A capacity of 0 gives an empty text like a capacity of 1; without the test, capacity - 1u would
// wrap to a huge limit.
int Store(const char* formatted, std::string& text, std::uint16_t capacity) {
    text = formatted;
    const std::size_t limit = capacity > 0 ? capacity - 1u : 0u;
    if (text.size() > limit) text.resize(limit);
    return static_cast<int>(text.size());
}

// Reads the digits at `at`; false when there are none. Saturates far above
// any tick so that a long number stays invalid instead of wrapping.
bool ReadNumber(const std::string& text, std::size_t& at, std::uint64_t& value) {
    const std::size_t from = at;
    value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Later digits are still stepped over once the value reaches 2 to the 40th, so the caller
        // finds the index behind the whole number.
        if (value < (std::uint64_t{1} << 40)) value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
        ++at;
    }
    return at > from;
}

void SkipSpaces(const std::string& text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
}

void SkipWhiteSpace(const std::string& text, std::size_t& at) {
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
}

std::int32_t ParseTicks(const std::string& text) {
    std::size_t at = 0;
    SkipWhiteSpace(text, at);
    std::uint64_t value = 0;
    // Spaces may stand before the number but not after it: " 480" gives 480, "480 " is invalid.
    // The largest 32-bit value is refused because it is the invalid mark itself.
    if (!ReadNumber(text, at, value) || at != text.size() || value >= kInvalidMidiTime) return kInvalidMidiTime;
    return static_cast<std::int32_t>(value);
}

// measure[:beat[:tick]] with spaces around every field and separator; a
// field may be empty only where a colon follows it.
std::int32_t ParseMeasureBeatTick(const std::string& text, bool zeroBased) {
    std::uint64_t fields[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int field = 0; field < 3; ++field) {
        SkipSpaces(text, at);
        const bool digits = ReadNumber(text, at, fields[field]);
        SkipSpaces(text, at);
        // A colon after the third field does not count as a separator, so the end-of-text test
        // below rejects it.
        const bool colon = at < text.size() && text[at] == ':' && field < 2;
        // ":2" passes with an empty measure, which stays 0, but "3:" fails because nothing follows
        // its colon.
        if (!digits && !colon) return kInvalidMidiTime;
        if (!colon) break;
        ++at;
    }
    if (at != text.size()) return kInvalidMidiTime;
    if (!zeroBased) {
        // Only measure and beat are shifted; the tick counts from 0 in both modes. A typed 0 or an
        // empty field means the same as 1.
        for (int field = 0; field < 2; ++field) {
            if (fields[field] > 0) --fields[field];
        }
    }
    const CMeasureTable* measures = MidiCalls().MeasureTable();
    if (!measures || fields[0] >= static_cast<std::uint64_t>(measures->GetCount())) return kInvalidMidiTime;
    const CMeasureEvent& measure = *measures->MeasureAt(static_cast<int>(fields[0]));
    if (measure.m_byBeats == 0) return kInvalidMidiTime;
    const std::uint64_t beat = measure.m_wLength / measure.m_byBeats;
    // Beat and tick are not held to the measure's length. With a measure starting at 1920, 1920
    // ticks long and of 4 beats, "2:3:10" gives 1920 + 480 * 2 + 10 = 2890, and beat 5 would be
    // the next measure's start.
    const std::uint64_t tick = static_cast<std::uint64_t>(measure.m_nStart) + beat * fields[1] + fields[2];
    return tick >= kInvalidMidiTime ? kInvalidMidiTime : static_cast<std::int32_t>(tick);
}

}  // namespace

int FormatMidiTime(std::int32_t tick, std::string& text, std::uint16_t capacity, int format, bool zeroBased) {
    if (format == 0) format = MidiCalls().TimeFormat();
    const unsigned long base = zeroBased ? 0 : 1;
    char buffer[64] = "";
    if (format == 1) {
        std::snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(static_cast<std::uint32_t>(tick)));
    } else if (format == 2 || format == 3) {
        const CMeasureTable* measures = MidiCalls().MeasureTable();
        const int index = measures ? measures->FindMeasure(tick) : -1;
        const CMeasureEvent* measure = index < 0 ? nullptr : measures->MeasureAt(index);
        if (measure && measure->m_byBeats != 0) {
            const unsigned long beatTicks = measure->m_wLength / measure->m_byBeats;
            const auto into = static_cast<unsigned long>(tick - measure->m_nStart);
            // A measure with fewer ticks than beats has a beat length of 0; the tests avoid
            // dividing by it and leave the whole offset as the rest.
            const unsigned long beat = beatTicks ? into / beatTicks : 0;
            const unsigned long rest = beatTicks ? into % beatTicks : into;
            const auto number = static_cast<unsigned long>(index) + base;
            if (format == 2) std::snprintf(buffer, sizeof buffer, "%lu:%lu:%03lu", number, beat + base, rest);
            else std::snprintf(buffer, sizeof buffer, "%lu : %lu", number, beat + base);
        }
    }
    return Store(buffer, text, capacity);
}

std::int32_t ParseMidiTime(const std::string& text, bool zeroBased) {
    switch (MidiCalls().TimeFormat()) {
        case 1: return ParseTicks(text);
        case 2: return ParseMeasureBeatTick(text, zeroBased);
        default: return 0;
    }
}

int FormatMidiVelocity(std::uint8_t velocity, std::string& text, std::uint16_t capacity) {
    char buffer[16] = "";
    switch (MidiCalls().VelocityFormat()) {
        case 0: std::snprintf(buffer, sizeof buffer, "%u", unsigned{velocity}); break;
        // Adding 63, half of 127, rounds to the nearest percent: velocity 100 gives 10063 / 127 =
        // 79.
        case 1: std::snprintf(buffer, sizeof buffer, "%u %%", (unsigned{velocity} * 100 + 63) / 127); break;
        default: break;
    }
    return Store(buffer, text, capacity);
}

std::uint8_t ParseMidiVelocity(const std::string& text) {
    const int format = MidiCalls().VelocityFormat();
    if (format != 0 && format != 1) return kInvalidMidiVelocity;
    std::size_t at = 0;
    SkipWhiteSpace(text, at);
    std::uint64_t value = 0;
    if (!ReadNumber(text, at, value)) return kInvalidMidiVelocity;
    SkipSpaces(text, at);
    // The percent sign may be left out, but nothing may follow it, not even a space.
    if (format == 1 && at < text.size() && text[at] == '%') ++at;
    if (at != text.size()) return kInvalidMidiVelocity;
    // Rounds back to the 127 scale: 79 gives 10083 / 100 = 100. 100 percent gives 127, while 101
    // gives 128 and fails the range test below.
    if (format == 1) value = (value * 127 + 50) / 100;
    return value >= 1 && value <= 127 ? static_cast<std::uint8_t>(value) : kInvalidMidiVelocity;
}

}  // namespace lyr
