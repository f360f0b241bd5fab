/*
 * Shows the parts as an editable grid and carries changes between Qt widgets, a SystemManagerModel
 * and the score document. A click changes the model first; FillList or RefreshList then redraws
 * the rows, and UpdateControls sets the boxes and buttons from the model's answers. What the
 * widgets hold themselves is the selected row and the value in an open cell edit, which m_editor
 * and m_edited keep track of. CloseCellEdit must move that value into the model before the model
 * is applied. Applying goes through DocumentApplyHost and its work copies. If a new score is
 * wanted instead, the dialog ends with a code of its own and RunSystemManagerDialog reads the
 * model once more to fill the choices.
 */
#include "structure/dialogs/SystemManagerDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/SetupCommands.h"
#include "midi/playback/link/InstrumentCombo.h"
#include "model/score/EditScore.h"
#include "model/score/InstrumentTable.h"
#include "model/score/ProgramNames.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/LevelEdits.h"
#include "structure/apply/PartNameCombo.h"
#include "structure/dialogs/ColumnCells.h"
#include "structure/dialogs/ColumnHeading.h"
#include "structure/dialogs/ColumnListBox.h"
#include "structure/dialogs/InstrumentTemplatesDlg.h"

namespace lyr {

namespace {

// In pixels, unlike the stops below, so it is added after their conversion from dialog units and
// is not converted itself.
constexpr int kPartBoxWidth = 18;
// The columns' stops in dialog units after the box column: name, abbreviation,
// voices 1 to 4, line spacing, staff spacing.
constexpr int kStops[] = {12, 66, 91, 137, 183, 229, 275, 292, 311};
// A COLORREF keeps red in its lowest byte, so 255 is full red with no green or blue.
constexpr COLORREF kDrumRed = 255;

COLORREF FaceColour(const QWidget& widget) {
    const QColor colour = widget.palette().color(QPalette::Button);
    return Rgb(colour.red(), colour.green(), colour.blue());
}

// Auto-default is turned off so that a focused button does not take the Enter key from OK, which
// the constructor makes the default.
QPushButton* ManagerButton(const char* caption, unsigned id, QWidget* parent) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    SetDlgItemID(button, id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

// ---- The host over the document ----

bool DocumentApplyHost::BeginWorkCopy(CEMFScore& work) {
    if (m_doc.BeginWorkCopy(work)) return true;
    // A copy begun halfway is let go: nothing of it reaches the score.
    EmfFreeWorkScore(m_doc.GetHeader());
    return false;
}

bool DocumentApplyHost::CommitWorkCopy(CEMFScore& work) { return m_doc.CommitWorkCopy(work, true); }

bool DocumentApplyHost::WorkCopyAbandoned() const { return m_doc.m_bWorkCopyUndone; }

void DocumentApplyHost::CompleteShownStaves(CEMFScore& score, std::span<const std::uint8_t> kept,
                                            std::span<const std::uint8_t> added) {
    FillNewStaffStarts(score, kept, added);
}

// The answer is an index into question.buttons: 0 is "OK-New", 1 is "OK". Any other number counts
// as Cancel, so an unexpected answer does not change the score. Keep the order of the captions and
// these numbers together.
LossAnswer DocumentApplyHost::AskDataLoss(bool& dontAskAgain) {
    ButtonQuestion question;
    question.caption = AfxGetAppName();
    question.text = kDataLossQuestion;
    question.check = kDoNotDisplayAgain;
    question.buttons = {"OK-New", "OK", "Cancel"};
    question.icon = MsgIcon::Exclamation;
    const int button = Shell().Ask(question, &dontAskAgain);
    return button == 0 ? LossAnswer::NewScore : button == 1 ? LossAnswer::Apply : LossAnswer::Cancel;
}

// Touches one bit and leaves the other application flags alone. The bit is not counted: after two
// calls with true, a single call with false clears it.
void DocumentApplyHost::SetApplying(bool on) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return;
    if (on) app->m_nAppFlags |= appflag::kFromSystemTemplate;
    else app->m_nAppFlags &= ~appflag::kFromSystemTemplate;
}

void DocumentApplyHost::UpdateViews() { m_doc.UpdateAllViews(nullptr); }

// ---- The dialog ----

CSystemManagerDlg::CSystemManagerDlg(CEMFDoc& doc, bool super, QWidget* parent)
    : CNavigateDlg(parent),
      m_doc(doc),
      m_host(doc),
      m_bSuper(super),
      m_list(new CColumnListBox(this)),
      m_heading(new CColumnHeading(this)),
      m_controlling(new QComboBox(this)),
      m_applyTo(new QComboBox(this)),
      m_insertAbove(ManagerButton("Insert &Above", 1024, this)),
      m_insertBelow(ManagerButton("Insert &Below", 1025, this)),
      m_remove(ManagerButton("&Remove", 1026, this)),
      m_applyToNew(ManagerButton("Apply to &New", 1027, this)),
      m_apply(ManagerButton("App&ly", 1028, this)),
      m_ok(new QPushButton(QStringLiteral("&OK"), this)),
      m_name(new QComboBox(this)),
      m_abbreviation(new QLineEdit(this)),
      m_value(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("System Manager"));
    // The score is set here because OnInitDialog reads it back through Score() to open the model.
    SetScore(doc.GetScore());
    SetDlgItemID(m_list, 1120);
    SetDlgItemID(m_controlling, 1136);
    SetDlgItemID(m_applyTo, 1138);
    SetDlgItemID(m_name, 1139);
    SetDlgItemID(m_abbreviation, 1153);
    SetDlgItemID(m_value, 1152);
    // The position matters: the handler below takes item 1 as Super and any other as Active, and
    // OnInitDialog selects by the same numbers.
    m_controlling->addItems({QStringLiteral("Active"), QStringLiteral("Super")});
    // The item's index is cast straight to ApplyScope, so these captions must stay in the order of
    // that enumeration.
    m_applyTo->addItems({QStringLiteral("System"), QStringLiteral("System +"), QStringLiteral("Score \\ Part"),
                         QStringLiteral("Super System"), QStringLiteral("All")});
    m_name->setEditable(true);
    // With NoInsert, Qt does not add a typed name to the drop-down list when Enter is pressed; the
    // name reaches the model through CommitName alone.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->lineEdit()->setMaxLength(static_cast<int>(kManagerNameLimit));
    m_abbreviation->setMaxLength(static_cast<int>(kManagerAbbreviationLimit));
    // The editors are children of the dialog that float over a cell; they stay hidden until
    // ClickCell places one.
    for (QWidget* editor : std::initializer_list<QWidget*>{m_name, m_abbreviation, m_value}) editor->hide();

