/*
 * Lets the user tick the parts that the staves of a system belong to, and writes the choice to the
 * score through one work copy. FillList derives the boxes from the staff table; ticks and in-place
 * name edits then change the dialog's flags and tables until Apply runs, either from OK or on
 * leaving the system. CloseCellEdit comes first in most actions, so that typed text reaches the
 * tables before they are read or replaced. After a move or a merge, OnSystemChanged reloads the
 * three tables and the list from the score.
 */
#include "structure/dialogs/RelinkPartsDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "document/EMFDoc.h"
#include "document/SystemMerge.h"
#include "model/score/EditScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "model/setup/PartNameStrings.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "structure/apply/PartNameCombo.h"
#include "structure/apply/PartNaming.h"
#include "structure/apply/PartRelink.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/InstrumentTemplatesDlg.h"

namespace lyr {

namespace {

constexpr int kPartNameLimit = 127;
constexpr int kPartAbbreviationLimit = 15;
constexpr int kBoxWidth = 18;
// The name and abbreviation columns' stops, in dialog units.
constexpr int kAbbreviationStop = 56;
constexpr int kEndStop = 82;

COLORREF ButtonFace(const QWidget& widget) {
    const QColor colour = widget.palette().color(QPalette::Button);
    return Rgb(colour.red(), colour.green(), colour.blue());
}

void Tell(const std::string& text) {
    ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Exclamation, MsgButtons::Ok});
}

// A span does not own its bytes; the vector keeps the table usable while the score changes
// underneath.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

// The document and the tables are held by reference, so both must outlive the dialog, and edits to
// the tables show up in the caller's objects.
CRelinkPartsDlg::CRelinkPartsDlg(CEMFDoc& doc, RelinkPartsTables& tables, QWidget* parent)
    : CNavigateDlg(parent),
      m_doc(doc),
      m_tables(tables),
      m_list(new CColumnListBox(this)),
      m_applyTo(new QComboBox(this)),
      m_name(new QComboBox(this)),
      m_abbreviation(new QLineEdit(this)),
      m_merge(new QCheckBox(QStringLiteral("Merge with"), this)) {
    setWindowTitle(QStringLiteral("Re-link parts"));
    SetScore(doc.GetScore());
    SetDlgItemID(m_list, 1120);
    SetDlgItemID(m_applyTo, 1136);
    SetDlgItemID(m_name, 1137);
    SetDlgItemID(m_abbreviation, 1152);
    SetDlgItemID(m_merge, 1165);
    m_applyTo->addItems({QStringLiteral("System"), QStringLiteral("System +")});
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->lineEdit()->setMaxLength(kPartNameLimit);
    m_abbreviation->setMaxLength(kPartAbbreviationLimit);
    // The editors stay hidden until a double click places one over a cell; OpenEditor relies on
    // their visibility.
    m_name->hide();
    m_abbreviation->hide();

    m_list->SetStyle(columnstyle::kEllipsis);
    m_list->SetBackground(ButtonFace(*this));
    m_list->SetGap(6);
    // Ten rows with their boxes; the rest are reached by scrolling.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Row height times ten plus the frame on both edges: a 16-pixel font with a 1-pixel frame
    // gives 162.
    m_list->setFixedHeight(kRelinkVisibleRows * m_list->fontMetrics().height() + 2 * m_list->frameWidth());
    m_list->setMinimumWidth(kBoxWidth + DialogUnitsToPixels(kEndStop) + 40);
    m_list->onCheckToggled = [this](int row, bool ticked) { BoxToggled(row, ticked); };
    m_list->onCellDoubleClicked = [this](int column, int row) { DoubleClickCell(column, row); };
    m_applyTo->installEventFilter(this);

    auto* heading = new QLabel(QStringLiteral("Part Name & Abbr"), this);
    auto* applyLabel = new QLabel(QStringLiteral("Apply &to"), this);
    applyLabel->setBuddy(m_applyTo);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0, 1, 2);
    grid->addWidget(applyLabel, 2, 0);
    grid->addWidget(m_applyTo, 2, 1);
    grid->addWidget(m_merge, 3, 0, 1, 2);
    grid->addWidget(NavButtonRow(), 4, 0, 1, 2);
    grid->addWidget(buttons, 5, 0, 1, 2);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // The signal comes from the user's choice only, so filling the combo from code does not open
    // the templates dialog. Item 0 is the entry for adding a part.
    QObject::connect(m_name, &QComboBox::activated, this, [this](int item) {
        if (item == 0) AddNewPart();
    });
    // With "Merge with" ticked these two merge instead of moving.
    for (NavMove move : {NavMove::PrevSystem, NavMove::NextSystem}) {
        QPushButton* button = NavButton(move);
        // The base constructor has already tied these buttons to Navigate; with that connection
        // left in place one click would run both handlers.
        QObject::disconnect(button, &QPushButton::clicked, this, nullptr);
        QObject::connect(button, &QPushButton::clicked, this, [this, move] { PreviousOrNext(move); });
    }
}

