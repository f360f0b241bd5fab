#include "midi/views/dialogs/DialogRules.h"

#include <algorithm>

namespace lyr {

bool IsPercentTyping(std::string_view text) { return text.empty() || IsCountText(text); }

int PercentScale::Commit(int percent) {
    value = percent == 0 ? 1 : percent;
    low = std::min(low, value);
    high = std::max(high, value);
    return value;
}

int StepRepetitions(int repetitions, int direction) {
    return std::clamp(repetitions + (direction > 0 ? 1 : -1), 1, kMostRepetitions);
}

std::int32_t StepTime(std::int32_t tick, int direction, std::int32_t step) {
    const std::int64_t next = std::int64_t{tick} + (direction > 0 ? step : -std::int64_t{step});
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, 0, INT32_MAX));
}

}  // namespace lyr
