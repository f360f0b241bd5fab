/*
 * Builds the metronome dialog and edits m_fields through it. Clicks on the three general switches
 * and changes to the lead-in go through the metronome rules, after which ShowSwitches redraws that
 * group, since one choice may alter another. The two key lists are refilled by FillKeys whenever
 * the port or channel changes, because the key names depend on both. DoDataExchange carries the
 * switches, numbers and channel; the port and the two keys are read only in OnOK.
 */
#include "midi/views/dialogs/MetronomeDlg.h"

#include <algorithm>
#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "midi/document/MetronomeSounds.h"
#include "midi/document/MidDoc.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/views/controls/PortComboBox.h"
#include "midi/views/dialogs/DigitsEdit.h"
#include "midi/views/dialogs/MetronomeRules.h"
#include "midi/views/dialogs/StepArrows.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

// The key lists run from 107 at index 0 down to 12 at index 95. KeyOf, SelectKey and the loop in
// FillKeys all rely on that order.
constexpr int kHighestKey = 107;
constexpr int kLowestKey = 12;

QCheckBox* Check(QWidget* parent, const char* text, UINT id) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetDlgItemID(box, id);
    return box;
}

DigitsEdit* NumberEdit(QWidget* parent, UINT id) {
    auto* edit = new DigitsEdit(parent);
    // Three digits still allow up to 999, which is why the places that read an edit limit the
    // value to 127.
    edit->setMaxLength(3);
    edit->setMaximumWidth(48);
    SetDlgItemID(edit, id);
    return edit;
}

// What the edit holds (also before it is left), else the value kept.
int Typed(const DigitsEdit& edit, int kept) {
    // Digits above the range are cut, so 300 counts as 127; text that is not a number falls back
    // to the kept value.
    return DigitsEdit::IsDigits(edit.text()) ? static_cast<int>(std::min(edit.Value(), 127u)) : kept;
}

// Index 47 is key 60. With nothing selected the index is -1, which is raised to 0 and gives 107.
int KeyOf(const QComboBox& keys) { return kHighestKey - std::max(keys.currentIndex(), 0); }

// The inverse of KeyOf: key 60 selects index 47. A key outside 12 to 107 has no row, so the
// selection stays where it was.
void SelectKey(QComboBox& keys, int key) {
    if (key >= kLowestKey && key <= kHighestKey) keys.setCurrentIndex(kHighestKey - key);
}

}  // namespace

