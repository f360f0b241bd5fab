#pragma once
// Calls the application shell makes into subsystems that install their
// implementation at start-up: the About boxes, the MIDI thru inputs and their
// dialog (MIDI sequencer devices), the palette manager's tool state, and the
// defaults of settings blocks that other subsystems own. Until a subsystem
// installs its part every call does nothing: the blocks stay "not set", thru
// has no open input, and no dialog opens.

#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

class QWidget;

namespace lyr {

class AppShellHooks {
public:
    virtual ~AppShellHooks() = default;

    // The About box, modal; with the start-up flag (the first start and every
    // thousandth) it closes by itself.
    virtual void RunAboutBox(QWidget* /*parent*/, bool /*atStartup*/) {}
    // The About Help dialog, modal.
    virtual void RunAboutHelpDialog() {}

    // MIDI thru: whether any thru input device is open; thru was switched on
    // or off (the Application block's bit already says so); the thru and
    // monitor dialog, modal.
    virtual bool AnyThruInputOpen() { return false; }
    virtual void ThruSwitched(bool /*bOn*/) {}
    virtual void RunMidiThruDialog() {}

    // Defaults of blocks found "not set" at load: the virtual drum kit's key
    // map (VDK) and the transposition options (Transp), written into the block.
    virtual void BuildDefaultDrumKeyMap(std::span<std::uint8_t, 256> /*block*/) {}
    virtual void ApplyDefaultTransposeOptions(std::span<std::uint8_t, 8> /*block*/) {}
};

HookSlot<AppShellHooks>& AppShellSlot();
// Installs the hooks (nullptr: back to the silent defaults); answers the previous ones.
inline AppShellHooks* SetAppShellHooks(AppShellHooks* hooks) { return AppShellSlot().Set(hooks); }
inline AppShellHooks& AppShellCalls() { return *AppShellSlot().Get(); }

class ScopedAppShellHooks : public ScopedHook<AppShellHooks> {
public:
    explicit ScopedAppShellHooks(AppShellHooks* hooks) : ScopedHook(AppShellSlot(), hooks) {}
};

}  // namespace lyr
