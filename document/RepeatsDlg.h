#pragma once
// The Repeats dialog: how many times an alternative ending is played. The
// ending editor opens it for the ending under the mouse (found with
// FindEndingAt, notation/edit/layout/BarlineLayout.h) and writes the count back
// into the barline.

#include "platform/ui/Dialog.h"

class QLineEdit;
class QToolButton;

namespace lyr {

inline constexpr int kRepeatsMin = 1;
inline constexpr int kRepeatsMax = 10;

class CRepeatsDlg : public CDialog {
public:
    explicit CRepeatsDlg(int repeats = 1, QWidget* parent = nullptr);

    // The count: read back after OK.
    int m_nRepeats;

    QLineEdit* CountEdit() const { return m_pEdit; }
    QToolButton* UpButton() const { return m_pUp; }
    QToolButton* DownButton() const { return m_pDown; }

protected:
    void DoDataExchange(CDataExchange& dx) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The up-down control: the edit's count one up or down, kept in 1..10.
    void Step(int by);

    QLineEdit* m_pEdit;
    QToolButton* m_pUp;
    QToolButton* m_pDown;
};

// Runs the dialog on `repeats`; true on OK with the chosen count in it.
bool RunRepeatsDialog(int& repeats, QWidget* parent = nullptr);

}  // namespace lyr
