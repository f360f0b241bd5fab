/*
 * One set of controls serves all the tabs, while m_tabStates keeps what each tab holds. On a tab
 * change SaveShown copies the controls into the tab being left, then ShowTab loads the new one;
 * m_shown names the tab the controls belong to. OnOK saves the shown tab, packs each mark's state
 * into a playback byte for the caller and writes new defaults to DocumentSettings. The beam tab is
 * the exception: its two radio buttons hold their state themselves.
 */
#include "tools/dialogs/StemPropDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QVBoxLayout>

#include "model/score/DocumentSettings.h"
#include "platform/ui/DlgItems.h"
#include "tools/dialogs/PropertyDialogControls.h"

namespace lyr {

using namespace propertyctl;

CStemPropDlg::CStemPropDlg(NoteValues& values, QWidget* parent) : CDialog(parent), m_values(values) {
    setWindowTitle(QStringLiteral("Note Properties"));
    // The defaults are read once, so "Back to default" works on this copy and not on the live
    // settings.
    for (std::size_t kind = 0; kind < kNoteMarks; ++kind)
        m_defaults[kind] = DocumentSettings().Byte(NoteTab(static_cast<int>(kind)).defaultAt);
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabBar(this);
    SetDlgItemID(m_tabs, kTabs);
    layout->addWidget(m_tabs);
    m_description = MakeLabel(this, kDescription, QString());
    layout->addWidget(m_description);
    auto* row = new QHBoxLayout;
    // The range is empty until ShowTab sets the one for the tab's kind.
    m_slider = MakeSlider(this, kSlider, 0, 0);
    m_edit = MakeMirror(this, kValueEdit);
    m_percent = MakeLabel(this, kPercent, QStringLiteral("%"));
    row->addWidget(m_slider);
    row->addWidget(m_edit);
    row->addWidget(m_percent);
    layout->addLayout(row);
    m_leftBeam = MakeRadio(this, kFirstRadio, QStringLiteral("Left beam"));
    m_rightBeam = MakeRadio(this, kSecondRadio, QStringLiteral("Right beam"));
    layout->addWidget(m_leftBeam);
    layout->addWidget(m_rightBeam);
    (values.beamSide == kRightBeam ? m_rightBeam : m_leftBeam)->setChecked(true);
    m_dontUse = MakeCheck(this, kDontUse, QString());
    m_applyToAll = MakeCheck(this, kTabApplyToAll, QString());
    m_future = MakeCheck(this, kTabFutureFiles, QStringLiteral("Apply these settings in for all future files."));
    layout->addWidget(m_dontUse);
    layout->addWidget(m_applyToAll);
    layout->addWidget(m_future);
    auto* defaults = new QHBoxLayout;
    m_back = MakeButton(this, kBackToDefault, QStringLiteral("Back to default"));
    m_resetButton = MakeButton(this, kResetDefaults, QStringLiteral("Reset defaults"));
    defaults->addWidget(m_back);
    defaults->addWidget(m_resetButton);
    layout->addLayout(defaults);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);

    // Only the kinds present get a tab, so a tab index is not a kind: with kind 0 absent and kind
    // 1 present, tab 0 shows kind 1. Both lists grow together, which lets one index serve for
    // m_tabs and m_tabStates.
    for (int kind = 0; kind < kNoteKinds; ++kind) {
        if (!values.present[static_cast<std::size_t>(kind)]) continue;
        Tab tab;
        tab.kind = kind;
        if (kind < kNoteMarks) {
            // One byte carries both the slider's value and the kNoteDontUse flag; they are split
            // here and joined again in OnOK.
            const std::uint8_t playback = values.playback[static_cast<std::size_t>(kind)];
            tab.value = NoteSliderValue(kind, playback);
            tab.dontUse = (playback & kNoteDontUse) != 0;
        }
        m_tabStates.push_back(tab);
        m_tabs->addTab(QString::fromUtf8(NoteTab(kind).name));
    }
    QObject::connect(m_slider, &QSlider::valueChanged, this, [this](int value) { m_edit->setText(QString::number(value)); });
    QObject::connect(m_dontUse, &QCheckBox::toggled, this, [this] { DontUseToggled(); });
    QObject::connect(m_back, &QPushButton::clicked, this, [this] {
        const int kind = Shown().kind;
        const std::uint8_t stored = m_defaults[static_cast<std::size_t>(kind)];
        m_slider->setValue(NoteSliderValue(kind, stored));
        m_dontUse->setChecked((stored & kNoteDontUse) != 0);
    });
    // The controls do not move. The factory byte becomes the one "Back to default" shows, and the
    // flag makes OnOK store it.
    QObject::connect(m_resetButton, &QPushButton::clicked, this, [this] {
        const auto kind = static_cast<std::size_t>(Shown().kind);
        m_defaults[kind] = NoteTab(static_cast<int>(kind)).factory;
        m_reset[kind] = true;
    });
    // QTabBar selects its first tab as soon as that is added. The change signal is connected only
    // after this call, so SaveShown cannot copy the unfilled controls over the first tab's state.
    ShowTab(0);
    QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The save must come first, because ShowTab overwrites the controls and moves m_shown.
        SaveShown();
        ShowTab(index);
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
}

