#pragma once
// Thresholding: the level at which a gray page becomes black and white, with
// a Preview button that ends the dialog so that the caller can show the
// thresholded page and open the dialog again where the user left it.

#include <QRect>

#include "platform/ui/Dialog.h"

class QLabel;
class QSlider;

namespace lyr {

class CThresholdDlg : public CDialog {
public:
    // The Preview button's id, also the dialog's answer after Preview.
    static constexpr int kPreview = 2012;

    explicit CThresholdDlg(QWidget* parent = nullptr);

    int m_nValue = 128;
    QSlider* m_pSlider;
    QLabel* m_pScannedText;
    // The explanation for freshly scanned gray pages is shown.
    bool m_bShowText = true;
    // Where the dialog stood when Preview was pressed (empty at first).
    QRect m_remembered;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnPreview();
};

// Asks the level with the explanation shown: the slider's value after OK,
// else (also after Preview) the proposed one. The imaging library asks this
// when it loads a gray page that is to be made black and white.
int AskThreshold(int proposed);

}  // namespace lyr
