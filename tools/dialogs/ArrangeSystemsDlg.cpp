#include "tools/dialogs/ArrangeSystemsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "tools/dialogs/DialogButton.h"

namespace lyr {

CArrangeSystemsDlg::CArrangeSystemsDlg(QWidget* parent)
    : CDialog(parent),
      m_spacingButton(new QRadioButton(QStringLiteral("Set fixed spacing between all systems"), this)),
      m_perPageButton(new QRadioButton(QStringLiteral("Set fixed number of systems per page"), this)),
      m_spacing(new QLineEdit(this)),
      m_perPage(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Arrange Systems"));
    SetDlgItemID(m_spacingButton, kArrangeFixedSpacing);
    SetDlgItemID(m_perPageButton, kArrangeSystemsPerPage);
    SetDlgItemID(m_spacing, 1195);
    SetDlgItemID(m_perPage, 1186);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_spacingButton, 0, 0);
    grid->addWidget(m_spacing, 0, 1);
    grid->addWidget(m_perPageButton, 1, 0);
    grid->addWidget(m_perPage, 1, 1);
    grid->addLayout(OkCancelButtons(this, Qt::Horizontal), 2, 0, 1, 2);
    connect(m_spacingButton, &QRadioButton::clicked, this, [this] { EnableEdits(); });
    connect(m_perPageButton, &QRadioButton::clicked, this, [this] { EnableEdits(); });
}

void CArrangeSystemsDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_spacing, m_nSpacing);
    DDV_MinMaxInt(dx, m_nSpacing, 1, 10000);
    DDX_Text(dx, m_perPage, m_nSystemsPerPage);
    DDV_MinMaxInt(dx, m_nSystemsPerPage, 1, 20);
}

bool CArrangeSystemsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_spacingButton->setChecked(true);
    EnableEdits();
    return true;
}

void CArrangeSystemsDlg::EnableEdits() {
    m_spacing->setEnabled(m_spacingButton->isChecked());
    m_perPage->setEnabled(m_perPageButton->isChecked());
}

void CArrangeSystemsDlg::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(m_perPageButton->isChecked() ? kArrangeSystemsPerPage : kArrangeFixedSpacing);
}

int RunArrangeSystemsDialog(ArrangeChoices& choices, QWidget* parent) {
    CArrangeSystemsDlg dialog(parent);
    dialog.m_nSpacing = choices.spacing;
    dialog.m_nSystemsPerPage = choices.perPage;
    const int mode = dialog.DoModal();
    choices.mode = mode == kArrangeFixedSpacing || mode == kArrangeSystemsPerPage ? mode : 0;
    if (choices.mode != 0) {
        choices.spacing = dialog.m_nSpacing;
        choices.perPage = dialog.m_nSystemsPerPage;
    }
    return choices.mode;
}

}  // namespace lyr
