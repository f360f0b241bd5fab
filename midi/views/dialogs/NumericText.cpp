/*
 * Plain checks and conversions on typed text, with no state; each text reader first cuts its input
 * to the same length limit. The Is functions only judge a text, while LeadingNumber takes the
 * digits at its start and ignores the rest.
 */
#include "midi/views/dialogs/NumericText.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace lyr {
namespace {

std::string_view Read(std::string_view text) { return text.substr(0, std::min(text.size(), kNumberTextLimit)); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsCountText(std::string_view text) {
    text = Read(text);
    if (text.empty()) return true;
    // "0" and "00" fail here, "05" passes.
    return std::all_of(text.begin(), text.end(), IsDigit) && text.find_first_not_of('0') != std::string_view::npos;
}

bool IsDigitText(std::string_view text) {
    text = Read(text);
    return std::all_of(text.begin(), text.end(), IsDigit);
}

bool IsSignedText(std::string_view text, int minValue, int maxValue) {
    text = Read(text);
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    // Checked before the plus is dropped, so "+-5" is refused and not read as -5.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit)) return false;
    // from_chars takes a minus sign but no plus.
    if (text.front() == '+') text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return false;
    return value >= minValue && value <= maxValue;
}

std::optional<int> LeadingNumber(std::string_view text) {
    text = Read(text);
    if (text.empty() || !IsDigit(text.front())) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) break;
        // Capping at every digit keeps 39 digits from overflowing: the value before the cap is at
        // most INT_MAX * 10 + 9, which a long long holds.
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(value);
}

IntRange WidenedTo(IntRange range, int value) {
    return IntRange{std::min(range.minimum, value), std::max(range.maximum, value)};
}

}  // namespace lyr
