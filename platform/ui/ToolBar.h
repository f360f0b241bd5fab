#pragma once
// A toolbar of command buttons: the owning frame's actions of their
// commands, so a click runs the command through the frame's route; the
// frame's idle update enables and checks them while the bar is visible.
// Buttons show their 16-pixel picture only; their text is the tooltip and
// the status bar's tip.

#include <QIcon>
#include <QToolBar>

#include <string>
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"

namespace lyr {

struct ToolButton {
    // The button's command; 0 for a separator.
    UINT nID = 0;
    std::string text;
    QIcon icon;
};

class CToolBar : public CWndOn<QToolBar, CControlBar> {
public:
    CToolBar() = default;

    // Docks the bar at the top of a main frame.
    bool Create(CFrameWnd* pParentWnd, UINT nID = AFX_IDW_TOOLBAR);
    void SetButtons(const std::vector<ToolButton>& buttons);

    int GetCount() const;
    UINT GetItemID(int nIndex) const;
    // The index of the button with that command, -1 when there is none.
    int CommandToIndex(UINT nID) const;
    QAction* GetButtonAction(int nIndex) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;
};

}  // namespace lyr
