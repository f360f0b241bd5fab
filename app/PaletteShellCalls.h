#pragma once
// The application shell's palette calls, answered by the palette manager.

#include "app/AppHooks.h"

namespace lyr {

class CPaletteManager;

class PaletteShellCalls : public AppShellHooks {
public:
    explicit PaletteShellCalls(CPaletteManager& manager) : m_manager(manager) {}
    void SaveToolState() override;
    void SetToolBits(std::uint32_t mask, std::uint32_t bits) override;
    void ResetToolFlags(int value) override;
    void RestoreToolState() override;
    void RefreshCursor(int value) override;

private:
    CPaletteManager& m_manager;
};

}  // namespace lyr
