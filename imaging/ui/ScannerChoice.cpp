/*
 * Lets the user pick a scanner and adjust its options before a scan. SelectSource runs the device
 * list and stores the picked device's name in the profile, where ChosenSource reads it back.
 * ShowSourceInterface reads the open device's options, turns those it can offer into Qt controls
 * and, on acceptance, writes values back to the device. Each option's number, descriptor and
 * control stay together in m_fields, which ties the reading in the constructor to the writing in
 * OnOK.
 */
#include "imaging/ui/ScannerChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

#include "platform/ui/Profile.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

// The accepting button carries the caller's wording, so both dialogs share this helper. The dialog
// is the box's parent and deletes it.
QDialogButtonBox* OkCancel(CDialog* dialog, const char* okText) {
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QString::fromUtf8(okText), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// A control for one value; null for values the dialog does not offer.
QWidget* MakeControl(const ScanOption& o, double number, const std::string& text, QWidget* parent) {
    if (o.type == ScanValueType::Bool) {
        auto* box = new QCheckBox(parent);
        box->setChecked(number != 0.0);
        return box;
    }
    if (o.type == ScanValueType::String && o.constraint == ScanConstraint::StringList) {
        auto* combo = new QComboBox(parent);
        for (const std::string& s : o.strings) combo->addItem(QString::fromStdString(s));
        combo->setCurrentText(QString::fromStdString(text));
        return combo;
    }
    // Text without a list of words ends here as well, so such an option gets no row.
    if (o.type != ScanValueType::Int && o.type != ScanValueType::Fixed) return nullptr;
    if (o.constraint == ScanConstraint::WordList) {
        auto* combo = new QComboBox(parent);
        // The number itself travels as item data, because the label keeps six significant digits:
        // 1234567 is shown as 1.23457e+06 but is written back exactly.
        for (double w : o.words) combo->addItem(QString::number(w), w);
        combo->setCurrentIndex(combo->findData(number));
        return combo;
    }
    auto* spin = new QDoubleSpinBox(parent);
    spin->setDecimals(o.type == ScanValueType::Fixed ? 2 : 0);
    // The range has to be set before the value: a spin box cuts values to its present range, and
    // the default one ends near 100, so a value of 300 would be lost.
    if (o.constraint == ScanConstraint::Range) spin->setRange(o.min, o.max);
    else spin->setRange(-1e9, 1e9);
    spin->setValue(number);
    return spin;
}

}  // namespace

CSelectScannerDlg::CSelectScannerDlg(const std::vector<ScanDeviceInfo>& devices, const std::string& current,
                                     QWidget* parent)
    : CDialog(parent), m_devices(devices) {
    setWindowTitle(QStringLiteral("Select Scanner"));
    m_pList = new QListWidget(this);
    for (const ScanDeviceInfo& d : devices) {
        m_pList->addItem(QStringLiteral("%1 %2 (%3)")
                             .arg(QString::fromStdString(d.vendor), QString::fromStdString(d.model),
                                  QString::fromStdString(d.name)));
        // The row just added is the last one, hence count() - 1.
        if (d.name == current) m_pList->setCurrentRow(m_pList->count() - 1);
    }
    // The current name may match no device, so the first row is selected then. With no devices at
    // all the row stays at -1.
    if (m_pList->currentRow() < 0 && m_pList->count() > 0) m_pList->setCurrentRow(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pList);
    layout->addWidget(OkCancel(this, "Select"));
}

void CSelectScannerDlg::OnOK() {
    const int row = m_pList->currentRow();
    // Rows and m_devices share one order, so the row finds the plain device name without parsing
    // the label. Without a row m_strChosen stays empty, which SelectSource takes as no choice.
    if (row >= 0 && row < static_cast<int>(m_devices.size())) m_strChosen = m_devices[static_cast<std::size_t>(row)].name;
    EndDialog(IDOK);
}

