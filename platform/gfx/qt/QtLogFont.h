#pragma once
// The 60-byte font description that text styles and the score views'
// settings keep (height in pixels at 96 per inch, negative for the
// character height; width, weight, italic, underline, strike-out and the
// face name) as a QFont and back, for the font dialogs.

#include <QFont>

#include <cstdint>
#include <span>

namespace lyr {

inline constexpr std::size_t kLogFontSize = 60;

QFont QFontOfLogFont(std::span<const std::uint8_t, kLogFontSize> logFont);
// Writes the font's face, size, weight and effects; the other bytes (width,
// escapement, character set...) stay.
void StoreQFontInLogFont(const QFont& font, std::span<std::uint8_t, kLogFontSize> logFont);

}  // namespace lyr
