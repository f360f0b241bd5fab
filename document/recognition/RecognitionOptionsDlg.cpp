/*
 * Wraps the shared option controls in a modal dialog. The controls are filled from the document
 * settings when the dialog starts and written back to them on OK; the cancel button goes to
 * OnCancel without storing.
 */
#include "document/recognition/RecognitionOptionsDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/recognition/RecognitionOptionControls.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CRecognitionOptionsDlg::CRecognitionOptionsDlg(QWidget* parent)
    : CDialog(parent), m_pOptions(new RecognitionOptionControls(false, this)) {
    setWindowTitle(QStringLiteral("Recognition Options"));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* begin = buttons->addButton(QStringLiteral("&Begin Recognition"), QDialogButtonBox::AcceptRole);
    begin->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pOptions);
    layout->addWidget(buttons);
}

bool CRecognitionOptionsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pOptions->OptionsToDialog(DocumentSettings());
    // Must follow the load: setting the ticks in code does not trigger the click handlers that
    // update the enabled states.
    m_pOptions->UpdateOptionEnables();
    return true;
}

void CRecognitionOptionsDlg::OnOK() {
    // Stored before the dialog ends, so a caller that sees IDOK finds the new options in the
    // settings.
    m_pOptions->OptionsFromDialog(DocumentSettings());
    EndDialog(IDOK);
}

}  // namespace lyr
