#pragma once
// The catalogue of the chunks and tags this writer produces: each chunk
// type's code and fixed-part size for 16-bit and 32-bit string offsets, each
// tag's id and data size. The typed chunk and tag classes (NiffChunkTypes.h,
// NiffTagTypes.h) are views on these entries, and the "clt " chunk is written
// from them in its stored order; static_asserts keep the three in step.

#include <array>
#include <cstdint>

#include "niff/writer/NiffChunk.h"

namespace lyr {

struct NiffChunkLayout {
    std::uint32_t code;
    std::int8_t size16;  // fixed part with 16-bit string offsets; -1 variable
    std::int8_t size32;  // with 32-bit string offsets
};

// In the order of the "clt " chunk (its stored order, not quite alphabetical).
inline constexpr std::array<NiffChunkLayout, 41> kNiffChunkLayouts{{
    {NiffCode("acdl"), 1, 1},  {NiffCode("altg"), 3, 5},   {NiffCode("arpg"), 1, 1},  {NiffCode("artc"), 2, 2},
    {NiffCode("augd"), 0, 0},  {NiffCode("barl"), 4, 4},   {NiffCode("beam"), 2, 2},  {NiffCode("chrd"), 2, 4},
    {NiffCode("clef"), 3, 3},  {NiffCode("clt "), -1, -1}, {NiffCode("dynm"), 1, 1},  {NiffCode("fing"), 1, 1},
    {NiffCode("fntd"), 9, 11}, {NiffCode("glis"), 0, 0},   {NiffCode("gtgr"), 4, 6},  {NiffCode("hrpn"), 1, 1},
    {NiffCode("keys"), 1, 1},  {NiffCode("lyrc"), 3, 5},   {NiffCode("nnfo"), 14, 14}, {NiffCode("note"), 6, 6},
    {NiffCode("octv"), 5, 7},  {NiffCode("ornm"), 2, 2},   {NiffCode("part"), 10, 14}, {NiffCode("pghd"), 0, 0},
    {NiffCode("pren"), 1, 1},  {NiffCode("pdlp"), 1, 1},   {NiffCode("rept"), 3, 3},  {NiffCode("rest"), 6, 6},
    {NiffCode("slur"), 0, 0},  {NiffCode("stbl"), -1, -1}, {NiffCode("stem"), 0, 0},  {NiffCode("sthd"), 0, 0},
    {NiffCode("stfg"), 5, 5},  {NiffCode("syhd"), 0, 0},   {NiffCode("text"), 2, 4},  {NiffCode("tie "), 0, 0},
    {NiffCode("time"), 2, 2},  {NiffCode("tmlo"), 2, 2},   {NiffCode("tmpo"), 8, 10}, {NiffCode("tmsl"), 5, 5},
    {NiffCode("tupl"), 0, 0},
}};

// The fixed-part size of chunk `code` for the offset width (2 or 4 bytes); -2 when unknown.
constexpr int NiffFixedSize(std::uint32_t code, int offsetBytes) {
    for (const NiffChunkLayout& layout : kNiffChunkLayouts) {
        if (layout.code == code) return offsetBytes == 4 ? layout.size32 : layout.size16;
    }
    return -2;
}

struct NiffTagLayout {
    std::uint8_t id;
    std::uint8_t size16;
    std::uint8_t size32;
};

inline constexpr std::array<NiffTagLayout, 29> kNiffTagLayouts{{
    {1, 4, 4},   {2, 1, 1},   {3, 4, 4},   {5, 4, 4},   {6, 4, 4},   {13, 2, 2}, {14, 4, 4},  {17, 2, 2},
    {18, 2, 2},  {19, 0, 0},  {22, 3, 3},  {23, 3, 3},  {25, 0, 0},  {26, 0, 0}, {27, 1, 1},  {28, 2, 2},
    {32, 2, 2},  {33, 4, 4},  {35, 2, 2},  {37, 0, 0},  {38, 0, 0},  {41, 0, 0}, {43, 2, 2},  {44, 1, 1},
    {45, 10, 10}, {47, 2, 2}, {48, 2, 2},  {160, 2, 2}, {161, 4, 6},
}};

// The data size of tag `id` for the offset width; -1 when unknown.
constexpr int NiffTagSize(std::uint8_t id, int offsetBytes) {
    for (const NiffTagLayout& layout : kNiffTagLayouts) {
        if (layout.id == id) return offsetBytes == 4 ? layout.size32 : layout.size16;
    }
    return -1;
}

// The nine chunk types with string offsets are exactly those whose sizes differ by width.
constexpr int CountWidthDependentChunks() {
    int count = 0;
    for (const NiffChunkLayout& layout : kNiffChunkLayouts) count += layout.size16 != layout.size32 ? 1 : 0;
    return count;
}
static_assert(CountWidthDependentChunks() == 9);

}  // namespace lyr