    // A caption's index is its ApplyBox value and also its offset from the first control id, so
    // box 2, "Voices", gets id 1054.
    const char* applyCaptions[kApplyBoxes] = {"Visibility", "Part names", "Voices", "Spacing"};
    for (int box = 0; box < kApplyBoxes; ++box) {
        auto* check = new QCheckBox(QString::fromLatin1(applyCaptions[box]), this);
        SetDlgItemID(check, 1052 + static_cast<unsigned>(box));
        m_applyBoxes[static_cast<std::size_t>(box)] = check;
        // Closing the edit refreshes these boxes from the model, which does not know of the click
        // yet. The new state survives because `on` is a copy; it is stored next and UpdateControls
        // shows it again. Qt sends clicked for the user's action and not for setChecked, so that
        // refresh does not come back here.
        QObject::connect(check, &QCheckBox::clicked, this, [this, box](bool on) {
            CloseCellEdit(true);
            m_model.SetApplyBox(static_cast<lyr::ApplyBox>(box), on);
            UpdateControls();
        });
    }
    for (int voice = 0; voice < 4; ++voice) {
        auto* check = new QCheckBox(QStringLiteral("Voice %1").arg(voice + 1), this);
        SetDlgItemID(check, 1048 + static_cast<unsigned>(voice));
        m_voiceBoxes[static_cast<std::size_t>(voice)] = check;
        // The part is looked up at the time of the click, so the box acts on whichever row is
        // selected then.
        QObject::connect(check, &QCheckBox::clicked, this, [this, voice](bool on) {
            m_model.SetVoiceShown(SelectedPart(), voice, on);
            CloseCellEdit(true);
            UpdateControls();
        });
    }

