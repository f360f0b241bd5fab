/*
 * Provides the slot for the scanning dialogs. Its fallback answers at once and shows nothing, so
 * callers use the slot without asking whether an interface is installed.
 */
#include "imaging/scan/ScanSourceUi.h"

namespace lyr {

namespace {

class NoSourceUi final : public ScanSourceUi {
public:
    std::string ChosenSource() override { return {}; }
    bool SelectSource(const std::vector<ScanDeviceInfo>&, const std::string&) override { return false; }
    bool ShowSourceInterface(ScanDevice&) override { return true; }
};

}  // namespace

HookSlot<ScanSourceUi>& ScanSourceUiSlot() {
    static NoSourceUi fallback;
    static HookSlot<ScanSourceUi> slot(&fallback);
    return slot;
}

}  // namespace lyr
