/*
 * Asks whether an existing TIFF file is converted again or used as it is, and turns the result
 * into a PdfTiffExistsChoice. The path goes into the dialog's member before it runs, the data
 * exchange moves members to controls and back, and the choice is read only after OK.
 */
#include "imaging/ui/PdfTiffExistsDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CPdfTiffExistsDlg::CPdfTiffExistsDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("PDF to Tiff conversion"));
    m_pathEdit = new QLineEdit(this);
    m_pathEdit->setReadOnly(true);
    m_pathEdit->setMinimumWidth(360);
    // The choice constants double as array indexes and set the order on screen. Both buttons share
    // one parent, so Qt keeps them mutually exclusive.
    m_choiceButtons[kConvertAgain] = new QRadioButton(QStringLiteral("Delete this file and convert PDF again."), this);
    m_choiceButtons[kUseExisting] = new QRadioButton(QStringLiteral("Don't convert PDF, just use this file."), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File already exists:"), this));
    layout->addWidget(m_pathEdit);
    layout->addWidget(new QLabel(QStringLiteral("It seems to be previously converted version of this pdf."), this));
    for (QRadioButton* choice : m_choiceButtons) layout->addWidget(choice);
    layout->addWidget(buttons);
}

void CPdfTiffExistsDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        m_pathEdit->setText(QString::fromStdString(m_path));
        // Any value other than kUseExisting selects converting again, so one button is checked
        // whatever m_choice holds.
        m_choiceButtons[m_choice == kUseExisting ? kUseExisting : kConvertAgain]->setChecked(true);
        return;
    }
    m_choice = m_choiceButtons[kUseExisting]->isChecked() ? kUseExisting : kConvertAgain;
}

PdfTiffExistsChoice AskPdfTiffExists(const std::filesystem::path& tiff) {
    CPdfTiffExistsDlg dialog(QApplication::activeWindow());
    dialog.m_path = tiff.string();
    // Any ending but OK counts as Cancel, and m_choice is then ignored.
    if (dialog.DoModal() != IDOK) return PdfTiffExistsChoice::Cancel;
    return dialog.m_choice == CPdfTiffExistsDlg::kUseExisting ? PdfTiffExistsChoice::UseExisting
                                                               : PdfTiffExistsChoice::ConvertAgain;
}

}  // namespace lyr
