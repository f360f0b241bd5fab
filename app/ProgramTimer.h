#pragma once
// The program's real-time timer module (platform/midi), loaded and freed by
// the application shell, posting its notifications to the main frame; and
// the notifications' way on to the current MIDI document.

#include "app/TimerHooks.h"
#include "platform/midi/TimerModule.h"

namespace lyr {

class ProgramTimerModule : public TimerModuleHooks, public TimerPoster {
public:
    ~ProgramTimerModule() override;
    int LoadTimerDll(bool showError) override;
    void FreeTimerDll() override;
    void OpenOutputsInBackground() override;
    // From the module's thread: queued for the user-interface thread, where
    // the main frame gets it (when there is one by then).
    void Post(void* window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

private:
    bool m_bPosting = false;
};

class MidiDocumentNotifications : public TimerNotificationHooks {
public:
    bool OnTimerMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;
};

}  // namespace lyr
