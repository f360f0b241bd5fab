#pragma once
// The message a second start of the program sends the running one: the
// files it was asked to open, as absolute paths. The reader checks every
// length against what arrived, so a stray or cut message opens nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lyr {

// Limits the reader enforces (and the writer keeps).
inline constexpr std::size_t kHandOverMaxFiles = 1024;
inline constexpr std::size_t kHandOverMaxPath = 4096;

// "LYHO", a 32-bit little-endian count, then per file a 32-bit length and
// its UTF-8 bytes. Files beyond the limits are left out.
std::vector<std::uint8_t> EncodeHandOver(const std::vector<std::string>& files);
// Nothing when the bytes are not exactly one such message (a path empty or
// with a NUL byte included).
std::optional<std::vector<std::string>> DecodeHandOver(std::span<const std::uint8_t> bytes);
// The largest message the reader accepts; a connection sending more is dropped.
std::size_t HandOverMaxBytes();

}  // namespace lyr
