/*
 * Maps palette numbers to window titles and tool ids to palette numbers. Unknown input gives an
 * empty title or -1, so callers need not check first.
 */
#include "document/palettes/ToolIds.h"

namespace lyr::tool {

const char* PaletteTitle(int palette) {
    static constexpr const char* kTitles[kPaletteCount] = {
        "Notes",           "Rests",    "Articulations", "Clefs", "Barlines & Repeats", "Signatures",
        "Rhythmic Groups", "Dynamics", "Tempo",         "Text and Tools", "Reserved",
    };
    return palette >= 0 && palette < kPaletteCount ? kTitles[palette] : "";
}

int PaletteOfTool(int id) {
    // Ranges first, then the tools added to palettes later.
    struct Range {
        int first, last, palette;
    };
    // The ranges adjoin without overlapping, so their order does not affect the result. A palette
    // may own several: 16447, 16546 and 16553 all give 3. Palette numbers here index kTitles as
    // well.
    static constexpr Range kRanges[] = {
        {16400, 16421, 0}, {16422, 16433, 1}, {16434, 16446, 2}, {16447, 16455, 3}, {16456, 16473, 4},
        {16474, 16497, 5}, {16498, 16503, 6}, {16504, 16517, 7}, {16518, 16528, 8}, {16529, 16545, 9},
        {16546, 16547, 3}, {16548, 16548, 2}, {16549, 16551, 9}, {16552, 16552, 8}, {16553, 16553, 3},
        {16554, 16555, 7}, {16556, 16557, 2}, {16558, 16558, 7}, {16559, 16560, 4}, {16561, 16561, 6},
        {16562, 16571, 9}, {16572, 16572, 10},
    };
    for (const Range& r : kRanges)
        if (id >= r.first && id <= r.last) return r.palette;
    return -1;
}

}  // namespace lyr::tool
