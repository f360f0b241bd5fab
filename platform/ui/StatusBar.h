#pragma once
// The status bar: a message pane followed by indicator panes, each showing
// the state of its command id (a disabled pane shows no text). The frame's
// idle update runs the panes' update handlers; panes are not subject to the
// auto-enable rule (their ids have no command handlers).

#include <QStatusBar>

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/CommandIds.h"
#include "platform/ui/ControlBar.h"

class QLabel;

namespace lyr {

struct StatusPane {
    // ID_SEPARATOR (0) for the message pane, else the command id whose update sets it.
    UINT nID = 0;
    // The initial text; an indicator pane is made wide enough for it.
    std::string text;
};

class CStatusBar : public CWndOn<QStatusBar, CControlBar> {
public:
    CStatusBar() = default;

    // Becomes the status bar of a main frame.
    bool Create(CFrameWnd* pParentWnd, UINT nID = AFX_IDW_STATUS_BAR);
    void SetIndicators(const std::vector<StatusPane>& panes);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    UINT GetItemID(int nIndex) const;
    int CommandToIndex(UINT nID) const;
    bool SetPaneText(int nIndex, std::string_view text);
    std::string GetPaneText(int nIndex) const;
    bool IsPaneEnabled(int nIndex) const;
    QLabel* GetPaneLabel(int nIndex) const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) override;

private:
    friend class StatusPaneCmdUI;
    struct Pane {
        UINT nID;
        std::string text;
        bool bEnabled = true;
        QLabel* pLabel;
    };
    void Show(const Pane& pane);

    std::vector<Pane> m_panes;
};

// The main window's status bar (id AFX_IDW_STATUS_BAR), null without one.
CStatusBar* MainStatusBar();
// Sets a pane's text and shows it at once; false without that pane.
bool SetStatusPaneText(int pane, std::string_view text);

}  // namespace lyr
