#pragma once
// The rules of the Midi devices dialog: which devices it lists (only those
// the 8-bit enabled masks can hold), the selections a mask stands for, the
// mask a selection makes, and the outputs' rule: the built-in synthesizer
// plays alone, and one output is always chosen.

#include <cstdint>
#include <string>
#include <vector>

namespace lyr {

struct DeviceItem {
    std::string name;
    int device = 0;  // bit of the mask
};

// The first eight devices of a kind (outputs: slot 0 is the synthesizer).
std::vector<DeviceItem> ListedDevices(const std::vector<std::string>& names);
std::vector<bool> SelectionOfMask(const std::vector<DeviceItem>& items, std::uint32_t mask);
std::uint32_t MaskOfSelection(const std::vector<DeviceItem>& items, const std::vector<bool>& selected);
// The outputs after a change of the selection; `items` lead with the
// synthesizer (device 0).
std::vector<bool> ApplyOutputRule(const std::vector<DeviceItem>& items, std::vector<bool> selected);

}  // namespace lyr
