#include "tools/dialogs/BracketingDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "model/score/InstrumentTable.h"
#include "model/setup/PartNameStrings.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockLayouts.h"
#include "tools/dialogs/BracketRowDelegate.h"
#include "tools/dialogs/DialogButton.h"
#include "tools/groups/GroupEdits.h"
#include "tools/groups/GroupFlags.h"

namespace lyr {

namespace {

CStaffTable TableOf(std::span<std::uint8_t> workCopy) {
    return workCopy.size() < layout::stafftable::kSize ? CStaffTable() : CStaffTable(workCopy.first(layout::stafftable::kSize));
}

QGroupBox* Box(const char* title, QPushButton* first, QPushButton* second, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    auto* column = new QVBoxLayout(box);
    column->addWidget(first);
    column->addWidget(second);
    return box;
}

}  // namespace

CBracketingDlg::CBracketingDlg(std::span<std::uint8_t> workCopy, std::span<std::uint8_t> instruments, QWidget* parent)
    : CDialog(parent),
      m_workCopy(workCopy),
      m_instruments(instruments),
      m_table(TableOf(workCopy)),
      m_list(new QListView(this)),
      m_model(new QStandardItemModel(this)),
      m_setBracket(DialogButton("[ Set Sel ]", 1024, this)),
      m_clearBracket(DialogButton("[ Clear Sel ]", 1029, this)),
      m_setBrace(DialogButton("{ Set Sel }", 1025, this)),
      m_clearBrace(DialogButton("{ Clear Sel }", 1030, this)),
      m_setBarline(DialogButton("| Set Sel |", 1027, this)),
      m_clearBarlines(DialogButton("| Clear All |", 1028, this)),
      m_clearParts(DialogButton("&Clear Selected Parts", 1026, this)),
      m_breakBarlines(new QCheckBox(QStringLiteral("Brea&k Barline by Brackets"), this)),
      m_correction(new QCheckBox(QStringLiteral("Groups &Correction"), this)) {
    setWindowTitle(QStringLiteral("Bracketing Options"));
    SetDlgItemID(m_list, 1120);
    SetDlgItemID(m_breakBarlines, 1041);
    SetDlgItemID(m_correction, 1040);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BracketRowDelegate(m_table, m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* label = new QLabel(QStringLiteral("Part &List:"), this);
    label->setBuddy(m_list);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_list, 1, 0, 5, 1);
    grid->addWidget(Box("Brace Group ", m_setBracket, m_clearBracket, this), 1, 1);
    grid->addWidget(Box("Grand Staff Group ", m_setBrace, m_clearBrace, this), 2, 1);
    grid->addWidget(Box("Barline Group ", m_setBarline, m_clearBarlines, this), 3, 1);
    grid->addWidget(m_breakBarlines, 4, 1);
    grid->addWidget(m_clearParts, 5, 1);
    grid->addWidget(m_correction, 6, 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 6, 1);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_setBracket, &QPushButton::clicked, this, [this] { SetSelection(GroupField::Bracket); });
    QObject::connect(m_clearBracket, &QPushButton::clicked, this, [this] { ClearSelection(GroupField::Bracket); });
    QObject::connect(m_setBrace, &QPushButton::clicked, this, [this] { SetSelection(GroupField::Brace); });
    QObject::connect(m_clearBrace, &QPushButton::clicked, this, [this] { ClearSelection(GroupField::Brace); });
    QObject::connect(m_setBarline, &QPushButton::clicked, this, [this] { SetSelection(GroupField::Barline); });
    QObject::connect(m_clearBarlines, &QPushButton::clicked, this, [this] { ClearAllBarlines(); });
    QObject::connect(m_clearParts, &QPushButton::clicked, this, [this] { ClearSelectedParts(); });
    QObject::connect(m_breakBarlines, &QCheckBox::clicked, this, [this](bool checked) { BreakBarlinesToggled(checked); });
    QObject::connect(m_correction, &QCheckBox::clicked, this, [this](bool checked) { CorrectionToggled(checked); });
    FillList();
}