    m_list->SetStyle(columnstyle::kItemColours | columnstyle::kDisabledUnselected | columnstyle::kEllipsis);
    m_list->SetBackground(FaceColour(*this));
    m_list->SetGap(6);
    // Leaves room for the box column, the stops up to the last one at 311 dialog units, and 60
    // pixels beyond it.
    m_list->setMinimumWidth(kPartBoxWidth + DialogUnitsToPixels(kStops[8]) + 60);
    // The reported tick state is ignored: the model decides whether the part may change, and
    // RefreshList then sets the tick to match it.
    m_list->onCheckToggled = [this](int row, bool) { ClickPartBox(row); };
    m_list->onCellPressed = [this](int column, int row) { ClickCell(column, row); };
    QObject::connect(m_list, &QListView::clicked, this, [this] { UpdateControls(); });
    // The two combo boxes are watched so that an open cell edit is committed as soon as one of
    // them gets the focus, before a new system or scope is chosen.
    m_controlling->installEventFilter(this);
    m_applyTo->installEventFilter(this);

    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setAutoDefault(false);
    m_ok->setDefault(true);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_heading, 0, 0, 1, 4);
    grid->addWidget(m_list, 1, 0, 1, 4);
    auto* voices = new QHBoxLayout;
    for (QCheckBox* check : m_voiceBoxes) voices->addWidget(check);
    grid->addLayout(voices, 2, 0, 1, 4);
    auto* controllingLabel = new QLabel(QStringLiteral("&Controlling system"), this);
    controllingLabel->setBuddy(m_controlling);
    auto* applyLabel = new QLabel(QStringLiteral("Apply &to"), this);
    applyLabel->setBuddy(m_applyTo);
    grid->addWidget(controllingLabel, 3, 0);
    grid->addWidget(m_controlling, 3, 1);
    grid->addWidget(applyLabel, 3, 2);
    grid->addWidget(m_applyTo, 3, 3);
    auto* boxes = new QHBoxLayout;
    for (QCheckBox* check : m_applyBoxes) boxes->addWidget(check);
    grid->addLayout(boxes, 4, 0, 1, 4);
    auto* parts = new QHBoxLayout;
    for (QPushButton* button : {m_insertAbove, m_insertBelow, m_remove}) parts->addWidget(button);
    grid->addLayout(parts, 5, 0, 1, 4);
    grid->addWidget(NavButtonRow(), 6, 0, 1, 4);
    auto* ends = new QHBoxLayout;
    for (QPushButton* button : {m_applyToNew, m_apply, m_ok, cancel}) ends->addWidget(button);
    grid->addLayout(ends, 7, 0, 1, 4);

    QObject::connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(m_apply, &QPushButton::clicked, this, [this] { ApplySystemChanges(); });
    QObject::connect(m_applyToNew, &QPushButton::clicked, this, [this] { ApplyToNew(); });
    QObject::connect(m_insertAbove, &QPushButton::clicked, this, [this] { Insert(false); });
    QObject::connect(m_insertBelow, &QPushButton::clicked, this, [this] { Insert(true); });
    QObject::connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
    // activated is sent when the user picks an item, not on setCurrentIndex, so setting the start
    // values in OnInitDialog does not run these handlers.
    QObject::connect(m_controlling, &QComboBox::activated, this, [this](int item) {
        m_model.SetControlling(item == 1 ? ControllingSystem::Super : ControllingSystem::Active);
        RefreshList();
    });
    // The scope decides which columns and boxes may be edited, so the rows are refreshed as well
    // as the model.
    QObject::connect(m_applyTo, &QComboBox::activated, this, [this](int item) {
        m_model.SetScope(static_cast<ApplyScope>(item));
        RefreshList();
    });
    // The text is compared as well as the index, because item 0 can be an ordinary name:
    // AddNewPart puts the chosen template's name there.
    QObject::connect(m_name, &QComboBox::activated, this, [this](int item) {
        if (item == 0 && m_name->itemText(0).toStdString() == kAddNewPartItem) AddNewPart();
    });
    QObject::connect(m_abbreviation, &QLineEdit::returnPressed, this, [this] { CloseCellEdit(true); });
    QObject::connect(m_value, &QLineEdit::returnPressed, this, [this] { CloseCellEdit(true); });
}

