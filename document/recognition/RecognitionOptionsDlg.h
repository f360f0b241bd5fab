#pragma once
// The Recognition Options dialog: the recognition options before a
// recognition of one given image file. "Begin Recognition" stores them and
// starts; Cancel drops the recognition and stores nothing.

#include "platform/ui/Dialog.h"

namespace lyr {

class RecognitionOptionControls;

class CRecognitionOptionsDlg : public CDialog {
public:
    explicit CRecognitionOptionsDlg(QWidget* parent = nullptr);

    RecognitionOptionControls* Options() const { return m_pOptions; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    RecognitionOptionControls* m_pOptions;
};

}  // namespace lyr
