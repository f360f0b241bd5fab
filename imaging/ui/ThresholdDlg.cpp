/*
 * Runs the threshold dialog, whose level lives in m_nValue and is shown on a slider from 0 to 255.
 * DoDataExchange moves the level between the two, while Preview stores it along with the window's
 * place and ends the dialog, so the same object can be opened again. AskThreshold wraps one run
 * for callers that need just a number.
 */
#include "imaging/ui/ThresholdDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

CThresholdDlg::CThresholdDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Thresholding"));
    m_pSlider = new QSlider(Qt::Horizontal, this);
    m_pSlider->setRange(0, 255);
    m_pScannedText = new QLabel(
        QStringLiteral("This image was scanned and saved as a gray image and need to be converted to black and white."),
        this);
    m_pScannedText->setWordWrap(true);
    auto* sliderRow = new QHBoxLayout;
    sliderRow->addWidget(new QLabel(QStringLiteral("Darkest"), this));
    sliderRow->addWidget(m_pSlider, 1);
    sliderRow->addWidget(new QLabel(QStringLiteral("Lightest"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ActionRole triggers neither accepted nor rejected, so it needs its own
    // connection below.
    QPushButton* preview = buttons->addButton(QStringLiteral("Preview"), QDialogButtonBox::ActionRole);
    preview->setObjectName(QStringLiteral("preview"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(preview, &QPushButton::clicked, this, [this] { OnPreview(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pScannedText);
    layout->addWidget(new QLabel(QStringLiteral("Please select threshold level:"), this));
    layout->addLayout(sliderRow);
    layout->addWidget(buttons);
}

bool CThresholdDlg::OnInitDialog() {
    // The rectangle has width 0 until Preview fills it, so the first opening keeps the default
    // place.
    if (m_remembered.width() > 0) setGeometry(m_remembered);
    m_pScannedText->setVisible(m_bShowText);
    return CDialog::OnInitDialog();
}

void CThresholdDlg::DoDataExchange(CDataExchange& dx) {
    if (dx.m_bSaveAndValidate) {
        m_nValue = m_pSlider->value();
    } else {
        // The slider cuts the level to its range: 300 shows as 255.
        m_pSlider->setValue(m_nValue);
    }
}

// Level and place must be stored before the dialog ends, as the next opening starts from them.
void CThresholdDlg::OnPreview() {
    m_nValue = m_pSlider->value();
    m_remembered = geometry();
    EndDialog(kPreview);
}

int AskThreshold(int proposed) {
    CThresholdDlg dialog;
    dialog.m_nValue = proposed;
    dialog.m_bShowText = true;
    return dialog.DoModal() == IDOK ? dialog.m_nValue : proposed;
}

}  // namespace lyr
