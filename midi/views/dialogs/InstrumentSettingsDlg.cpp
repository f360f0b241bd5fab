/*
 * Edits the instrument and drum naming of a port's banks on the dialog's own slot records. m_port
 * and m_bank say what is being shown, with -1 standing for all ports and kAllBanks for all banks.
 * The handlers change these two, then LoadBankState shows the stored naming and UpdateBankControls
 * adjusts the bank field, arrows and All box. Changing port or bank stores nothing: OnOK alone
 * writes, and only to the port and bank selected at that moment.
 */
#include "midi/views/dialogs/InstrumentSettingsDlg.h"

#include <algorithm>
#include <optional>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "midi/views/controls/PortComboBox.h"
#include "midi/views/dialogs/CustomNamesDlg.h"
#include "midi/views/dialogs/CustomNamesFiles.h"
#include "midi/views/dialogs/DigitsEdit.h"
#include "midi/views/dialogs/InstrumentBanks.h"
#include "midi/views/dialogs/StepArrows.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

constexpr int kSystemChoices = 6;

// Row numbers are naming system numbers less firstRow: the instrument list covers 0 to 5 and the
// drum list 6 to 11. LoadBankState and Chosen depend on this offset.
QComboBox* NamingCombo(QWidget* parent, int firstRow, UINT id) {
    auto* combo = new QComboBox(parent);
    for (int row = firstRow; row < firstRow + kSystemChoices; ++row) {
        std::string name;
        GetNamingSystemName(name, kCustomNameSize, row);
        combo->addItem(QString::fromStdString(name));
    }
    SetDlgItemID(combo, id);
    return combo;
}

}  // namespace

CInstrumentSettingsDlg::CInstrumentSettingsDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("INSTRUMENT SETTINGS"));
    m_pPort = new CMidPortComboBox;
    m_pPort->SetLabelStyle(CMidPortComboBox::LabelStyle::Name);
    m_pBankLabel = new QLabel(QStringLiteral("Bank:"), this);
    m_pBank = new DigitsEdit(this);
    m_pBank->setMaxLength(39);
    SetDlgItemID(m_pBank, 21027);
    m_pBankSpin = MakeStepArrows(this, *m_pBank, [this](bool up) { StepBank(up); });
    m_pAll = new QCheckBox(QStringLiteral("All"), this);
    m_pInstruments = NamingCombo(this, 0, 21022);
    m_pDrumKits = NamingCombo(this, kFirstDrumSystem, 21023);

    auto* channels = new QGridLayout;
    channels->addWidget(new QLabel(QStringLiteral("Instrument:"), this), 1, 0);
    channels->addWidget(m_pInstruments, 1, 1);
    channels->addWidget(new QLabel(QStringLiteral("Drum Kit:"), this), 2, 0);
    channels->addWidget(m_pDrumKits, 2, 1);
    for (int k = 0; k < kChannels; ++k) {
        auto* label = new QLabel(QString::number(k + 1), this);
        label->setAlignment(Qt::AlignCenter);
        m_instrumentRadios[static_cast<std::size_t>(k)] = new QRadioButton(this);
        m_drumRadios[static_cast<std::size_t>(k)] = new QRadioButton(this);
        // The two ids of a channel are neighbours: k = 3 gives 21064 for the instrument button and
        // 21065 for the drum button.
        SetDlgItemID(m_instrumentRadios[static_cast<std::size_t>(k)], static_cast<UINT>(21058 + 2 * k));
        SetDlgItemID(m_drumRadios[static_cast<std::size_t>(k)], static_cast<UINT>(21059 + 2 * k));
        // Each channel needs its own group. Radio buttons sharing a parent are otherwise exclusive
        // among themselves, and a single choice would then hold for all channels together.
        auto* group = new QButtonGroup(this);
        group->addButton(m_instrumentRadios[static_cast<std::size_t>(k)]);
        group->addButton(m_drumRadios[static_cast<std::size_t>(k)]);
        channels->addWidget(label, 0, k + 2);
        channels->addWidget(m_instrumentRadios[static_cast<std::size_t>(k)], 1, k + 2, Qt::AlignCenter);
        channels->addWidget(m_drumRadios[static_cast<std::size_t>(k)], 2, k + 2, Qt::AlignCenter);
    }

    auto* portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("MIDI Port:"), this));
    portRow->addWidget(m_pPort, 1);
    portRow->addSpacing(12);
    portRow->addWidget(m_pBankLabel);
    portRow->addWidget(m_pBank);
    portRow->addWidget(m_pBankSpin);
    portRow->addWidget(m_pAll);

    auto* names = new QGroupBox(QStringLiteral("Custom Instrument Names"), this);
    m_pSave = new QPushButton(QStringLiteral("&Save"), names);
    m_pLoad = new QPushButton(QStringLiteral("&Load"), names);
    m_pEdit = new QPushButton(QStringLiteral("&Edit"), names);
    auto* nameButtons = new QHBoxLayout(names);
    nameButtons->addWidget(m_pSave);
    nameButtons->addWidget(m_pLoad);
    nameButtons->addWidget(m_pEdit);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(names);
    bottom->addStretch(1);
    bottom->addWidget(buttons, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addLayout(channels);
    layout->addLayout(bottom);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // clicked comes from the user only, so the setChecked call in UpdateBankControls does not lead
    // back into OnAllClicked.
    QObject::connect(m_pAll, &QCheckBox::clicked, this, [this] { OnAllClicked(); });
    m_pBank->OnValueLeft([this](unsigned value) { OnBankLeft(value); });
    QObject::connect(m_pSave, &QPushButton::clicked, this, [this] { OnSave(); });
    QObject::connect(m_pLoad, &QPushButton::clicked, this, [this] { OnLoad(); });
    QObject::connect(m_pEdit, &QPushButton::clicked, this, [this] {
        CCustomNamesDlg names(this);
        names.DoModal();
    });
}

