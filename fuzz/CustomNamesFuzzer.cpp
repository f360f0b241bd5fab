// Reads arbitrary bytes as a ".CIF" names file. Whatever the file holds,
// every custom name stays within its 63 characters, the custom drum range
// stays within the 128 keys, and the lookups answer at most what the
// caller's buffer holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "midi/sequencer/InstrumentNames.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    lyr::ReadCustomNames(bytes);
    const lyr::NamingSystemRow drums = lyr::NamingSystemAt(lyr::kCustomDrumSet);
    Check(drums.firstKey >= 0 && drums.keyCount >= 1 && drums.firstKey + drums.keyCount <= lyr::kCustomNameCount);
    std::string text;
    for (int i = 0; i < lyr::kCustomNameCount; ++i) {
        Check(lyr::GetInstrumentNameText(i, text, lyr::kCustomNameSize, lyr::kCustomInstrumentSystem) < lyr::kCustomNameSize);
        Check(text.find('\0') == std::string::npos);
        Check(lyr::GetDrumNameText(i, text, 8, lyr::kCustomDrumSet) <= 7);
    }
    return 0;
}
