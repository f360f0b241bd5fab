/*
 * Records the state that update handlers give an item and, for actions, applies it to the QAction
 * at once. DoUpdate routes the update first and falls back to the auto-enable rule only if no
 * handler called Enable.
 */
#include "platform/ui/CmdUI.h"

#include <QAction>
#include <QString>

#include "platform/ui/CmdTarget.h"

namespace lyr {

void CCmdUI::Enable(bool bOn) {
    m_enabled = bOn;
    m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int nCheck) { m_check = nCheck; }

void CCmdUI::SetRadio(bool bOn) { m_radio = bOn; }

void CCmdUI::SetText(std::string_view text) { m_text = std::string(text); }

void CCmdUI::Show(bool bOn) { m_shown = bOn; }

bool CCmdUI::DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler) {
    if (m_nID == 0 || pTarget == nullptr) return true;  // separators and the like
    // Cleared before routing, because an item may be updated repeatedly and an earlier Enable must
    // not count.
    m_bEnableChanged = false;
    const bool bHandled = pTarget->OnCmdMsg(m_nID, CmdCode::UpdateUI, this);
    // An update handler that only checks or renames the item leaves its
    // enabling to the rule as well.
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        // Enable is virtual, so the outcome also reaches the QAction of a CActionCmdUI.
        Enable(pTarget->OnCmdMsg(m_nID, CmdCode::QueryHandler, nullptr));
    }
    return bHandled;
}

void CActionCmdUI::Enable(bool bOn) {
    CCmdUI::Enable(bOn);
    m_pAction->setEnabled(bOn);
}

void CActionCmdUI::SetCheck(int nCheck) {
    CCmdUI::SetCheck(nCheck);
    // Must come first, since setChecked has no effect on an action that is not checkable. A state
    // of 2 shows as checked.
    m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CActionCmdUI::SetRadio(bool bOn) {
    CCmdUI::SetRadio(bOn);
    m_pAction->setCheckable(true);
    m_pAction->setChecked(bOn);
}

void CActionCmdUI::SetText(std::string_view text) {
    CCmdUI::SetText(text);
    m_pAction->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CActionCmdUI::Show(bool bOn) {
    CCmdUI::Show(bOn);
    m_pAction->setVisible(bOn);
}

}  // namespace lyr
