/*
 * Fills a toolbar with actions that belong to the frame's commands and keeps no button list of its
 * own: indexes and ids are read back from the widget's action list. Create must attach the bar to
 * a frame before SetButtons can look up actions there.
 */
#include "platform/ui/ToolBar.h"

#include <QAction>
#include <QMainWindow>
#include <QVariant>

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/Menus.h"

namespace lyr {
namespace {

// A button shows enabled and checked states; it keeps its label.
class ToolButtonCmdUI : public CActionCmdUI {
public:
    using CActionCmdUI::CActionCmdUI;
    // Calls the root class directly, passing over CActionCmdUI's version, because the action is
    // shared with the menus.
    void SetText(std::string_view text) override { CCmdUI::SetText(text); }
};

}  // namespace

bool CToolBar::Create(CFrameWnd* pParentWnd, UINT nID) {
    SetDlgCtrlID(nID);
    auto* window = pParentWnd != nullptr ? dynamic_cast<QMainWindow*>(pParentWnd->GetWidget()) : nullptr;
    if (window == nullptr) return false;
    // Pictures only, at the framework's button size; the text is the tooltip.
    setIconSize(QSize(16, 16));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    window->addToolBar(this);
    pParentWnd->AddControlBar(this);
    return true;
}

void CToolBar::SetButtons(const std::vector<ToolButton>& buttons) {
    clear();
    CFrameWnd* frame = GetParentFrame();
    for (const ToolButton& button : buttons) {
        // Without a parent frame every entry becomes a separator. Separators take up an index too:
        // for commands 5, 0, 7 the last button has index 2.
        if (button.nID == 0 || frame == nullptr) {
            addSeparator();
            continue;
        }
        // The frame's action of the command: the menus' item and the shortcut are the same action.
        QAction* action = frame->CommandAction(button.nID);
        if (!button.icon.isNull()) action->setIcon(button.icon);
        const QString text = QString::fromStdString(button.text);
        // Text and status tip are filled in only when empty, so wording that the shared action
        // already has is kept; the tooltip is always replaced.
        if (action->text().isEmpty()) action->setText(text);
        action->setToolTip(text);
        if (action->statusTip().isEmpty()) action->setStatusTip(text);
        addAction(action);
    }
}

int CToolBar::GetCount() const { return static_cast<int>(actions().size()); }

UINT CToolBar::GetItemID(int nIndex) const { return CommandIdOf(GetButtonAction(nIndex)); }

int CToolBar::CommandToIndex(UINT nID) const {
    const auto list = actions();
    for (int i = 0; i < list.size(); ++i) {
        // Separators have no command, so a search for 0 answers -1 and not the first separator.
        if (nID != 0 && CommandIdOf(list[i]) == nID) return i;
    }
    return -1;
}

QAction* CToolBar::GetButtonAction(int nIndex) const {
    const auto list = actions();
    return nIndex >= 0 && nIndex < list.size() ? list[nIndex] : nullptr;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) {
    const auto list = actions();
    for (QAction* action : list) {
        const UINT nID = CommandIdOf(action);
        if (nID == 0) continue;
        ToolButtonCmdUI state(action, nID);
        state.DoUpdate(pTarget, bDisableIfNoHandler);
    }
}

}  // namespace lyr
