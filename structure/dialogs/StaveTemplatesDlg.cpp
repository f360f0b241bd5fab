/*
 * Edits a byte image of the staff types and shows it as one tab-separated list row per type, so a
 * list row is also the table index. A double click picks a cell, asks its rule for editability and
 * range, and opens the edit box over it. CloseEdit later reads the remembered cell to clamp and
 * store the value. The caller's bytes change only when the modal run ends with OK.
 */
#include "structure/dialogs/StaveTemplatesDlg.h"

#include <algorithm>
#include <cstdio>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"
#include "structure/dialogs/ColumnListBox.h"

namespace lyr {

using namespace stavecolumn;

// A spacing of 0 means the type has no line distance of its own, which locks both lines and line
// distance. With spacing 0, kLines gives {false, 1, 8} while kHeight still gives {true, 1, 300}.
// The low bound of 1 keeps an edit from turning an own distance into 0 and so locking these cells.
// The number column falls to the default and is never editable.
StaveCellRule StaveCellRuleOf(const CStaffTypeTable& table, int type, int column) {
    const bool ownDistance = table.Spacing(type) != 0;
    switch (column) {
    case kHeight:
        return {true, 1, 300};
    case kLines:
        return {ownDistance, 1, 8};
    case kLineDistance:
        return {ownDistance, 1, 100};
    default:
        return {};
    }
}

CStaveTemplatesDlg::CStaveTemplatesDlg(QWidget* parent)
    : CCellEditDlg(parent), m_list(new CColumnListBox(this)), m_edit(new QLineEdit(this)), m_add(new QPushButton(QStringLiteral("&Add"), this)) {
    setWindowTitle(QStringLiteral("Stave Templates"));
    SetDlgItemID(m_list, 1120);
    SetDlgItemID(m_edit, 1152);
    SetDlgItemID(m_add, 1025);
    // An auto-default button can take the Enter key in a Qt dialog; without this, Enter could
    // append a type instead of reaching OK.
    m_add->setAutoDefault(false);
    m_edit->hide();
    m_list->setMinimumSize(260, 200);
    m_list->onCellDoubleClicked = [this](int column, int row) { DoubleClickCell(column, row); };
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Stave ID   Height   Lines   LineDistance"), this), 0, 0);
    grid->addWidget(m_list, 1, 0, 2, 1);
    grid->addWidget(m_add, 1, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    grid->addWidget(buttons, 2, 1);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { Add(); });
}

bool CStaveTemplatesDlg::OnInitDialog() {
    CCellEditDlg::OnInitDialog();
    // Three stops serve the three tabs that FormatRow puts between its four columns.
    m_list->SetTabStops({DialogUnitsToPixels(34), DialogUnitsToPixels(60), DialogUnitsToPixels(85)});
    m_list->ResetContent();
    for (int i = 0; i < Table().Count(); ++i) m_list->AddString(FormatRow(i));
    m_add->setEnabled(Table().Count() < CStaffTypeTable::kMaxTypes);
    return true;
}

// The shown number is one-based, so table index 0 reads as 1. Four ints of at most 11 characters,
// three tabs and the terminator need 48 bytes, which fit the buffer.
std::string CStaveTemplatesDlg::FormatRow(int row) {
    char text[64];
    std::snprintf(text, sizeof text, "%d\t%d\t%d\t%d", row + 1, Table().Size(row), Table().Lines(row), Table().Spacing(row));
    return text;
}

void CStaveTemplatesDlg::Add() {
    // A negative result means nothing was added, so the list must not grow either or its rows
    // would no longer match the table indexes.
    if (Table().AddDefault() < 0) return;
    m_list->AddString(FormatRow(Table().Count() - 1));
    m_add->setEnabled(Table().Count() < CStaffTypeTable::kMaxTypes);
}

void CStaveTemplatesDlg::DoubleClickCell(int column, int row) {
    // While an edit is open, another double click must not change m_edited, or the pending text
    // would be stored in the wrong cell.
    if (m_edit->isVisible() || row < 0 || row >= m_list->GetCount()) return;
    m_list->SetCurSel(row);
    CellRef cell{column, row};
    QRect place;
    HitTestCell(*m_list, cell, &place, nullptr);
    const StaveCellRule rule = StaveCellRuleOf(Table(), cell.row, cell.column);
    if (!rule.editable) return;
    const int value = cell.column == kHeight ? Table().Size(cell.row) : cell.column == kLines ? Table().Lines(cell.row) : Table().Spacing(cell.row);
    m_edit->setText(QString::number(value));
    // Must be set whenever the edit opens, because CloseEdit takes its target from here and not
    // from the list selection.
    m_edited = cell;
    BeginCellEdit(*m_list, *m_edit, place);
}

bool CStaveTemplatesDlg::CloseEdit() {
    bool number = false;
    // Empty text and numbers too large for an int fail here as well, so they bring up the message
    // instead of being clamped.
    const int typed = m_edit->text().trimmed().toInt(&number);
    if (!number) {
        EngineMessageBox("Please enter an integer.", kCaptionMessage, MsgIcon::Exclamation);
        m_edit->setFocus();
        return false;
    }
    const StaveCellRule rule = StaveCellRuleOf(Table(), m_edited.row, m_edited.column);
    // A height typed as 400 is stored as 300, and a line count of 0 as 1, without a message.
    const int value = std::clamp(typed, rule.low, rule.high);
    const CStaffTypeTable table = Table();
    const int row = m_edited.row;
    // SetEntry takes all three values at once, in the order lines, height, distance, which differs
    // from the column order. The two that were not edited are read back and written unchanged.
    table.SetEntry(row, m_edited.column == kLines ? value : table.Lines(row), m_edited.column == kHeight ? value : table.Size(row),
                   m_edited.column == kLineDistance ? value : table.Spacing(row));
    EndCellEdit(*m_list, *m_edit, m_edited.column, row);
    return true;
}

void CStaveTemplatesDlg::OnOK() {
    if (!m_edit->isVisible()) {
        EndDialog(IDOK);
        return;
    }
    CloseEdit();
}

// Only presses that reach the dialog itself arrive here, such as those on its empty background;
// they commit the open edit.
void CStaveTemplatesDlg::mousePressEvent(QMouseEvent* event) {
    CCellEditDlg::mousePressEvent(event);
    if (m_edit->isVisible()) CloseEdit();
}

bool RunStaveTemplatesDialog(std::vector<std::uint8_t>& staffTypes, QWidget* parent) {
    CStaveTemplatesDlg dialog(parent);
    // The table must be filled before DoModal, since OnInitDialog builds the list from it. If the
    // vector is shorter than the image, the remaining bytes stay zero; the copy back uses the same
    // limit, so the vector keeps its size and any bytes beyond the image.
    std::copy_n(staffTypes.begin(), std::min(staffTypes.size(), dialog.m_table.size()), dialog.m_table.begin());
    if (dialog.DoModal() != IDOK) return false;
    std::copy_n(dialog.m_table.begin(), std::min(staffTypes.size(), dialog.m_table.size()), staffTypes.begin());
    return true;
}

}  // namespace lyr