// Keeps a reference to the device, which must outlive the dialog. Options are only read here;
// nothing is set before OnOK.
CScannerOptionsDlg::CScannerOptionsDlg(ScanDevice& device, QWidget* parent) : CDialog(parent), m_device(device) {
    setWindowTitle(QStringLiteral("Scanner"));
    auto* form = new QFormLayout;
    const std::vector<ScanOption> options = device.Options();
    // Entry 0 is passed over. The position in the vector is the option number that the Get and Set
    // calls take, so skipped entries must still be counted.
    for (std::size_t i = 1; i < options.size(); ++i) {
        const ScanOption& o = options[i];
        const int index = static_cast<int>(i);
        if (o.type == ScanValueType::Group) {
            form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(QString::fromStdString(o.title)), this));
            continue;
        }
        // Text counts as one value whatever its size, other types only at size 4: a number option
        // of size 8 gets no control.
        const bool single = o.type == ScanValueType::String || o.size == 4;
        if (!o.active || !o.settable || !single) continue;
        double number = 0.0;
        std::string text;
        const ScanStatus read =
            o.type == ScanValueType::String ? device.GetText(index, &text) : device.GetNumber(index, &number);
        // An option whose value can't be read is left out, as its control would have no true
        // starting value.
        if (read != ScanStatus::Good) continue;
        if (QWidget* control = MakeControl(o, number, text, this)) {
            form->addRow(QString::fromStdString(o.title.empty() ? o.name : o.title), control);
            m_fields.push_back({index, o, control});
        }
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(OkCancel(this, "Scan"));
}

QWidget* CScannerOptionsDlg::Control(const std::string& name) const {
    for (const Field& f : m_fields)
        if (f.descriptor.name == name) return f.control;
    return nullptr;
}

void CScannerOptionsDlg::OnOK() {
    // Values in the order of the options: a mode set first may change what follows.
    for (const Field& f : m_fields) {
        bool inexact = false;
        if (auto* box = qobject_cast<QCheckBox*>(f.control)) {
            m_device.SetNumber(f.option, box->isChecked() ? 1 : 0, &inexact);
        } else if (auto* combo = qobject_cast<QComboBox*>(f.control)) {
            if (f.descriptor.type == ScanValueType::String) {
                std::string current;
                // The device is asked again instead of comparing with the value first shown, since
                // an earlier option in this loop may have altered this one. Where the two differ,
                // the dialog's choice wins; where the read fails, nothing is set.
                if (m_device.GetText(f.option, &current) == ScanStatus::Good &&
                    current != combo->currentText().toStdString())
                    m_device.SetText(f.option, combo->currentText().toStdString());
            } else {
                double current = 0.0;
                const double chosen = combo->currentData().toDouble();
                if (m_device.GetNumber(f.option, &current) == ScanStatus::Good && current != chosen)
                    m_device.SetNumber(f.option, chosen, &inexact);
            }
        } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(f.control)) {
            double current = 0.0;
            // The box holds two decimals, so half of its last place is tolerated. A device value
            // of 0.333 shows as 0.33 and, untouched, differs by 0.003 and is not rewritten;
            // choosing 0.34 differs by 0.007 and is set.
            if (m_device.GetNumber(f.option, &current) == ScanStatus::Good &&
                std::fabs(current - spin->value()) > 0.005)
                m_device.SetNumber(f.option, spin->value(), &inexact);
        }
    }
    EndDialog(IDOK);
}

std::string ScannerSourceUi::ChosenSource() {
    return GetProfileString(kScannerProfileSection, kScannerProfileDevice);
}

// Cancelling or accepting without a row returns false and leaves the stored name as it was.
bool ScannerSourceUi::SelectSource(const std::vector<ScanDeviceInfo>& devices, const std::string& current) {
    CSelectScannerDlg dialog(devices, current);
    if (dialog.DoModal() != IDOK || dialog.m_strChosen.empty()) return false;
    WriteProfileString(kScannerProfileSection, kScannerProfileDevice, dialog.m_strChosen);
    return true;
}

bool ScannerSourceUi::ShowSourceInterface(ScanDevice& device) {
    CScannerOptionsDlg dialog(device);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