QWidget* CRelinkPartsDlg::OpenEditor() const { return m_editor != nullptr && m_editor->isVisible() ? m_editor : nullptr; }

bool CRelinkPartsDlg::IsTicked(int part) const {
    return part >= 0 && part < static_cast<int>(m_ticked.size()) && m_ticked[static_cast<std::size_t>(part)];
}

bool CRelinkPartsDlg::OnInitDialog() {
    CNavigateDlg::OnInitDialog();
    m_list->SetTabStops({kBoxWidth, kBoxWidth + DialogUnitsToPixels(kAbbreviationStop), kBoxWidth + DialogUnitsToPixels(kEndStop)});
    m_list->SetColumnKind(relinkcolumn::kBox, ColumnKind::Check);
    m_applyTo->setCurrentIndex(0);
    FillList();
    return true;
}

std::string CRelinkPartsDlg::FormatRow(int row) {
    // The leading tab leaves the box column without text, so the row's text starts in the name
    // column.
    return "\t" + RelinkRowText(m_tables.partTable, CInstrumentTable(m_tables.instruments), row);
}

void CRelinkPartsDlg::FillList() {
    const CStaffTable system(m_tables.staffTable);
    // A table shorter than its fixed size is taken as empty and its count is not read.
    m_nStaves = m_tables.staffTable.size() >= layout::stafftable::kSize ? system.Count() : 0;
    // The tick count starts equal to the number of staves, so the two agree until a box is
    // toggled.
    m_nTicked = m_nStaves;
    m_nParts = m_tables.partTable.size() >= layout::voicetable::kSize ? CVoiceTable(m_tables.partTable).Count() : 0;
    m_ticked.fill(false);
    for (int staff = 0; staff < m_nStaves; ++staff) {
        const int part = system.PartNumber(staff);
        // A part number below 0 or beyond the 36 flags ticks nothing.
        if (part >= 0 && part < static_cast<int>(m_ticked.size())) m_ticked[static_cast<std::size_t>(part)] = true;
    }
    m_tickedAtLoad = m_ticked;
    m_list->ResetContent();
    for (int row = 0; row < m_nParts; ++row) {
        m_list->AddString(FormatRow(row));
        m_list->SetChecked(row, m_ticked[static_cast<std::size_t>(row)]);
    }
    m_list->scrollToTop();
}

void CRelinkPartsDlg::ClickBox(int row) {
    if (row < 0 || row >= m_list->GetCount()) return;
    const bool ticked = !m_list->IsChecked(row);
    m_list->SetChecked(row, ticked);
    BoxToggled(row, ticked);
}

void CRelinkPartsDlg::BoxToggled(int row, bool ticked) {
    CloseCellEdit(true);
    m_bModified = true;
    if (row < 0 || row >= m_nParts) return;
    bool& flag = m_ticked[static_cast<std::size_t>(row)];
    // Counted only when the flag really changes, so a repeated report of the same state does not
    // shift the total. With 4 staves, unticking one part gives 3 and ticking another gives 4
    // again.
    if (flag != ticked) m_nTicked += ticked ? 1 : -1;
    flag = ticked;
    m_list->SetCurSel(row);
}

