/*
 * Runs the two-page transpose dialog and carries the choices between the caller, the saved
 * settings and the controls. The Type page sets what changes (clef, key or pitch) and the Limits
 * page where it applies. The pages update each other, because the mode decides whether a voice can
 * be chosen and the part decides which key and clef are shown. Members hold the state and are
 * refreshed from the controls by ReadControls. On OK the sheet validates, reads both pages and
 * saves the options, and only then are the members ready for ReadChoices.
 */
#include "tools/dialogs/TransposeSheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "platform/core/MessageSink.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "tools/dialogs/TransposePreview.h"
#include "tools/transpose/PitchTables.h"

namespace lyr {

namespace {

// These values are also the button IDs in m_modeGroup and the indexes of m_modes, so the order of
// the radio buttons must follow them.
constexpr int kClefMode = 0, kKeyMode = 1, kPitchMode = 2;
// Indexes into m_directions, not the values of direction, which are 1 for up, -1 for down, 2 for
// closest and 0 for no move.
constexpr int kUp = 0, kDown = 1, kClosest = 2;

QString Text(const char* text) { return QString::fromUtf8(text); }

// The key and clef in force at a displayed measure for a part.
struct KeyClef {
    int key = 0;
    int clef = 1;
};
KeyClef InForce(CEMFScore& score, int displayedMeasure, int part) {
    CStaffScan scan;
    scan.Init(&score, kEditRow);
    const int measure = score.SubOffset(displayedMeasure);
    return {scan.GetKeyAtMeasure(measure, part), scan.GetClefAtMeasure(measure, part)};
}

}  // namespace

// ---- Limits ----

CTransposeLimitsPage::CTransposeLimitsPage(CEMFScore& score, const TransposeChoices& choices, QWidget* parent)
    : QWidget(parent),
      m_score(score),
      m_from(new QSpinBox(this)),
      m_through(new QSpinBox(this)),
      m_parts(new QComboBox(this)),
      m_voices(new QComboBox(this)) {
    // Measure numbers on this page are displayed ones, so the first is whatever measure 1 is shown
    // as.
    firstMeasure = score.AddOffset(1);
    // Each bound is settled before it limits the next, since std::clamp needs a low bound not
    // above the high one. With measures 1 to 20, a request for 8 through 3 becomes 8 through 8.
    lastMeasure = std::max(choices.lastMeasure, firstMeasure);
    fromMeasure = std::clamp(choices.fromMeasure, firstMeasure, lastMeasure);
    toMeasure = std::clamp(choices.toMeasure, fromMeasure, lastMeasure);
    range = choices.stemSelected ? 1 : 0;
    // The incoming staff counts from 1 while this is a zero-based staff-table entry: staff 3 gives
    // entry 2, and staff 0 gives entry 0.
    m_cursorStaff = std::max(choices.staff - 1, 0);

    auto* layout = new QGridLayout(this);
    const char* names[3] = {"&Entire Score", "&Selected Area", "&Measure"};
    for (int kind = 0; kind < 3; ++kind) {
        m_ranges[kind] = new QRadioButton(Text(names[kind]), this);
        layout->addWidget(m_ranges[kind], kind, 0);
        connect(m_ranges[kind], &QRadioButton::clicked, this, [this] {
            ReadControls();
            ApplyEnabling();
        });
    }
    auto* fromLabel = new QLabel(Text("&from"), this);
    fromLabel->setBuddy(m_from);
    auto* throughLabel = new QLabel(Text("&through"), this);
    throughLabel->setBuddy(m_through);
    layout->addWidget(fromLabel, 2, 1);
    layout->addWidget(m_from, 2, 2);
    layout->addWidget(throughLabel, 2, 3);
    layout->addWidget(m_through, 2, 4);
    for (QSpinBox* spin : {m_from, m_through}) spin->setRange(firstMeasure, lastMeasure);

    auto* partLabel = new QLabel(Text("&Part"), this);
    partLabel->setBuddy(m_parts);
    auto* voiceLabel = new QLabel(Text("Part &Voice"), this);
    voiceLabel->setBuddy(m_voices);
    layout->addWidget(partLabel, 3, 0);
    layout->addWidget(m_parts, 3, 1, 1, 4);
    layout->addWidget(voiceLabel, 4, 0);
    layout->addWidget(m_voices, 4, 1, 1, 4);
    m_parts->addItem(Text("All Parts"));
    const CStaffTable table(EmfCurrentStaffTable(score.GetData(), kEditRow));
    for (int entry = 0; entry < table.Count(); ++entry) m_parts->addItem(QStringLiteral("Part %1").arg(table.PartNumber(entry) + 1));
    m_voices->addItem(Text("All Voices"));
    for (int voice = 1; voice <= 4; ++voice) m_voices->addItem(QStringLiteral("Voice %1").arg(voice));
    connect(m_parts, &QComboBox::activated, this, [this] { PartChanged(); });
    connect(m_voices, &QComboBox::activated, this, [this] { ReadControls(); });
    FillControls();
    ApplyEnabling();
}

void CTransposeLimitsPage::ReadControls() {
    for (int kind = 0; kind < 3; ++kind) {
        if (m_ranges[kind]->isChecked()) range = kind;
    }
    fromMeasure = m_from->value();
    toMeasure = m_through->value();
    partIndex = std::max(m_parts->currentIndex(), 0);
    voiceIndex = std::max(m_voices->currentIndex(), 0);
}

void CTransposeLimitsPage::FillControls() {
    m_ranges[std::clamp(range, 0, 2)]->setChecked(true);
    m_from->setValue(fromMeasure);
    m_through->setValue(toMeasure);
    m_parts->setCurrentIndex(std::clamp(partIndex, 0, m_parts->count() - 1));
    m_voices->setCurrentIndex(std::clamp(voiceIndex, 0, 4));
}

// A voice can be chosen only for a single part in pitch mode. Otherwise the voice is put back to
// 0, not just greyed, so that ReadChoices cannot hand out one left over from pitch mode.
void CTransposeLimitsPage::ApplyEnabling() {
    const bool measures = range == 2;
    m_from->setEnabled(measures);
    m_through->setEnabled(measures);
    const bool voices = partIndex > 0 && m_type != nullptr && m_type->mode == kPitchMode;
    if (!voices) {
        voiceIndex = 0;
        m_voices->setCurrentIndex(0);
    }
    m_voices->setEnabled(voices);
}

int CTransposeLimitsPage::PartLines() const { return m_parts->count(); }

int CTransposeLimitsPage::PartOfLine(int line) const {
    const CStaffTable table(EmfCurrentStaffTable(m_score.GetData(), kEditRow));
    return table.PartNumber(line > 0 ? line - 1 : m_cursorStaff);
}

// Looks at the controls, not the members, because accept calls it before ReadControls. The first
// check that fails writes the reason. The lower bound of through is the value of from: in a score
// of measures 1 to 20, 8 in from and 3 in through ask for an integer between 8 and 20.
bool CTransposeLimitsPage::Validate(std::string& reason) const {
    auto between = [&](int value, int low, int high) {
        if (value >= low && value <= high) return true;
        reason = "Please enter an integer between " + std::to_string(low) + " and " + std::to_string(high) + ".";
        return false;
    };
    return between(m_from->value(), firstMeasure, lastMeasure) && between(m_through->value(), m_from->value(), lastMeasure);
}

// A new part brings its key and clef at the from measure into the Type page, replacing what was
// set there. The controls are read first because both partIndex and fromMeasure feed the lookup.
void CTransposeLimitsPage::PartChanged() {
    ReadControls();
    if (m_type != nullptr) {
        const KeyClef now = InForce(m_score, fromMeasure, PartOfLine(partIndex));
        m_type->SetClef(now.clef);
        m_type->SetKey(now.key);
        m_type->ReadControls();
    }
    ApplyEnabling();
}

// ---- Type ----

CTransposeTypePage::CTransposeTypePage(CEMFScore& score, CTransposeLimitsPage& limits, QWidget* parent)
    : QWidget(parent),
      m_score(score),
      m_limits(limits),
      m_modeGroup(new QButtonGroup(this)),
      m_bar(new QScrollBar(Qt::Horizontal, this)),
      m_major(new QLabel(Text("C Major"), this)),
      m_minor(new QLabel(Text("A Minor"), this)),
      m_preview(new CTransposePreview(this)),
      m_moveNotes(new QCheckBox(Text("&Move notes"), this)),
      m_halfSteps(new QSpinBox(this)),
      m_enharmonic(new QCheckBox(Text("&Enharmonically"), this)),
      m_octaves(new QSpinBox(this)),
      m_stems(new QCheckBox(Text("&Adjust Stems"), this)),
      m_symbols(new QCheckBox(Text("&Transpose Symbols"), this)),
      m_askChord(new QCheckBox(Text("Ask for &New Chord Symbol"), this)),
      m_strategy(new QComboBox(this)),
      m_rests(new QCheckBox(Text("Move &rests"), this)) {
    auto* layout = new QGridLayout(this);
    const char* modes[3] = {"&Clef", "&Key", "Change &Pitch"};
    for (int m = 0; m < 3; ++m) {
        m_modes[m] = new QRadioButton(Text(modes[m]), this);
        m_modeGroup->addButton(m_modes[m], m);
        layout->addWidget(m_modes[m], m, 0);
    }
    connect(m_modeGroup, &QButtonGroup::idClicked, this, [this](int id) { ModeClicked(id); });
    layout->addWidget(m_bar, 3, 0, 1, 2);
    layout->addWidget(m_major, 4, 0);
    layout->addWidget(m_minor, 4, 1);
    layout->addWidget(m_preview, 0, 1, 3, 1);
    connect(m_bar, &QScrollBar::actionTriggered, this, [this](int action) { BarAction(action); });
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { BarMoved(); });

