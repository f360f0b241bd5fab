/*
 * Answers small questions for layout and drawing by scanning zero-ended word lists and by
 * unpacking bit fields and nibbles, keeping no state between calls.
 */
#include "notation/layout/SymbolLookup.h"

#include <algorithm>
#include <array>
#include <utility>

#include "store/records/RecordLayouts.h"

namespace lyr {

int FindInWordList(int value, const std::uint16_t* list) {
    if (!list) return -1;
    // The 0 that ends the list is tested first, so a search for 0 answers -1.
    for (int i = 0; list[i] != 0; ++i) {
        if (list[i] == value) return i;
    }
    return -1;
}

int LookupColumn(int key, const std::uint16_t* const* table, std::int32_t* output) {
    if (!table || !table[0]) return 0;
    // An absent key takes column 0, so a table's first column doubles as the default; output needs
    // one slot for each row after the key row.
    const int column = std::max(FindInWordList(key, table[0]), 0);
    for (int row = 1; table[row]; ++row) {
        if (output) output[row - 1] = table[row][column];
    }
    return column;
}

int OrnamentAccidentalGlyph(int bits) {
    if (bits & 0x02) return 95;
    if (bits & 0x04) return 97;
    if (bits & 0x08) return 99;
    return 0;
}

int StemFlagCount(RecordBytes stem) {
    const int value = GetField(stem, rec::stem::kDuration);
    return value >= 5 && value <= 10 ? value - 4 : 0;
}

int StemMaxBeams(RecordBytes stem) {
    const int beams = GetField(stem, rec::stem::kBeamCounts);
    return std::max(beams >> 4, beams & 0x0F);
}

bool TupletRatioIsCustom(RecordBytes tuplet) {
    constexpr std::array<std::pair<int, int>, 6> kStandard = {{{3, 2}, {2, 3}, {3, 4}, {4, 5}, {4, 6}, {2, 7}}};
    const std::pair<int, int> ratio{GetField(tuplet, rec::tupl::kNormalNumber), GetField(tuplet, rec::tupl::kTupletNumber)};
    return std::find(kStandard.begin(), kStandard.end(), ratio) == kStandard.end();
}

// 0x0402 passes; bits 4-7 are masked out, so 0x0412 passes too.
bool IsFourTwoTime(int packed) { return ((packed >> 8) & 0xFF) == 4 && (packed & 0x0F) == 2; }

}  // namespace lyr
