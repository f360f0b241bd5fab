/*
 * Builds zero-filled byte arrays that stand for single store records. MakeRecord writes the tag
 * and the length, and the stem and note builders add their own fields on top.
 */
#pragma once
// Stand-alone records for the notation tests.

#include <array>
#include <cstdint>

#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/Rect16.h"

namespace lyr::test {

// N is both the array size and the stored length, so the two cannot disagree. Fields that are not
// set stay zero.
template <std::size_t N>
std::array<std::uint8_t, N> MakeRecord(std::uint32_t tag) {
    std::array<std::uint8_t, N> r{};
    SetField(r, rec::hdr::kTag, static_cast<std::int32_t>(tag));
    SetField(r, rec::hdr::kLength, static_cast<std::int32_t>(N));
    return r;
}

inline std::array<std::uint8_t, 36> MakeStem(int left, int top, int right, int bottom, int anchor = 0, int bits = 0) {
    auto r = MakeRecord<36>(MakeTag("stem"));
    // The corners are narrowed to 16 bits, so arguments must lie within -32768 to 32767 to keep
    // their value.
    WriteRect16(r, rec::hdr::kBoxOffset,
                CShortRect{static_cast<std::int16_t>(left), static_cast<std::int16_t>(top),
                           static_cast<std::int16_t>(right), static_cast<std::int16_t>(bottom)});
    SetField(r, rec::hdr::kAnchor, anchor);
    SetField(r, rec::stem::kStemBits, bits);
    return r;
}

inline std::array<std::uint8_t, 18> MakeNote(int step, int head = 0) {
    auto r = MakeRecord<18>(MakeTag("not~"));
    SetField(r, rec::note::kStep, step);
    SetField(r, rec::note::kHead, head);
    return r;
}

}  // namespace lyr::test