// isVisible is also false while the dialog itself is hidden, so an edit counts as open only when
// it can be seen. The methods here ask this rather than testing m_editor.
QWidget* CSystemManagerDlg::OpenEditor() const {
    return m_editor != nullptr && m_editor->isVisible() ? m_editor : nullptr;
}

bool CSystemManagerDlg::OnInitDialog() {
    CNavigateDlg::OnInitDialog();
    // The list wants pixels. The first stop ends the box column at 18, and the others follow as 18
    // plus their converted distance, so the stop at 66 units lies at 18 plus the pixels of 66
    // units.
    std::vector<int> stops{kPartBoxWidth};
    for (int stop : kStops) stops.push_back(kPartBoxWidth + DialogUnitsToPixels(stop));
    m_list->SetTabStops(stops);
    m_list->SetColumnKind(managercolumn::kMarker, ColumnKind::Check);
    // The headings over the list's columns: the name's (with the abbreviation's), the voices', the spacings'.
    const auto at = [this](int column) { return m_list->frameWidth() + ColumnSpan(m_list->TabStops(), column, 0).left; };
    namespace column = managercolumn;
    m_heading->SetTitles({{at(column::kName), QStringLiteral("Part Name & Abbr")},
                          {at(column::kFirstVoice), QStringLiteral("Voice 1")},
                          {at(column::kFirstVoice + 1), QStringLiteral("Voice 2")},
                          {at(column::kFirstVoice + 2), QStringLiteral("Voice 3")},
                          {at(column::kFirstVoice + 3), QStringLiteral("Voice 4")},
                          {at(column::kHeight), QStringLiteral("Line Spc.")},
                          {at(column::kSpacing), QStringLiteral("Staff Spc.")}});
    // Without a score the model is not opened, and the list is filled from whatever rows the
    // unopened model gives.
    CEMFScore* score = Score();
    if (score != nullptr) {
        MakeProgramPicker(*score);
        m_model.Open(*score, m_bSuper);
    }
    m_controlling->setCurrentIndex(m_bSuper ? 1 : 0);
    m_applyTo->setCurrentIndex(static_cast<int>(ApplyScope::All));
    FillList();
    return true;
}

void CSystemManagerDlg::MakeProgramPicker(CEMFScore& score) {
    // The voices' programs are chosen in the instrument picker of the
    // score's MIDI document; a score without one has no picker.
    if (MidiLink().GetDoc(m_doc.GetHeader(), score.GetData()) == nullptr) return;
    CWnd* made = CreateInstrumentCombo(m_doc.GetHeader(), score.GetData(), *this);
    // ClickCell fills the picker with items and CloseCellEdit reads its index, so only a real
    // combo box will do. Another kind of widget is discarded, m_program stays null and the voice
    // cells then do not open.
    m_program = made != nullptr ? qobject_cast<QComboBox*>(made->GetWidget()) : nullptr;
    if (m_program == nullptr) {
        if (made != nullptr) made->GetWidget()->deleteLater();
        return;
    }
    SetDlgItemID(m_program, 1137);
    m_program->hide();
}

// Rebuilds the rows from nothing, for when parts were added, removed or reloaded. Texts go in
// first; RefreshList then adds ticks, colours and enabled states. m_bFilling makes ClickPartBox
// ignore toggles reported meanwhile.
void CSystemManagerDlg::FillList() {
    m_bFilling = true;
    m_list->ResetContent();
    const auto& rows = m_model.Rows();
    for (std::size_t row = 0; row < rows.size(); ++row) m_list->AddString(rows[row].text);
    m_bFilling = false;
    RefreshList();
    const int first = m_model.FirstRow();
    if (first < m_list->GetCount()) m_list->scrollTo(m_list->model()->index(first, 0), QAbstractItemView::PositionAtTop);
}

