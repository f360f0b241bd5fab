#pragma once
// The value rules of the MIDI menus' small dialogs, apart from their
// widgets: what a count field accepts while it is typed, how a percent is
// committed onto its scroll bar, how the spin buttons step counts and
// times, and the time texts of the time edits.

#include <cstdint>
#include <string>
#include <string_view>

#include "midi/views/dialogs/NumericText.h"

namespace lyr {

inline constexpr int kMostRepetitions = 100;

// While a percent is typed: empty, or a count (IsCountText).
bool IsPercentTyping(std::string_view text);

// While repetitions are typed: empty, or a count of at most 100.
bool IsRepetitionsTyping(std::string_view text);

// A percent and the range of its scroll bar (0 to 200 to begin with).
struct PercentScale {
    int low = 0;
    int high = 200;
    int value = 100;

    // 0 becomes 1; a value outside the range widens the range to it. The
    // value committed.
    int Commit(int percent);
};

// The repetitions spin: one up (at most 100) or down (at least 1).
int StepRepetitions(int repetitions, int direction);
// A time spin: one snap step up or down, never below 0 (before the grid).
std::int32_t StepTime(std::int32_t tick, int direction, std::int32_t step);

// A time edit's text: one the current time format reads (the first 39
// characters of it).
bool IsTimeText(const std::string& text);
// A tick in the current time format.
std::string TimeTextOf(std::int32_t tick);

}  // namespace lyr
