/*
 * Keeps one colour table for the whole process, built on the first call and handed out by
 * reference, so that a slot changed by one caller is seen by the next.
 */
#include "notation/edit/records/CustomColours.h"

#include <algorithm>

namespace lyr {

CustomColourTable StartCustomColours() {
    CustomColourTable table{};
    table.fill(kFreeColourSlot);
    // Pale yellow, blue, magenta, green, cyan, red and a light grey.
    const std::uint32_t pale[] = {0x00F0FFFF, 0x00FFF0F0, 0x00FFF0FF, 0x00F0FFF0, 0x00FFFFF0, 0x00F0F0FF, 0x00F0F0F0};
    std::copy(std::begin(pale), std::end(pale), table.begin());
    return table;
}

CustomColourTable& CustomColours() {
    static CustomColourTable table = StartCustomColours();
    return table;
}

int RememberCustomColour(std::uint32_t colour) {
    CustomColourTable& table = CustomColours();
    for (const std::uint32_t slot : table) {
        // The free marker is no match for itself: asked for 0xFFFFFFFF, the scan finds nothing and
        // 0 is returned.
        if (slot != kFreeColourSlot && slot == colour) return 1;
    }
    const auto free = std::find(table.begin(), table.end(), kFreeColourSlot);
    *(free != table.end() ? free : table.begin()) = colour;
    return 0;
}

}  // namespace lyr