// Updates the existing rows in place. If the model has, say, 6 rows and the list 5, it hands over
// to FillList, which adds one row for each of the model's and calls back here; the counts then
// agree and the second pass goes through.
void CSystemManagerDlg::RefreshList() {
    m_bFilling = true;
    const auto& rows = m_model.Rows();
    if (static_cast<int>(rows.size()) != m_list->GetCount()) {
        m_bFilling = false;
        FillList();
        return;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        const ManagerRow& info = rows[i];
        m_list->ReplaceItemText(row, info.text);
        m_list->SetChecked(row, (info.flags & managerrow::kTicked) != 0);
        // Rows of other score parts stay visible for orientation but cannot be used.
        m_list->SetItemEnabled(row, (info.flags & managerrow::kOtherScorePart) == 0);
        m_list->SetItemColour(row, info.drum ? kDrumRed : m_list->ColumnColour(managercolumn::kName));
    }
    const ManagerMode mode = m_model.Mode();
    m_list->SetColumnEnabled(managercolumn::kName, mode.namesEditable);
    m_list->SetColumnEnabled(managercolumn::kAbbreviation, mode.namesEditable);
    for (int voice = 0; voice < 4; ++voice) m_list->SetColumnEnabled(managercolumn::kFirstVoice + voice, mode.voicesEditable);
    m_list->SetColumnEnabled(managercolumn::kHeight, mode.spacingEditable);
    m_list->SetColumnEnabled(managercolumn::kSpacing, mode.spacingEditable);
    m_bFilling = false;
    UpdateControls();
}

// Rows and parts are numbered separately, since rows of other score parts also stand in the list.
// A negative result means that no part of this one is meant.
int CSystemManagerDlg::SelectedPart() const { return m_model.PartOfRow(m_list->GetCurSel()); }

// Sets the boxes and buttons from the model and the selected row. It must run after any change to
// the model, the selection or the open edit.
void CSystemManagerDlg::UpdateControls() {
    const ManagerMode mode = m_model.Mode();
    m_model.m_bEditing = OpenEditor() != nullptr;
    for (int box = 0; box < kApplyBoxes; ++box) {
        QCheckBox* check = m_applyBoxes[static_cast<std::size_t>(box)];
        check->setEnabled(mode.boxes[static_cast<std::size_t>(box)]);
        check->setChecked(m_model.ApplyFlag(static_cast<lyr::ApplyBox>(box)));
    }
    const int part = SelectedPart();
    for (int voice = 0; voice < 4; ++voice) {
        QCheckBox* check = m_voiceBoxes[static_cast<std::size_t>(voice)];
        const bool usable = m_model.VoiceBoxEnabled(part);
        check->setEnabled(usable);
        // VoiceShown is asked only for a usable box; an unusable one is shown unticked whatever
        // the model holds.
        check->setChecked(usable && m_model.VoiceShown(part, voice));
    }
    // While an edit is open its value is not in the model yet, so both apply buttons stay off; OK
    // stays on and serves to commit the edit.
    const bool editing = m_model.m_bEditing;
    m_apply->setEnabled(!editing && m_model.CanApply());
    m_applyToNew->setEnabled(!editing && m_model.CanApplyToNew());
    m_insertAbove->setEnabled(m_model.CanInsert(part) && mode.insertAbove);
    m_insertBelow->setEnabled(m_model.CanInsert(part) && mode.insertBelow);
    m_remove->setEnabled(m_model.CanRemove(part));
}

// Rows with a part are formatted by the model. Other rows give their stored text, and a row
// outside the list gives an empty string.
std::string CSystemManagerDlg::FormatRow(int row) {
    const int part = m_model.PartOfRow(row);
    if (part >= 0) return m_model.FormatRow(part);
    const auto& rows = m_model.Rows();
    return row >= 0 && row < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(row)].text : std::string();
}

// The row is selected and refreshed even when the part may not change, which puts back a tick the
// list may already have flipped.
void CSystemManagerDlg::ClickPartBox(int row) {
    if (m_bFilling) return;
    CloseCellEdit(true);
    const int part = m_model.PartOfRow(row);
    if (m_model.PartBoxEnabled(row) && part >= 0) m_model.TogglePart(part);
    m_list->SetCurSel(row);
    RefreshList();
}

