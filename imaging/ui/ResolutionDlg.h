#pragma once
// Image Resolution Correction: asks for a page resolution that looks
// implausible before recognition. Editing the horizontal value copies it
// into the vertical one, which can be changed afterwards.

#include <string>

#include "platform/ui/Dialog.h"

class QLabel;
class QLineEdit;

namespace lyr {

class CResolutionDlg : public CDialog {
public:
    explicit CResolutionDlg(QWidget* parent = nullptr);

    std::string m_strFile;
    int m_nPage = 0;
    int m_nXDpi = 0;
    int m_nYDpi = 0;

    QLabel* m_pFile;
    QLabel* m_pPage;
    QLineEdit* m_pXDpi;
    QLineEdit* m_pYDpi;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

}  // namespace lyr
