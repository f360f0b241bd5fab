#pragma once
// The window of a score: an MDI child whose client is the score splitter.
// The first score window opens maximised when the view options ask for it;
// split, the two panes keep equal heights as the window is sized.

#include "document/EMFSplitter.h"
#include "platform/ui/MDIChildWnd.h"

namespace lyr {

class CEMFFrame : public CMDIChildWnd {
public:
    CEMFFrame();

    bool OnCreateClient(CCreateContext* pContext) override;
    bool Create(DWORD dwStyle, CMDIFrameWnd* pParentWnd, CCreateContext* pContext) override;
    CEMFSplitter* GetSplitter() { return m_wndSplitter; }

    // Row 0's ideal height in a split frame of client height cy (its minimum is 20).
    static int SplitRowHeight(int cy, int scrollBarHeight);

protected:
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CEMFSplitter* m_wndSplitter;  // a child widget: Qt deletes it with the frame
};

}  // namespace lyr