CMetronomeDlg::CMetronomeDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("METRONOME SETTINGS"));
    m_pMetronomeOn = Check(this, "Metronome On", 21032);
    m_pStepOn = Check(this, "Step On", 21033);
    m_pSynchroOn = Check(this, "Synchro On", 21035);
    m_pLeadIn = NumberEdit(this, 21036);
    // Steps from the text in the edit, so a number typed but not yet left is not lost. The
    // switches are redrawn too, as the lead-in goes through the rules.
    m_pLeadInArrows = MakeStepArrows(this, *m_pLeadIn, [this](bool up) {
        SetLeadIn(m_fields, Stepped(Typed(*m_pLeadIn, m_fields.leadIn), up));
        ShowSwitches();
    });
    // Created without a parent; it gets the dialog when the layouts are joined below, and its
    // ports in OnInitDialog.
    m_pPort = new CMidPortComboBox;
    m_pPort->SetLabelStyle(CMidPortComboBox::LabelStyle::Name);
    m_pChannel = new QComboBox(this);
    for (int channel = 1; channel <= 16; ++channel) m_pChannel->addItem(QString::number(channel));
    SetDlgItemID(m_pChannel, 20905);

    auto* general = new QGridLayout;
    general->addWidget(m_pMetronomeOn, 0, 0, 1, 2);
    general->addWidget(m_pStepOn, 1, 0, 1, 2);
    general->addWidget(m_pSynchroOn, 2, 0, 1, 2);
    general->addWidget(new QLabel(QStringLiteral("Lead-in meas.:"), this), 3, 0);
    auto* leadIn = new QHBoxLayout;
    leadIn->addWidget(m_pLeadIn);
    leadIn->addWidget(m_pLeadInArrows);
    leadIn->addStretch(1);
    general->addLayout(leadIn, 3, 1);
    general->addWidget(new QLabel(QStringLiteral("Port:"), this), 4, 0);
    general->addWidget(m_pPort, 4, 1);
    general->addWidget(new QLabel(QStringLiteral("Channel:"), this), 5, 0);
    general->addWidget(m_pChannel, 5, 1);

    // Builds one beat group and stores its controls in the members passed by reference. The ids
    // run on from firstId: 21038 for the switch, 21039 for the key and 21040 for the volume. The
    // pointer to member tells the shared step handler which volume to change.
    const auto beat = [this](const char* title, QCheckBox*& on, QComboBox*& keys, DigitsEdit*& volume,
                             QScrollBar*& arrows, UINT firstId, int MetronomeFields::*field) {
        auto* group = new QGroupBox(QString::fromLatin1(title), this);
        on = Check(group, "On", firstId);
        keys = new QComboBox(group);
        SetDlgItemID(keys, firstId + 1);
        volume = NumberEdit(group, firstId + 2);
        // Capturing volume by value copies the pointer itself, so the handler does not depend on
        // the reference parameter after the call returns.
        arrows = MakeStepArrows(group, *volume, [this, volume, field](bool up) {
            m_fields.*field = Stepped(Typed(*volume, m_fields.*field), up);
            volume->SetValue(static_cast<unsigned>(m_fields.*field));
        });
        auto* grid = new QGridLayout(group);
        grid->addWidget(on, 0, 0, 1, 3);
        grid->addWidget(new QLabel(QStringLiteral("Pitch"), group), 1, 0);
        grid->addWidget(keys, 1, 1, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Volume"), group), 2, 0);
        grid->addWidget(volume, 2, 1);
        grid->addWidget(arrows, 2, 2, Qt::AlignLeft);
        return group;
    };
    QGroupBox* primary = beat("Primary beat", m_pPrimaryOn, m_pPrimaryKey, m_pPrimaryVolume, m_pPrimaryArrows, 21038,
                              &MetronomeFields::primaryVolume);
    QGroupBox* secondary = beat("Secondary beat", m_pSecondaryOn, m_pSecondaryKey, m_pSecondaryVolume,
                                m_pSecondaryArrows, 21042, &MetronomeFields::secondaryVolume);
    auto* beats = new QHBoxLayout;
    beats->addWidget(primary);
    beats->addWidget(secondary);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addLayout(beats);
    layout->addWidget(buttons);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // clicked is not emitted by setChecked, so the redraw in ShowSwitches cannot start these
    // handlers again.
    QObject::connect(m_pMetronomeOn, &QCheckBox::clicked, this, [this](bool on) {
        SwitchMetronome(m_fields, on);
        ShowSwitches();
    });
    QObject::connect(m_pStepOn, &QCheckBox::clicked, this, [this](bool on) {
        SwitchStep(m_fields, on);
        ShowSwitches();
    });
    QObject::connect(m_pSynchroOn, &QCheckBox::clicked, this, [this](bool on) {
        SwitchSynchro(m_fields, on);
        ShowSwitches();
    });
    m_pLeadIn->OnValueLeft([this](unsigned value) {
        SetLeadIn(m_fields, static_cast<int>(std::min(value, 127u)));
        ShowSwitches();
    });
    for (auto [edit, field] : {std::pair{m_pPrimaryVolume, &MetronomeFields::primaryVolume},
                               std::pair{m_pSecondaryVolume, &MetronomeFields::secondaryVolume}}) {
        // Writes the limited value back, so after typing 200 the edit shows 127, the number
        // stored.
        edit->OnValueLeft([this, edit, field](unsigned value) {
            m_fields.*field = static_cast<int>(std::min(value, 127u));
            edit->SetValue(static_cast<unsigned>(m_fields.*field));
        });
    }
    // activated reports only a choice by the user; setting the channel in DoDataExchange does not
    // refill the lists.
    QObject::connect(m_pChannel, &QComboBox::activated, this, [this] { FillKeys(); });
}

// While the stored port is missing from the list, that port is reported instead of whichever entry
// the box happens to show. A negative entry also falls back to the stored port.
int CMetronomeDlg::ShownPort() const {
    if (m_bPortKept) return m_fields.port;
    const int data = m_pPort->GetSelectedData();
    return data >= 0 ? data : m_fields.port;
}

// Refills both lists with the names for the current port and channel while keeping the chosen
// keys. They must be read before the lists are cleared; empty lists, as on the first fill, take
// them from m_fields.
void CMetronomeDlg::FillKeys() {
    const int primary = m_pPrimaryKey->count() ? KeyOf(*m_pPrimaryKey) : m_fields.primaryKey;
    const int secondary = m_pSecondaryKey->count() ? KeyOf(*m_pSecondaryKey) : m_fields.secondaryKey;
    const int port = ShownPort();
    const int channel = std::max(m_pChannel->currentIndex(), 0);
    const CMidDoc* document = CMidDoc::GetCurrent();
    // The module's outputs name their keys as the first port does.
    const int key = (port == MetronomeSounds::kModuleOutputs ? 0 : port & 31) * 16 + channel;
    // Without a document, or with a negative answer from it, naming row 0 is used.
    const int row = document ? std::max(document->GetChannelNameSystem(static_cast<std::uint16_t>(key)), 0) : 0;
    QStringList names;
    // Counts downwards so that each row matches the index computed by KeyOf.
    for (int note = kHighestKey; note >= kLowestKey; --note)
        names << QString::fromStdString(CKeyBoardKey(static_cast<std::uint8_t>(note)).GetNameText(row));
    for (QComboBox* keys : {m_pPrimaryKey, m_pSecondaryKey}) {
        keys->clear();
        keys->addItems(names);
    }
    SelectKey(*m_pPrimaryKey, primary);
    SelectKey(*m_pSecondaryKey, secondary);
}

