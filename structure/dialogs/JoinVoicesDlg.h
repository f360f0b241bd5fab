#pragma once
// The Join Voices dialog: the largest horizontal distance (1 to 20) at which
// the chords of offset voices are joined. A distance outside the range is
// refused with the framework's range message and the dialog stays open.

#include "platform/ui/Dialog.h"

class QLineEdit;

namespace lyr {

inline constexpr int kJoinDistanceMin = 1;
inline constexpr int kJoinDistanceMax = 20;

class CJoinVoicesDlg : public CDialog {
public:
    explicit CJoinVoicesDlg(int distance, QWidget* parent = nullptr);

    // The distance: read back after OK.
    int m_nDistance;

    QLineEdit* DistanceEdit() const { return m_pEdit; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_pEdit;
};

// Runs the dialog on `distance`; true on OK with the chosen distance in it.
bool RunJoinVoicesDialog(int& distance, QWidget* parent = nullptr);

}  // namespace lyr
