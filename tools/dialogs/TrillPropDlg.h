#pragma once
// "Trill Properties": the trill's mode (fixed duration, variable duration,
// fixed number of divisions) and its permutation value 1..32, which only the
// two modes other than a fixed duration use. The dialog keeps the default of
// new trills (document settings byte 98) on OK: the chosen setting with the
// future-files box, else the factory one after "Reset Defaults".

#include <array>

#include "notation/edit/tools/ToolDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace lyr {

class CTrillPropDlg : public CDialog {
public:
    explicit CTrillPropDlg(TrillValues& values, QWidget* parent = nullptr);

    QSlider* Slider() const { return m_slider; }

protected:
    void OnOK() override;

private:
    int Mode() const;
    void Show(int mode, int value);
    void ModeChosen();

    TrillValues& m_values;
    std::uint8_t m_default;
    bool m_reset = false;
    QSlider* m_slider;
    QLineEdit* m_edit;
    QLabel* m_label;
    std::array<QRadioButton*, 3> m_modes{};
    QCheckBox* m_applyToAll;
    QCheckBox* m_future;
};

}  // namespace lyr
