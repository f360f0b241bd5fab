#pragma once
// What the console's controls tell their parents, in the numbering the
// console's handlers use: WM_COMMAND with the control's id in the low word
// and a notification code in the high word, the control itself in lParam;
// WM_NOTIFY with a NotifyHeader in lParam; the control styles they read.

#include "platform/ui/Wnd.h"

namespace lyr {

// Notification codes of WM_COMMAND.
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD STN_CLICKED = 0;
inline constexpr WORD CBN_SELCHANGE = 1;

// Control styles.
inline constexpr DWORD SBS_VERT = 0x0001;
inline constexpr DWORD CBS_SORT = 0x0100;

// The header of WM_NOTIFY: the sender, its id and the code.
struct NotifyHeader {
    CWnd* pFrom = nullptr;
    UINT idFrom = 0;
    UINT code = 0;
};

inline LPARAM WindowParam(CWnd* pWnd) { return reinterpret_cast<LPARAM>(pWnd); }
inline CWnd* WindowFromParam(LPARAM lParam) { return reinterpret_cast<CWnd*>(lParam); }

// Sends WM_COMMAND (id, code) from a control to its parent window; nothing
// when it has none.
inline void NotifyParent(CWnd& control, WORD code) {
    if (CWnd* parent = control.GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control.GetDlgCtrlID()), code),
                            WindowParam(&control));
    }
}

}  // namespace lyr
