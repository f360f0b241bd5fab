#pragma once
// The one place the program fills the hook slots through which the lower
// layers call the higher ones (platform/core/HookSlot.h). docs/hooks.md lists
// every slot, who installs it and who calls through it.

#include <memory>
#include <string_view>
#include <vector>

namespace lyr {

// What the program installed; dropping it puts back what was there before.
class ProgramHooks {
public:
    ProgramHooks();
    ~ProgramHooks();
    ProgramHooks(const ProgramHooks&) = delete;
    ProgramHooks& operator=(const ProgramHooks&) = delete;

private:
    struct Installed;
    std::unique_ptr<Installed> m_installed;
};

// Called once at program start-up, once the Qt application exists; the
// result lives until the program ends.
[[nodiscard]] std::unique_ptr<ProgramHooks> InstallProgramHooks();

// The slots the program fills, by their names in docs/hooks.md, and whether
// something is installed in each now.
struct HookSlotState {
    std::string_view name;
    bool installed;
};
std::vector<HookSlotState> ProgramHookSlots();

}  // namespace lyr