    layout->addWidget(m_moveNotes, 5, 0);
    const char* directions[3] = {"&Up", "&Down", "&Closest"};
    auto* directionGroup = new QButtonGroup(this);
    for (int d = 0; d < 3; ++d) {
        m_directions[d] = new QRadioButton(Text(directions[d]), this);
        directionGroup->addButton(m_directions[d]);
        layout->addWidget(m_directions[d], 6 + d, 0);
        connect(m_directions[d], &QRadioButton::clicked, this, [this] {
            direction = GetMoveNotes();
            ApplyEnabling();
        });
    }
    connect(m_moveNotes, &QCheckBox::clicked, this, [this] {
        direction = GetMoveNotes();
        ApplyEnabling();
    });

    // The limits are spelled out in this label and the octave one, while the spin ranges come from
    // the pitch constants, so a change to those needs new label text.
    auto* halfLabel = new QLabel(Text("No. of 1/2 &Steps\n(from -12 to 12)"), this);
    halfLabel->setBuddy(m_halfSteps);
    auto* octaveLabel = new QLabel(Text("No. of &Octaves\n(from -2 to 2)"), this);
    octaveLabel->setBuddy(m_octaves);
    // The spins refuse what the transposition's tables do not cover, typed or stepped.
    m_halfSteps->setRange(-pitch::kMaxHalfSteps, pitch::kMaxHalfSteps);
    m_octaves->setRange(-pitch::kMaxOctaves, pitch::kMaxOctaves);
    layout->addWidget(halfLabel, 5, 1);
    layout->addWidget(m_halfSteps, 6, 1);
    layout->addWidget(m_enharmonic, 7, 1);
    layout->addWidget(octaveLabel, 8, 1);
    layout->addWidget(m_octaves, 9, 1);
    layout->addWidget(m_stems, 10, 0);
    layout->addWidget(m_symbols, 11, 0);
    layout->addWidget(m_askChord, 12, 0);
    auto* strategyLabel = new QLabel(Text("&Strategy"), this);
    strategyLabel->setBuddy(m_strategy);
    m_strategy->addItem(Text("Keep Line-Space"));
    m_strategy->addItem(Text("Link Accidentals to Key"));
    layout->addWidget(strategyLabel, 10, 1);
    layout->addWidget(m_strategy, 11, 1);
    layout->addWidget(m_rests, 12, 1);
    connect(m_symbols, &QCheckBox::clicked, this, [this] { m_askChord->setEnabled(m_symbols->isChecked()); });
}

