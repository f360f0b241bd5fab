#pragma once
// The start counter stored in the current settings folders, as the next
// start of the program finds it: loaded, set and written back.

#include <cstdint>

#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "platform/ui/Profile.h"

namespace lyr::test {

inline void StoreStartCount(std::uint16_t count) {
    // The blocks as a start in these folders finds them, not as a test before left them.
    LoadSettings();
    ApplicationSettings().SetWord(appblock::kStartCount, count);
    SaveSettings();
    FlushProfile();
}

}  // namespace lyr::test
