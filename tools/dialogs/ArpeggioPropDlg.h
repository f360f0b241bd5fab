#pragma once
// "Arpeggio properties": a five-step slider from no arpeggio over half to the
// whole duration, the apply-to-all and future-files boxes, "Back to default"
// (the remembered kind) and "Reset Defaults" (the half duration becomes the
// remembered kind, which the caller keeps on OK only).

#include "notation/edit/tools/ToolDialogs.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QSlider;

namespace lyr {

class CArpeggioPropDlg : public CDialog {
public:
    explicit CArpeggioPropDlg(ArpeggioValues& values, QWidget* parent = nullptr);

    QSlider* Slider() const { return m_slider; }

protected:
    void OnOK() override;

private:
    ArpeggioValues& m_values;
    int m_default;
    bool m_reset = false;
    QSlider* m_slider;
    QCheckBox* m_applyToAll;
    QCheckBox* m_future;
};

}  // namespace lyr
