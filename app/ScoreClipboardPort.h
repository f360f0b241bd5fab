#pragma once
// The score clipboard's way to the system clipboard: the "EMFD" bytes travel
// as a private format of the framework's clipboard (MIME type
// "application/x-lyrandelle-EMFD").

#include "model/clipboard/ClipboardPort.h"

namespace lyr {

class FrameworkClipboardPort : public ClipboardPort {
public:
    unsigned Format() override;
    bool Put(std::span<const std::uint8_t> bytes) override;
    bool Holds() override;
    std::optional<std::vector<std::uint8_t>> Get() override;
};

// The program's port, installed at start-up.
FrameworkClipboardPort& FrameworkClipboard();

}  // namespace lyr
