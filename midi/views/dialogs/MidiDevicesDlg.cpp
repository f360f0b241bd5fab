/*
 * Shows the device tables as two lists and translates between selected rows and device bit masks.
 * Row n of a list stands for entry n of its item vector, so the vectors are set before the lists
 * are filled and the two must stay in step. Changes to the outputs pass through ApplyOutputRule,
 * and m_bApplying marks the changes the dialog makes itself. The masks are only rewritten in OnOK.
 */
#include "midi/views/dialogs/MidiDevicesDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "midi/document/MidiDeviceTables.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/Profile.h"

namespace lyr {
namespace {

QListWidget* MakeList(QWidget* parent, UINT id) {
    auto* list = new QListWidget(parent);
    // A click chooses one device, Ctrl+click adds or drops one.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    SetDlgItemID(list, id);
    return list;
}

void Fill(QListWidget& list, const std::vector<DeviceItem>& items) {
    list.clear();
    for (const DeviceItem& item : items) {
        auto* row = new QListWidgetItem(QString::fromStdString(item.name), &list);
        row->setData(Qt::UserRole, item.device);
    }
}

}  // namespace

CMidiDevicesDlg::CMidiDevicesDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Midi devices"));
    m_pInputs = MakeList(this, 20977);
    m_pOutputs = MakeList(this, 20978);
    auto* inputLabel = new QLabel(QStringLiteral("&Input:"), this);
    inputLabel->setBuddy(m_pInputs);
    auto* outputLabel = new QLabel(QStringLiteral("&Output:"), this);
    outputLabel->setBuddy(m_pOutputs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // Connected before the list has rows, so filling it can already reach the handler;
    // OnInitDialog raises m_bApplying for that reason.
    QObject::connect(m_pOutputs, &QListWidget::itemSelectionChanged, this, [this] { OnOutputsChanged(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(inputLabel);
    layout->addWidget(m_pInputs);
    layout->addWidget(outputLabel);
    layout->addWidget(m_pOutputs);
    layout->addWidget(buttons);
}

std::vector<bool> CMidiDevicesDlg::Selection(const QListWidget& list) {
    std::vector<bool> selected(static_cast<std::size_t>(list.count()));
    for (int row = 0; row < list.count(); ++row) selected[static_cast<std::size_t>(row)] = list.item(row)->isSelected();
    return selected;
}

void CMidiDevicesDlg::Select(QListWidget& list, const std::vector<bool>& selected) {
    // Stops at the shorter of the two, so rows beyond the end of the vector keep the selection
    // they have.
    for (int row = 0; row < list.count() && static_cast<std::size_t>(row) < selected.size(); ++row)
        list.item(row)->setSelected(selected[static_cast<std::size_t>(row)]);
}

bool CMidiDevicesDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    m_inputItems = ListedDevices(tables.inputs);
    m_outputItems = ListedDevices(tables.outputs);
    Fill(*m_pInputs, m_inputItems);
    Select(*m_pInputs, SelectionOfMask(m_inputItems, m_inputMask));
    // Each setSelected may signal a change. Without the flag, OnOutputsChanged would apply the
    // rule to a half-restored selection. The inputs need no flag, having no handler.
    m_bApplying = true;
    Fill(*m_pOutputs, m_outputItems);
    Select(*m_pOutputs, ApplyOutputRule(m_outputItems, SelectionOfMask(m_outputItems, m_outputMask)));
    m_bApplying = false;
    return result;
}

void CMidiDevicesDlg::OnOutputsChanged() {
    if (m_bApplying) return;
    const std::vector<bool> before = Selection(*m_pOutputs);
    const std::vector<bool> after = ApplyOutputRule(m_outputItems, before);
    // The rule already holds, so the list is left alone.
    if (after == before) return;
    m_bApplying = true;
    Select(*m_pOutputs, after);
    m_bApplying = false;
}

// Both masks are taken from the lists before the base class closes the dialog. The profile stores
// ints, so a mask with bit 31 set is written as a negative number.
void CMidiDevicesDlg::OnOK() {
    m_inputMask = MaskOfSelection(m_inputItems, Selection(*m_pInputs));
    m_outputMask = MaskOfSelection(m_outputItems, Selection(*m_pOutputs));
    WriteProfileInt("Midi Devs", "InpDevs", static_cast<int>(m_inputMask));
    WriteProfileInt("Midi Devs", "OutDevs", static_cast<int>(m_outputMask));
    CDialog::OnOK();
}

}  // namespace lyr