void CSystemManagerDlg::ClickCell(int column, int row) {
    CloseCellEdit(true);
    m_list->SetCurSel(row);
    UpdateControls();
    const int part = m_model.PartOfRow(row);
    // The tests on column rely on the managercolumn values running without gaps from the name to
    // the spacing, with the four voices next to each other.
    if (part < 0 || column < managercolumn::kName || column > managercolumn::kSpacing) return;
    if (!m_model.CellEditable(part, column)) return;
    const bool voiceColumn = column >= managercolumn::kFirstVoice && column < managercolumn::kFirstVoice + 4;
    if (voiceColumn && m_program == nullptr) return;
    CellRef cell{column, row};
    QRect place;
    HitTestCell(*m_list, cell, &place, nullptr);
    QWidget* editor = nullptr;
    if (column == managercolumn::kName) {
        m_name->clear();
        for (const std::string& item : FillPartNameCombo(m_model.PartTable(), CInstrumentTable(m_model.Instruments())))
            m_name->addItem(QString::fromStdString(item));
        // Set after the items are added, because Qt makes the first item added to an empty combo
        // box the current one, which would otherwise stand in place of the part's name.
        m_name->setCurrentText(QString::fromStdString(m_model.NameOf(part)));
        // The name takes the abbreviation's column too.
        const QRect abbreviation = m_list->CellRect(row, managercolumn::kAbbreviation);
        // Widens the editor to the right by exactly the abbreviation's width: a name cell ending
        // at 119 with an abbreviation 40 wide gives an editor ending at 159.
        place.setRight(place.right() + abbreviation.width());
        editor = m_name;
    } else if (column == managercolumn::kAbbreviation) {
        m_abbreviation->setText(QString::fromStdString(m_model.AbbreviationOf(part)));
        editor = m_abbreviation;
    } else if (voiceColumn) {
        const int voice = column - managercolumn::kFirstVoice;
        const bool drum = m_model.IsDrumVoice(part, voice);
        m_program->clear();
        std::string name;
        // Items are added in program order from 0 to 127, so an item's index is the program
        // number; CloseCellEdit hands the index to CommitProgram unchanged.
        for (int program = 0; program < 128; ++program) {
            if (drum) GetDrumDisplayName(name, program, kGeneralMidiDrums);
            else GetProgramDisplayName(name, program, kGeneralMidiNaming);
            m_program->addItem(QString::fromStdString(name));
        }
        m_program->setCurrentIndex(m_model.ProgramOf(part, voice));
        editor = m_program;
    } else {
        const int value = column == managercolumn::kHeight ? m_model.HeightOf(part) : m_model.SpacingOf(part);
        m_value->setText(QString::number(value));
        editor = m_value;
    }
    // The cell is recorded before the editor is shown, so that anything that closes the edit from
    // here on finds the right row and column.
    m_edited = cell;
    m_editor = editor;
    BeginCellEdit(*m_list, *editor, place);
    if (editor == m_name) m_name->lineEdit()->selectAll();
    // Runs again now that the editor is visible, which turns the apply buttons off.
    UpdateControls();
}

// Without an open edit there is nothing to do and the answer is true. With `keep` false, or when
// the row has no part, the value is dropped and the edit closes. Otherwise the column decides
// which Commit method takes the value.
bool CSystemManagerDlg::CloseCellEdit(bool keep) {
    if (OpenEditor() == nullptr) return true;
    const int part = m_model.PartOfRow(m_edited.row);
    const int column = m_edited.column;
    if (keep && part >= 0) {
        bool taken = true;
        if (column == managercolumn::kName) {
            taken = m_model.CommitName(part, m_name->currentText().toStdString());
        } else if (column == managercolumn::kAbbreviation) {
            taken = m_model.CommitAbbreviation(part, m_abbreviation->text().toStdString());
        } else if (column == managercolumn::kHeight || column == managercolumn::kSpacing) {
            bool number = false;
            // Text that is not a whole number is refused like a value out of range: " 12 " gives
            // 12, while an empty field or "3.5" leaves `number` false and the Commit method is not
            // called.
            const int value = m_value->text().trimmed().toInt(&number);
            taken = number && (column == managercolumn::kHeight ? m_model.CommitHeight(part, value)
                                                                 : m_model.CommitSpacing(part, value));
        } else {
            taken = m_model.CommitProgram(part, column - managercolumn::kFirstVoice, m_program->currentIndex());
        }
        // A value outside its range keeps the edit open.
        if (!taken) return false;
    }
    QWidget* editor = m_editor;
    // Cleared before EndCellEdit, since hiding the editor can move the focus to a watched combo
    // box, whose event calls CloseCellEdit again; that inner call then finds no open edit and
    // returns.
    m_editor = nullptr;
    m_model.m_bEditing = false;
    EndCellEdit(*m_list, *editor, m_edited.column, m_edited.row);
    RefreshList();
    return true;
}

