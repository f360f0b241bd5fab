#pragma once
// Bars of a frame (toolbars, the status bar) whose items show the state of
// commands; the frame updates the visible ones when the program is idle.

#include "platform/ui/Wnd.h"

namespace lyr {

class CFrameWnd;

class CControlBar : public CWnd {
public:
    // Updates every item through `pTarget`'s command route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) = 0;

protected:
    explicit CControlBar(QWidget* pSelf) : CWnd(pSelf) {}
    void PostNcDestroy() override { GetWidget()->deleteLater(); }
};

}  // namespace lyr
