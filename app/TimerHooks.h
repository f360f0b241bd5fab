#pragma once
// The real-time timer module as the application shell sees it: loaded at
// start-up and freed at exit, and its notifications (WM_USER+262 to +272)
// posted to the main frame, which hands them to the current MIDI document.
// The program installs both (app/CompositionRoot.cpp); until then the module
// is a silent one that always loads, and notifications are ignored.

#include <cstdint>

#include "platform/core/HookSlot.h"

namespace lyr {

class TimerModuleHooks {
public:
    virtual ~TimerModuleHooks() = default;
    // 1 when the module is ready; 0 (after showing why, when asked) ends start-up.
    virtual int LoadTimerDll(bool /*showError*/) { return 1; }
    virtual void FreeTimerDll() {}
    // Once the main window is up: the outputs the module left to open
    // (the synthesizer) start opening in the background.
    virtual void OpenOutputsInBackground() {}
};

class TimerNotificationHooks {
public:
    virtual ~TimerNotificationHooks() = default;
    // One notification on the user-interface thread; false when nobody took it.
    virtual bool OnTimerMessage(std::uint32_t /*message*/, std::uintptr_t /*wParam*/, std::intptr_t /*lParam*/) {
        return false;
    }
};

HookSlot<TimerModuleHooks>& TimerModuleSlot();
inline TimerModuleHooks& TimerModuleCalls() { return *TimerModuleSlot().Get(); }
HookSlot<TimerNotificationHooks>& TimerNotificationSlot();
inline TimerNotificationHooks& TimerNotificationCalls() { return *TimerNotificationSlot().Get(); }

}  // namespace lyr