void CSystemManagerDlg::AddNewPart() {
    if (OpenEditor() != m_name) return;
    const int part = m_model.PartOfRow(m_edited.row);
    CInstrumentTemplatesDlg templates(this);
    templates.m_table = m_model.Instruments();
    templates.m_bAddAtStart = true;
    std::string chosen;
    if (templates.DoModal() != IDOK || !templates.GetChosenName(chosen)) {
        // The field still shows the list's add item, so the part's own name is put back. The edit
        // stays open.
        m_name->setCurrentText(QString::fromStdString(m_model.NameOf(part)));
        return;
    }
    m_name->setItemText(0, QString::fromStdString(chosen));
    m_name->setCurrentText(QString::fromStdString(chosen));
    // The model takes the table and the name together here, so the edit is ended directly and not
    // through CloseCellEdit, which would commit the name a second time.
    m_model.TakeNewTemplate(part, templates.m_table, chosen);
    QWidget* editor = m_editor;
    m_editor = nullptr;
    EndCellEdit(*m_list, *editor, m_edited.column, m_edited.row);
    RefreshList();
}

void CSystemManagerDlg::Insert(bool below) {
    CloseCellEdit(true);
    const int part = SelectedPart();
    // With no row selected the insertion still goes on and the model gets the negative part; only
    // a selected row without a part stops it.
    if (m_list->GetCurSel() >= 0 && part < 0) return;  // a row of another score part
    const int added = m_model.InsertPart(part, below);
    FillList();
    // A negative result means no part was added, so the selection is left alone. The list is
    // refilled first because the new part's row does not exist before that.
    if (added >= 0) {
        m_list->SetCurSel(m_model.RowOfPart(added));
        m_list->scrollTo(m_list->model()->index(m_model.RowOfPart(added), 0));
    }
    UpdateControls();
}

void CSystemManagerDlg::Remove() {
    CloseCellEdit(true);
    const int part = SelectedPart();
    if (part < 0) return;
    // A part that is not shown is removed in the model alone, without the host. A shown one goes
    // through the host's work copies and may end in a new score.
    if (!m_model.Shown(part)) {
        m_model.RemoveUnusedPart(part);
        FillList();
        // Selects the part that moved into the gap, or the new last one: removing part 4 of 5
        // leaves 4 parts, and min(4, 3) selects part 3.
        if (m_model.PartCount() > 0) m_list->SetCurSel(m_model.RowOfPart(std::min(part, m_model.PartCount() - 1)));
        UpdateControls();
        return;
    }
    const ApplyResult result = m_model.RemoveUsedPart(m_host, part);
    if (result == ApplyResult::NewScore) {
        EndDialog(kSystemManagerNewScore);
        return;
    }
    FillList();
    UpdateNavButtons(true);
}

// True only when the changes were applied; a cancelled or failed apply and a new score give false.
// An edit found open is only closed, and nothing is applied in that call.
bool CSystemManagerDlg::Apply(bool ask) {
    if (OpenEditor() != nullptr) {
        CloseCellEdit(true);
        return false;
    }
    const ApplyResult result = m_model.ApplyChanges(m_host, ask);
    if (result == ApplyResult::NewScore) {
        EndDialog(kSystemManagerNewScore);
        return false;
    }
    FillList();
    UpdateNavButtons(true);
    return result == ApplyResult::Applied;
}

// Builds no score itself. The model is prepared before the dialog ends, because
// RunSystemManagerDialog reads it through FillChoices right after.
void CSystemManagerDlg::ApplyToNew() {
    CloseCellEdit(true);
    m_model.PrepareApplyToNew();
    EndDialog(kSystemManagerNewScore);
}

