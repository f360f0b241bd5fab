/*
 * Shows one note's values in checked fields and gives them back as numbers. Run copies the
 * caller's fields into the dialog's members, opens it and copies them back only after OK. The
 * controls themselves are filled from the event by LoadValues, and ReadValues turns their contents
 * into the members when OK is pressed. In between, Validate guards each typed change and
 * OnChannelChanged keeps the names in the pitch list in step with the channel. The event is read
 * here and not written.
 */
#include "midi/views/eventlist/NoteEventDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/roll/NoteComboBox.h"

namespace lyr {
namespace {

// The note's columns: start, duration, velocity.
constexpr std::int32_t kStartColumn = 2;
constexpr std::int32_t kDurationColumn = 3;
constexpr std::int32_t kVelocityColumn = 5;

// One parser serves both kinds of time; its flag is false for a position and true for a length.
bool IsTime(const std::string& text) { return ParseMidiTime(text, false) != kInvalidMidiTime; }
bool IsDuration(const std::string& text) { return ParseMidiTime(text, true) != kInvalidMidiTime; }
bool IsVelocity(const std::string& text) { return ParseMidiVelocity(text) != kInvalidMidiVelocity; }

// An edit's text as its field shows it, whole text selected when it gets
// the focus.
class SelectingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        // The selection waits for the event loop, because the mouse press that brings the focus
        // goes on to place the cursor and would undo a selection made here.
        QTimer::singleShot(0, this, [this] { selectAll(); });
    }
};

}  // namespace

CNoteEventDlg::CNoteEventDlg(QWidget* parent, const CMidiEvent* event) : CDialog(parent), m_event(event) {
    setWindowTitle(QStringLiteral("Note Event"));
    m_velocityEdit = new SelectingEdit(this);
    m_pitchSpin = new QScrollBar(Qt::Vertical, this);
    m_pitchCombo = new CMidNoteComboBox;
    m_pitchCombo->setParent(this);
    m_startEdit = new SelectingEdit(this);
    m_durationEdit = new SelectingEdit(this);
    m_channelCombo = new CChanComboBox;
    m_channelCombo->setParent(this);
    // The channels and their colours are those of the song's first track.
    m_channelCombo->track = 0;
    m_channelCombo->setMaxVisibleItems(16);

    m_startEdit->setObjectName(QString::number(kStartId));
    m_durationEdit->setObjectName(QString::number(kDurationId));
    m_velocityEdit->setObjectName(QString::number(kVelocityId));
    m_channelCombo->setObjectName(QString::number(kChannelId));
    m_pitchCombo->setObjectName(QString::number(kPitchId));
    m_pitchSpin->setObjectName(QString::number(kPitchSpinId));
    // The spin's value never shows: only its arrows count.
    m_pitchSpin->setRange(0, 2);
    m_pitchSpin->setValue(1);
    m_pitchSpin->setFixedHeight(m_pitchCombo->sizeHint().height());

    Validate(m_startEdit, IsTime);
    Validate(m_durationEdit, IsDuration);
    Validate(m_velocityEdit, IsVelocity);
    // The action is watched, not the value: putting the spin back to 1 changes its value but
    // triggers no action, so it does not step the pitch.
    connect(m_pitchSpin, &QScrollBar::actionTriggered, this, [this](int action) { OnPitchSpin(action); });
    connect(m_channelCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Index -1 means that no entry is selected, so there is no channel whose names the pitch
        // list could follow.
        if (index >= 0) OnChannelChanged(index);
    });

    auto* grid = new QGridLayout;
    const auto label = [this](const char* text, QWidget* buddy) {
        auto* caption = new QLabel(QString::fromUtf8(text), this);
        caption->setBuddy(buddy);
        return caption;
    };
    grid->addWidget(label("&Start time:", m_startEdit), 0, 0);
    grid->addWidget(m_startEdit, 0, 1, 1, 2);
    grid->addWidget(label("&Duration:", m_durationEdit), 1, 0);
    grid->addWidget(m_durationEdit, 1, 1, 1, 2);
    grid->addWidget(label("&Velocity:", m_velocityEdit), 2, 0);
    grid->addWidget(m_velocityEdit, 2, 1, 1, 2);
    grid->addWidget(label("V&oice:", m_channelCombo), 3, 0);
    grid->addWidget(m_channelCombo, 3, 1, 1, 2);
    grid->addWidget(label("&Pitch:", m_pitchCombo), 4, 0);
    grid->addWidget(m_pitchCombo, 4, 1);
    grid->addWidget(m_pitchSpin, 4, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout;
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setLayout(layout);
}

// Keeps the last text that passed the check for this edit and puts it back when a later one fails.
// textEdited fires for the user's changes and not for setText, so the texts LoadValues fills in
// are not checked here.
void CNoteEventDlg::Validate(QLineEdit* edit, std::function<bool(const std::string&)> check) {
    connect(edit, &QLineEdit::textEdited, this, [this, edit, check = std::move(check)](const QString& text) {
        if (check(text.toStdString())) {
            m_accepted[edit] = text;
            return;
        }
        {
            const QSignalBlocker quiet(edit);
            edit->setText(m_accepted[edit]);
        }
        // With the whole text selected, the next typed character replaces it.
        edit->selectAll();
        Beep();
    });
}

bool CNoteEventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_previousChannel = m_channel;
    m_active = true;
    LoadValues();
    return true;
}

