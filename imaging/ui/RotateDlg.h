#pragma once
// Rotate: an angle in degrees and whether the turned page is clipped to its
// old size or expanded to hold all of it.

#include "platform/ui/Dialog.h"

class QLineEdit;
class QRadioButton;

namespace lyr {

class CRotateDlg : public CDialog {
public:
    explicit CRotateDlg(QWidget* parent = nullptr);

    static constexpr int kClip = 0;
    static constexpr int kExpand = 1;

    double m_dAngle = 45.0;
    int m_nMode = kExpand;

    QLineEdit* m_pAngle;
    QRadioButton* m_pModes[2];

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

}  // namespace lyr
