/*
 * Shows an item's name in a line edit above a read-only box of information about it. The caller
 * fills the public members before running the dialog; the name then travels through
 * DoDataExchange, while the other two are applied once in OnInitDialog.
 */
#include "structure/dialogs/ItemPropertiesDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"

namespace lyr {

CItemPropertiesDlg::CItemPropertiesDlg(QWidget* parent)
    : CDialog(parent), m_pName(new QLineEdit(this)), m_pInfo(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Item Properties"));
    auto* label = new QLabel(QStringLiteral("&Name:"), this);
    label->setBuddy(m_pName);
    m_pName->setObjectName(QStringLiteral("1152"));
    m_pInfo->setObjectName(QStringLiteral("1153"));
    m_pInfo->setReadOnly(true);
    // Room for three lines of text and 12 pixels more: a line spacing of 16 gives 60.
    m_pInfo->setFixedHeight(m_pInfo->fontMetrics().lineSpacing() * 3 + 12);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pName);
    layout->addWidget(m_pInfo);
    layout->addWidget(buttons);
}

bool CItemPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set here and not in DoDataExchange because the box is read-only and has nothing to bring
    // back.
    m_pInfo->setPlainText(QString::fromStdString(m_strInfo));
    m_pName->setEnabled(m_bNameEditable);
    m_pName->setFocus(Qt::OtherFocusReason);
    return true;
}

void CItemPropertiesDlg::DoDataExchange(CDataExchange& dx) { DDX_Text(dx, m_pName, m_strName); }

}  // namespace lyr
