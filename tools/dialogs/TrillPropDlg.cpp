/*
 * Fills the trill controls from the caller's values and writes them back in OnOK. The slider holds
 * the number, and the edit only mirrors it through a signal. Choosing a mode runs ModeChosen,
 * which greys the number for a fixed duration. The default for new trills is worked on as a copy
 * in m_default, so the document settings change only in OnOK.
 */
#include "tools/dialogs/TrillPropDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "model/score/DocumentSettings.h"
#include "tools/dialogs/PropertyDialogControls.h"
#include "tools/properties/TrillSetting.h"

namespace lyr {

using namespace propertyctl;

// The reference to the values is kept until OnOK writes through it, so the caller's object must
// outlive the dialog.
CTrillPropDlg::CTrillPropDlg(TrillValues& values, QWidget* parent)
    : CDialog(parent), m_values(values), m_default(DocumentSettings().Byte(kTrillDefaultAt)) {
    setWindowTitle(QStringLiteral("Trill Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QButtonGroup(this);
    const char* names[] = {"Fixed duration", "Variable duration", "Fixed number of divisions"};
    const UINT ids[] = {kFirstRadio, kSecondRadio, kThirdRadio};
    // The array index is also the button's group id and the stored mode number, so reordering the
    // names would change what a saved mode means.
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode) {
        m_modes[mode] = MakeRadio(this, ids[mode], QString::fromUtf8(names[mode]));
        group->addButton(m_modes[mode], static_cast<int>(mode));
        layout->addWidget(m_modes[mode]);
    }
    auto* row = new QHBoxLayout;
    m_label = MakeLabel(this, kValueLabel, QStringLiteral("Permutation value"));
    m_slider = MakeSlider(this, kSlider, kTrillValueLow, kTrillValueHigh);
    m_edit = MakeMirror(this, kValueEdit);
    row->addWidget(m_label);
    row->addWidget(m_slider);
    row->addWidget(m_edit);
    layout->addLayout(row);
    m_applyToAll = MakeCheck(this, kTrillApplyToAll, QStringLiteral("Apply this settings to all trills"));
    m_future = MakeCheck(this, kFutureFiles, QString::fromUtf8(kFutureText));
    layout->addWidget(m_applyToAll);
    layout->addWidget(m_future);
    const auto [back, reset, buttons] = AddDefaultsFoot(this, layout);

    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_edit->setText(QString::number(value)); });
    Show(values.mode, values.number);
    // One click toggles two buttons, the old one off and the new one on; testing the flag runs
    // ModeChosen once, after the new mode is in force.
    QObject::connect(group, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) ModeChosen();
    });
    QObject::connect(back, &QPushButton::clicked, this, [this] {
        const TrillSetting setting = ReadTrillSetting(m_default);
        Show(setting.mode, setting.value);
    });
    // Changes only the copy: the controls stay as they are until the other button loads m_default
    // into them.
    QObject::connect(reset, &QPushButton::clicked, this, [this] {
        m_default = kTrillFactorySetting;
        m_reset = true;
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

int CTrillPropDlg::Mode() const {
    for (std::size_t mode = 0; mode < m_modes.size(); ++mode) {
        if (m_modes[mode]->isChecked()) return static_cast<int>(mode);
    }
    return kTrillVariableDuration;
}

// Out-of-range input is clamped, so a mode of 5 selects the third button.
void CTrillPropDlg::Show(int mode, int value) {
    m_modes[static_cast<std::size_t>(std::clamp(mode, 0, 2))]->setChecked(true);
    m_slider->setValue(std::clamp(value, kTrillValueLow, kTrillValueHigh));
    // The slider sends no signal when it already stands at the value, so the text is set here as
    // well.
    m_edit->setText(QString::number(m_slider->value()));
    ModeChosen();
}

void CTrillPropDlg::ModeChosen() {
    const bool counted = Mode() != kTrillFixedDuration;
    for (QWidget* control : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_edit), static_cast<QWidget*>(m_label)})
        control->setEnabled(counted);
}

void CTrillPropDlg::OnOK() {
    m_values.mode = Mode();
    // The number is stored for a fixed duration too, taken from the greyed slider.
    m_values.number = m_slider->value();
    m_values.applyToAll = m_applyToAll->isChecked();
    if (m_future->isChecked()) {
        DocumentSettings().SetByte(kTrillDefaultAt, TrillSettingByte({m_values.mode, m_values.number}));
    } else if (m_reset) {
        DocumentSettings().SetByte(kTrillDefaultAt, kTrillFactorySetting);
    }
    EndDialog(IDOK);
}

}  // namespace lyr
