/*
 * Builds the measure dialog and moves values between its controls and the fields record. A click
 * on a check with a rule, or on a jump kind, first changes fields through the rules functions and
 * then redraws the controls from fields, so the record and not the widgets decides what is shown.
 * Numbers are taken when their edit is left or stepped, and once more in OnOK. Tempo, signatures
 * and the plain marks are read from their controls in DoDataExchange, while the selected passes
 * are gathered only in OnOK.
 */
#include "midi/views/dialogs/MeasureSettingsDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/NumericScrollField.h"
#include "midi/views/dialogs/NumericText.h"
#include "midi/views/dialogs/SignatureLists.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DataExchange.h"

namespace lyr {
namespace {

// The list offers passes 1 to 10, which are bits 0 to 9 of passesMask.
constexpr int kPassItems = 10;
constexpr MeasureNumber kNumbers[] = {MeasureNumber::Passes, MeasureNumber::OnPass, MeasureNumber::Target};

// Gives the flag by reference, so one mapping serves loading, saving and clicks. The default
// branch is the one that answers for kAlCoda: a new Check value without its own case would read
// and write alCoda.
bool& Flag(MeasureSettingsFields& fields, CMeasureSettingsDlg::Check which) {
    switch (which) {
        case CMeasureSettingsDlg::kPunchIn: return fields.punchIn;
        case CMeasureSettingsDlg::kPunchOut: return fields.punchOut;
        case CMeasureSettingsDlg::kFine: return fields.fine;
        case CMeasureSettingsDlg::kSegno: return fields.segno;
        case CMeasureSettingsDlg::kCoda: return fields.coda;
        case CMeasureSettingsDlg::kRepeatStart: return fields.repeatStart;
        case CMeasureSettingsDlg::kRepeatEnd: return fields.repeatEnd;
        case CMeasureSettingsDlg::kEndingStart: return fields.endingStart;
        case CMeasureSettingsDlg::kEndingEnd: return fields.endingEnd;
        case CMeasureSettingsDlg::kJump: return fields.jump;
        case CMeasureSettingsDlg::kOnPass: return fields.onPass;
        case CMeasureSettingsDlg::kAlFine: return fields.alFine;
        case CMeasureSettingsDlg::kAlSegno: return fields.alSegno;
        default: return fields.alCoda;
    }
}

}  // namespace

// m_mode is missing from the initializer list because MakeModeButtons supplies it further down,
// while the key row is laid out.
CMeasureSettingsDlg::CMeasureSettingsDlg(QWidget* parent)
    : CDialog(parent),
      m_tempo(new NumericScrollField(kTempoRange, this)),
      m_numerator(new QComboBox(this)),
      m_denominator(new QComboBox(this)),
      m_key(new QComboBox(this)),
      m_kinds(new QButtonGroup(this)),
      m_passes(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Measure Settings"));
    FillNumerators(*m_numerator);
    FillDenominators(*m_denominator);
    FillKeys(*m_key, QStringLiteral("No Key Signature"));
    // Several passes can stay selected at once; a single-selection list could show only one bit of
    // the mask.
    m_passes->setSelectionMode(QAbstractItemView::ExtendedSelection);

    // Indexed by Check, so the captions must stay in the order of the enum.
    const char* captions[kCheckCount] = {"Punch in", "Punch out", "Fine", "Segno", "Coda", "1st Measure of Repeat",
                                         "Last Measure of Repeat", "1st Measure of Ending", "Last Measure of Ending",
                                         "Jump", "on pass", "al fine", "al segno", "al coda"};
    for (int which = 0; which < kCheckCount; ++which) {
        auto* box = new QCheckBox(QString::fromLatin1(captions[which]), this);
        m_checks[which] = box;
        // setChecked does not emit clicked, so redrawing the checks from ShowJump or
        // DoDataExchange never runs this handler again.
        QObject::connect(box, &QCheckBox::clicked, this, [this, which] { OnCheckClicked(static_cast<Check>(which)); });
    }
    for (MeasureNumber number : kNumbers) {
        // Passes, OnPass and Target are 0, 1 and 2, the indexes of the three entries in m_numbers.
        NumberField& field = m_numbers[static_cast<int>(number)];
        field.edit = new CCheckedEdit([](const std::string& text) { return IsDigitText(text); }, this);
        field.edit->setMaximumWidth(60);
        // The handlers hold their own copy of number, because the loop variable is gone by the
        // time they run.
        field.edit->SetOnLeave([this, number] { TakeNumber(number); });
        field.spin = new CSpinBar(this);
        field.spin->SetOnStep([this, number](int by) { StepNumber(number, by); });
    }
    const char* kindCaptions[] = {"d. c.", "d. s.", "d. coda", "to Meas."};
    for (int kind = 0; kind < 4; ++kind) {
        auto* radio = new QRadioButton(QString::fromLatin1(kindCaptions[kind]), this);
        // The button id goes unchanged into fields.jumpKind and is compared with it in ShowJump,
        // so the captions must follow the order of the kind constants.
        m_kinds->addButton(radio, kind);
    }
    QObject::connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) {
        SetJumpKind(fields, kind);
        ShowJump();
    });

    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Tempo:"), this), row, 0);
    grid->addWidget(m_tempo, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Time Sign.:"), this), row, 0);
    auto* meter = new QHBoxLayout;
    meter->addWidget(m_numerator);
    meter->addWidget(new QLabel(QStringLiteral(":"), this));
    meter->addWidget(m_denominator);
    grid->addLayout(meter, row++, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Key Sign:"), this), row, 0);
    // The row is not advanced yet, because the mode buttons share it from column 2 on.
    grid->addWidget(m_key, row, 1);
    auto* modes = new QHBoxLayout;
    m_mode = MakeModeButtons(*this, *modes);
    grid->addLayout(modes, row++, 2, 1, 2);

    auto* marks = new QGroupBox(this);
    auto* marksLayout = new QGridLayout(marks);
    marksLayout->addWidget(m_checks[kPunchIn], 0, 0);
    marksLayout->addWidget(m_checks[kPunchOut], 1, 0);
    marksLayout->addWidget(m_checks[kFine], 0, 1);
    marksLayout->addWidget(m_checks[kSegno], 1, 1);
    marksLayout->addWidget(m_checks[kCoda], 2, 1);
    grid->addWidget(marks, row++, 0, 1, 4);

    auto* repeat = new QGroupBox(this);
    auto* repeatLayout = new QGridLayout(repeat);
    repeatLayout->addWidget(m_checks[kRepeatStart], 0, 0);
    repeatLayout->addWidget(m_checks[kRepeatEnd], 1, 0);
    repeatLayout->addWidget(new QLabel(QStringLiteral("Number of Passes"), this), 0, 1);
    repeatLayout->addWidget(NumberEdit(MeasureNumber::Passes), 0, 2);
    repeatLayout->addWidget(NumberSpin(MeasureNumber::Passes), 0, 3);
    grid->addWidget(repeat, row++, 0, 1, 4);

    auto* ending = new QGroupBox(this);
    auto* endingLayout = new QGridLayout(ending);
    endingLayout->addWidget(m_checks[kEndingStart], 0, 0);
    endingLayout->addWidget(m_checks[kEndingEnd], 1, 0);
    endingLayout->addWidget(new QLabel(QStringLiteral("Play on Passes"), this), 0, 1);
    endingLayout->addWidget(m_passes, 0, 2, 2, 1);
    m_passes->setMaximumHeight(80);
    grid->addWidget(ending, row++, 0, 1, 4);

    auto* jump = new QGroupBox(this);
    auto* jumpLayout = new QGridLayout(jump);
    jumpLayout->addWidget(m_checks[kJump], 0, 0);
    jumpLayout->addWidget(m_checks[kOnPass], 0, 1);
    jumpLayout->addWidget(NumberEdit(MeasureNumber::OnPass), 0, 2);
    jumpLayout->addWidget(NumberSpin(MeasureNumber::OnPass), 0, 3);
    // Kinds 0 to 3 fill rows 1 to 4 of the first column, which puts "to Meas." on row 4 beside the
    // target number.
    for (int kind = 0; kind < 4; ++kind) jumpLayout->addWidget(m_kinds->button(kind), 1 + kind, 0);
    jumpLayout->addWidget(m_checks[kAlFine], 1, 1);
    jumpLayout->addWidget(m_checks[kAlSegno], 2, 1);
    jumpLayout->addWidget(m_checks[kAlCoda], 3, 1);
    jumpLayout->addWidget(NumberEdit(MeasureNumber::Target), 4, 1);
    jumpLayout->addWidget(NumberSpin(MeasureNumber::Target), 4, 2);
    grid->addWidget(jump, row++, 0, 1, 4);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    grid->addWidget(buttons, row, 0, 1, 4);
}

CMeasureSettingsDlg::~CMeasureSettingsDlg() {
    // The edits lose the focus while the dialog goes: nothing is taken then.
    for (NumberField& field : m_numbers) field.edit->SetOnLeave(nullptr);
}

// The cast holds because only QRadioButtons are added to m_kinds. An id outside 0 to 3 gives null.
QRadioButton* CMeasureSettingsDlg::KindButton(int kind) const {
    return static_cast<QRadioButton*>(m_kinds->button(kind));
}

// The record may come in with a combination the rules do not allow, so UpdateJump settles it
// before the jump is drawn. ShowJump covers the OnPass and Target numbers but neither Passes nor
// the list, hence the two further calls.
bool CMeasureSettingsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateJump(fields);
    ShowJump();
    ShowNumber(MeasureNumber::Passes);
    RefreshPasses();
    return true;
}

