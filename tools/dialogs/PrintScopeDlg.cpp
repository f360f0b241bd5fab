/*
 * A combo box whose line number is the answer. DoDataExchange copies it between the control and
 * m_nScope, and RunPrintScopeDialog returns it, or -1 when the dialog ends with anything but IDOK.
 */
#include "tools/dialogs/PrintScopeDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "tools/dialogs/DialogButton.h"

namespace lyr {

CPrintScopeDlg::CPrintScopeDlg(QWidget* parent) : CDialog(parent), m_scope(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Print"));
    SetDlgItemID(m_scope, 1136);
    // The order matters: the index goes to the caller as the scope.
    m_scope->addItems({QStringLiteral("Print Current Score Part"), QStringLiteral("Print All Score Parts")});
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_scope);
    column->addLayout(OkCancelButtons(this, Qt::Horizontal));
}

bool CPrintScopeDlg::OnInitDialog() {
    // Set before the base call, so an exchange made there selects the first line; a value set
    // before DoModal is lost.
    m_nScope = 0;
    return CDialog::OnInitDialog();
}

void CPrintScopeDlg::DoDataExchange(CDataExchange& dx) {
    if (dx.m_bSaveAndValidate) {
        m_nScope = m_scope->currentIndex();
    } else {
        m_scope->setCurrentIndex(m_nScope);
    }
}

int RunPrintScopeDialog(QWidget* parent) {
    CPrintScopeDlg dialog(parent);
    return dialog.DoModal() == IDOK ? dialog.m_nScope : -1;
}

}  // namespace lyr
