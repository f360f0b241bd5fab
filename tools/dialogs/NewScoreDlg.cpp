/*
 * Collects the choices for a new score or score part in `form`, which the controls show and edit.
 * Open writes the form out through FillControls. A handler that changes the form first calls
 * ReadControls, so that what was typed is not lost when the controls are filled again. OK reads
 * the controls once more, checks the layout against the page and, for a new score, updates the
 * defaults. RunNewScoreDialog wraps all this and builds the caller's settings only after OK.
 */
#include "tools/dialogs/NewScoreDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "model/elements/TaggedElements.h"
#include "model/score/DocumentSettings.h"
#include "model/score/EMFScore.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/DialogButton.h"
#include "tools/dialogs/PageSetupDlg.h"
#include "tools/dialogs/TempoDlg.h"

namespace lyr {

namespace {

// One numeric row: its label, the control id of its spin box and the limits that box enforces. The
// table below is indexed by Number, so its entries must stay in the order of that enum.
struct NumberControls {
    const char* label;
    UINT edit;
    FormRange range;
};
// By CNewScoreDlg::Number.
constexpr NumberControls kNumbers[CNewScoreDlg::kNumberCount] = {
    {"Staves p&er System", 1152, kStavesRange},      {"&Number of Systems", 1153, kSystemsRange},
    {"S&taff Spacing", 1154, kStaffSpacingRange},    {"S&ystem Spacing", 1155, kSystemSpacingRange},
    {"&Line Spacing", 1156, kLineSpacingRange},
};

QCheckBox* Check(const char* text, UINT id, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetDlgItemID(box, id);
    return box;
}

// The length limit holds for text set by FillControls as well as for typing: QLineEdit cuts a
// longer string when it is set.
QLineEdit* TitleEdit(UINT id, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    SetDlgItemID(edit, id);
    edit->setMaxLength(static_cast<int>(kMaxTitleLength));
    return edit;
}

// Returns a reference so that one mapping serves both directions, FillControls reading through it
// and ReadControls assigning through it. The default case stands for kLineSpacing, so a Number
// added to the enum needs a case of its own.
int& NumberOf(NewScoreForm& form, int number) {
    switch (number) {
        case CNewScoreDlg::kStaves: return form.stavesPerSystem;
        case CNewScoreDlg::kSystems: return form.systems;
        case CNewScoreDlg::kStaffSpacing: return form.staffSpacing;
        case CNewScoreDlg::kSystemSpacing: return form.systemSpacing;
        default: return form.lineSpacing;
    }
}

}  // namespace

CNewScoreDlg::CNewScoreDlg(NewScoreMode mode, VovDocumentSettings& defaults, QWidget* parent)
    : CDialog(parent),
      form(OpenNewScoreForm(defaults, mode)),
      m_defaults(defaults),
      m_offered(OfferedSystemTypes(mode)),
      m_title(TitleEdit(1162, this)),
      m_composer(TitleEdit(1163, this)),
      m_partName(new QLineEdit(this)),
      m_useTitle(Check("&Title", 1050, this)),
      m_useComposer(Check("&Composer", 1051, this)),
      m_usePartName(Check("&Part Name", 1052, this)),
      m_typeLabel(new QLabel(QStringLiteral("&System Type in Score"), this)),
      m_type(new QComboBox(this)),
      m_autoClefs(Check("Insert Clef Signs &Automatically", 1040, this)),
      m_pageSetup(DialogButton("&Page Setup...", 1024, this)),
      m_tempo(DialogButton("Te&mpo...", 1025, this)) {
    setWindowTitle(QStringLiteral("New Lyrandelle Document"));
    SetDlgItemID(m_partName, 1164);
    SetDlgItemID(m_type, 1136);
    SetDlgItemID(m_typeLabel, 1088);
    m_typeLabel->setBuddy(m_type);
    // Line n of the combo is m_offered[n], which TypeChosen and FillControls rely on. The first
    // item added becomes current and emits currentIndexChanged; the signal is connected further
    // down, so that does not yet run TypeChosen.
    for (int type : m_offered) m_type->addItem(QString::fromLatin1(SystemTypeName(type)));

    auto* grid = new QGridLayout;
    grid->addWidget(m_useTitle, 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(m_useComposer, 1, 0);
    grid->addWidget(m_composer, 1, 1);
    grid->addWidget(m_usePartName, 2, 0);
    grid->addWidget(m_partName, 2, 1);
    grid->addWidget(m_typeLabel, 3, 0);
    grid->addWidget(m_type, 3, 1);
    for (int number = 0; number < kNumberCount; ++number) {
        const NumberControls& c = kNumbers[number];
        auto* spin = new QSpinBox(this);
        SetDlgItemID(spin, c.edit);
        // The box clamps whatever FillControls sets, and ReadControls then takes the clamped
        // number back into the form.
        spin->setRange(c.range.low, c.range.high);
        auto* label = new QLabel(QString::fromLatin1(c.label), this);
        label->setBuddy(spin);
        grid->addWidget(label, 4 + number, 0);
        grid->addWidget(spin, 4 + number, 1);
        m_numbers[number] = spin;
    }
    grid->addWidget(m_autoClefs, 4 + kNumberCount, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_pageSetup, QDialogButtonBox::ActionRole);
    buttons->addButton(m_tempo, QDialogButtonBox::ActionRole);
    // The button box closes nothing by itself, so OnOK can refuse and leave the dialog open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(buttons);

    QObject::connect(m_type, &QComboBox::currentIndexChanged, this, [this](int line) { TypeChosen(line); });
    QObject::connect(m_pageSetup, &QPushButton::clicked, this, [this] { PageSetupClicked(); });
    QObject::connect(m_tempo, &QPushButton::clicked, this, [this] { TempoClicked(); });
}

bool CNewScoreDlg::OnInitDialog() {
    Open();
    return true;
}

void CNewScoreDlg::Open() {
    const bool newPart = form.mode == NewScoreMode::kNewPart;
    // A new score part keeps the score's title and composer.
    m_title->setEnabled(!newPart);
    m_composer->setEnabled(!newPart);
    m_tempo->setEnabled(!newPart);
    if (newPart) {
        setWindowTitle(QStringLiteral("New Part Settings"));
        m_typeLabel->setText(QStringLiteral("&System Type in Part"));
    }
    // Filling waits until opening because RunNewScoreDialog still changes the form's title and
    // composer after construction.
    FillControls();
}

void CNewScoreDlg::FillControls() {
    m_title->setText(QString::fromStdString(form.title));
    m_composer->setText(QString::fromStdString(form.composer));
    m_partName->setText(QString::fromStdString(form.partName));
    m_useTitle->setChecked(form.useTitle);
    m_useComposer->setChecked(form.useComposer);
    m_usePartName->setChecked(form.usePartName);
    m_autoClefs->setChecked(form.autoClefs);
    {
        // Without the blocker, selecting the line would run TypeChosen, whose ReadControls would
        // copy number boxes that are not yet filled over the form's values.
        const QSignalBlocker quiet(m_type);
        const auto line = std::find(m_offered.begin(), m_offered.end(), form.type);
        // A type that is not among the offered ones shows as the first line.
        m_type->setCurrentIndex(line != m_offered.end() ? static_cast<int>(line - m_offered.begin()) : 0);
    }
    for (int number = 0; number < kNumberCount; ++number) {
        m_numbers[number]->setValue(NumberOf(form, number));
        // The boxes are greyed for preset types but still carry the values, so ReadControls can
        // read them whatever the type.
        m_numbers[number]->setEnabled(form.IsCustom());
    }
}

// Type, page frame, indent and tempo are not read here: their handlers put them into the form as
// soon as they are chosen.
void CNewScoreDlg::ReadControls() {
    form.title = m_title->text().toStdString();
    form.composer = m_composer->text().toStdString();
    form.partName = m_partName->text().toStdString();
    form.useTitle = m_useTitle->isChecked();
    form.useComposer = m_useComposer->isChecked();
    form.usePartName = m_usePartName->isChecked();
    form.autoClefs = m_autoClefs->isChecked();
    for (int number = 0; number < kNumberCount; ++number) NumberOf(form, number) = m_numbers[number]->value();
}

// Qt reports line -1 when a combo has no current item, hence the range check. The controls are
// read before the type is applied, so that typed titles survive the refill while the numbers take
// what the new type gives them.
void CNewScoreDlg::TypeChosen(int line) {
    if (line < 0 || line >= static_cast<int>(m_offered.size())) return;
    ReadControls();
    ChooseSystemType(form, m_offered[static_cast<std::size_t>(line)]);
    FillControls();
}

void CNewScoreDlg::PageSetupClicked() {
    ReadControls();
    // With false, Page Setup leaves the margins alone when the paper size changes, instead of
    // recentring them.
    CPageSetupDlg page(false, this);
    page.frame = form.frame.ToRecord();
    // A negative scope greys the scope box, and indent 0 selects "Do not change".
    page.scope = -1;
    page.indent = 0;
    if (page.DoModal() != IDOK) return;
    form.frame = PageFrame::FromRecord(page.frame);
    form.indent = page.indent;
    // Another paper may have presets of its own.
    ApplySystemTypePreset(form);
    // The preset can change the staff, system and spacing numbers, so they have to be shown again.
    FillControls();
}

void CNewScoreDlg::TempoClicked() {
    ReadControls();
    // The form keeps its tempo in quarter notes per minute, so the dialog opens on the quarter as
    // beat unit, and the answer is converted back from whichever unit was picked.
    int beatUnit = CTempoDlg::kQuarter, bpm = form.tempo, visibility = 1;
    if (!RunTempoDialog(beatUnit, bpm, visibility, this)) return;
    form.tempo = QuarterBpm(bpm, beatUnit);
}

// The fit check comes before the defaults are stored, so a refused layout never becomes the
// starting point of the next new score. After the message the dialog stays open with its entries
// intact.
void CNewScoreDlg::OnOK() {
    ReadControls();
    if (!FormFitsPage(form)) {
        ShowMessage(Message{AfxGetAppName(), kPageTooSmall, MsgIcon::Exclamation, MsgButtons::Ok});
        return;
    }
    if (form.mode == NewScoreMode::kNewScore) StoreNewDocumentDefaults(form, m_defaults);
    EndDialog(IDOK);
}

// The title and composer go into the form before DoModal, because OnInitDialog is what copies the
// form into the controls. On Cancel `settings` is left untouched.
bool RunNewScoreDialog(NewScoreMode mode, const CEMFScore* score, NewScoreSettings& settings, QWidget* parent) {
    CNewScoreDlg dialog(mode, DocumentSettings(), parent);
    if (mode == NewScoreMode::kNewPart && score != nullptr) {
        dialog.form.title = score->GetTitle();
        dialog.form.composer = score->GetSubtitle();
    }
    if (dialog.DoModal() != IDOK) return false;
    settings = BuildNewScoreSettings(dialog.form, DocumentSettings());
    return true;
}

}  // namespace lyr
