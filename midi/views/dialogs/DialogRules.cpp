/*
 * Works on plain text and numbers without touching a widget; only PercentScale keeps state between
 * calls. Time texts go through the sequencer's parser and formatter.
 */
#include "midi/views/dialogs/DialogRules.h"

#include <algorithm>

#include "midi/sequencer/MidiTimeText.h"

namespace lyr {

bool IsPercentTyping(std::string_view text) { return text.empty() || IsCountText(text); }

bool IsRepetitionsTyping(std::string_view text) {
    if (text.empty()) return true;
    if (!IsCountText(text)) return false;
    const std::optional<int> count = LeadingNumber(text);
    return count && *count <= kMostRepetitions;
}

int PercentScale::Commit(int percent) {
    // The range only grows: committing 250 raises high to 250, and a later 50 leaves it there.
    value = percent == 0 ? 1 : percent;
    low = std::min(low, value);
    high = std::max(high, value);
    return value;
}

int StepRepetitions(int repetitions, int direction) {
    // A direction of 0 counts as down.
    return std::clamp(repetitions + (direction > 0 ? 1 : -1), 1, kMostRepetitions);
}

std::int32_t StepTime(std::int32_t tick, int direction, std::int32_t step) {
    // Computed in 64 bits so that a step near INT32_MAX is clamped instead of overflowing.
    const std::int64_t next = std::int64_t{tick} + (direction > 0 ? step : -std::int64_t{step});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, INT32_MAX));
}

bool IsTimeText(const std::string& text) {
    return ParseMidiTime(text.substr(0, kMidiTimeTextCapacity - 1), false) != kInvalidMidiTime;
}

std::string TimeTextOf(std::int32_t tick) {
    std::string text;
    FormatMidiTime(tick, text, kMidiTimeTextCapacity, 0, false);
    return text;
}

}  // namespace lyr
