#pragma once
// The bytes of one record of a staff block, for the renderer's write-backs:
// the record at a stream offset, checked against the stream's used bytes.

#include <cstdint>
#include <span>

namespace lyr {

// Empty when the offset holds no whole record of a known type.
std::span<std::uint8_t> StaffRecordBytes(std::span<std::uint8_t> staffBlock, int offset);
std::span<const std::uint8_t> StaffRecordBytes(std::span<const std::uint8_t> staffBlock, int offset);

}  // namespace lyr
