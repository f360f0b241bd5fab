#pragma once
// The texts the MIDI dialogs' number fields take while they are typed, and
// the range a number field's scroll bar widens to. At most the first 39
// characters of a text are read.

#include <optional>
#include <string_view>

namespace lyr {

inline constexpr std::size_t kNumberTextLimit = 39;

// Digits, at least one of them not 0 (a count or tempo is never 0). An empty
// text passes: the field is being retyped.
bool IsCountText(std::string_view text);
// Digits only, zeros allowed; empty passes.
bool IsDigitText(std::string_view text);
// A whole text of an optional sign and digits, within min..max.
bool IsSignedText(std::string_view text, int minValue, int maxValue);
// The number the text begins with; nothing when it does not begin with a digit.
std::optional<int> LeadingNumber(std::string_view text);

struct IntRange {
    int minimum = 0;
    int maximum = 0;
};

// The range stretched to take in `value`.
IntRange WidenedTo(IntRange range, int value);

}  // namespace lyr
