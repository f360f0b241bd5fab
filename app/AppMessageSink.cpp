/*
 * Shows engine messages in the program's message box and hands back the user's answer. Show
 * translates buttons and icon into a box style, runs a box on the stack and turns the resulting
 * code into an answer, so callers never see box codes. The call is modal and returns only when the
 * box has closed.
 */
#include "app/AppMessageSink.h"

#include "app/AppMessageBox.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"

namespace lyr {

UINT MessageBoxStyleOf(MsgButtons buttons, MsgIcon icon) {
    UINT style = MB_OK;
    switch (buttons) {
        case MsgButtons::Ok: style = MB_OK; break;
        case MsgButtons::OkCancel: style = MB_OKCANCEL; break;
        case MsgButtons::AbortRetryIgnore: style = MB_ABORTRETRYIGNORE; break;
        case MsgButtons::YesNoCancel: style = MB_YESNOCANCEL; break;
        case MsgButtons::YesNo: style = MB_YESNO; break;
        case MsgButtons::RetryCancel: style = MB_RETRYCANCEL; break;
    }
    // The icon bits lie above the button set, so the OR keeps both: YesNo with Question gives 0x4
    // | 0x20, that is 0x24.
    switch (icon) {
        case MsgIcon::Stop: return style | MB_ICONHAND;
        case MsgIcon::Question: return style | MB_ICONQUESTION;
        case MsgIcon::Information: return style | MB_ICONASTERISK;
        case MsgIcon::Exclamation:
        case MsgIcon::None: return style | MB_ICONEXCLAMATION;
    }
    return style | MB_ICONEXCLAMATION;
}

MsgAnswer MessageAnswerOf(int nCode, MsgButtons buttons) {
    switch (nCode) {
        case IDOK: return MsgAnswer::Ok;
        case IDCANCEL: return MsgAnswer::Cancel;
        case IDABORT: return MsgAnswer::Abort;
        case IDRETRY: return MsgAnswer::Retry;
        case IDIGNORE: return MsgAnswer::Ignore;
        case IDYES: return MsgAnswer::Yes;
        case IDNO: return MsgAnswer::No;
        default: break;
    }
    // Reached when the code names no button, such as -1. The sets handled by the default branch
    // all contain a Cancel button.
    switch (buttons) {
        case MsgButtons::Ok: return MsgAnswer::Ok;
        case MsgButtons::YesNo: return MsgAnswer::No;
        case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
        default: return MsgAnswer::Cancel;
    }
}

MsgAnswer AppMessageSink::Show(const Message& message) {
    CWnd* mainWnd = AfxGetMainWnd();
    CMessageBoxDlg box(mainWnd != nullptr && !mainWnd->IsDestroyed() ? mainWnd->GetWidget() : nullptr);
    // A notice with a do-not-show-again box reports whether it was ticked.
    box.m_bShowCheck = message.checkBox.empty() ? 0 : 1;
    const int nCode = box.Show(message.caption, message.text, message.checkBox,
                               MessageBoxStyleOf(message.buttons, message.icon), 0);
    // Written whichever button closed the box, but only if the message offered a check box and
    // gave a place for the result.
    if (!message.checkBox.empty() && message.checkBoxTicked) *message.checkBoxTicked = box.m_bDontShow != 0;
    return MessageAnswerOf(nCode, message.buttons);
}

}  // namespace lyr