void CInstrumentSettingsDlg::DoDataExchange(CDataExchange& dx) { DDX_Check(dx, m_pAll, m_allBanks); }

bool CInstrumentSettingsDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    m_pPort->Setup(RECT{0, 0, 0, 0}, this, m_port == -1 ? CMidPortComboBox::kAllDevices : m_port, false, 21026, true,
                   true);
    const int slotCount = static_cast<int>(m_slots.size());
    // Remembers the first listed port that has a record in m_slots; rows with other data, such as
    // the entry for all devices, are passed over.
    for (int row = 0; row < m_pPort->count(); ++row) {
        const int data = m_pPort->itemData(row).toInt();
        if (data >= 0 && data < slotCount) {
            m_currentPort = data;
            break;
        }
    }
    if (m_port == -1) {
        m_pPort->SelectRow(0);
        // The first row need not be the entry for all devices. If it is a real port, m_port takes
        // that port's number and the dialog starts on it.
        const int data = m_pPort->GetSelectedData();
        m_port = data == CMidPortComboBox::kAllDevices ? -1 : data;
    } else {
        m_pPort->SelectByData(m_port);
    }
    QObject::connect(m_pPort, &QComboBox::activated, this, [this] { OnPortChanged(); });
    // This has to run before LoadBankState here, because it forces m_bank to kAllBanks when all
    // ports are chosen, and the lookup uses m_bank.
    UpdateBankControls();
    LoadBankState();
    return result;
}

// A bank beyond the port's table yields nothing and the controls stay as they are, so stepping to
// a new bank carries the visible naming along as its starting point.
void CInstrumentSettingsDlg::LoadBankState() {
    const std::optional<BankNaming> shown = ShownBank(m_slots, ShownPort(), m_bank);
    if (!shown) return;
    m_pInstruments->setCurrentIndex(shown->instrumentSystem);
    m_pDrumKits->setCurrentIndex(shown->drumSystem - kFirstDrumSystem);
    for (int k = 0; k < kChannels; ++k) {
        // Bit k stands for channel k + 1: a mask of 0x0200 has bit 9 set and selects the drum
        // button of channel 10. Checking one button clears its partner through their group.
        const bool drums = (shown->drumChannels >> k & 1u) != 0;
        (drums ? m_drumRadios : m_instrumentRadios)[static_cast<std::size_t>(k)]->setChecked(true);
    }
}

