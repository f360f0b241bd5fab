/*
 * Puts score bytes on the clipboard, tests for them and reads them back, each time under the id
 * from Format(), so writer and readers agree on the format.
 */
#include "app/ScoreClipboardPort.h"

#include "platform/ui/Clipboard.h"

namespace lyr {

unsigned FrameworkClipboardPort::Format() { return RegisterClipboardFormat("EMFD"); }

bool FrameworkClipboardPort::Put(std::span<const std::uint8_t> bytes) {
    ClipboardWriter writer;
    // A failed SetData skips Commit, and either failure gives false.
    return writer.SetData(Format(), bytes) && writer.Commit();
}

bool FrameworkClipboardPort::Holds() { return IsClipboardFormatAvailable(Format()); }

std::optional<std::vector<std::uint8_t>> FrameworkClipboardPort::Get() { return GetClipboardData(Format()); }

FrameworkClipboardPort& FrameworkClipboard() {
    static FrameworkClipboardPort port;
    return port;
}

}  // namespace lyr