int CTransposeTypePage::GetMode() const {
    for (int m = 0; m < 3; ++m) {
        if (m_modes[m]->isChecked()) return m;
    }
    return mode;
}

void CTransposeTypePage::SetMode(int value) {
    mode = std::clamp(value, 0, 2);
    m_modes[mode]->setChecked(true);
    m_preview->mode = mode;
}

// Reading has side effects: it updates direction, and when notes are to move but no direction is
// checked, it checks Closest. Ticking Move notes with no direction chosen thus yields 2.
int CTransposeTypePage::GetMoveNotes() {
    if (!m_moveNotes->isChecked()) return direction = 0;
    if (m_directions[kUp]->isChecked()) return direction = 1;
    if (m_directions[kDown]->isChecked()) return direction = -1;
    m_directions[kClosest]->setChecked(true);
    return direction = 2;
}

// With 0 the direction buttons keep their state, so ticking Move notes again brings back the
// earlier direction.
void CTransposeTypePage::SetMoveNotes(int value) {
    direction = value;
    m_moveNotes->setChecked(value != 0);
    if (value == 1) m_directions[kUp]->setChecked(true);
    else if (value == -1) m_directions[kDown]->setChecked(true);
    else if (value == 2) m_directions[kClosest]->setChecked(true);
}

