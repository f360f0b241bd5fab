/*
 * Shows the traffic of the thru inputs as it arrives and passes on the user's thru switch and
 * close button. Opening the dialog registers a callback with m_thru; each call queues TakeLines
 * onto the user-interface thread, which fetches the waiting lines into m_lines and rebuilds the
 * list from them. m_bMonitoring is true from that registration until StopMonitor, which OnOK,
 * OnCancel and the destructor all run.
 */
#include "midi/document/MidiThruDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace lyr {

CMidiThruDlg::CMidiThruDlg(MidiThru& thru, std::function<void(bool)> setThru, QWidget* parent)
    : CDialog(parent), m_thru(thru), m_setThru(std::move(setThru)) {
    setWindowTitle(QStringLiteral("MIDI Thru"));
    m_pList = new QListWidget(this);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pList->setMinimumWidth(260);
    m_pThru = new QCheckBox(QStringLiteral("&Thru"), this);
    m_pOutput = new QComboBox(this);
    auto* closeInputs = new QPushButton(QStringLiteral("&Close Inputs"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_pThru, &QCheckBox::toggled, this, [this](bool on) {
        if (m_setThru) m_setThru(on);
    });
    QObject::connect(closeInputs, &QPushButton::clicked, this, [this] { m_thru.CloseThruInputs(); });

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_pThru);
    controls->addWidget(m_pOutput, 1);
    controls->addWidget(closeInputs);
    auto* layout = new QVBoxLayout;
    layout->addWidget(m_pList, 1);
    layout->addLayout(controls);
    layout->addWidget(buttons);
    setLayout(layout);
}

CMidiThruDlg::~CMidiThruDlg() { StopMonitor(); }

bool CMidiThruDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        // With thru already on, setChecked would emit toggled, and the handler connected in the
        // constructor would call m_setThru although the user switched nothing.
        const QSignalBlocker quiet(m_pThru);
        m_pThru->setChecked(m_thru.IsThruOn());
    }
    m_pOutput->addItem(QStringLiteral("MIDI Mapper"));
    // An input thread only posts; the lines are taken here. The dialog may
    // be gone when a post arrives: the pointer says so.
    QPointer<CMidiThruDlg> self(this);
    m_thru.SetMonitor(true, [self] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self) self->TakeLines();
            },
            Qt::QueuedConnection);
    });
    m_bMonitoring = true;
    return true;
}

void CMidiThruDlg::TakeLines() {
    // A post queued before StopMonitor can still be delivered after it; the flag drops it, so the
    // emptied list stays empty.
    if (!m_bMonitoring) return;
    m_thru.TakeMonitorLines(m_lines);
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    for (const std::string& line : m_lines.Lines()) m_pList->addItem(QString::fromStdString(line));
    if (m_pList->count() > 0) m_pList->setCurrentRow(m_pList->count() - 1);
    m_pList->setUpdatesEnabled(true);
}

// Once OnOK or OnCancel has run this, the destructor's call returns at the flag. The flag falls
// before the monitor is switched off and the lines are cleared.
void CMidiThruDlg::StopMonitor() {
    if (!m_bMonitoring) return;
    m_bMonitoring = false;
    m_thru.SetMonitor(false);
    m_lines.Clear();
    m_pList->clear();
}

void CMidiThruDlg::OnOK() {
    StopMonitor();
    CDialog::OnOK();
}

void CMidiThruDlg::OnCancel() {
    StopMonitor();
    CDialog::OnCancel();
}

}  // namespace lyr
