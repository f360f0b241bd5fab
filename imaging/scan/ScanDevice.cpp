/*
 * Owns the program-wide scanner slot, whose fallback is one static SANE device, and finds options
 * by name.
 */
#include "imaging/scan/ScanDevice.h"

#include "imaging/scan/SaneScanDevice.h"

namespace lyr {

HookSlot<ScanDevice>& ScanDeviceSlot() {
    static SaneScanDevice sane;
    static HookSlot<ScanDevice> slot(&sane);
    return slot;
}

int FindScanOption(const std::vector<ScanOption>& options, const std::string& name) {
    // Option 0 holds the count, so it is skipped.
    for (std::size_t i = 1; i < options.size(); ++i) {
        if (options[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace lyr
