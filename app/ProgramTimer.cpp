/*
 * Connects the installed timer module to the main frame. Loading registers this object as the
 * module's poster, Post carries each message over to the application's thread, and freeing
 * withdraws the poster before the module goes.
 */
#include "app/ProgramTimer.h"

#include <QCoreApplication>

#include "midi/document/MidiTimerMessages.h"
#include "platform/midi/TimerEntries.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

ProgramTimerModule::~ProgramTimerModule() {
    if (m_bPosting) FreeTimerDll();
}

int ProgramTimerModule::LoadTimerDll(bool showError) {
    const int loaded = lyr::LoadTimerDll(showError);
    // Depends on a module being installed, not on the value returned, which goes to the caller
    // unchanged.
    if (TimerModule* module = InstalledTimerModule()) {
        module->SetPoster(this);
        m_bPosting = true;
    }
    return loaded;
}

void ProgramTimerModule::FreeTimerDll() {
    if (TimerModule* module = InstalledTimerModule(); module && m_bPosting) module->SetPoster(nullptr);
    m_bPosting = false;
    lyr::FreeTimerDll();
}

void ProgramTimerModule::OpenOutputsInBackground() { lyr::OpenOutputsInBackground(); }

void ProgramTimerModule::Post(void* /*window*/, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The lambda holds copies of the values and looks the frame up only when it runs, so a frame
    // closed meanwhile is skipped.
    QMetaObject::invokeMethod(
        app,
        [message, wParam, lParam] {
            if (CWnd* frame = AfxGetMainWnd()) frame->SendMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

bool MidiDocumentNotifications::OnTimerMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    return HandleMidiTimerMessage(message, wParam, lParam);
}

}  // namespace lyr
