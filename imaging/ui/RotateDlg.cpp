/*
 * Asks for a rotation angle and a clip or expand mode. The data exchange fills the controls from
 * the members and, on the way back, stores both values only once the angle has parsed.
 */
#include "imaging/ui/RotateDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"

namespace lyr {

CRotateDlg::CRotateDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Rotate"));
    m_pAngle = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Angle in degrees"), m_pAngle);
    auto* modeBox = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeLayout = new QVBoxLayout(modeBox);
    // The shared group box as parent makes the two buttons exclusive.
    m_pModes[kClip] = new QRadioButton(QStringLiteral("&Clip image"), modeBox);
    m_pModes[kExpand] = new QRadioButton(QStringLiteral("E&xpand image"), modeBox);
    for (QRadioButton* mode : m_pModes) modeLayout->addWidget(mode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(modeBox);
    layout->addWidget(buttons);
}

void CRotateDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        // Up to 15 significant digits keep 45 as "45" and 0.1 as "0.1". Writing and parsing both
        // use the C locale, so the decimal sign is a point.
        m_pAngle->setText(QString::number(m_dAngle, 'g', 15));
        m_pModes[m_nMode == kClip ? kClip : kExpand]->setChecked(true);
        return;
    }
    bool ok = false;
    const double angle = m_pAngle->text().trimmed().toDouble(&ok);
    // Empty or non-numeric text stops here, before either member is changed. The range is not
    // limited: -90 and 450 both pass.
    if (!ok) {
        dx.Fail(m_pAngle, "Please enter a number.");
        return;
    }
    m_dAngle = angle;
    m_nMode = m_pModes[kClip]->isChecked() ? kClip : kExpand;
}

}  // namespace lyr
