/*
 * Shows the arpeggio setting as a slider and hands the choice back through the values it was
 * given. ArpeggioSliderPosition turns a stored setting into a slider place, and ArpeggioSettingAt
 * turns the place back into a setting. The buttons change only the dialog's own state; m_values is
 * written in OnOK alone.
 */
#include "tools/dialogs/ArpeggioPropDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "tools/dialogs/PropertyDialogControls.h"
#include "tools/properties/ArpeggioSlider.h"

namespace lyr {

using namespace propertyctl;

CArpeggioPropDlg::CArpeggioPropDlg(ArpeggioValues& values, QWidget* parent)
    : CDialog(parent), m_values(values), m_default(values.defaultKind) {
    setWindowTitle(QStringLiteral("Arpeggio properties"));
    auto* layout = new QVBoxLayout(this);
    m_slider = MakeSlider(this, kSlider, 0, kArpeggioPositions - 1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setValue(ArpeggioSliderPosition(values.kind));
    layout->addWidget(m_slider);
    auto* labels = new QHBoxLayout;
    labels->addWidget(new QLabel(QStringLiteral("Don't play arpeggio"), this));
    labels->addStretch();
    labels->addWidget(new QLabel(QStringLiteral("Half duration arpeggio"), this));
    labels->addStretch();
    labels->addWidget(new QLabel(QStringLiteral("Full duration arpeggio"), this));
    layout->addLayout(labels);
    m_applyToAll = MakeCheck(this, kApplyToAll, QStringLiteral("Apply these settings to all arpeggios"));
    m_future = MakeCheck(this, kFutureFiles, QString::fromUtf8(kFutureText));
    layout->addWidget(m_applyToAll);
    layout->addWidget(m_future);
    const auto [back, reset, buttons] = AddDefaultsFoot(this, layout);
    // The lambda reads m_default when clicked, so after a reset this button moves the slider to
    // the factory setting.
    QObject::connect(back, &QPushButton::clicked, this, [this] { m_slider->setValue(ArpeggioSliderPosition(m_default)); });
    // Reset leaves the slider where it is; it replaces the default kept here and notes the press,
    // which OnOK passes on as resetPressed.
    QObject::connect(reset, &QPushButton::clicked, this, [this] {
        m_default = kArpeggioFactorySetting;
        m_reset = true;
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

// The results are stored before EndDialog closes the dialog with IDOK, so they are in place when
// it ends.
void CArpeggioPropDlg::OnOK() {
    m_values.kind = ArpeggioSettingAt(m_slider->value());
    m_values.applyToAll = m_applyToAll->isChecked();
    m_values.rememberAsDefault = m_future->isChecked();
    m_values.resetPressed = m_reset;
    EndDialog(IDOK);
}

}  // namespace lyr
