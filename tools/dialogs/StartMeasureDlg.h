#pragma once
// The "Starting Measure" dialog: the number the score's first measure
// gets, -10000 to 10000 (others are refused with the range's message).

#include "platform/ui/Dialog.h"

class QLineEdit;

namespace lyr {

class CStartMeasureDlg : public CDialog {
public:
    explicit CStartMeasureDlg(QWidget* parent = nullptr);

    int m_firstNumber = 1;
    QLineEdit* NumberEdit() const { return m_edit; }

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    QLineEdit* m_edit;
};

}  // namespace lyr
