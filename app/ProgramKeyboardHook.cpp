/*
 * Offers a key message to one possible taker after another and stops at the first that takes it.
 * The order settles conflicts: an accelerator wins over the transport's keys, and step recording
 * over the score view. Everything here works on the current MIDI document and the active window,
 * looked up anew for each message.
 */
#include "app/ProgramKeyboardHook.h"

#include "document/view/EMFView.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

constexpr UINT kFirstStepCommand = 310;
constexpr UINT kLastStepCommand = 327;

bool IsStepRecordingInput(const KeyMsg& msg) {
    // For a command message, nChar carries the command number, not a key.
    if (msg.message == WM_COMMAND) return msg.nChar >= kFirstStepCommand && msg.nChar <= kLastStepCommand;
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP && msg.message != WM_CHAR) return false;
    const UINT key = msg.nChar;
    return (key >= VK_NUMPAD0 && key <= VK_DIVIDE) || key == VK_RETURN || key == VK_LEFT || key == VK_RIGHT ||
           key == VK_DELETE;
}

CEMFView* ActiveScoreView() {
    CWinApp* app = AfxGetApp();
    auto* frame = app != nullptr ? dynamic_cast<CMDIFrameWnd*>(app->GetMainFrame()) : nullptr;
    // The frame object can still exist after its window has been destroyed, so both are checked.
    if (frame == nullptr || frame->IsDestroyed()) return nullptr;
    CMDIChildWnd* child = frame->MDIGetActive();
    return child != nullptr ? dynamic_cast<CEMFView*>(child->GetActiveView()) : nullptr;
}

}  // namespace

bool CurrentDrumKitTakesKey(const KeyMsg& msg) {
    CMidDoc* document = CMidDoc::GetCurrent();
    return document != nullptr && MidiDocumentCalls().IsDrumKeyMapActive(*document) &&
           MidiDocumentCalls().HandleDrumKeyMessage(*document, msg);
}

bool AppPreTranslateMessage(const KeyMsg& msg) {
    CMidDoc* document = CMidDoc::GetCurrent();
    if (document != nullptr && MidiDocumentCalls().IsDrumKeyMapActive(*document)) {
        // The drum kit's answer is final: even a key it refuses is not offered to the takers
        // below.
        return MidiDocumentCalls().HandleDrumKeyMessage(*document, msg);
    }
    if (CWinApp* app = AfxGetApp()) {
        CFrameWnd* main = app->GetMainFrame();
        if (main != nullptr && !main->IsDestroyed() && main->TranslateAccelerator(msg)) return true;
    }
    if (document != nullptr && IsStepRecordingInput(msg)) {
        MidiRecording& recorder = document->Transport().Recorder();
        // If any of the three conditions fails, the message goes on down the chain, so Left or
        // Delete can still reach the score view.
        if (recorder.IsRecording() && recorder.IsStepMode() && recorder.HasStepTarget()) {
            recorder.SendToStepTarget(msg.message, msg.nChar);
            return true;
        }
    }
    // Matched as a character, so the keyboard layout decides which key gives the comma; the space
    // bar is matched by its key code.
    if (document != nullptr && msg.message == WM_CHAR && msg.nChar == ',') {
        document->Transport().Rewind();
        return true;
    }
    if (document != nullptr && msg.message == WM_KEYDOWN && msg.nChar == VK_SPACE) {
        document->Transport().TogglePlay();
        return true;
    }
    if (msg.message != WM_KEYDOWN) return false;
    CEMFView* view = ActiveScoreView();
    if (view == nullptr) return false;
    // The repeat state travels as bit 0x4000 of the flags, with a count of 1. The key counts as
    // taken whatever the view does with it.
    view->OnKeyDown(msg.nChar, 1, msg.bRepeat ? 0x4000 : 0);
    return true;
}

}  // namespace lyr