// Fills the controls from the event's columns. The two lists get their entries only while empty,
// so a second call would just select and set the texts again.
void CNoteEventDlg::LoadValues() {
    if (!m_event) return;
    const int channel = m_event->GetChannel();
    if (m_pitchCombo->count() == 0) m_pitchCombo->FillForTrackChannel(m_event->m_byTrack, channel);
    // The list runs downwards from the highest pitch: pitch 60 is row 107 - 60 = 47. ReadValues
    // uses the same subtraction to get back.
    m_pitchCombo->SelectRow(kHighestPitch - m_event->GetColumnValue(4));
    {
        // Filling is no choice of the user's.
        const QSignalBlocker quiet(m_channelCombo);
        if (m_channelCombo->count() == 0) m_channelCombo->Fill(1);
        // A channel outside the list leaves the combo without a selection, which ReadValues then
        // refuses.
        m_channelCombo->setCurrentIndex(channel >= 0 && channel < m_channelCombo->count() ? channel : -1);
    }
    std::string text;
    m_event->GetColumnText(text, kStartColumn);
    m_startEdit->setText(QString::fromStdString(text));
    m_event->GetColumnText(text, kDurationColumn);
    m_durationEdit->setText(QString::fromStdString(text));
    m_event->GetColumnText(text, kVelocityColumn);
    m_velocityEdit->setText(QString::fromStdString(text));
    // The first texts count as accepted, so that the first rejected change already has something
    // to return to.
    for (QLineEdit* edit : {m_startEdit, m_durationEdit, m_velocityEdit}) m_accepted[edit] = edit->text();
}

// Everything is read into locals and tested together before a member is written, so one bad field
// leaves all the members as they were. Row 47 gives pitch 60 again. Before opening and after
// closing it answers true and reads nothing.
bool CNoteEventDlg::ReadValues() {
    if (!m_active) return true;
    const std::int32_t start = ParseMidiTime(m_startEdit->text().toStdString(), false);
    const std::int32_t duration = ParseMidiTime(m_durationEdit->text().toStdString(), true);
    const std::uint8_t velocity = ParseMidiVelocity(m_velocityEdit->text().toStdString());
    const int pitchRow = m_pitchCombo->currentIndex();
    const int channel = m_channelCombo->currentIndex();
    if (start == kInvalidMidiTime || duration == kInvalidMidiTime || velocity == kInvalidMidiVelocity ||
        pitchRow < 0 || channel < 0) {
        return false;
    }
    m_pitch = static_cast<std::uint8_t>(kHighestPitch - pitchRow);
    m_channel = static_cast<std::uint8_t>(channel);
    m_start = start;
    m_duration = duration;
    m_velocity = velocity;
    return true;
}

void CNoteEventDlg::OnOK() {
    // A field that does not read keeps the dialog open.
    if (!ReadValues()) {
        Beep();
        return;
    }
    CDialog::OnOK();
    // From here on ReadValues leaves the members alone, so they keep the values that OK took.
    m_active = false;
}

void CNoteEventDlg::OnCancel() {
    CDialog::OnCancel();
    m_active = false;
}

void CNoteEventDlg::Beep() { QApplication::beep(); }

// Steps the pitch by one row, the upper arrow going to the row above: from row 47, pitch 60, to
// row 46, pitch 61. At either end of the list the step is dropped.
void CNoteEventDlg::OnPitchSpin(int action) {
    int row = m_pitchCombo->currentIndex();
    if (action == QAbstractSlider::SliderSingleStepSub) {
        --row;  // a semitone higher
    } else if (action == QAbstractSlider::SliderSingleStepAdd) {
        ++row;
    } else {
        return;
    }
    if (row >= 0 && row < m_pitchCombo->count()) m_pitchCombo->SelectRow(row);
    // The spin stays in its middle, so both arrows always step.
    QTimer::singleShot(0, m_pitchSpin, [spin = m_pitchSpin] { spin->setValue(1); });
}

void CNoteEventDlg::OnChannelChanged(int channel) {
    if (m_event && channel >= 0 && channel <= 15) {
        const int track = m_event->m_byTrack;
        // The list is refilled only when the two channels take their names from different rows.
        // Entry k stands for pitch 107 - k whatever the names, so selecting the old row again
        // keeps the pitch.
        if (m_pitchCombo->NamingRow(track, channel) != m_pitchCombo->NamingRow(track, m_previousChannel)) {
            const int row = m_pitchCombo->currentIndex();
            m_pitchCombo->FillForTrackChannel(track, channel);
            m_pitchCombo->SelectRow(row);
        }
    }
    // Stored even when the list was not refilled: the two channels then share a naming row, and
    // the next comparison comes out the same with either.
    m_previousChannel = static_cast<std::uint8_t>(channel);
}

// Answers true only after OK. On Cancel, or without a note, the caller's fields stay as they were.
bool ProgramNoteEventDialog::Run(NoteEventFields& fields) {
    if (!fields.note) return false;
    CNoteEventDlg dialog(QApplication::activeWindow(), fields.note);
    dialog.m_track = fields.track;
    dialog.m_pitch = static_cast<std::uint8_t>(fields.pitch);
    dialog.m_channel = static_cast<std::uint8_t>(fields.channel);
    dialog.m_velocity = static_cast<std::uint8_t>(fields.velocity);
    dialog.m_start = fields.start;
    dialog.m_duration = fields.duration;
    if (dialog.DoModal() != IDOK) return false;
    fields.pitch = dialog.m_pitch;
    fields.channel = dialog.m_channel;
    fields.velocity = dialog.m_velocity;
    fields.start = dialog.m_start;
    fields.duration = dialog.m_duration;
    return true;
}

ProgramNoteEventDialog& ProgramNoteEventDialogBox() {
    // Built at the first call and shared by all later ones; it holds no state between runs.
    static ProgramNoteEventDialog dialog;
    return dialog;
}

}  // namespace lyr
