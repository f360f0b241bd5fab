#pragma once
// What scanning asks of the user interface: the device chosen by Select
// Scanner (kept in the profile), the list to choose from, and the source's
// own interface, which for SANE devices is a dialog made from the device's
// option descriptors. Without the user interface installed no device is
// chosen (the first one scans), nothing can be selected, and the source's
// interface is passed over as if confirmed.

#include <string>
#include <vector>

#include "imaging/scan/ScanDevice.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class ScanSourceUi {
public:
    virtual ~ScanSourceUi() = default;
    // The device chosen last; empty for none.
    virtual std::string ChosenSource() = 0;
    // Lets the user choose among `devices` and keeps the choice; false when
    // nothing was chosen.
    virtual bool SelectSource(const std::vector<ScanDeviceInfo>& devices, const std::string& current) = 0;
    // The open device's settings before a page; false when the user cancelled.
    virtual bool ShowSourceInterface(ScanDevice& device) = 0;
};

HookSlot<ScanSourceUi>& ScanSourceUiSlot();

}  // namespace lyr