// The two beat switches are left out, because no rule ties them to the others.
void CMetronomeDlg::ShowSwitches() {
    m_pMetronomeOn->setChecked(m_fields.metronomeOn);
    m_pStepOn->setChecked(m_fields.stepOn);
    m_pSynchroOn->setChecked(m_fields.synchroOn);
    m_pLeadIn->SetValue(static_cast<unsigned>(m_fields.leadIn));
}

// The switches pass through separate members: these are filled from m_fields before the DDX calls
// when loading, and copied back after them when saving. Each range check directly follows the
// exchange of the same number, so a failure belongs to that control.
void CMetronomeDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        m_metronomeOn = m_fields.metronomeOn;
        m_stepOn = m_fields.stepOn;
        m_synchroOn = m_fields.synchroOn;
        m_primaryOn = m_fields.primaryOn;
        m_secondaryOn = m_fields.secondaryOn;
    }
    DDX_Check(dx, m_pMetronomeOn, m_metronomeOn);
    DDX_Check(dx, m_pStepOn, m_stepOn);
    DDX_Check(dx, m_pSynchroOn, m_synchroOn);
    DDX_Check(dx, m_pPrimaryOn, m_primaryOn);
    DDX_Check(dx, m_pSecondaryOn, m_secondaryOn);
    DDX_Text(dx, m_pLeadIn, m_fields.leadIn);
    DDV_MinMaxInt(dx, m_fields.leadIn, 0, kHighestMetronomeValue);
    DDX_Text(dx, m_pPrimaryVolume, m_fields.primaryVolume);
    DDV_MinMaxInt(dx, m_fields.primaryVolume, 0, kHighestMetronomeValue);
    DDX_Text(dx, m_pSecondaryVolume, m_fields.secondaryVolume);
    DDV_MinMaxInt(dx, m_fields.secondaryVolume, 0, kHighestMetronomeValue);
    if (dx.m_bSaveAndValidate) {
        m_fields.metronomeOn = m_metronomeOn != 0;
        m_fields.stepOn = m_stepOn != 0;
        m_fields.synchroOn = m_synchroOn != 0;
        m_fields.primaryOn = m_primaryOn != 0;
        m_fields.secondaryOn = m_secondaryOn != 0;
        m_fields.channel = std::max(m_pChannel->currentIndex(), 0);
    } else {
        // The box is zero-based like the field, so index 9 reads "10". A stored channel outside 0
        // to 15 shows the first one.
        m_pChannel->setCurrentIndex(m_fields.channel >= 0 && m_fields.channel < 16 ? m_fields.channel : 0);
    }
}

bool CMetronomeDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    m_pPort->Setup(RECT{0, 0, 0, 0}, this, m_fields.port, false, 21034, false, true);
    // A stored port that is not in the list is remembered as kept, so that OK does not replace it
    // with the entry shown. Only a choice by the user, handled below, ends this.
    m_bPortKept = m_pPort->findData(m_fields.port) < 0;
    QObject::connect(m_pPort, &QComboBox::activated, this, [this] {
        m_bPortKept = false;
        FillKeys();
    });
    // Emptying the lists makes FillKeys start from the keys in m_fields instead of an earlier
    // selection.
    m_pPrimaryKey->clear();
    m_pSecondaryKey->clear();
    FillKeys();
    SelectKey(*m_pPrimaryKey, m_fields.primaryKey);
    SelectKey(*m_pSecondaryKey, m_fields.secondaryKey);
    return result;
}

void CMetronomeDlg::OnOK() {
    // A value typed and not yet left counts, within the rules.
    if (!UpdateData(true)) return;
    // Passing the value its own field already holds is deliberate: UpdateData wrote it directly,
    // and this call puts it through the lead-in rules.
    SetLeadIn(m_fields, m_fields.leadIn);
    // Metronome and step are not both handed back; the metronome wins.
    if (m_fields.metronomeOn && m_fields.stepOn) m_fields.stepOn = false;
    // The port is replaced only by a real entry, and not while the stored one is being kept.
    if (!m_bPortKept && m_pPort->GetSelectedData() >= 0) m_fields.port = m_pPort->GetSelectedData();
    m_fields.primaryKey = KeyOf(*m_pPrimaryKey);
    m_fields.secondaryKey = KeyOf(*m_pSecondaryKey);
    EndDialog(IDOK);
}

}  // namespace lyr