void CRelinkPartsDlg::DoubleClickCell(int column, int row) {
    // The open edit is stored before the new cell is checked, so a double click on a box or below
    // the rows still keeps the typed text.
    CloseCellEdit(true);
    if (row < 0 || row >= m_nParts || (column != relinkcolumn::kName && column != relinkcolumn::kAbbreviation)) return;
    m_list->SetCurSel(row);
    CellRef cell{column, row};
    QRect place;
    HitTestCell(*m_list, cell, &place, nullptr);
    const CInstrumentTable instruments(m_tables.instruments);
    QWidget* editor = nullptr;
    if (cell.column == relinkcolumn::kName) {
        // Filled anew at each opening, because earlier edits may have changed the names in the
        // tables.
        m_name->clear();
        for (const std::string& item : FillPartNameCombo(m_tables.partTable, instruments)) m_name->addItem(QString::fromStdString(item));
        m_name->setCurrentText(QString::fromStdString(PartNameToCString(m_tables.partTable, row, instruments)));
        editor = m_name;
    } else {
        m_abbreviation->setText(QString::fromStdString(PartAbbrevToCString(m_tables.partTable, row, instruments)));
        editor = m_abbreviation;
    }
    // Remembered for CloseCellEdit, which takes the row as the part number and the column as the
    // choice between name and abbreviation.
    m_edited = cell;
    m_editor = editor;
    BeginCellEdit(*m_list, *editor, place);
    if (editor == m_name) m_name->lineEdit()->selectAll();
}

void CRelinkPartsDlg::CloseCellEdit(bool keep) {
    // With no editor open this does nothing, which is why callers need not check first.
    if (OpenEditor() == nullptr) return;
    if (keep) {
        const int part = m_edited.row;
        if (m_edited.column == relinkcolumn::kName) {
            // The list is rebuilt from the current tables, including an instrument table that
            // AddNewPart has just replaced.
            const auto items = FillPartNameCombo(m_tables.partTable, CInstrumentTable(m_tables.instruments));
            CommitPartName(m_tables.partTable, m_tables.instruments, part, m_name->currentText().toStdString(), items);
        } else {
            CommitPartAbbreviation(m_tables.partTable, m_tables.instruments, part, m_abbreviation->text().toStdString());
        }
        m_bModified = true;
    }
    QWidget* editor = m_editor;
    // Cleared before the editor is taken down, so that an event arriving during EndCellEdit finds
    // no open edit and cannot commit the text twice.
    m_editor = nullptr;
    EndCellEdit(*m_list, *editor, m_edited.column, m_edited.row);
}

void CRelinkPartsDlg::AddNewPart() {
    if (OpenEditor() != m_name) return;
    CInstrumentTemplatesDlg templates(this);
    templates.m_table = m_tables.instruments;
    templates.m_bAddAtStart = true;
    std::string chosen;
    // Cancel, or OK without a chosen name, puts the part's old name back over the text of the add
    // entry. The edit stays open and the tables are untouched, since the templates dialog worked
    // on its own copy.
    if (templates.DoModal() != IDOK || !templates.GetChosenName(chosen)) {
        m_name->setCurrentText(QString::fromStdString(
            PartNameToCString(m_tables.partTable, m_edited.row, CInstrumentTable(m_tables.instruments))));
        return;
    }
    m_tables.instruments = templates.m_table;
    m_name->setItemText(0, QString::fromStdString(chosen));
    m_name->setCurrentText(QString::fromStdString(chosen));
    // Commits the chosen name to the edited part, as if it had been typed.
    CloseCellEdit(true);
}

void CRelinkPartsDlg::PreviousOrNext(NavMove move) {
    if (!m_merge->isChecked()) {
        Navigate(move);
        return;
    }
    // A merge passes the same check as a move, so pending edits are applied, dropped or hold the
    // user here before the systems change.
    if (!CanLeaveSystem()) return;
    if (move == NavMove::PrevSystem) {
        MergeWithPreviousSystem(m_doc);
    } else {
        MergeWithNextSystem(m_doc);
    }
    OnSystemChanged();
    UpdateNavButtons(true);
}