// Loading fills the controls from fields and returns; saving goes the other way. A tempo that
// fails its exchange ends the save before the signatures and marks are copied.
void CMeasureSettingsDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) {
        m_tempo->SetValue(fields.tempo);
        SelectIndex(*m_numerator, fields.numeratorIndex);
        SelectIndex(*m_denominator, fields.denominatorIndex);
        SelectIndex(*m_key, fields.keyIndex);
        CheckMode(*m_mode, fields.mode);
        for (int which = 0; which < kCheckCount; ++which)
            m_checks[which]->setChecked(Flag(fields, static_cast<Check>(which)));
        return;
    }
    DDX_Text(dx, m_tempo->Edit(), fields.tempo);
    if (dx.Failed()) return;
    fields.numeratorIndex = m_numerator->currentIndex();
    fields.denominatorIndex = m_denominator->currentIndex();
    fields.keyIndex = m_key->currentIndex();
    fields.mode = CheckedMode(*m_mode);
    // The marks without rules; the others follow their handlers.
    for (Check which : {kPunchIn, kPunchOut, kFine, kSegno, kCoda, kRepeatEnd, kEndingEnd})
        Flag(fields, which) = m_checks[which]->isChecked();
}

// Checks with a rule go through the rules functions, which may change other fields as well.
// Turning on the repeat start while passes is 0 sets passes to 2, and ShowNumber then fills and
// enables its edit.
void CMeasureSettingsDlg::OnCheckClicked(Check which) {
    const bool on = m_checks[which]->isChecked();
    switch (which) {
        case kRepeatStart:
            SetRepeatStart(fields, on);
            ShowNumber(MeasureNumber::Passes);
            break;
        case kEndingStart:
            SetEndingStart(fields, on);
            RefreshPasses();
            break;
        case kJump: SetJump(fields, on); break;
        case kOnPass: SetOnPass(fields, on); break;
        case kAlFine: SetAlTarget(fields, AlTarget::Fine, on); break;
        case kAlSegno: SetAlTarget(fields, AlTarget::Segno, on); break;
        case kAlCoda: SetAlTarget(fields, AlTarget::Coda, on); break;
        // These marks affect no other control, so the jump group needs no redraw.
        default: Flag(fields, which) = on; return;
    }
    ShowJump();
}