void CInstrumentSettingsDlg::UpdateBankControls() {
    // All ports together have no single bank to name, so this choice always implies all banks, and
    // the All box is disabled while ticked.
    if (m_port == -1) m_bank = kAllBanks;
    m_pAll->setEnabled(m_port != -1);
    m_pBankLabel->setEnabled(m_port != -1);
    const bool all = m_bank == kAllBanks;
    m_allBanks = all ? 1 : 0;
    m_pBank->setEnabled(!all);
    m_pBankSpin->setEnabled(!all);
    m_pAll->setChecked(all);
    m_pBank->Show(all ? QString() : QString::number(m_bank));
}

void CInstrumentSettingsDlg::OnPortChanged() {
    const int data = m_pPort->GetSelectedData();
    m_port = data == CMidPortComboBox::kAllDevices ? -1 : data;
    m_bank = kAllBanks;
    LoadBankState();
    UpdateBankControls();
}

void CInstrumentSettingsDlg::OnAllClicked() {
    // Clearing the box goes to bank 0, since the bank shown before All was ticked is not kept.
    m_bank = m_pAll->isChecked() ? kAllBanks : 0;
    LoadBankState();
    UpdateBankControls();
}

void CInstrumentSettingsDlg::StepBank(bool up) {
    if (m_bank == kAllBanks) return;
    // Stops at 0 and at kHighestBank instead of wrapping round.
    m_bank = up ? std::min(m_bank + 1, kHighestBank) : std::max(m_bank - 1, 0);
    LoadBankState();
    UpdateBankControls();
}

void CInstrumentSettingsDlg::OnBankLeft(unsigned value) {
    // The field is disabled and blank while all banks are chosen; a value reported then would
    // replace kAllBanks with a bank number.
    if (!m_pBank->isEnabled()) return;
    m_bank = BankOfText(value);
    LoadBankState();
    UpdateBankControls();
}

// Reads the controls back into the form LoadBankState shows. A list without a selection has index
// -1 and counts as its first row, giving systems 0 and 6. Drum buttons on channels 10 and 16 give
// 0x0200 | 0x8000 = 0x8200.
BankNaming CInstrumentSettingsDlg::Chosen() const {
    BankNaming naming;
    naming.instrumentSystem = std::max(m_pInstruments->currentIndex(), 0);
    naming.drumSystem = std::max(m_pDrumKits->currentIndex(), 0) + kFirstDrumSystem;
    for (int k = 0; k < kChannels; ++k)
        if (!m_instrumentRadios[static_cast<std::size_t>(k)]->isChecked()) naming.drumChannels |= std::uint16_t(1u << k);
    return naming;
}

void CInstrumentSettingsDlg::OnOK() {
    // A bank typed and not yet left counts.
    if (m_pBank->isEnabled() && DigitsEdit::IsDigits(m_pBank->text())) m_bank = BankOfText(m_pBank->Value());
    const BankNaming naming = Chosen();
    if (m_port != -1) {
        StoreBank(m_slots, m_port, m_bank, naming);
    } else {
        // With all ports chosen m_bank is kAllBanks, so every existing bank of each listed slot
        // gets the naming. The row for all devices needs no test of its own, as StoreBank ignores
        // a port that is no slot.
        for (int row = 0; row < m_pPort->count(); ++row) StoreBank(m_slots, m_pPort->itemData(row).toInt(), m_bank, naming);
    }
    CDialog::OnOK();
}

// Changes only the two lists; the slot records follow when OnOK reads them. The drum set number is
// reduced to a row by the same offset as in LoadBankState.
void CInstrumentSettingsDlg::ShowCustomChosen() {
    m_pInstruments->setCurrentIndex(kCustomInstrumentSystem);
    m_pDrumKits->setCurrentIndex(kCustomDrumSet - kFirstDrumSystem);
}

void CInstrumentSettingsDlg::OnSave() { SaveCustomNamesAs(this); }

void CInstrumentSettingsDlg::OnLoad() {
    LoadCustomNamesFrom(this);
    ShowCustomChosen();
}

}  // namespace lyr
