/*
 * Edits one program change: voice, instrument and time. RunProgramChangeDialog loads the members
 * and a table of one program for each of 16 voices, and the two pickers then work on that table:
 * choosing a voice brings up its program, choosing an instrument stores it for the voice. With
 * m_bFixedVoice set the pickers are independent and the table is left alone. The time stays text
 * until a step or OK parses it.
 */
#include "midi/views/dialogs/ProgramChangeDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/DialogRules.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

QString TimeText(std::int32_t tick) { return QString::fromStdString(TimeTextOf(tick)); }

}  // namespace

CProgramChangeDlg::CProgramChangeDlg(CMidDoc& document, int track, QWidget* parent)
    : CDialog(parent),
      m_document(document),
      m_track(track),
      m_voices(new CChanComboBox),
      m_instruments(new CInstrumentComboBox),
      m_time(new CCheckedEdit(this)),
      m_timeSpin(new CSpinBar(this)) {
    setWindowTitle(QStringLiteral("Program Change"));
    // The pickers list the document's track.
    document.MakeCurrent();
    m_voices->Create(RECT{0, 0, 80, 22}, this, nullptr, 1, nullptr, track);
    m_instruments->Create(RECT{0, 0, 220, 22}, this, nullptr, 0, nullptr, track);
    SetDlgItemID(m_time, 1137);
    SetDlgItemID(m_timeSpin, 1138);

    auto* instrumentLabel = new QLabel(QStringLiteral("&Instrument:"), this);
    instrumentLabel->setBuddy(m_instruments);
    auto* voiceLabel = new QLabel(QStringLiteral("&Voice:"), this);
    voiceLabel->setBuddy(m_voices);
    auto* grid = new QGridLayout(this);
    grid->addWidget(instrumentLabel, 0, 0);
    grid->addWidget(m_instruments, 0, 1, 1, 2);
    grid->addWidget(voiceLabel, 1, 0);
    grid->addWidget(m_voices, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Time:"), this), 2, 0);
    grid->addWidget(m_time, 2, 1);
    grid->addWidget(m_timeSpin, 2, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 3);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // Connected after both Create calls, so row changes made while the pickers are set up do not
    // reach the handlers.
    QObject::connect(m_voices, &QComboBox::currentIndexChanged, this, [this](int row) { OnVoiceChosen(row); });
    QObject::connect(m_instruments, &QComboBox::currentIndexChanged, this, [this](int row) { OnProgramChosen(row); });
    m_timeSpin->SetOnStep([this](int direction) { StepTime(direction); });
}

bool CProgramChangeDlg::OnInitDialog() {
    if (CMidDoc::GetCurrent() == nullptr) {
        // Ends with a result other than IDOK, so RunProgramChangeDialog returns false and the
        // fields stay as they were.
        EndDialog(-1);
        return false;
    }
    m_nEarliest = 0;
    // The song's end is read once here and limits the time spin for as long as the dialog is open.
    m_nLatest = m_document.m_Song.GetEndTime();
    m_voices->SelectRow(m_nVoice);
    m_instruments->SelectRow(m_nProgram);
    m_time->Show(TimeText(m_nTime));
    CDialog::OnInitDialog();
    return true;
}

// A row of -1 means no selection and changes nothing. m_nVoice is set before the instrument row,
// so that if the new row signals OnProgramChosen, the program goes to the new voice's entry and
// not the old one's.
void CProgramChangeDlg::OnVoiceChosen(int voice) {
    if (voice < 0) return;
    m_nVoice = voice;
    if (m_bFixedVoice) return;
    // The clamp keeps the index inside the 16 entries.
    m_nProgram = m_voicePrograms[static_cast<std::size_t>(std::clamp(voice, 0, 15))];
    m_instruments->SelectRow(m_nProgram);
}

// Remembers the choice for the voice: pick program 24 on voice 0, go to voice 1 and back, and 24
// is selected again.
void CProgramChangeDlg::OnProgramChosen(int program) {
    if (program < 0) return;
    m_nProgram = program;
    if (!m_bFixedVoice) m_voicePrograms[static_cast<std::size_t>(std::clamp(m_nVoice, 0, 15))] =
        static_cast<std::uint8_t>(program);
}

void CProgramChangeDlg::StepTime(int direction) {
    if (CMidDoc::GetCurrent() == nullptr) return;
    const std::int32_t tick = ParseMidiTime(m_time->text().toStdString(), false);
    if (tick == kInvalidMidiTime) return;
    // Moves by the document's snap step, then up to the grid. The limits come last, so at the
    // song's end the time shown may lie off the grid.
    std::int32_t next = m_document.SnapToGridUp(lyr::StepTime(tick, direction, m_document.m_nSnap));
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    next = std::clamp(next, m_nEarliest, std::max(m_nEarliest, m_nLatest));
    m_time->Show(TimeText(next));
}

// Reads the rows from the pickers themselves; one without a selection leaves its member unchanged.
void CProgramChangeDlg::OnOK() {
    if (m_voices->currentIndex() >= 0) m_nVoice = m_voices->currentIndex();
    if (m_instruments->currentIndex() >= 0) m_nProgram = m_instruments->currentIndex();
    const std::int32_t tick = ParseMidiTime(m_time->text().toStdString(), false);
    // Returning before the base call keeps the dialog open, with the focus on the unreadable time.
    if (tick == kInvalidMidiTime) {
        QApplication::beep();
        m_time->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_nTime = tick;
    CDialog::OnOK();
}

bool RunProgramChangeDialog(CMidDoc& document, int track, ProgramChangeFields& fields, QWidget* parent) {
    CProgramChangeDlg dialog(document, track, parent);
    dialog.m_nVoice = std::clamp(fields.slot, 0, 15);
    dialog.m_nProgram = std::clamp(fields.program, 0, 127);
    dialog.m_nTime = fields.time;
    dialog.m_bFixedVoice = !fields.channelMemory;
    // Fills the table with each voice's program at the given time. If the song has no such track,
    // the entries keep their initial values.
    if (const CMidiTrack* listed = document.m_Song.GetTrack(track)) {
        for (int slot = 0; slot < 16; ++slot)
            dialog.m_voicePrograms[static_cast<std::size_t>(slot)] =
                listed->GetProgramAt(static_cast<std::uint8_t>(slot), fields.time);
    }
    // Must follow the loop: the caller's program replaces the track's for the chosen voice, so
    // choosing that voice again brings back the program being edited.
    dialog.m_voicePrograms[static_cast<std::size_t>(dialog.m_nVoice)] = static_cast<std::uint8_t>(dialog.m_nProgram);
    if (dialog.DoModal() != IDOK) return false;
    fields.slot = dialog.m_nVoice;
    fields.program = dialog.m_nProgram;
    fields.time = dialog.m_nTime;
    return true;
}

}  // namespace lyr
