#pragma once
// The base of the structure dialogs that work on one system of a score at
// a time: six buttons move the score's cursor row 0 to the previous or next
// score part, page or system (NavigationRules.h). Before a move the derived
// dialog may keep, apply or discard what it changed in the current system:
// with pending edits the user is asked (Apply, Discard, Cancel) while the
// application's option bit says so, else the edits are applied or dropped
// silently by the other bit.

#include <array>

#include "platform/ui/Dialog.h"
#include "structure/dialogs/CellEditDlg.h"
#include "structure/dialogs/NavigationRules.h"

class QPushButton;
class QWidget;

namespace lyr {

class CEMFScore;

// The question before leaving a system with pending edits.
inline constexpr const char* kLeaveSystemQuestion =
    "Some changes were done.\nYou can now apply these changes, discard them or \ncancel changing current system, page or part.";

class CNavigateDlg : public CCellEditDlg {
public:
    explicit CNavigateDlg(QWidget* parent = nullptr);

    // The score navigated; null disables every button.
    void SetScore(CEMFScore* score) { m_pScore = score; }
    CEMFScore* Score() const { return m_pScore; }

    // All buttons disabled, then with `enable` enabled by the rules.
    void UpdateNavButtons(bool enable);
    // The button's command: the move, if the dialog may leave the system.
    void Navigate(NavMove move);
    QPushButton* NavButton(NavMove move) const { return m_buttons[static_cast<std::size_t>(move)]; }

    // Edits to the current system not yet applied.
    bool m_bModified = false;

protected:
    bool OnInitDialog() override;
    // A row of the six buttons for the derived dialog's layout.
    QWidget* NavButtonRow() const { return m_row; }

    // Whether the cursor may move; derived dialogs close an open cell edit
    // and then call ConfirmLeaveSystem.
    virtual bool CanLeaveSystem() { return true; }
    virtual bool ConfirmLeaveSystem();
    virtual void OnSystemChanged() {}
    virtual void ApplySystemChanges() {}

private:
    CEMFScore* m_pScore = nullptr;
    QWidget* m_row;
    std::array<QPushButton*, kNavMoves> m_buttons{};
};

}  // namespace lyr
