/*
 * Builds a dialog for tempo, time base, signatures and instrument naming, and moves those values
 * between its controls and its public members. DoDataExchange handles both directions, filling the
 * controls on load and reading them back on save. List positions are exchanged as plain indexes,
 * so the order in which the constructor fills a list gives each index its meaning. Two free
 * functions translate between a naming system's number and its row in the naming list.
 */
#include "midi/views/dialogs/FileSettingsDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include "midi/sequencer/InstrumentNames.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/NumericScrollField.h"
#include "midi/views/dialogs/SignatureLists.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

constexpr int kMt32System = 1;
constexpr int kNumericSystem = 4;
constexpr int kOtherItem = 3;

}  // namespace

// System 4 gives row 2. A system without a row of its own gives row 3, which loses its number, so
// the caller has to keep the number for the way back.
int NamingItemOfSystem(int system) {
    switch (system) {
        case kGeneralMidiSystem: return 0;
        case kMt32System: return 1;
        case kNumericSystem: return 2;
        default: return kOtherItem;
    }
}

// The default branch also takes -1, the index of a combo box with no selection, so in that case
// too the system stays as it was.
int NamingSystemOfItem(int item, int current) {
    switch (item) {
        case 0: return kGeneralMidiSystem;
        case 1: return kMt32System;
        case 2: return kNumericSystem;
        default: return current;
    }
}

CFileSettingsDlg::CFileSettingsDlg(QWidget* parent)
    : CDialog(parent),
      m_tempo(new NumericScrollField(kTempoRange, this)),
      m_timeBase(new QComboBox(this)),
      m_numerator(new QComboBox(this)),
      m_denominator(new QComboBox(this)),
      m_key(new QComboBox(this)),
      m_naming(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("File Settings"));
    SetDlgItemID(m_tempo->Edit(), 20959);
    // Tick counts outside the list can be typed, and setEditText in DoDataExchange works only on
    // an editable combo box.
    m_timeBase->setEditable(true);
    for (const char* ticks : {"48", "72", "96", "120", "144", "168", "192", "216", "240", "360", "384", "480"})
        m_timeBase->addItem(QString::fromLatin1(ticks));
    FillNumerators(*m_numerator);
    FillDenominators(*m_denominator);
    FillKeys(*m_key, QStringLiteral("key of C"));
    // The row order must match the cases of NamingItemOfSystem and NamingSystemOfItem; the empty
    // last entry is row 3, kOtherItem.
    for (const char* name : {"General Midi", "MT - 32", "Numeric", ""}) m_naming->addItem(QString::fromLatin1(name));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Tempo:"), this), 0, 0);
    grid->addWidget(m_tempo, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time base:"), this), 1, 0);
    grid->addWidget(m_timeBase, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("ticks / quater note"), this), 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Time Sign.:"), this), 2, 0);
    grid->addWidget(m_numerator, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral(":"), this), 2, 2);
    grid->addWidget(m_denominator, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("Key Sign:"), this), 3, 0);
    grid->addWidget(m_key, 3, 1);
    auto* modes = new QHBoxLayout;
    m_mode = MakeModeButtons(*this, *modes);
    grid->addLayout(modes, 3, 2, 1, 2);
    auto* namingLabel = new QLabel(QStringLiteral("&Instruments identification system:"), this);
    namingLabel->setBuddy(m_naming);
    grid->addWidget(namingLabel, 4, 0, 1, 2);
    grid->addWidget(m_naming, 4, 2, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    grid->addWidget(buttons, 5, 0, 1, 4);
}

bool CFileSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_tempo->Edit()->setFocus(Qt::OtherFocusReason);
    return true;
}

// Loading ends at the early return; everything below it is the save direction.
void CFileSettingsDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        m_tempo->SetValue(tempo);
        m_timeBase->setEditText(QString::fromStdString(timeBase));
        SelectIndex(*m_numerator, numeratorIndex);
        SelectIndex(*m_denominator, denominatorIndex);
        SelectIndex(*m_key, keyIndex);
        SelectIndex(*m_naming, namingIndex);
        CheckMode(*m_mode, mode);
        return;
    }
    DDX_Text(dx, m_tempo->Edit(), tempo);
    // Tempo is read first, and a failure there leaves the other members with their earlier values.
    if (dx.Failed()) return;
    // The text is taken rather than the index, since a typed value need not match a row. It is
    // stored unchecked, as a string.
    timeBase = m_timeBase->currentText().toStdString();
    numeratorIndex = m_numerator->currentIndex();
    denominatorIndex = m_denominator->currentIndex();
    keyIndex = m_key->currentIndex();
    namingIndex = m_naming->currentIndex();
    mode = CheckedMode(*m_mode);
}

}  // namespace lyr
