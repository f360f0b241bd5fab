/*
 * Answers the score view's requests by passing them on to the main frame, the application object,
 * the score or the MIDI thru. The frame and the application are looked up at each call and may be
 * absent, in which case the request does nothing or returns false.
 */
#include "app/ViewShellCalls.h"

#include <QWidget>

#include "app/MainFrame.h"
#include "app/program/ScoreRefresh.h"
#include "model/score/EMFScore.h"
#include "platform/midi/MidiThru.h"
#include "platform/ui/WinApp.h"

namespace lyr {

namespace {
// Output devices have one bit each in the thru's output mask.
constexpr int kOutputBits = 32;
constexpr UINT kScoreBar = 134;
constexpr UINT kTextAndControllersBar = 131;
}  // namespace

void ProgramViewShell::UpdateVoiceButtons(int voice, bool coloured) {
    if (CMainFrame* frame = MainFrameWindow()) frame->UpdateVoiceButtons(voice, coloured);
}

bool ProgramViewShell::ScoreToolBarRect(RECT* screen) {
    CMainFrame* frame = MainFrameWindow();
    QWidget* bar = frame != nullptr ? frame->GetControlBar(kScoreBar) : nullptr;
    if (bar == nullptr || !bar->isVisible() || screen == nullptr) return false;
    // Right and bottom lie one past the bar's last pixel: a 300 by 40 bar at (100, 50) gives {100,
    // 50, 400, 90}.
    const QPoint topLeft = bar->mapToGlobal(QPoint(0, 0));
    *screen = RECT{topLeft.x(), topLeft.y(), topLeft.x() + bar->width(), topLeft.y() + bar->height()};
    return true;
}

void ProgramViewShell::RefreshAllControllers(int update) {
    // The lyr:: is needed: unqualified, the name would find this method and not the free function.
    if (CWinApp* app = AfxGetApp()) lyr::RefreshAllControllers(*app, update != 0);
}

void ProgramViewShell::SetControllerActiveStaff(CEMFScore& score, bool shown) {
    score.SetControllerActiveColours(shown ? 1 : 0);
}

void ProgramViewShell::ControllerTest(CEMFScore& score) {
    score.SelectContext();
    score.RenderShownControllerStaves();
}

void ProgramViewShell::RefreshAllTempoBuffers(int update) {
    if (CWinApp* app = AfxGetApp()) lyr::RefreshAllTempoBuffers(*app, update != 0);
}

void ProgramViewShell::ShowControllerBar() {
    CMainFrame* frame = MainFrameWindow();
    QWidget* bar = frame != nullptr ? frame->GetControlBar(kTextAndControllersBar) : nullptr;
    // isHidden, unlike !isVisible, stays false for a bar that is unseen only because its window
    // is.
    if (bar != nullptr && bar->isHidden()) bar->show();
}

void ProgramViewShell::SetThruTarget(int channel, int device) {
    // Device 3 gives mask 8. A device outside 0 to 31 falls back to the first output's bit, which
    // also keeps the shift within the mask's width.
    const std::uint32_t outputs = device >= 0 && device < kOutputBits ? 1u << device : 1u;
    m_thru.SetThruTarget(channel, outputs);
}

}  // namespace lyr
