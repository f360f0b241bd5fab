#pragma once
// The state of one user-interface item (menu item, toolbar button, status
// pane) while its command's update handler decides it.
//
// CCmdUI::DoUpdate asks the command route for an update handler; when none
// changes the enabled state and the caller asks for it, the item is enabled
// exactly when a command handler exists on the route (the auto-enable rule).
// The base class records what was set; the item kinds apply it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/WinDefs.h"

class QAction;

namespace lyr {

class CCmdTarget;

class CCmdUI {
public:
    explicit CCmdUI(UINT nID = 0) : m_nID(nID) {}
    virtual ~CCmdUI() = default;

    UINT m_nID;
    // Set once Enable was called during the current update.
    bool m_bEnableChanged = false;

    virtual void Enable(bool bOn = true);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(bool bOn = true);
    virtual void SetText(std::string_view text);
    // Whether the item shows at all (a menu item of a list that is shorter).
    virtual void Show(bool bOn = true);

    // Routes the update through `pTarget`; answers whether an update handler ran.
    bool DoUpdate(CCmdTarget* pTarget, bool bDisableIfNoHandler);

    // What the handlers set (nothing when they did not touch it).
    std::optional<bool> Enabled() const { return m_enabled; }
    std::optional<int> Check() const { return m_check; }
    std::optional<bool> Radio() const { return m_radio; }
    const std::optional<std::string>& Text() const { return m_text; }
    std::optional<bool> Shown() const { return m_shown; }

private:
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<bool> m_radio;
    std::optional<std::string> m_text;
    std::optional<bool> m_shown;
};

// A menu item or toolbar button: the state goes onto its QAction.
class CActionCmdUI : public CCmdUI {
public:
    CActionCmdUI(QAction* pAction, UINT nID) : CCmdUI(nID), m_pAction(pAction) {}

    void Enable(bool bOn = true) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(bool bOn = true) override;
    void SetText(std::string_view text) override;
    void Show(bool bOn = true) override;

private:
    QAction* m_pAction;
};

}  // namespace lyr