// One scroll bar serves both key and clef, and its minimum tells which: -7 means key, 1 means
// clef. Key positions are negated, so the bar at -3 is key 3, drawn as three sharps. When the bar
// is not showing keys, the member is the answer.
int CTransposeTypePage::GetKey() const {
    if (m_bar->minimum() == -7) return -m_bar->value();
    return key;
}

void CTransposeTypePage::SetKey(int value) {
    key = std::clamp(value, -7, 7);
    if (m_bar->minimum() == -7) m_bar->setValue(-key);
    m_preview->key = key;
    ShowKeyNames();
}

int CTransposeTypePage::GetClef() const {
    if (m_bar->minimum() == 1) return m_bar->value();
    return clef;
}

void CTransposeTypePage::SetClef(int value) {
    clef = pitch::ClefIndex(value);
    if (m_bar->minimum() == 1) m_bar->setValue(clef);
    m_preview->clef = clef;
    m_preview->update();
}

// Saved values are clamped to what the controls accept. Key and clef are not taken from the
// options; the sheet sets them from the caller's choices between this call and Start, which fills
// the controls.
void CTransposeTypePage::Load(const TransposeOptions& options) {
    SetMode(options.mode);
    SetMoveNotes(options.direction);
    halfSteps = std::clamp(options.halfSteps, -pitch::kMaxHalfSteps, pitch::kMaxHalfSteps);
    enharmonic = options.enharmonic;
    octaves = std::clamp(options.octaves, -pitch::kMaxOctaves, pitch::kMaxOctaves);
    adjustStems = options.adjustStems;
    transposeSymbols = options.transposeSymbols;
    askChord = options.askChord;
    moveRests = options.moveRests;
    strategy = std::clamp(options.strategy, 0, 1);
}

void CTransposeTypePage::Store(TransposeOptions& options) {
    ReadControls();
    options.mode = GetMode();
    options.direction = GetMoveNotes();
    options.halfSteps = halfSteps;
    options.enharmonic = enharmonic;
    options.octaves = octaves;
    options.adjustStems = adjustStems;
    options.transposeSymbols = transposeSymbols;
    options.askChord = askChord;
    options.moveRests = moveRests;
    options.strategy = strategy;
}

