/*
 * Converts between the device list's selection and the mask of enabled devices, in which bit n
 * stands for device n. The functions keep no state, and ApplyOutputRule returns a corrected copy
 * of the selection.
 */
#include "midi/views/dialogs/DeviceChoice.h"

#include <algorithm>

namespace lyr {
namespace {

// The enabled masks hold eight bits: a device past them could not be enabled.
constexpr std::size_t kMaskBits = 8;

}  // namespace

std::vector<DeviceItem> ListedDevices(const std::vector<std::string>& names) {
    std::vector<DeviceItem> items;
    for (std::size_t i = 0; i < names.size() && i < kMaskBits; ++i) items.push_back({names[i], static_cast<int>(i)});
    return items;
}

std::vector<bool> SelectionOfMask(const std::vector<DeviceItem>& items, std::uint32_t mask) {
    std::vector<bool> selected(items.size());
    // The remainder keeps the shift below the mask's 32 bits.
    for (std::size_t i = 0; i < items.size(); ++i) selected[i] = (mask >> (items[i].device % 32) & 1u) != 0;
    return selected;
}

std::uint32_t MaskOfSelection(const std::vector<DeviceItem>& items, const std::vector<bool>& selected) {
    std::uint32_t mask = 0;
    for (std::size_t i = 0; i < items.size() && i < selected.size(); ++i)
        if (selected[i]) mask |= 1u << (items[i].device % 32);
    return mask;
}

std::vector<bool> ApplyOutputRule(const std::vector<DeviceItem>& items, std::vector<bool> selected) {
    selected.resize(items.size());
    // Without device 0 in front the selection passes unchanged, even when nothing is chosen.
    if (items.empty() || items.front().device != 0) return selected;
    const auto chosen = std::count(selected.begin(), selected.end(), true);
    if (chosen == 0) {
        selected[0] = true;
    } else if (chosen > 1 && selected[0]) {
        // {true, true, false} becomes {true, false, false}: device 0 must be deselected before
        // another output can stay chosen.
        std::fill(selected.begin() + 1, selected.end(), false);
    }
    return selected;
}

}  // namespace lyr
