/*
 * Owns the step keyboard window from Create to Destroy and sends each input two ways: to the
 * window's picture of the keys and to a piano roll of the current MIDI document. Create only
 * builds the window and reports its size, so that the caller can work out a position; Place then
 * moves it there and creates the dialog. The roll is looked up again for each input, so no pointer
 * to a view is kept that could outlive it.
 */
#include "app/StepKeyboardCalls.h"

#include <QMdiArea>

#include "app/SettingsBlocks.h"
#include "app/widgets/StepKeyboardWnd.h"
#include "midi/document/MidDoc.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollKeys.h"
#include "platform/core/KeyState.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/widgets/WorkArea.h"

namespace lyr {
namespace {

CMDIFrameWnd* MainFrame() {
    CWinApp* app = AfxGetApp();
    auto* frame = app != nullptr ? dynamic_cast<CMDIFrameWnd*>(app->GetMainFrame()) : nullptr;
    // A frame that is already destroyed counts as no frame, so callers need only a null test.
    return frame != nullptr && !frame->IsDestroyed() ? frame : nullptr;
}

// The piano roll step recording goes into: the active window's, else the
// current MIDI document's first.
CMidView* RecordingRoll() {
    CMidDoc* document = CMidDoc::GetCurrent();
    if (document == nullptr) return nullptr;
    if (CMDIFrameWnd* frame = MainFrame()) {
        if (CMDIChildWnd* child = frame->MDIGetActive()) {
            auto* view = dynamic_cast<CMidView*>(child->GetActiveView());
            // The active roll wins only when it shows the current document; a roll of another
            // document falls through to the search below.
            if (view != nullptr && view->GetDocument() == document) return view;
        }
    }
    for (CView* view : document->GetViews())
        if (auto* roll = dynamic_cast<CMidView*>(view)) return roll;
    return nullptr;
}

}  // namespace

StepKeyboardCalls::StepKeyboardCalls() = default;
StepKeyboardCalls::~StepKeyboardCalls() = default;

bool StepKeyboardCalls::Enabled() { return (ApplicationFlags() & appblock::kShowStepKeyboard) != 0; }

bool StepKeyboardCalls::Create(SIZE& size) {
    CMDIFrameWnd* frame = MainFrame();
    auto window = std::make_unique<CStepKeyboardWnd>(frame != nullptr ? frame->GetWidget() : nullptr);
    if (!window->IsMade()) return false;
    // The member is replaced only once the new window is made, so a failed Create leaves both
    // m_window and size as they were.
    m_window = std::move(window);
    size = SIZE{m_window->width(), m_window->height()};
    return true;
}

void StepKeyboardCalls::Place(const RECT& rect) {
    if (!m_window) return;
    m_window->move(rect.left, rect.top);
    // The qualified name runs CDialog's own Create without virtual dispatch.
    m_window->CDialog::Create();
}

void StepKeyboardCalls::ShowKey(int, int, int) {}

void StepKeyboardCalls::TakeInput(std::uint32_t message, std::uint32_t code) {
    // Shift or Ctrl with an arrow is the measure move the lower arrows picture.
    const int shifted = IsKeyDown(kVkShiftKey) || IsKeyDown(kVkControlKey) ? 1 : 0;
    // The picture is updated before the roll is looked up, so keys light and go out even when
    // there is no roll to record into.
    if (m_window && message == WM_KEYDOWN) m_window->ShowKey(static_cast<int>(code), shifted, true);
    if (m_window && message == WM_KEYUP) m_window->ShowKey(static_cast<int>(code), shifted, false);
    CMidView* roll = RecordingRoll();
    if (roll == nullptr) return;
    if (message == WM_COMMAND) roll->OnStepTimeKey(code);
    if (message == WM_KEYDOWN) {
        // A WM_COMMAND code goes to the roll as it is, but a key code must first be turned into a
        // command; 0 means the key has none and the roll is not called.
        const UINT command = StepCommandOfKey(code, IsKeyDown(kVkControlKey));
        if (command != 0) roll->OnStepTimeKey(command);
    }
}

bool StepKeyboardCalls::Destroy() {
    if (!m_window) return false;
    // The choice must be read before the reset below, which destroys the window and its check box.
    const bool dontShow = m_window->m_bDontShow || m_window->CheckBox().isChecked();
    m_window.reset();
    return dontShow;
}

void StepKeyboardCalls::Disable() { SetApplicationFlags(ApplicationFlags() & ~appblock::kShowStepKeyboard); }

bool StepKeyboardCalls::MainClientRect(RECT& rect) {
    CMDIFrameWnd* frame = MainFrame();
    if (frame == nullptr || frame->GetMdiArea() == nullptr) return false;
    QMdiArea* area = frame->GetMdiArea();
    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    // The rectangle is in screen coordinates: an area of 800 by 600 whose corner is at (100, 80)
    // gives right 900 and bottom 680.
    rect = RECT{origin.x(), origin.y(), origin.x() + area->width(), origin.y() + area->height()};
    return true;
}

RECT StepKeyboardCalls::WorkArea() {
    RECT rect{};
    GetWorkArea(rect);
    return rect;
}

}  // namespace lyr
