/*
 * Edits a private copy of the conversion choices and hands it back only on OK. Changes to the None
 * box, the quanta and the radio buttons go to m_model, which is built on that copy; all but the
 * adjust buttons then call ShowChoices, which sets the controls from the copy and enables them as
 * the model says. DoDataExchange moves the remaining values in either direction.
 * ProgramConversionOptions offers the whole dialog through the ConversionOptions interface.
 */
#include "midi/views/dialogs/MidiToVovDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "midi/playback/convert/MidiToScoreState.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

constexpr UINT kNoneId = 1040;
constexpr UINT kTupletsId = 1041;
constexpr UINT kByChannelId = 1042;
constexpr UINT kDivideId = 1043;
constexpr UINT kSmoothId = 1044;
// Ids are counted up from the first of each group: the mode buttons take 1059 and 1060, the adjust
// buttons 1061 to 1063. A third mode would collide with the first adjust button.
constexpr UINT kFirstModeId = 1059;
constexpr UINT kFirstAdjustId = 1061;
constexpr UINT kDurationLabelId = 1088;
constexpr UINT kNoteOnLabelId = 1089;
constexpr UINT kNoteOnId = 1136;
constexpr UINT kDurationId = 1137;
constexpr UINT kMeasuresId = 1138;
constexpr UINT kSystemsId = 1139;
constexpr UINT kVoicesId = 1140;

QCheckBox* MakeCheck(const char* text, UINT id, QWidget* parent) {
    auto* box = new QCheckBox(QString::fromLatin1(text), parent);
    SetDlgItemID(box, id);
    return box;
}

QComboBox* MakeCombo(UINT id, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    SetDlgItemID(combo, id);
    return combo;
}

// Lets the conversion ask for its options without knowing the dialog. It passes no parent, so the
// dialog runs with the default null one.
class DialogConversionOptions final : public ConversionOptions {
public:
    bool Run(ConversionChoices& choices) override { return RunMidiToVovDialog(choices); }
};

}  // namespace