void CStemPropDlg::SaveShown() {
    if (m_shown < 0) return;
    Tab& tab = Shown();
    if (tab.kind == kNoteBeam) return;
    tab.value = m_slider->value();
    tab.dontUse = m_dontUse->isChecked();
    tab.applyToAll = m_applyToAll->isChecked();
    tab.future = m_future->isChecked();
}

void CStemPropDlg::ShowTab(int index) {
    if (index < 0 || index >= static_cast<int>(m_tabStates.size())) return;
    m_shown = index;
    const Tab& tab = Shown();
    const bool beam = tab.kind == kNoteBeam;
    // The mark controls and the beam radios are never visible together.
    for (QWidget* mark : std::initializer_list<QWidget*>{m_slider, m_edit, m_percent, m_description, m_dontUse,
                                                         m_applyToAll, m_future, m_back, m_resetButton})
        mark->setVisible(!beam);
    m_leftBeam->setVisible(beam);
    m_rightBeam->setVisible(beam);
    if (beam) return;
    const NoteKindTab& texts = NoteTab(tab.kind);
    m_description->setText(QString::fromUtf8(texts.description));
    m_dontUse->setText(QString::fromUtf8(texts.dontUse));
    m_applyToAll->setText(QString::fromUtf8(texts.applyToAll));
    const Tab shown = tab;  // the range change below may move the slider
    // The range goes before the value, since setValue clamps to the current range: under the
    // opening 0 to 0, a value of 5 would become 0.
    m_slider->setRange(texts.low, texts.high);
    m_slider->setValue(shown.value);
    // Set by hand because the slider sends no signal when two tabs hold the same value.
    m_edit->setText(QString::number(m_slider->value()));
    m_dontUse->setChecked(shown.dontUse);
    m_applyToAll->setChecked(shown.applyToAll);
    m_future->setChecked(shown.future);
    // Called directly for the same reason: the box sends no toggled signal if its state did not
    // change.
    DontUseToggled();
}

void CStemPropDlg::DontUseToggled() {
    // The slider is only disabled, so its value survives and is still packed beside the flag.
    const bool used = !m_dontUse->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_slider, m_edit, m_percent}) control->setEnabled(used);
}

void CStemPropDlg::OnOK() {
    // Edits on the tab in view exist only in the controls until this call.
    SaveShown();
    // Cleared first, so kinds without a tab report false; their playback bytes stay as the caller
    // gave them.
    m_values.applyToAll = {};
    for (const Tab& tab : m_tabStates) {
        const auto kind = static_cast<std::size_t>(tab.kind);
        if (tab.kind == kNoteBeam) continue;
        const std::uint8_t playback = NotePlaybackByte(tab.kind, tab.value, tab.dontUse);
        m_values.playback[kind] = playback;
        m_values.applyToAll[kind] = tab.applyToAll;
        // The future box outranks a reset: with both set, the byte chosen now becomes the default
        // and not the factory one. With neither, the stored default stays.
        if (tab.future) {
            DocumentSettings().SetByte(NoteTab(tab.kind).defaultAt, playback);
        } else if (m_reset[kind]) {
            DocumentSettings().SetByte(NoteTab(tab.kind).defaultAt, NoteTab(tab.kind).factory);
        }
    }
    // This runs without a beam tab too; the radios were preset from the same field, so a left or
    // right side then comes back unchanged.
    m_values.beamSide = m_rightBeam->isChecked() ? kRightBeam : kLeftBeam;
    EndDialog(IDOK);
}

}  // namespace lyr