// Draws the jump group from fields and settles nothing itself, so the fields must already have
// been through UpdateJump; otherwise a check could appear set and disabled at once.
void CMeasureSettingsDlg::ShowJump() {
    const JumpEnabling enabling = JumpEnablingOf(fields);
    m_checks[kJump]->setChecked(fields.jump);
    m_checks[kOnPass]->setChecked(fields.onPass);
    m_checks[kOnPass]->setEnabled(enabling.onPass);
    for (int kind = 0; kind < 4; ++kind) {
        QAbstractButton* radio = m_kinds->button(kind);
        radio->setEnabled(enabling.kinds);
    }
    // An exclusive group does not let its checked button be unchecked. Lifting that for the loop
    // lets all four radios go blank when the jump is off and no kind matches.
    m_kinds->setExclusive(false);
    for (int kind = 0; kind < 4; ++kind) m_kinds->button(kind)->setChecked(fields.jumpKind == kind);
    m_kinds->setExclusive(true);
    m_checks[kAlFine]->setEnabled(enabling.alFine);
    m_checks[kAlSegno]->setEnabled(enabling.alSegno);
    m_checks[kAlCoda]->setEnabled(enabling.alCoda);
    m_checks[kAlFine]->setChecked(fields.alFine);
    m_checks[kAlSegno]->setChecked(fields.alSegno);
    m_checks[kAlCoda]->setChecked(fields.alCoda);
    ShowNumber(MeasureNumber::OnPass);
    ShowNumber(MeasureNumber::Target);
}

