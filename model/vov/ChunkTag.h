#pragma once
// A record's tag as the messages about unknown records show it.

#include <cstdint>
#include <span>
#include <string>

namespace lyr {

// Its (first) four characters when they are all printable ASCII, else its four bytes
// in hex in file order ("0x8F00FF41"): a damaged tag never puts bytes that
// are no text into a message.
std::string ChunkTagText(std::span<const std::uint8_t> tag);

}  // namespace lyr