// m_choices is declared before m_model in the class, so the copy is already made when the model is
// built on it. That order of declaration must be kept.
CMidiToVovDlg::CMidiToVovDlg(const ConversionChoices& choices, QWidget* parent) : CDialog(parent), m_choices(choices) {
    setWindowTitle(QStringLiteral("MIDI To VOV"));
    auto* layout = new QVBoxLayout(this);

    auto* voicing = new QGroupBox(QStringLiteral("Staff Voicing"), this);
    auto* voicingGrid = new QGridLayout(voicing);
    m_voices = MakeCombo(kVoicesId, voicing);
    // Row 0 reads "1", so a row is one less than the number of voices it shows.
    for (const char* count : {"1", "2", "3", "4"}) m_voices->addItem(QString::fromLatin1(count));
    auto* voicesLabel = new QLabel(QStringLiteral("Maximum voices"), voicing);
    voicesLabel->setBuddy(m_voices);
    m_smooth = MakeCheck("Smooth &Voices", kSmoothId, voicing);
    m_byChannel = MakeCheck("By MIDI &Channel", kByChannelId, voicing);
    voicingGrid->addWidget(voicesLabel, 0, 0);
    voicingGrid->addWidget(m_voices, 0, 1);
    voicingGrid->addWidget(m_smooth, 1, 0, 1, 2);
    voicingGrid->addWidget(m_byChannel, 2, 0, 1, 2);
    layout->addWidget(voicing);

    auto* quantization = new QGroupBox(QStringLiteral("Quantization"), this);
    auto* quantGrid = new QGridLayout(quantization);
    m_none = MakeCheck("&None", kNoneId, quantization);
    m_noteOn = MakeCombo(kNoteOnId, quantization);
    m_duration = MakeCombo(kDurationId, quantization);
    // Both combos get the same names in the model's order, so a row is the quantum index the
    // model's setters take.
    for (int index = 0; index < ConversionOptionsModel::kQuantumCount; ++index) {
        const QString name = QString::fromLatin1(ConversionOptionsModel::QuantumName(index));
        m_noteOn->addItem(name);
        m_duration->addItem(name);
    }
    m_noteOnLabel = new QLabel(QStringLiteral("NoteOn"), quantization);
    m_durationLabel = new QLabel(QStringLiteral("NoteOff"), quantization);
    SetDlgItemID(m_noteOnLabel, kNoteOnLabelId);
    SetDlgItemID(m_durationLabel, kDurationLabelId);
    // Each radio group is exclusive within its own parent widget.
    auto* modeBox = new QWidget(quantization);
    m_modes[0] = new QRadioButton(QStringLiteral("NoteOn / Note&Off"), modeBox);
    m_modes[1] = new QRadioButton(QStringLiteral("NoteOn / Note&Duration"), modeBox);
    const char* adjusts[3] = {"S&horten", "&Lengthen", "&Justify"};
    auto* modeRow = new QHBoxLayout(modeBox);
    modeRow->setContentsMargins(0, 0, 0, 0);
    for (int mode = 0; mode < 2; ++mode) {
        SetDlgItemID(m_modes[mode], kFirstModeId + static_cast<UINT>(mode));
        modeRow->addWidget(m_modes[mode]);
        QObject::connect(m_modes[mode], &QRadioButton::toggled, this, [this, mode](bool on) {
            // A switch of mode toggles two buttons, one off and one on. Only the one going on is
            // passed to the model, so a switch counts once.
            if (!on) return;
            m_model.SetNoteOffMode(mode);
            ShowChoices();
        });
    }
    auto* adjustBox = new QWidget(quantization);
    auto* adjustLayout = new QHBoxLayout(adjustBox);
    adjustLayout->setContentsMargins(0, 0, 0, 0);
    for (int adjust = 0; adjust < 3; ++adjust) {
        m_adjusts[adjust] = new QRadioButton(QString::fromLatin1(adjusts[adjust]), adjustBox);
        SetDlgItemID(m_adjusts[adjust], kFirstAdjustId + static_cast<UINT>(adjust));
        adjustLayout->addWidget(m_adjusts[adjust]);
        // ShowChoices does not block these buttons, so checking one there also arrives here and
        // stores the adjustment shown: a value of 5 is shown as 2 and then stored as 2. This
        // handler does not call ShowChoices, so there is no loop.
        QObject::connect(m_adjusts[adjust], &QRadioButton::toggled, this, [this, adjust](bool on) {
            if (on) m_model.SetDurationAdjust(adjust);
        });
    }
    m_tuplets = MakeCheck("Interpret &Tuplets", kTupletsId, quantization);
    m_divide = MakeCheck("Divide by &Beats", kDivideId, quantization);
    quantGrid->addWidget(m_none, 0, 0, 1, 2);
    quantGrid->addWidget(m_noteOnLabel, 1, 0);
    quantGrid->addWidget(m_noteOn, 1, 1);
    quantGrid->addWidget(m_durationLabel, 2, 0);
    quantGrid->addWidget(m_duration, 2, 1);
    quantGrid->addWidget(modeBox, 3, 0, 1, 2);
    quantGrid->addWidget(adjustBox, 4, 0, 1, 2);
    quantGrid->addWidget(m_tuplets, 5, 0, 1, 2);
    quantGrid->addWidget(m_divide, 6, 0, 1, 2);
    layout->addWidget(quantization);

    auto* density = new QGroupBox(QStringLiteral("Density"), this);
    auto* densityGrid = new QGridLayout(density);
    m_measures = MakeCombo(kMeasuresId, density);
    // With "Auto" in row 0, the row equals the count: row 4 means four measures, and 0 means
    // automatic.
    m_measures->addItem(QStringLiteral("Auto"));
    for (int count = 1; count <= 6; ++count) m_measures->addItem(QString::number(count));
    m_systems = MakeCombo(kSystemsId, density);
    // The counts follow in OnInitDialog, as many as m_choices.systemsPerPageChoices says.
    m_systems->addItem(QStringLiteral("Auto"));
    auto* measuresLabel = new QLabel(QStringLiteral("Measures per S&ystem"), density);
    measuresLabel->setBuddy(m_measures);
    auto* systemsLabel = new QLabel(QStringLiteral("Systems per &Page"), density);
    systemsLabel->setBuddy(m_systems);
    densityGrid->addWidget(measuresLabel, 0, 0);
    densityGrid->addWidget(m_measures, 0, 1);
    densityGrid->addWidget(systemsLabel, 1, 0);
    densityGrid->addWidget(m_systems, 1, 1);
    layout->addWidget(density);

    // These handlers are connected after the combos are filled. The first addItem moves an empty
    // combo from row -1 to row 0, and with the handler in place that would overwrite the caller's
    // quantum with 0.
    QObject::connect(m_none, &QCheckBox::toggled, this, [this](bool on) {
        m_model.SetNone(on);
        ShowChoices();
    });
    QObject::connect(m_noteOn, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.SetNoteOnQuantum(index);
        ShowChoices();
    });
    QObject::connect(m_duration, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_model.SetNoteDurationQuantum(index);
        ShowChoices();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

// Gives null for an index outside 0 to 2, unlike ModeButton, which falls back to mode 0.
QRadioButton* CMidiToVovDlg::AdjustButton(int adjust) const {
    return adjust >= 0 && adjust < 3 ? m_adjusts[adjust] : nullptr;
}

// The counts must be in the combo before ShowChoices runs, since it clamps systemsPerPage to the
// rows present. With "Auto" alone, a stored 4 would be shown as row 0.
bool CMidiToVovDlg::OnInitDialog() {
    m_model.Init(GetVoicesPerStaff());
    for (int count = 1; count <= m_choices.systemsPerPageChoices; ++count) m_systems->addItem(QString::number(count));
    return CDialog::OnInitDialog();
}

void CMidiToVovDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Check(dx, m_smooth, m_choices.smoothVoices);
    DDX_Check(dx, m_byChannel, m_choices.byMidiChannel);
    DDX_Check(dx, m_divide, m_choices.divideByBeats);
    // On saving, the rows themselves are stored: "3" voices becomes 2, while three measures per
    // system stays 3. On loading, ShowChoices does the work, as it also has to set what is
    // enabled.
    if (dx.m_bSaveAndValidate) {
        m_choices.maximumVoices = m_voices->currentIndex();
        m_choices.measuresPerSystem = m_measures->currentIndex();
        m_choices.systemsPerPage = m_systems->currentIndex();
    } else {
        ShowChoices();
    }
}