// The value alone decides whether the field is offered. An onPassNumber of 0 lies outside 1 to 5,
// so its edit is blanked and both controls are disabled; a value of 3 shows and enables them.
void CMeasureSettingsDlg::ShowNumber(MeasureNumber number) {
    const NumberField& field = m_numbers[static_cast<int>(number)];
    const bool shown = IsShown(fields, number);
    field.edit->Show(shown ? QString::number(NumberOf(fields, number)) : QString());
    field.edit->setEnabled(shown);
    field.spin->setEnabled(shown);
}

// Takes a typed number when the edit is left. Empty or out-of-bounds text changes nothing in
// fields: typing 150 for Passes, whose bounds are 1 to 100, brings the old number back and calls
// Refuse.
void CMeasureSettingsDlg::TakeNumber(MeasureNumber number) {
    const NumberField& field = m_numbers[static_cast<int>(number)];
    // A disabled edit is blank because its number does not apply, and must not be treated as a
    // refused entry.
    if (!field.edit->isEnabled()) return;
    const std::optional<int> value = LeadingNumber(field.edit->text().toStdString());
    const NumberBounds bounds = TypedBounds(number);
    if (value && *value >= bounds.minimum && *value <= bounds.maximum) {
        SetNumber(fields, number, *value);
        // Rewrites the text from the parsed value, so the edit shows exactly what was stored.
        field.edit->Show(QString::number(*value));
        return;
    }
    field.edit->Show(QString::number(NumberOf(fields, number)));
    field.edit->Refuse();
}

// Steps from the stored number, not from the text, and stops at the ends of the up-down range:
// Passes at 100 stepped up stays 100. Target may be stepped down to 0, although 0 cannot be typed.
void CMeasureSettingsDlg::StepNumber(MeasureNumber number, int by) {
    const NumberBounds range = UpDownRange(number);
    SetNumber(fields, number, std::clamp(NumberOf(fields, number) + by, range.minimum, range.maximum));
    ShowNumber(number);
}

// Rebuilds the list from passesMask, bit 0 standing for pass 1: a mask of 5 selects passes 1 and
// 3. Without an ending start the list is left empty and disabled.
void CMeasureSettingsDlg::RefreshPasses() {
    m_passes->setUpdatesEnabled(false);
    m_passes->clear();
    if (fields.endingStart) {
        for (int pass = 0; pass < kPassItems; ++pass) {
            // Constructing the item with the list as parent also inserts it, which has to happen
            // before setSelected can take effect.
            auto* item = new QListWidgetItem(QString::number(pass + 1), m_passes);
            item->setSelected((fields.passesMask & (1u << pass)) != 0);
        }
    }
    m_passes->setEnabled(fields.endingStart);
    m_passes->setUpdatesEnabled(true);
}

// The reverse of RefreshPasses: rows 0 and 2 selected give 1 | 4 = 5, and no selection gives 0.
// The limit of 32 rows keeps the shift within the width of the mask.
std::uint32_t CMeasureSettingsDlg::PassesMaskOfList() const {
    std::uint32_t mask = 0;
    for (int row = 0; row < m_passes->count() && row < 32; ++row)
        if (m_passes->item(row)->isSelected()) mask |= 1u << row;
    return mask;
}

void CMeasureSettingsDlg::OnOK() {
    // A number confirmed with Enter has not left its field: taken when it is
    // one of its bounds, else the field's value stays.
    for (MeasureNumber number : kNumbers) {
        const NumberField& field = m_numbers[static_cast<int>(number)];
        const std::optional<int> value = LeadingNumber(field.edit->text().toStdString());
        const NumberBounds bounds = TypedBounds(number);
        if (field.edit->isEnabled() && value && *value >= bounds.minimum && *value <= bounds.maximum)
            SetNumber(fields, number, *value);
    }
    // Turns the dialog's own "no target" values into the one handed back: -1 becomes 65535, while
    // 12 stays 12. It follows the loop so that a target just typed is counted.
    fields.targetMeasure = TargetOnOk(fields.targetMeasure);
    // With the ending start off the list is empty and says nothing about the passes, so the mask
    // is left as it is.
    if (fields.endingStart) fields.passesMask = PassesMaskOfList();
    CDialog::OnOK();
}

}  // namespace lyr
