#pragma once
// Little-endian field access inside store blocks. The offsets are fixed by the
// block layouts; a field outside the span reads as 0 and is not written, so a
// damaged or short block never leads to a stray access.

#include <cstdint>
#include <span>

#include "platform/core/ByteFields.h"
#include "platform/core/MemBlock.h"

namespace lyr::fld {

using Bytes = std::span<std::uint8_t>;

// Reads take read-only bytes too (images from outside, copies kept aside).
using ConstBytes = std::span<const std::uint8_t>;
inline std::uint8_t U8(ConstBytes b, std::size_t off) { return off < b.size() ? b[off] : 0; }
inline std::uint16_t U16(ConstBytes b, std::size_t off) { return ReadLE<std::uint16_t>(b, off).value_or(0); }
inline std::int16_t I16(ConstBytes b, std::size_t off) { return ReadLE<std::int16_t>(b, off).value_or(0); }
inline std::uint32_t U32(ConstBytes b, std::size_t off) { return ReadLE<std::uint32_t>(b, off).value_or(0); }
inline std::int32_t I32(ConstBytes b, std::size_t off) { return ReadLE<std::int32_t>(b, off).value_or(0); }

inline void SetU8(Bytes b, std::size_t off, std::uint8_t v) {
    if (off < b.size()) b[off] = v;
}
inline void SetU16(Bytes b, std::size_t off, std::uint16_t v) { WriteLE<std::uint16_t>(b, off, v); }
inline void SetI16(Bytes b, std::size_t off, std::int16_t v) { WriteLE<std::int16_t>(b, off, v); }
inline void SetU32(Bytes b, std::size_t off, std::uint32_t v) { WriteLE<std::uint32_t>(b, off, v); }
inline void SetI32(Bytes b, std::size_t off, std::int32_t v) { WriteLE<std::int32_t>(b, off, v); }

inline MemBlock Handle(ConstBytes b, std::size_t off) { return MemBlock::FromValue(U32(b, off)); }
inline void SetHandle(Bytes b, std::size_t off, MemBlock h) { SetU32(b, off, h.Value()); }

}  // namespace lyr::fld