// Blocks the controls whose handlers call back into this method. Without that, setting the first
// combo would report a change to the model and start ShowChoices again before the other controls
// are set. The blockers lift when the method returns.
void CMidiToVovDlg::ShowChoices() {
    const ConversionChoices& choices = m_choices;
    const QSignalBlocker quietNone(m_none);
    const QSignalBlocker quietOn(m_noteOn);
    const QSignalBlocker quietDuration(m_duration);
    const QSignalBlocker quietMode0(m_modes[0]);
    const QSignalBlocker quietMode1(m_modes[1]);
    const QSignalBlocker quietVoices(m_voices);
    m_none->setChecked(choices.none != 0);
    m_noteOn->setCurrentIndex(choices.noteOnQuantum);
    m_duration->setCurrentIndex(choices.noteDurationQuantum);
    m_tuplets->setChecked(choices.interpretTuplets != 0);
    // Display only: the box shows the value but stays disabled, and DoDataExchange does not read
    // it back.
    m_tuplets->setEnabled(false);
    // Any mode other than 1 is shown as mode 0. Checking one button clears the other, as they
    // share a parent.
    m_modes[choices.noteOffMode == 1 ? 1 : 0]->setChecked(true);
    m_adjusts[std::clamp(choices.durationAdjust, 0, 2)]->setChecked(true);
    m_voices->setCurrentIndex(choices.maximumVoices);
    // The clamp keeps the row within the list: the measures have rows 0 to 6, so a stored 9 is
    // shown as 6. A plain out-of-range index would leave the combo without a choice.
    m_measures->setCurrentIndex(std::clamp(choices.measuresPerSystem, 0, m_measures->count() - 1));
    m_systems->setCurrentIndex(std::clamp(choices.systemsPerPage, 0, m_systems->count() - 1));
    m_byChannel->setChecked(choices.byMidiChannel != 0);
    m_byChannel->setEnabled(m_model.ByMidiChannelEnabled());

    // The quanta, their labels and the two modes are enabled together; the adjust buttons follow a
    // condition of their own.
    const bool quanta = m_model.QuantaEnabled();
    for (QWidget* control : {static_cast<QWidget*>(m_noteOn), static_cast<QWidget*>(m_duration),
                             static_cast<QWidget*>(m_noteOnLabel), static_cast<QWidget*>(m_durationLabel),
                             static_cast<QWidget*>(m_modes[0]), static_cast<QWidget*>(m_modes[1])}) {
        control->setEnabled(quanta);
    }
    for (QRadioButton* adjust : m_adjusts) adjust->setEnabled(m_model.AdjustEnabled());
    m_durationLabel->setText(QString::fromLatin1(m_model.DurationLabel()));
}

// On Cancel the caller's choices stay as they were, since the dialog worked on its own copy.
bool RunMidiToVovDialog(ConversionChoices& choices, QWidget* parent) {
    CMidiToVovDlg dialog(choices, parent);
    if (dialog.DoModal() != IDOK) return false;
    choices = dialog.m_choices;
    return true;
}

// The object is made on the first call and shared by all callers until the program ends. It keeps
// no data between runs, so sharing it carries nothing over.
ConversionOptions& ProgramConversionOptions() {
    static DialogConversionOptions options;
    return options;
}

}  // namespace lyr