void CTransposeTypePage::Start() {
    SetMoveNotes(direction);
    SetMode(mode);
    // The range has to be set before SetKey and SetClef, which move the bar only if its minimum is
    // theirs. In pitch mode the bar keeps Qt's default of 0 to 99, which matches neither.
    if (mode == kClefMode) m_bar->setRange(1, 9);
    else if (mode == kKeyMode) m_bar->setRange(-7, 7);
    m_bar->setPageStep(1);
    SetKey(key);
    SetClef(clef);
    m_halfSteps->setValue(halfSteps);
    m_enharmonic->setChecked(enharmonic != 0);
    m_octaves->setValue(octaves);
    m_stems->setChecked(adjustStems != 0);
    m_symbols->setChecked(transposeSymbols != 0);
    m_askChord->setChecked(askChord != 0);
    m_rests->setChecked(moveRests != 0);
    m_strategy->setCurrentIndex(strategy);
    m_keyModeKey = key;
    m_clefModeClef = clef;
    m_clefModePart = m_limits.CursorLine();
    // Only clef mode starts on a part of its own; key and pitch mode start on All Parts.
    m_limits.partIndex = mode == kClefMode ? m_clefModePart : 0;
    m_limits.FillControls();
    m_started = true;
    ApplyEnabling();
    m_limits.ApplyEnabling();
}

void CTransposeTypePage::ReadControls() {
    mode = GetMode();
    // In pitch mode the bar is disabled, so key and clef keep what they last held.
    if (mode != kPitchMode) {
        key = GetKey();
        clef = GetClef();
    }
    halfSteps = m_halfSteps->value();
    enharmonic = m_enharmonic->isChecked();
    octaves = m_octaves->value();
    adjustStems = m_stems->isChecked();
    transposeSymbols = m_symbols->isChecked();
    askChord = m_askChord->isChecked();
    moveRests = m_rests->isChecked();
    strategy = std::max(m_strategy->currentIndex(), 0);
}

// Octaves go with clef mode, Move notes and its directions with key mode, half steps and
// Enharmonically with pitch mode. The mode and direction members are tested, not the buttons, so
// callers must update them first.
void CTransposeTypePage::ApplyEnabling() {
    const bool on = direction != 0;
    m_bar->setEnabled(mode != kPitchMode);
    m_major->setEnabled(mode != kPitchMode);
    m_minor->setEnabled(mode != kPitchMode);
    m_octaves->setEnabled(mode == kClefMode);
    m_moveNotes->setEnabled(mode == kKeyMode);
    m_directions[kUp]->setEnabled(mode == kKeyMode && on);
    m_directions[kClosest]->setEnabled(mode == kKeyMode && on);
    m_directions[kDown]->setEnabled(mode == kKeyMode && on);
    m_halfSteps->setEnabled(mode == kPitchMode);
    m_enharmonic->setEnabled(mode == kPitchMode);
    m_askChord->setEnabled(m_symbols->isChecked());
}

// Switches the mode while remembering, for clef and key mode separately, the value and the part
// last chosen there. Going from key mode to clef mode and back brings back the key and its part.
// The element that the new mode does not change is read from the score instead.
void CTransposeTypePage::ModeClicked(int newMode) {
    const int leaving = mode;
    // Edits made on the Limits page must be in the members before FillControls below writes the
    // members back.
    m_limits.ReadControls();
    if (leaving == kClefMode) {
        m_clefModeClef = GetClef();
        m_clefModePart = m_limits.partIndex;
    } else if (leaving == kKeyMode) {
        m_keyModeKey = GetKey();
        m_keyModePart = m_limits.partIndex;
    }
    m_limits.partIndex = newMode == kClefMode ? m_clefModePart : newMode == kKeyMode ? m_keyModePart : 0;
    const KeyClef now = InForce(m_score, m_limits.fromMeasure, m_limits.PartOfLine(m_limits.partIndex));
    // setRange can push the bar's value into the new range and so run BarMoved, which writes key
    // or clef according to mode. Were mode still key on the way to clef, a bar at -3 would move to
    // 1 and overwrite the key just looked up with -1.
    mode = newMode;
    if (newMode == kClefMode) {
        key = now.key;
        m_bar->setRange(1, 9);
        SetClef(m_clefModeClef);
    } else if (newMode == kKeyMode) {
        clef = now.clef;
        m_bar->setRange(-7, 7);
        SetKey(m_keyModeKey);
    }
    mode = GetMode();
    m_preview->mode = mode;
    m_preview->clef = clef;
    m_preview->key = key;
    m_preview->update();
    ApplyEnabling();
    m_limits.FillControls();
    m_limits.ApplyEnabling();
}

