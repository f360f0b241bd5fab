#pragma once
// Dialogs. A modal dialog runs with DoModal, which answers the code given to
// EndDialog (IDOK, IDCANCEL or any code of the dialog's own) or -1 when the
// dialog could not run; a modeless one is shown with Create and stays until
// it is destroyed. OnInitDialog fills the controls; UpdateData moves values
// between the controls and members through DoDataExchange.

#include <QDialog>

#include "platform/ui/Wnd.h"

namespace lyr {

class CDataExchange;

class CDialog : public CWndOn<QDialog> {
public:
    explicit CDialog(QWidget* pParent = nullptr);

    // Runs the dialog modally: OnInitDialog, then the dialog until EndDialog.
    // -1 without a QApplication or while the dialog is already showing.
    virtual int DoModal();
    // Shows the dialog modelessly; false when it is already showing.
    bool Create(QWidget* pParent = nullptr);
    // Ends the dialog with `nResult` (also before it is shown, from OnInitDialog).
    void EndDialog(int nResult);

    // true: controls -> members (validating), false: members -> controls.
    bool UpdateData(bool bSaveAndValidate = true);

    // Qt's buttons and keys (Enter, Escape) reach OnOK and OnCancel.
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // Before the dialog shows; the base loads the controls (UpdateData(false)).
    virtual bool OnInitDialog();
    // OK: UpdateData(true) and EndDialog(IDOK) when the values are valid.
    virtual void OnOK();
    // Cancel, Escape, the close box: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange& dx);

    void OnClose() override { OnCancel(); }

private:
    bool m_bRunning = false;
    bool m_bEnded = false;
    int m_nEndCode = -1;
};

}  // namespace lyr
