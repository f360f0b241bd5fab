#pragma once
// The print scope asked before printing a score of several score parts:
// the current score part or all of them.

#include "platform/ui/Dialog.h"

class QComboBox;

namespace lyr {

class CPrintScopeDlg : public CDialog {
public:
    explicit CPrintScopeDlg(QWidget* parent = nullptr);

    int m_nScope = 0;  // 0 the current score part, 1 all score parts

    QComboBox* ScopeCombo() const { return m_scope; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    QComboBox* m_scope;
};

// 0 "Print Current Score Part", 1 "Print All Score Parts", -1 Cancel.
int RunPrintScopeDialog(QWidget* parent = nullptr);

}  // namespace lyr