void CRelinkPartsDlg::OnSystemChanged() {
    CEMFScore* score = Score();
    if (score == nullptr) return;
    // The context is selected before the tables are read, as the base class does before it reads
    // the cursor.
    score->SelectContext();
    m_tables.staffTable = Copy(EmfCurrentStaffTable(score->GetData(), kEditRow));
    m_tables.partTable = Copy(score->GetRowVoiceTable(kEditRow));
    m_tables.instruments = Copy(score->GetInstrumentTable());
    m_bModified = false;
    FillList();
}

// Runs in a fixed order: close the edit so its text is in the table, check the tick count, change
// a work copy, commit it. The edits stay marked as pending until the commit has succeeded.
bool CRelinkPartsDlg::Apply() {
    CloseCellEdit(true);
    const std::string refused = RelinkCountMessage(m_nTicked, m_nStaves);
    if (!refused.empty()) {
        Tell(refused);
        return false;
    }
    RelinkChoice choice;
    choice.partTable = m_tables.partTable;
    choice.instruments = m_tables.instruments;
    choice.systemTable = m_tables.staffTable;
    // Only the flags of existing parts are passed on: with 5 parts, flags 5 to 35 are left out.
    choice.chosen = ChosenParts(std::span<const bool>(m_ticked.data(), static_cast<std::size_t>(m_nParts)));
    choice.following = m_applyTo->currentIndex() == 1;
    CEMFScore work(m_doc.GetHeader(), {});
    // A work copy that cannot begin changes nothing; the edits stay in the dialog.
    if (!m_doc.BeginWorkCopy(work)) {
        EmfFreeWorkScore(m_doc.GetHeader());
        Tell(kRelinkNotApplied);
        return false;
    }
    if (ApplyRelink(work, choice) < 0) {
        // The changes went into the work score, so freeing it before the message leaves the
        // document as it was.
        EmfFreeWorkScore(m_doc.GetHeader());
        Tell(kRelinkNotApplied);
        return false;
    }
    if (!m_doc.CommitWorkCopy(work, true)) return false;
    m_bModified = false;
    m_tickedAtLoad = m_ticked;
    return true;
}

// The base hook has no result, so the failure is kept in a member for CanLeaveSystem to read.
void CRelinkPartsDlg::ApplySystemChanges() { m_bApplyFailed = !Apply(); }

bool CRelinkPartsDlg::CanLeaveSystem() {
    CloseCellEdit(true);
    // ConfirmLeaveSystem may not apply at all; without the reset an earlier failure would block
    // this move.
    m_bApplyFailed = false;
    // An apply that failed keeps the user on the system with the edits.
    return ConfirmLeaveSystem() && !m_bApplyFailed;
}

// While a cell is being edited, OK only finishes the edit; it takes a second OK to apply and
// close.
void CRelinkPartsDlg::OnOK() {
    if (OpenEditor() != nullptr) {
        CloseCellEdit(true);
        return;
    }
    if (Apply()) EndDialog(IDOK);
}

// The first Cancel during an edit drops just the typed text and keeps the dialog open.
void CRelinkPartsDlg::OnCancel() {
    if (OpenEditor() != nullptr) {
        CloseCellEdit(false);
        return;
    }
    CNavigateDlg::OnCancel();
}

void CRelinkPartsDlg::mousePressEvent(QMouseEvent* event) {
    CNavigateDlg::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) CloseCellEdit(true);
}

bool CRelinkPartsDlg::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; the base filter decides what happens to it, so the box still
    // gets its focus.
    if (watched == m_applyTo && event->type() == QEvent::FocusIn) CloseCellEdit(true);
    return CNavigateDlg::eventFilter(watched, event);
}

bool RunRelinkPartsDialog(CEMFDoc& doc, RelinkPartsTables& tables, QWidget* parent) {
    CRelinkPartsDlg dialog(doc, tables, parent);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