void CBracketingDlg::FillList() {
    if (m_table) DropNonMemberFields(m_table);
    const CInstrumentTable instruments(m_instruments);
    for (int row = 0; row < m_table.Count(); ++row) {
        const int part = m_table.PartNumber(row);
        auto* item = new QStandardItem(QString::fromStdString(PartNameToCString(m_workCopy, part, instruments)));
        item->setData(part, Qt::UserRole);
        m_model->appendRow(item);
    }
    QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    m_correction->setChecked(true);
    UpdateButtons();
}

std::vector<int> CBracketingDlg::SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_list->selectionModel()->isRowSelected(row, {})) rows.push_back(row);
    return rows;
}

void CBracketingDlg::SelectRows(const std::vector<int>& rows) {
    QItemSelection selection;
    for (const int row : rows) selection.select(m_model->index(row, 0), m_model->index(row, 0));
    m_list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void CBracketingDlg::UpdateButtons() {
    const bool selected = !SelectedRows().empty();
    const bool barlinesFree = !m_breakBarlines->isChecked();
    for (QPushButton* button : {m_setBracket, m_setBrace, m_clearBracket, m_clearBrace, m_clearParts})
        button->setEnabled(selected);
    m_setBarline->setEnabled(selected && barlinesFree);
    m_clearBarlines->setEnabled(barlinesFree);
}

void CBracketingDlg::SetSelection(GroupField field) {
    ApplyGroupToSelection(m_table, field, SelectedRows());
    AfterEdit(field == GroupField::Barline);
}

void CBracketingDlg::ClearSelection(GroupField field) {
    ClearGroupField(m_table, field, SelectedRows());
    AfterEdit(false);
}

void CBracketingDlg::ClearSelectedParts() {
    const auto rows = SelectedRows();
    for (const GroupField field : {GroupField::Bracket, GroupField::Brace, GroupField::Barline})
        ClearGroupField(m_table, field, rows);
    AfterEdit(false);
}

void CBracketingDlg::ClearAllBarlines() {
    for (int row = 0; row < m_table.Count(); ++row)
        m_table.SetGroupFlags(row, WithGroupValue(m_table.GroupFlags(row), GroupField::Barline, 0));
    m_list->viewport()->update();
}

void CBracketingDlg::AfterEdit(bool barlinesSet) {
    if (m_correction->isChecked()) CorrectGroupRuns(m_table, 1);
    if (m_breakBarlines->isChecked()) BarlinesFromBrackets(m_table);
    else if (barlinesSet) CompleteBarlineGroups(m_table);
    m_list->viewport()->update();
}

void CBracketingDlg::BreakBarlinesToggled(bool checked) {
    m_nBreakBarlines = checked ? 1 : 0;
    if (checked) BarlinesFromBrackets(m_table);
    UpdateButtons();
    m_list->viewport()->update();
}

void CBracketingDlg::CorrectionToggled(bool checked) {
    if (checked) CorrectGroupRuns(m_table, 1);
    m_list->viewport()->update();
}

bool CBracketingDlg::CheckGroups() {
    const int row = CorrectGroupRuns(m_table, 0);
    if (row < 0) return true;
    SelectRows({row});
    const int part = m_table.PartNumber(row);
    const std::string name = PartNameToCString(m_workCopy, part, CInstrumentTable(m_instruments));
    const std::string text = "Error at part " + std::to_string(part + 1) + " (\"" + name + "\")";
    if (ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Stop, MsgButtons::RetryCancel}) != MsgAnswer::Retry)
        EndDialog(IDCANCEL);
    return false;
}

void CBracketingDlg::OnOK() {
    m_nBreakBarlines = m_breakBarlines->isChecked() ? 1 : 0;
    if (CheckGroups()) EndDialog(IDOK);
}

bool RunBracketingDialog(std::vector<std::uint8_t>& partTable, std::span<std::uint8_t> instruments,
                         bool* breakBarlines, QWidget* parent) {
    std::vector<std::uint8_t> copy = partTable;
    CBracketingDlg dialog(copy, instruments, parent);
    const bool ok = dialog.DoModal() == IDOK;
    if (breakBarlines != nullptr) *breakBarlines = dialog.m_nBreakBarlines != 0;
    if (ok) partTable = std::move(copy);
    return ok;
}

}  // namespace lyr
