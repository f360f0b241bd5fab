/*
 * Reads and writes integers at byte offsets in a fixed array, assembling them byte by byte so the
 * layout is the same on any host and fields need no alignment. A field must fit whole: a Word at
 * offset N - 1 reads as 0 and is not written.
 */
#pragma once
// A fixed-layout settings block: bytes with little-endian field access.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lyr {

template <std::size_t N>
struct SettingsBlock {
    static constexpr std::size_t kSize = N;
    std::array<std::uint8_t, N> bytes{};

    std::span<std::uint8_t> Span() { return bytes; }
    std::span<const std::uint8_t> Span() const { return bytes; }

    // Fields outside the block read as 0 and are not written.
    std::uint8_t Byte(std::size_t at) const { return at < N ? bytes[at] : 0; }
    std::uint16_t Word(std::size_t at) const {
        // Low byte first: 0x34 followed by 0x12 reads as 0x1234.
        return at + 1 < N ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
    }
    // The same 16 bits taken as signed: 0xFFFE gives -2.
    std::int16_t Short(std::size_t at) const { return static_cast<std::int16_t>(Word(at)); }
    std::uint32_t DWord(std::size_t at) const {
        if (at + 3 >= N) return 0;
        // Each byte is widened before shifting, because a plain uint8_t would become a signed int
        // and a high bit shifted by 24 would land in its sign.
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
    void SetByte(std::size_t at, std::uint8_t value) {
        if (at < N) bytes[at] = value;
    }
    void SetWord(std::size_t at, std::uint16_t value) {
        if (at + 1 >= N) return;
        bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    }
    void SetDWord(std::size_t at, std::uint32_t value) {
        if (at + 3 >= N) return;
        for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
};

}  // namespace lyr
