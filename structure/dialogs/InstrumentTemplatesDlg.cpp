/*
 * Edits an instrument table held as raw bytes in m_table, which Table() wraps in a short-lived
 * view wherever fields are read or written. The list shows those bytes as FillList and FormatRow
 * render them, while a newly picked colour stays in the list's rows until OnOK copies it into the
 * table. One editor widget at a time lies over a cell: ClickCell opens it and CloseCellEdit stores
 * its value. Handlers that refill the name combos or replace the table close the edit first,
 * because the edit still needs the old combo contents and row.
 */
#include "structure/dialogs/InstrumentTemplatesDlg.h"

#include <algorithm>
#include <filesystem>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "document/MidiLinkHooks.h"
#include "document/view/ViewDialogs.h"
#include "model/score/EMFScore.h"
#include "model/score/ProgramNames.h"
#include "model/setup/InstrumentTemplates.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/ScoreBlocks.h"
#include "structure/dialogs/ColumnListBox.h"

namespace lyr {

namespace {

namespace fields = layout::instruments;
using namespace templatecolumn;

constexpr COLORREF kDrumKeyColour = 255;  // red
// Stored drum set numbers start here, so a combo item is the stored value minus 6: "RolandGS",
// item 2, is stored as 8.
constexpr int kFirstDrumSet = 6;
constexpr int kNameLimit = 25;
constexpr int kAbbreviationLimit = 11;
// The transposition combo runs from 24 down to -24, so item and value convert by 24 minus the
// other: -2 is item 26.
constexpr int kTransposeRange = 24;

// The position in this array is the number written to the table, so the order must not change.
constexpr const char* kNamingSystems[] = {"GM", "MT32", "RolandGS", "YamahaXG", "Numeric", "Custom"};
constexpr const char* kDrumSets[] = {"None", "GM", "RolandGS", "YamahaXG", "Numeric", "Custom"};

// The ID must be set here because the constructor finds some of these buttons again only by it.
// Auto-default is off so that Enter, which keeps a cell's value, does not press one of them.
QPushButton* Button(const char* text, UINT id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    SetDlgItemID(button, id);
    button->setAutoDefault(false);
    return button;
}

QComboBox* Combo(UINT id, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    SetDlgItemID(combo, id);
    return combo;
}

bool IsDrum(const CInstrumentTable& table, int i) { return table.StaffKind(i) != 0; }

}  // namespace

CInstrumentTemplatesDlg::CInstrumentTemplatesDlg(QWidget* parent)
    : CNavigateDlg(parent),
      m_table(fields::kSize),
      m_list(new CColumnListBox(this)),
      m_edit(new QLineEdit(this)),
      m_programs(Combo(1137, this)),
      m_drumKeys(Combo(1144, this)),
      m_transpose(Combo(1142, this)),
      m_namingSystem(Combo(1138, this)),
      m_drumSet(Combo(1143, this)),
      m_add(Button("&Add", 1025, this)),
      m_future(new QCheckBox(QStringLiteral("Apply these settings in for all future files"), this)) {
    setWindowTitle(QStringLiteral("Instrument Templates"));
    SetDlgItemID(m_list, 1120);
    SetDlgItemID(m_edit, 1153);
    SetDlgItemID(m_future, 1168);
    // The editors get no place in the grid; they stay hidden until one is laid over a cell, and
    // OpenEditor relies on that visibility.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_edit, m_programs, m_drumKeys, m_transpose}) editor->hide();
    for (int t = kTransposeRange; t >= -kTransposeRange; --t) m_transpose->addItem(QString::number(t));
    for (const char* name : kNamingSystems) m_namingSystem->addItem(QString::fromLatin1(name));
    for (const char* name : kDrumSets) m_drumSet->addItem(QString::fromLatin1(name));

    // The colour bar, then name, abbreviation, instrument and transposition.
    m_list->SetTabStops({20, 145, 207, 332});
    // Has to follow SetTabStops, which resets every column to plain text. The four stops give five
    // columns, matching templatecolumn 0 to 4.
    m_list->SetColumnKind(kColour, ColumnKind::Colour);
    m_list->SetBackground(Rgb(0xC0, 0xC0, 0xC0));
    m_list->SetStyle(columnstyle::kEllipsis);
    m_list->setMinimumSize(420, 240);
    m_list->onCellPressed = [this](int column, int row) { ClickCell(column, row); };
    m_list->onCellDoubleClicked = [this](int column, int row) {
        // The first press of the double click has already gone through ClickCell, which for the
        // colour bar only selects the row.
        if (column == kColour) PickColour(row);
    };

    auto* drumLabel = new QLabel(QStringLiteral("&Drum Set"), this);
    drumLabel->setBuddy(m_drumSet);
    drumLabel->setStyleSheet(QStringLiteral("color: red"));
    auto* namingLabel = new QLabel(QStringLiteral("&Naming System"), this);
    namingLabel->setBuddy(m_namingSystem);
    auto* headings = new QLabel(QStringLiteral("     Name                              Abbr             Instrument                     Transpose"), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(headings, 0, 0);
    grid->addWidget(m_list, 1, 0, 6, 1);
    grid->addWidget(m_add, 1, 1);
    grid->addWidget(Button("&Default", 1026, this), 2, 1);
    grid->addWidget(Button("&Reset Default", 1027, this), 3, 1);
    grid->addWidget(Button("&Instrument Settings", 1035, this), 4, 1);
    grid->addWidget(namingLabel, 7, 0);
    grid->addWidget(m_namingSystem, 7, 1);
    grid->addWidget(drumLabel, 8, 0);
    grid->addWidget(m_drumSet, 8, 1);
    grid->addWidget(m_future, 9, 0, 1, 2);
    grid->addWidget(NavButtonRow(), 10, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 11, 0, 1, 2);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_add, &QPushButton::clicked, this, [this] { Add(); });
    // These three buttons have no member of their own, so they are looked up by the ID that
    // Button() gave them.
    QObject::connect(static_cast<QPushButton*>(GetDlgItem(this, 1026)), &QPushButton::clicked, this, [this] { LoadDefault(); });
    QObject::connect(static_cast<QPushButton*>(GetDlgItem(this, 1027)), &QPushButton::clicked, this, [this] { ResetDefault(); });
    QObject::connect(static_cast<QPushButton*>(GetDlgItem(this, 1035)), &QPushButton::clicked, this, [this] { InstrumentSettings(); });
    // The activated signal comes only from a choice by the user, so setting the current item in
    // OnInitDialog does not write to the table.
    QObject::connect(m_namingSystem, &QComboBox::activated, this, [this](int item) { NamingSystemChosen(item); });
    QObject::connect(m_drumSet, &QComboBox::activated, this, [this](int item) { DrumSetChosen(item); });
}

// The cast gives const methods a writable view too. The view shares m_table's storage, so resizing
// or replacing m_table makes earlier views stale and a new one must be taken.
CInstrumentTable CInstrumentTemplatesDlg::Table() const {
    return CInstrumentTable(std::span(const_cast<std::uint8_t*>(m_table.data()), m_table.size()));
}

// Overwrites the name in either case: it is empty, and the result false, before OK or when no row
// was selected.
bool CInstrumentTemplatesDlg::GetChosenName(std::string& name) const {
    name = m_chosenName;
    return m_bChosen;
}

QWidget* CInstrumentTemplatesDlg::OpenEditor() const { return m_editor != nullptr && m_editor->isVisible() ? m_editor : nullptr; }

bool CInstrumentTemplatesDlg::OnInitDialog() {
    CNavigateDlg::OnInitDialog();
    // Grown before the view is taken, since resizing can move the bytes. The added bytes are zero.
    if (m_table.size() < fields::kSize) m_table.resize(fields::kSize);
    const CInstrumentTable table = Table();
    // The clamp affects only the combo: a stored 9 shows as item 5, "Custom", while the table
    // keeps the 9 until the user chooses an item.
    m_namingSystem->setCurrentIndex(std::clamp<int>(fld::U16(table.Bytes(), fields::kWord), 0, 5));
    // A stored 8 becomes item 2; a value below 6 would give a negative item and shows as "None".
    m_drumSet->setCurrentIndex(std::clamp<int>(fld::U16(table.Bytes(), fields::kLongWord) - kFirstDrumSet, 0, 5));
    FillList();
    FillNameCombos();
    // The inner max keeps the upper bound at 0 for an empty list, as std::clamp requires bounds in
    // order.
    m_list->SetCurSel(std::clamp(m_nInitialRow, 0, std::max(0, m_list->GetCount() - 1)));
    UpdateAdd();
    // Put off until the event loop runs, after this method has returned, because an editor counts
    // as open only when it is visible.
    if (m_bAddAtStart) QTimer::singleShot(0, this, [this] { Add(); });
    return true;
}

// The leading tab leaves the colour column without text, so the name lands in column 1. A drum row
// takes its name from the drum set and ends with an empty transposition cell.
std::string CInstrumentTemplatesDlg::FormatRow(int row) {
    const CInstrumentTable table = Table();
    std::string instrument;
    std::string transpose;
    if (IsDrum(table, row)) {
        GetDrumDisplayName(instrument, table.Program(row), fld::U16(table.Bytes(), fields::kLongWord));
    } else {
        GetProgramDisplayName(instrument, table.Program(row), fld::U16(table.Bytes(), fields::kWord));
        transpose = std::to_string(table.Transposition(row));
    }
    return "\t" + std::string(table.Name(row)) + "\t" + std::string(table.Abbreviation(row)) + "\t" + instrument + "\t" + transpose;
}

void CInstrumentTemplatesDlg::FillList() {
    const CInstrumentTable table = Table();
    // Selection and scroll position are read before ResetContent clears the rows they refer to.
    const int selected = m_list->GetCurSel();
    const int top = m_list->indexAt(QPoint(1, 1)).row();
    m_list->setUpdatesEnabled(false);
    m_list->ResetContent();
    for (int i = 0; i < table.Count(); ++i) {
        m_list->AddString(FormatRow(i));
        m_list->SetItemColour(i, table.Colour(i));
        if (IsDrum(table, i)) m_list->SetCellColour(i, kInstrument, kDrumKeyColour);
    }
    // A selection past the new end falls back to the first row, or to none in an empty table: row
    // 7 of a table now holding 5 becomes row 0.
    m_list->SetCurSel(selected >= 0 && selected < table.Count() ? selected : (table.Count() > 0 ? 0 : -1));
    if (top > 0 && top < table.Count()) m_list->scrollTo(m_list->model()->index(top, 0), QAbstractItemView::PositionAtTop);
    m_list->setUpdatesEnabled(true);
}

// Both combos hold one item per number from 0 to 127, so the item index is the program number
// itself. ClickCell and CloseCellEdit depend on this.
void CInstrumentTemplatesDlg::FillNameCombos() {
    const CInstrumentTable table = Table();
    m_programs->clear();
    m_drumKeys->clear();
    std::string name;
    for (int k = 0; k < 128; ++k) {
        m_programs->addItem(QString::fromStdString(GetProgramDisplayName(name, k, fld::U16(table.Bytes(), fields::kWord))));
        m_drumKeys->addItem(QString::fromStdString(GetDrumDisplayName(name, k, fld::U16(table.Bytes(), fields::kLongWord))));
    }
}

void CInstrumentTemplatesDlg::NamingSystemChosen(int item) {
    // Kept before the refill: FillNameCombos clears the combos, and an open instrument edit would
    // then store the wrong item.
    CloseCellEdit(true);
    fld::SetU16(Table().Bytes(), fields::kWord, static_cast<std::uint16_t>(item));
    FillList();
    FillNameCombos();
}

void CInstrumentTemplatesDlg::DrumSetChosen(int item) {
    CloseCellEdit(true);
    fld::SetU16(Table().Bytes(), fields::kLongWord, static_cast<std::uint16_t>(item + kFirstDrumSet));
    FillList();
    FillNameCombos();
}

void CInstrumentTemplatesDlg::ClickCell(int column, int row) {
    // The previous edit is stored first, as m_edited and m_editor are about to be overwritten with
    // the new cell.
    CloseCellEdit(true);
    const CInstrumentTable table = Table();
    if (row < 0 || row >= table.Count()) return;
    m_list->SetCurSel(row);
    if (column == kColour) return;
    CellRef cell{column, row};
    QRect place;
    HitTestCell(*m_list, cell, &place, nullptr);
    const bool drum = IsDrum(table, row);
    QWidget* editor = nullptr;
    switch (cell.column) {
    case kName:
    case kAbbreviation:
        // The limit is set before the text, because a line edit cuts its text to the current
        // limit: after an abbreviation edit, a 20-letter name would otherwise lose all but 11
        // letters.
        m_edit->setMaxLength(cell.column == kName ? kNameLimit : kAbbreviationLimit);
        m_edit->setText(QString::fromLatin1(cell.column == kName ? table.Name(row) : table.Abbreviation(row)));
        editor = m_edit;
        break;
    case kInstrument:
        editor = drum ? m_drumKeys : m_programs;
        // A number outside the list opens on the nearest item, and keeping the edit then stores
        // it: 200 becomes 127.
        static_cast<QComboBox*>(editor)->setCurrentIndex(std::clamp(table.Program(row), 0, 127));
        break;
    case kTranspose:
        if (drum) return;
        // A transposition of -2 selects item 26; one of 30 is beyond the range and selects item 0,
        // which is 24.
        m_transpose->setCurrentIndex(std::clamp(kTransposeRange - table.Transposition(row), 0, 2 * kTransposeRange));
        editor = m_transpose;
        break;
    default:
        return;
    }
    m_edited = cell;
    m_editor = editor;
    // No template can be added during an edit; UpdateAdd decides again when the edit closes.
    m_add->setEnabled(false);
    BeginCellEdit(*m_list, *editor, place);
}

// Does nothing when no edit is open, so handlers call it unconditionally. An entry without bytes
// stores nothing, but the editor is closed all the same.
void CInstrumentTemplatesDlg::CloseCellEdit(bool keep) {
    if (OpenEditor() == nullptr) return;
    const CInstrumentTable table = Table();
    const auto entry = table.EntryBytes(m_edited.row);
    if (keep && !entry.empty()) {
        switch (m_edited.column) {
        case kName:
            StoreFixedText(entry.subspan(fields::kName, fields::kNameSize), m_edit->text().left(kNameLimit).toStdString());
            break;
        case kAbbreviation:
            StoreFixedText(entry.subspan(fields::kAbbreviation, fields::kAbbreviationSize),
                           m_edit->text().left(kAbbreviationLimit).toStdString());
            break;
        case kInstrument:
            // m_editor is whichever of the two name combos ClickCell opened; in both the index is
            // the number to store.
            fld::SetI16(entry, fields::kProgram, static_cast<std::int16_t>(static_cast<QComboBox*>(m_editor)->currentIndex()));
            break;
        case kTranspose:
            fld::SetI16(entry, fields::kTransposition, static_cast<std::int16_t>(kTransposeRange - m_transpose->currentIndex()));
            break;
        default:
            break;
        }
    }
    // m_editor is cleared before EndCellEdit, so a nested call finds no open edit and returns, and
    // UpdateAdd can enable the button again.
    QWidget* editor = m_editor;
    m_editor = nullptr;
    EndCellEdit(*m_list, *editor, m_edited.column, m_edited.row);
    UpdateAdd();
}

// Changes the colour in the list only; OnOK carries it to the table. The row check also ensures
// that ItemColour returns a real colour and not -1.
void CInstrumentTemplatesDlg::PickColour(int row) {
    if (row < 0 || row >= m_list->GetCount()) return;
    auto colour = static_cast<COLORREF>(m_list->ItemColour(row));
    if (!ViewDialogsSlot().Get()->ChooseColour(colour)) return;
    m_list->SetItemColour(row, colour);
    m_list->viewport()->update();
}

void CInstrumentTemplatesDlg::Add() {
    CloseCellEdit(true);
    const CInstrumentTable table = Table();
    // A negative index means that the table took no new entry, and the list is then left alone.
    const int index = table.Add();
    if (index < 0) return;
    const auto entry = table.EntryBytes(index);
    // The abbreviation starts as the first three characters of the name the table gave the entry,
    // so "Piano" would yield "Pia".
    StoreFixedText(entry.subspan(fields::kAbbreviation, fields::kAbbreviationSize), table.Name(index).substr(0, 3));
    fld::SetU8(entry, fields::kStaffKind, 0);
    fld::SetU32(entry, fields::kColour, 0);
    // The new row is appended at the end and addressed by the table's index, so list and table
    // must hold the same templates in the same order.
    m_list->AddString(FormatRow(index));
    m_list->SetItemColour(index, 0);
    m_list->SetCurSel(index);
    ClickCell(kName, index);
}

void CInstrumentTemplatesDlg::UpdateAdd() { m_add->setEnabled(OpenEditor() == nullptr && Table().Count() < fields::kMaxEntries); }

bool CInstrumentTemplatesDlg::WriteFile() {
    std::string error;
    if (WriteInstrumentTemplates(Table(), &error)) return true;
    EngineMessageBox(error, kCaptionError, MsgIcon::Exclamation);
    return false;
}

void CInstrumentTemplatesDlg::LoadDefault() {
    CloseCellEdit(true);
    const CInstrumentTable table = Table();
    // Read into a copy, so a failed read leaves m_table as it was.
    std::vector<std::uint8_t> read(m_table);
    if (ReadInstrumentTemplates(CInstrumentTable(read))) {
        m_table = std::move(read);
    } else {
        // A file that is there but cannot be read is the user's: replaced only when they say so.
        bool present = false;
        for (const std::string& path : InstrumentTemplatePaths()) {
            std::error_code ignored;
            present = present || std::filesystem::exists(path, ignored);
        }
        // The built-in templates enter the dialog whatever the answer below; the answer decides
        // only whether the file is rewritten. With no file present there is no question and one is
        // written.
        table.LoadBuiltin();
        const bool replace = !present || EngineMessageBox(kReplaceUnreadableTemplates, AfxGetAppName(), MsgIcon::Question,
                                                          MsgButtons::YesNo) == MsgAnswer::Yes;
        if (replace) WriteFile();
    }
    FillList();
    FillNameCombos();
    UpdateAdd();
}

// Overwrites the template file without asking. If the write fails, WriteFile reports it and the
// dialog still shows the built-in table.
void CInstrumentTemplatesDlg::ResetDefault() {
    CloseCellEdit(true);
    Table().LoadBuiltin();
    WriteFile();
    FillList();
    FillNameCombos();
    UpdateAdd();
}

void CInstrumentTemplatesDlg::InstrumentSettings() {
    CloseCellEdit(true);
    if (Score() != nullptr) {
        Score()->SelectContext();
        MidiLink().OpenScoreInstrumentSettings(Score()->GetHeader(), Score()->GetData());
    }
    FillList();
    FillNameCombos();
}

void CInstrumentTemplatesDlg::mousePressEvent(QMouseEvent* event) {
    CNavigateDlg::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Noted before the edit closes, since only a press that ended an edit goes on to open the cell
    // under it.
    const bool wasEditing = OpenEditor() != nullptr;
    CloseCellEdit(true);
    // The event is in dialog coordinates, but indexAt and ColumnAtPoint expect those of the list's
    // viewport.
    const QPoint at = m_list->viewport()->mapFrom(this, event->position().toPoint());
    const QModelIndex hit = m_list->indexAt(at);
    if (wasEditing && hit.isValid() && m_list->viewport()->rect().contains(at)) ClickCell(m_list->ColumnAtPoint(at), hit.row());
}

bool CInstrumentTemplatesDlg::CanLeaveSystem() {
    CloseCellEdit(true);
    return true;
}

void CInstrumentTemplatesDlg::OnOK() {
    // With an edit open, OK or Enter only keeps the value; a second one ends the dialog.
    if (OpenEditor() != nullptr) {
        CloseCellEdit(true);
        return;
    }
    const CInstrumentTable table = Table();
    // Copied before WriteFile so that the file gets the picked colours too. The second bound keeps
    // ItemColour from returning -1, which the cast would turn into a colour.
    for (int i = 0; i < table.Count() && i < m_list->GetCount(); ++i)
        fld::SetU32(table.EntryBytes(i), fields::kColour, static_cast<COLORREF>(m_list->ItemColour(i)));
    const int row = m_list->GetCurSel();
    m_bChosen = row >= 0;
    m_chosenName = m_bChosen ? std::string(table.Name(row)) : std::string();
    // A failed write keeps the dialog open: the user's edits are not lost.
    if (m_future->isChecked() && !WriteFile()) return;
    EndDialog(IDOK);
}

// With an edit open, the first Cancel drops just that value and leaves the dialog running.
void CInstrumentTemplatesDlg::OnCancel() {
    if (OpenEditor() != nullptr) {
        CloseCellEdit(false);
        return;
    }
    CNavigateDlg::OnCancel();
}

// The caller's table is replaced only after OK. It may come back longer, as OnInitDialog grows a
// short one to fields::kSize.
bool RunInstrumentTemplatesDialog(std::vector<std::uint8_t>& table, int initialRow, CEMFScore* score, QWidget* parent) {
    CInstrumentTemplatesDlg dialog(parent);
    dialog.m_table = table;
    dialog.m_nInitialRow = initialRow;
    dialog.SetScore(score);
    if (dialog.DoModal() != IDOK) return false;
    table = dialog.m_table;
    return true;
}

}  // namespace lyr
