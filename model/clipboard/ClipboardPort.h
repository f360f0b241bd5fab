#pragma once
// The way the score clipboard's bytes reach the system clipboard and come
// back. The engine makes and reads the bytes; the program installs a port
// over its framework's clipboard (app/CompositionRoot.cpp). Without one no
// clipboard exists: nothing can be put on it and it holds nothing.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/HookSlot.h"

namespace lyr {

class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // The number the clipboard knows the "EMFD" format by (0: none).
    virtual unsigned Format() { return 0; }
    // Replaces what the clipboard holds with the bytes; false when refused.
    virtual bool Put(std::span<const std::uint8_t> /*bytes*/) { return false; }
    // True when the clipboard holds bytes of the format.
    virtual bool Holds() { return false; }
    // A copy of those bytes; nothing when it holds none.
    virtual std::optional<std::vector<std::uint8_t>> Get() { return std::nullopt; }
};

HookSlot<ClipboardPort>& ClipboardPortSlot();
inline ClipboardPort& ClipboardCalls() { return *ClipboardPortSlot().Get(); }

}  // namespace lyr