void CSystemManagerDlg::FillChoices(SystemManagerChoices& choices) const {
    const auto made = m_model.NewScore();
    SystemTemplate& result = choices.result;
    result.staves.assign(static_cast<std::size_t>(made.partCount), 0);
    for (int part = 0; part < made.partCount; ++part)
        result.staves[static_cast<std::size_t>(part)] = made.shown[static_cast<std::size_t>(part)] ? 1 : 0;
    // The command leaves out the voices not marked here when the first option is set.
    for (std::size_t part = 0; part < choices.voiceOff.size(); ++part)
        for (std::size_t voice = 0; voice < 4; ++voice) choices.voiceOff[part][voice] = !made.hidden[part][voice];
    result.options = made.options;
    result.staffTable = made.systemTable;
    result.partTable = made.partTable;
    result.staffTypes = made.staffTypes;
    result.instruments = made.instruments;
}

// Returns nothing, so the outcome is left in m_bApplyFailed for CanLeaveSystem. A refused cell
// value counts as a failure; having nothing to apply does not. Unlike OK, it passes false for
// `ask`.
void CSystemManagerDlg::ApplySystemChanges() {
    m_bApplyFailed = false;
    if (OpenEditor() != nullptr && !CloseCellEdit(true)) {
        m_bApplyFailed = true;
        return;
    }
    if (!m_model.CanApply()) return;
    m_bApplyFailed = !Apply(false);
}

bool CSystemManagerDlg::CanLeaveSystem() {
    if (!CloseCellEdit(true)) return false;
    m_bModified = m_model.m_bModified;
    // Reset before ConfirmLeaveSystem and read after it, so that a failure set by
    // ApplySystemChanges in between keeps the dialog on this system. Swapping the two operands
    // below would test the flag too early.
    m_bApplyFailed = false;
    const bool leave = ConfirmLeaveSystem() && !m_bApplyFailed;
    return leave;
}

void CSystemManagerDlg::OnSystemChanged() {
    m_model.LoadSystem(false);
    // The rows now come from a fresh load, so changes made to the previous system no longer count.
    m_bModified = false;
    FillList();
}

void CSystemManagerDlg::OnOK() {
    // With an edit open, OK only commits the value, and a refused one stays open. It takes another
    // OK to apply and close.
    if (OpenEditor() != nullptr) {
        CloseCellEdit(true);
        return;
    }
    // Nothing to apply, so the dialog closes without starting a work copy.
    if (!m_model.CanApply()) {
        EndDialog(IDOK);
        return;
    }
    const ApplyResult result = m_model.ApplyChanges(m_host, true);
    if (result == ApplyResult::NewScore) EndDialog(kSystemManagerNewScore);
    else if (result == ApplyResult::Applied) EndDialog(IDOK);
    else {
        FillList();
        UpdateNavButtons(true);
    }
}

void CSystemManagerDlg::OnCancel() {
    // The first Cancel drops the open edit and keeps the dialog; the next one closes it.
    if (OpenEditor() != nullptr) {
        CloseCellEdit(false);
        return;
    }
    CNavigateDlg::OnCancel();
}

void CSystemManagerDlg::mousePressEvent(QMouseEvent* event) {
    CNavigateDlg::mousePressEvent(event);
    // Reached by presses that no child widget took, such as one on the empty background, which
    // thus commits the edit.
    if (event->button() == Qt::LeftButton) CloseCellEdit(true);
}

bool CSystemManagerDlg::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and goes on to the base class, so the combo box still gets its
    // focus.
    if ((watched == m_controlling || watched == m_applyTo) && event->type() == QEvent::FocusIn) CloseCellEdit(true);
    return CNavigateDlg::eventFilter(watched, event);
}

int RunSystemManagerDialog(CEMFDoc& doc, SystemManagerChoices& choices, QWidget* parent) {
    CSystemManagerDlg dialog(doc, choices.fromSystemReport, parent);
    const int result = dialog.DoModal();
    // The dialog object outlives DoModal, so its model can still be read here. For other end codes
    // `choices` is left as the caller passed it.
    if (result == kSystemManagerNewScore) dialog.FillChoices(choices);
    return result;
}

}  // namespace lyr
