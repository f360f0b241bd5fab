/*
 * Runs a dialog modally or modelessly around a shared set-up step. DoModal and Create both clear
 * the ended flag, call OnInitDialog and show the dialog only if EndDialog has not run by then.
 * OnOK goes through UpdateData, so a failed exchange leaves the dialog open with the focus on the
 * failed control.
 */
#include "platform/ui/Dialog.h"

#include <QApplication>

#include "platform/core/MessageSink.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/WinApp.h"

namespace lyr {

CDialog::CDialog(QWidget* pParent) : CWndOn<QDialog>(pParent) {}

int CDialog::DoModal() {
    // m_bRunning catches a nested call made from OnInitDialog, when the dialog is not visible yet.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr || m_bRunning || isVisible()) return -1;
    m_bRunning = true;
    m_bEnded = false;
    m_nEndCode = -1;
    setModal(true);
    OnInitDialog();
    // EndDialog from OnInitDialog ends it before it shows.
    const int nResult = m_bEnded ? m_nEndCode : exec();
    m_bRunning = false;
    return nResult;
}

bool CDialog::Create(QWidget* pParent) {
    if (isVisible() || IsDestroyed()) return false;
    if (pParent != nullptr) setParent(pParent, windowFlags() | Qt::Dialog);
    setModal(false);
    m_bEnded = false;
    OnInitDialog();
    if (!m_bEnded) show();
    return true;
}

void CDialog::EndDialog(int nResult) {
    m_bEnded = true;
    m_nEndCode = nResult;
    // QDialog::done does not pass through accept or reject, whose overrides would lead back here.
    QDialog::done(nResult);
}

bool CDialog::UpdateData(bool bSaveAndValidate) {
    CDataExchange dx(bSaveAndValidate);
    DoDataExchange(dx);
    if (!dx.Failed()) return true;
    ShowMessage(Message{AfxGetAppName(), dx.FailureMessage(), MsgIcon::Exclamation, MsgButtons::Ok});
    if (QWidget* control = dx.FailedControl()) control->setFocus(Qt::OtherFocusReason);
    return false;
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange&) {}

}  // namespace lyr
