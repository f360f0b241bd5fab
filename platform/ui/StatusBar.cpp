/*
 * Keeps a row of text panes whose stored state is separate from what their labels show.
 * SetIndicators builds the labels; on an update pass, OnUpdateCmdUI hands each pane with a nonzero
 * id to a StatusPaneCmdUI, and the handler's answers come back as changes of text, enabled state
 * or frame. Text and enabled state both go through Show, which decides what the label displays.
 */
#include "platform/ui/StatusBar.h"

#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RepaintNow.h"
#include "platform/ui/WinApp.h"

namespace lyr {

// Turns an update handler's answers into changes of one pane. It lives on the stack for one update
// and finds its pane by index, so the handler must not shorten the pane list through
// SetIndicators.
class StatusPaneCmdUI : public CCmdUI {
public:
    StatusPaneCmdUI(CStatusBar& bar, int nIndex) : CCmdUI(bar.GetItemID(nIndex)), m_bar(bar), m_nIndex(nIndex) {}

    void Enable(bool bOn) override {
        CCmdUI::Enable(bOn);
        CStatusBar::Pane& pane = m_bar.m_panes[static_cast<std::size_t>(m_nIndex)];
        pane.bEnabled = bOn;
        m_bar.Show(pane);
    }
    void SetCheck(int nCheck) override {
        CCmdUI::SetCheck(nCheck);
        // A checked pane stands out.
        m_bar.m_panes[static_cast<std::size_t>(m_nIndex)].pLabel->setFrameShadow(nCheck != 0 ? QFrame::Raised
                                                                                             : QFrame::Sunken);
    }
    void SetText(std::string_view text) override {
        CCmdUI::SetText(text);
        m_bar.SetPaneText(m_nIndex, text);
    }

private:
    CStatusBar& m_bar;
    int m_nIndex;
};

bool CStatusBar::Create(CFrameWnd* pParentWnd, UINT nID) {
    SetDlgCtrlID(nID);
    auto* window = pParentWnd != nullptr ? dynamic_cast<QMainWindow*>(pParentWnd->GetWidget()) : nullptr;
    if (window == nullptr) return false;
    window->setStatusBar(this);
    pParentWnd->AddControlBar(this);
    return true;
}

void CStatusBar::SetIndicators(const std::vector<StatusPane>& panes) {
    for (Pane& pane : m_panes) {
        // removeWidget only hides the label and takes it out of the layout, so the label must also
        // be deleted.
        removeWidget(pane.pLabel);
        delete pane.pLabel;
    }
    m_panes.clear();
    for (const StatusPane& pane : panes) {
        auto* label = new QLabel(this);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (pane.nID == 0) {
            addWidget(label, 1);
        } else {
            // A text 30 pixels wide gives a minimum of 38. The width is measured only here;
            // SetPaneText does not adjust it to a later text.
            label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QString::fromStdString(pane.text)) + 8);
            addPermanentWidget(label);
        }
        m_panes.push_back(Pane{pane.nID, pane.text, true, label});
        Show(m_panes.back());
    }
}

UINT CStatusBar::GetItemID(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].nID : 0;
}

// Answers the first match, so id 0 finds the first message pane; -1 means that no pane has the id.
int CStatusBar::CommandToIndex(UINT nID) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<std::size_t>(i)].nID == nID) return i;
    }
    return -1;
}

bool CStatusBar::SetPaneText(int nIndex, std::string_view text) {
    if (nIndex < 0 || nIndex >= GetCount()) return false;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    pane.text = std::string(text);
    Show(pane);
    return true;
}

std::string CStatusBar::GetPaneText(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].text : std::string();
}

bool CStatusBar::IsPaneEnabled(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() && m_panes[static_cast<std::size_t>(nIndex)].bEnabled;
}

QLabel* CStatusBar::GetPaneLabel(int nIndex) const {
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<std::size_t>(nIndex)].pLabel : nullptr;
}

// Disabling blanks only the label: a pane holding "ABC" then shows nothing, but GetPaneText still
// answers "ABC" and enabling the pane brings it back.
void CStatusBar::Show(const Pane& pane) {
    pane.pLabel->setText(pane.bEnabled ? QString::fromStdString(pane.text) : QString());
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool) {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_panes[static_cast<std::size_t>(i)].nID == 0) continue;  // the message pane
        // Indicator ids have no command handlers: a pane is never disabled
        // for want of one, only by its update handler.
        StatusPaneCmdUI state(*this, i);
        state.DoUpdate(pTarget, false);
    }
}

CStatusBar* MainStatusBar() {
    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd == nullptr || mainWnd->IsDestroyed()) return nullptr;
    // The search covers the whole widget tree below the main window, so it can meet other status
    // bars; class, destroyed state and control id pick the right one.
    const auto bars = mainWnd->GetWidget()->findChildren<QStatusBar*>();
    for (QStatusBar* bar : bars) {
        auto* statusBar = dynamic_cast<CStatusBar*>(bar);
        if (statusBar != nullptr && !statusBar->IsDestroyed() && statusBar->GetDlgCtrlID() == AFX_IDW_STATUS_BAR) {
            return statusBar;
        }
    }
    return nullptr;
}

bool SetStatusPaneText(int pane, std::string_view text) {
    CStatusBar* bar = MainStatusBar();
    if (bar == nullptr || pane < 0 || pane >= bar->GetCount()) return false;
    bar->SetPaneText(pane, text);
    if (QLabel* label = bar->GetPaneLabel(pane)) RepaintNow(*label);
    return true;
}

}  // namespace lyr
