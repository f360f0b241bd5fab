/*
 * Shows the file and page whose resolution is in doubt and lets the user enter new horizontal and
 * vertical values. The caller's members are loaded into the controls and the two resolutions read
 * back through the same data exchange, while a signal connection copies typed horizontal values
 * across.
 */
#include "imaging/ui/ResolutionDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"

namespace lyr {

// The copying hangs on textEdited, which Qt sends for typing but not for setText, so loading the
// fields leaves a differing vertical value alone. Each later edit of the horizontal field
// overwrites the vertical one; text that is no whole number copies as 0.
CResolutionDlg::CResolutionDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Image Resolution Correction"));
    m_pFile = new QLabel(this);
    m_pPage = new QLabel(this);
    m_pXDpi = new QLineEdit(this);
    m_pYDpi = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("File:"), m_pFile);
    form->addRow(QStringLiteral("Page:"), m_pPage);
    form->addRow(QStringLiteral("Horizontal resolution (dpi):"), m_pXDpi);
    form->addRow(QStringLiteral("Vertical resolution (dpi):"), m_pYDpi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("These values seems to be improper. Recognition can fail. Set new values."), this));
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The vertical resolution follows the horizontal one as it is typed.
    QObject::connect(m_pXDpi, &QLineEdit::textEdited, this,
                     [this](const QString& text) { m_pYDpi->setText(QString::number(text.trimmed().toInt())); });
}

void CResolutionDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        m_pFile->setText(QString::fromStdString(m_strFile));
        m_pPage->setText(QString::number(m_nPage));
    }
    // These two run in both directions, unlike the file and page labels, which are only shown.
    DDX_Text(dx, m_pXDpi, m_nXDpi);
    DDX_Text(dx, m_pYDpi, m_nYDpi);
}

}  // namespace lyr