// Qt emits actionTriggered after the slider position has moved but before the value follows it.
// Setting the position here therefore replaces the page step, and valueChanged then reports only
// the final place. Single steps and drags return early and keep Qt's own movement.
void CTransposeTypePage::BarAction(int action) {
    const int low = m_bar->minimum(), high = m_bar->maximum();
    const int middle = (low + high) / 2;
    const int now = m_bar->sliderPosition();
    int to = now;
    switch (action) {
        case QAbstractSlider::SliderPageStepSub: to = now >= middle ? low : middle; break;
        case QAbstractSlider::SliderPageStepAdd: to = now <= middle ? high : middle; break;
        default: return;
    }
    m_bar->setSliderPosition(std::clamp(to, low, high));
}

// Runs when the value changes, whether by the user, setValue or setRange. Only the member of the
// current mode takes the bar's value; in pitch mode neither does.
void CTransposeTypePage::BarMoved() {
    if (mode == kClefMode) {
        clef = m_bar->value();
        m_preview->clef = clef;
    } else if (mode == kKeyMode) {
        key = -m_bar->value();
        m_preview->key = key;
    }
    ShowKeyNames();
    m_preview->update();
}

void CTransposeTypePage::ShowKeyNames() {
    m_major->setText(QString::fromUtf8(pitch::MajorKeyName(key).data(), static_cast<int>(pitch::MajorKeyName(key).size())) +
                     Text(" Major"));
    m_minor->setText(QString::fromUtf8(pitch::MinorKeyName(key).data(), static_cast<int>(pitch::MinorKeyName(key).size())) +
                     Text(" Minor"));
}

// ---- The sheet ----

CTransposeSheet::CTransposeSheet(CEMFScore& score, const TransposeChoices& choices, QWidget* parent)
    : QDialog(parent), m_tabs(new QTabWidget(this)) {
    setWindowTitle(Text("Transpose"));
    // The Type page takes the Limits page by reference, so Limits is created first and learns of
    // Type through SetTypePage, although Type is the first tab.
    m_limits = new CTransposeLimitsPage(score, choices, m_tabs);
    m_type = new CTransposeTypePage(score, *m_limits, m_tabs);
    m_limits->SetTypePage(m_type);
    m_tabs->addTab(m_type, Text("Type"));
    m_tabs->addTab(m_limits, Text("Limits"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);

    TransposeOptions options;
    options.Load(TranspSettings());
    m_type->Load(options);
    m_type->key = std::clamp(choices.key, -7, 7);
    m_type->clef = pitch::ClefIndex(choices.clef);
    m_type->Start();
}

// On a failed check the sheet stays open with the Limits tab in front, and no options are saved.
// Cancel goes to reject, so it does not reach the settings either.
void CTransposeSheet::accept() {
    std::string reason;
    if (!m_limits->Validate(reason)) {
        ShowMessage(Message{"Transpose", reason, MsgIcon::Exclamation, MsgButtons::Ok});
        m_tabs->setCurrentWidget(m_limits);
        return;
    }
    m_limits->ReadControls();
    TransposeOptions options;
    m_type->Store(options);
    options.Apply(TranspSettings());
    QDialog::accept();
}

// Copies members, not controls, so it is meaningful only after accept has read both pages.
// Measures stay displayed numbers. The staff changes meaning on the way out: it is the line of the
// part box, 0 for all parts, and not the cursor's staff that came in.
void CTransposeSheet::ReadChoices(TransposeChoices& choices) const {
    choices.mode = m_type->mode;
    choices.key = m_type->key;
    choices.clef = m_type->clef;
    choices.rangeKind = m_limits->range;
    choices.fromMeasure = m_limits->fromMeasure;
    choices.toMeasure = m_limits->toMeasure;
    choices.staff = m_limits->partIndex;
    choices.voice = m_limits->voiceIndex;
}

// Returns false on Cancel and leaves choices as they were.
bool RunTransposeSheet(CEMFScore& score, TransposeChoices& choices, QWidget* parent) {
    CTransposeSheet sheet(score, choices, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    sheet.ReadChoices(choices);
    return true;
}

}  // namespace lyr
