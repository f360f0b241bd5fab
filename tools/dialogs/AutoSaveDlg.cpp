#include "tools/dialogs/AutoSaveDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "tools/dialogs/DialogButton.h"

namespace lyr {

namespace {

constexpr int kNever = 3;
constexpr int kFolderLimit = 260;

QSpinBox* Spin(UINT id, int low, int high, QWidget* parent) {
    auto* spin = new QSpinBox(parent);
    SetDlgItemID(spin, id);
    spin->setRange(low, high);
    return spin;
}

}  // namespace

CAutoSaveDlg::CAutoSaveDlg(const AutoSaveChoices& choices, QWidget* parent)
    : CDialog(parent),
      m_nMinutes(choices.minutes),
      m_nActions(choices.changes),
      m_nRule(choices.rule >= 0 && choices.rule < kNever ? choices.rule : kNever),
      m_strFolder(choices.folder.string()),
      m_rules{new QRadioButton(QStringLiteral("&Every"), this), new QRadioButton(QStringLiteral("E&very"), this),
              new QRadioButton(QStringLiteral("&What is First"), this), new QRadioButton(QStringLiteral("&Never"), this)},
      m_minutes(Spin(1152, 1, 60, this)),
      m_actions(Spin(1153, 5, 5000, this)),
      m_folder(new QLineEdit(this)),
      m_fileGroup(new QGroupBox(QStringLiteral("Backup Folder"), this)) {
    setWindowTitle(QStringLiteral("Auto Save Options"));
    for (int rule = 0; rule < 4; ++rule) SetDlgItemID(m_rules[rule], static_cast<UINT>(1056 + rule));
    SetDlgItemID(m_folder, 1154);
    m_folder->setMaxLength(kFolderLimit);

    auto* ruleGroup = new QGroupBox(QStringLiteral("Save Rule"), this);
    auto* rules = new QGridLayout(ruleGroup);
    rules->addWidget(m_rules[0], 0, 0);
    rules->addWidget(m_minutes, 0, 1);
    rules->addWidget(new QLabel(QStringLiteral("&mins"), this), 0, 2);
    rules->addWidget(m_rules[1], 1, 0);
    rules->addWidget(m_actions, 1, 1);
    rules->addWidget(new QLabel(QStringLiteral("&actions"), this), 1, 2);
    rules->addWidget(m_rules[2], 2, 0);
    rules->addWidget(m_rules[3], 3, 0);
    auto* file = new QVBoxLayout(m_fileGroup);
    file->addWidget(m_folder);

    auto* grid = new QGridLayout(this);
    grid->addWidget(ruleGroup, 0, 0);
    grid->addLayout(OkCancelButtons(this, Qt::Vertical), 0, 1);
    grid->addWidget(m_fileGroup, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    for (QRadioButton* button : m_rules) connect(button, &QRadioButton::clicked, this, [this] { EnableFields(); });
}

void CAutoSaveDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) m_rules[m_nRule]->setChecked(true);
    for (int rule = 0; rule < 4 && dx.m_bSaveAndValidate; ++rule) {
        if (m_rules[rule]->isChecked()) m_nRule = rule;
    }
    DDX_Spin(dx, m_minutes, m_nMinutes);
    DDV_MinMaxInt(dx, m_nMinutes, 1, 60);
    DDX_Spin(dx, m_actions, m_nActions);
    DDV_MinMaxInt(dx, m_nActions, 5, 5000);
    DDX_Text(dx, m_folder, m_strFolder);
}

bool CAutoSaveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    EnableFields();
    // Opens without the Backup Folder group; a double click shows it.
    m_fileGroup->setVisible(false);
    return true;
}

void CAutoSaveDlg::EnableFields() {
    const bool minutes = m_rules[0]->isChecked() || m_rules[2]->isChecked();
    const bool actions = m_rules[1]->isChecked() || m_rules[2]->isChecked();
    m_minutes->setEnabled(minutes);
    m_actions->setEnabled(actions);
    m_folder->setEnabled(!m_rules[kNever]->isChecked());
}

void CAutoSaveDlg::ToggleFullHeight() {
    m_fileGroup->setVisible(!m_fileGroup->isVisibleTo(this));
    adjustSize();
}

void CAutoSaveDlg::mouseDoubleClickEvent(QMouseEvent*) { ToggleFullHeight(); }

bool RunAutoSaveDialog(AutoSaveChoices& choices, QWidget* parent) {
    CAutoSaveDlg dialog(choices, parent);
    if (dialog.DoModal() != IDOK) return false;
    choices.rule = dialog.m_nRule;
    choices.minutes = dialog.m_nMinutes;
    choices.changes = dialog.m_nActions;
    choices.folder = dialog.m_strFolder;
    return true;
}

}  // namespace lyr
