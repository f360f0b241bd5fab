#pragma once
// The articulation marks of a chord: each test looks in a zone above and a
// zone below the chord box R with its tracer and answers its bits (the
// mark above / below), the boxes of what it found in `above` and `below`.
// T and B are the rows of staff lines 1 and 5 at the chord; L the line
// stroke, N the filled head width.

#include <cstdint>

#include "recognition/notes/MarkTracers.h"
#include "store/records/Rect16.h"

namespace lyr {

class CStaveParams;

inline constexpr std::uint32_t kMarkUpBow = 0x1;
inline constexpr std::uint32_t kMarkDownBow = 0x2;
inline constexpr std::uint32_t kMarkFermataAbove = 0x4;
inline constexpr std::uint32_t kMarkFermataBelow = 0x8;
inline constexpr std::uint32_t kMarkAccentAbove = 0x10;
inline constexpr std::uint32_t kMarkAccentBelow = 0x20;
inline constexpr std::uint32_t kMarkSoftAccentAbove = 0x40;
inline constexpr std::uint32_t kMarkSoftAccentBelow = 0x80;
inline constexpr std::uint32_t kMarkTenutoAbove = 0x100;
inline constexpr std::uint32_t kMarkTenutoBelow = 0x200;
inline constexpr std::uint32_t kMarkStaccatoAbove = 0x400;
inline constexpr std::uint32_t kMarkStaccatoBelow = 0x800;

// The units and the chord box every test measures against.
struct MarkFrame {
    CShortRect chord{};
    int L = 0;
    int N = 0;
    int T = 0;
    int B = 0;
};

std::uint32_t TestFermata(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);
std::uint32_t TestBowings(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);
std::uint32_t TestAccent(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);
std::uint32_t TestSoftAccent(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);
std::uint32_t TestTenuto(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);
std::uint32_t TestStaccato(const MarkFrame& frame, MarkBuffers buffers, CShortRect& above, CShortRect& below);

// The fermata test for a recognised rest: `box` the rest (page pixels),
// `spacing` the line distance, `width` the box width, `line1` and `line5`
// the outer staff lines at the rest; transfer buffers 4 and 5 of `params`.
// kMarkFermataAbove and/or kMarkFermataBelow, the arc's box in `mark`.
std::uint32_t TestRestFermata(const CShortRect& box, int spacing, int width, int line1, int line5,
                              const CStaveParams& params, CShortRect& mark);

}  // namespace lyr
