/*
 * Builds the paste dialog and carries its settings in and out. RunPasteSpecialDialog copies the
 * caller's fields into the public members, the dialog moves them to its controls and back, and the
 * fields are written only after OK. The target track goes its own way: FillTracks selects it and
 * OnOK reads it, outside DoDataExchange. Both the time spin and leaving the time edit parse the
 * text to a tick, snap it through the document and show it again.
 */
#include "midi/views/dialogs/PasteOptionsDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/DialogRules.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

constexpr UINT kTimeSpinId = 21000;
constexpr UINT kRepetitionsSpinId = 21002;
// The two mode ids each start a run with one id per radio button: 20994 and 20995 for the track
// modes, 21007 to 21010 for the paste modes. A third track mode would run into the track combo's
// 20996.
constexpr UINT kFirstTrackModeId = 20994;
constexpr UINT kFirstPasteModeId = 21007;
constexpr UINT kTimeEditId = 20993;
constexpr UINT kRepetitionsEditId = 21001;
constexpr UINT kTrackComboId = 20996;
constexpr int kTrackLabelCapacity = 128;

// The checked button's index, -1 for none; or the button of `value` checked.
void ExchangeRadio(CDataExchange& dx, QRadioButton* const* buttons, int count, int& value) {
    if (dx.m_bSaveAndValidate) {
        // Stays -1 when the loop finds no checked button; RunPasteSpecialDialog relies on that to
        // keep the caller's paste mode.
        value = -1;
        for (int index = 0; index < count; ++index) {
            if (buttons[index]->isChecked()) value = index;
        }
        return;
    }
    // The buttons share an exclusive group, so checking one clears the other. With -1 a newly
    // built dialog shows none checked.
    for (int index = 0; index < count; ++index) buttons[index]->setChecked(index == value);
}

}  // namespace

CPasteSpecialDlg::CPasteSpecialDlg(CMidDoc& document, QWidget* parent)
    : CDialog(parent),
      m_document(document),
      m_tracks(new QComboBox(this)),
      m_repetitions(new CCheckedEdit([](const std::string& text) { return IsRepetitionsTyping(text); }, this)),
      m_repetitionsSpin(new CSpinBar(this)),
      m_time(new CCheckedEdit(IsTimeText, this)),
      m_timeSpin(new CSpinBar(this)) {
    setWindowTitle(QStringLiteral("PASTE SPECIAL"));
    auto* layout = new QVBoxLayout(this);

    auto* pasteBox = new QGroupBox(QStringLiteral("Paste"), this);
    auto* pasteLayout = new QVBoxLayout(pasteBox);
    auto* pasteGroup = new QButtonGroup(this);
    const QString pasteNames[4] = {QStringLiteral("Create &New Track and Paste"), QStringLiteral("&Add to existing events"),
                                   QStringLiteral("&Replace existing events"), QStringLiteral("&Move to make room")};
    // The loop index is at once the array slot, the group id, the offset of the control id and the
    // value of m_nPasteMode, so the order of the names must match the mode numbers.
    for (int mode = 0; mode < 4; ++mode) {
        m_pasteModes[mode] = new QRadioButton(pasteNames[mode], pasteBox);
        SetDlgItemID(m_pasteModes[mode], kFirstPasteModeId + static_cast<UINT>(mode));
        pasteGroup->addButton(m_pasteModes[mode], mode);
        pasteLayout->addWidget(m_pasteModes[mode]);
    }
    layout->addWidget(pasteBox);

    auto* grid = new QGridLayout;
    auto* trackGroup = new QButtonGroup(this);
    const QString trackNames[2] = {QStringLiteral("Start from &track:"), QStringLiteral("All t&o track:")};
    for (int mode = 0; mode < 2; ++mode) {
        m_trackModes[mode] = new QRadioButton(trackNames[mode], this);
        SetDlgItemID(m_trackModes[mode], kFirstTrackModeId + static_cast<UINT>(mode));
        trackGroup->addButton(m_trackModes[mode], mode);
        grid->addWidget(m_trackModes[mode], mode, 0);
    }
    SetDlgItemID(m_tracks, kTrackComboId);
    m_tracks->setMinimumWidth(220);
    // Spans both radio button rows, since the one combo names the track for either mode.
    grid->addWidget(m_tracks, 0, 1, 2, 2, Qt::AlignVCenter);

    auto* repetitionsLabel = new QLabel(QStringLiteral("R&epetitions:"), this);
    repetitionsLabel->setBuddy(m_repetitions);
    SetDlgItemID(m_repetitions, kRepetitionsEditId);
    SetDlgItemID(m_repetitionsSpin, kRepetitionsSpinId);
    m_repetitions->setMaxLength(3);
    grid->addWidget(repetitionsLabel, 2, 0);
    grid->addWidget(m_repetitions, 2, 1);
    grid->addWidget(m_repetitionsSpin, 2, 2);

    auto* timeLabel = new QLabel(QStringLiteral("&Start time:"), this);
    timeLabel->setBuddy(m_time);
    SetDlgItemID(m_time, kTimeEditId);
    SetDlgItemID(m_timeSpin, kTimeSpinId);
    m_time->setMaxLength(kMidiTimeTextCapacity - 1);
    grid->addWidget(timeLabel, 3, 0);
    grid->addWidget(m_time, 3, 1);
    grid->addWidget(m_timeSpin, 3, 2);
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);

    m_repetitionsSpin->SetOnStep([this](int direction) { StepRepetitions(direction); });
    m_timeSpin->SetOnStep([this](int direction) { StepTime(direction); });
    m_time->SetOnLeave([this] { SnapTypedTime(); });
}

CPasteSpecialDlg::~CPasteSpecialDlg() {
    // The edit loses the focus while the dialog goes: nothing is taken then.
    m_time->SetOnLeave(nullptr);
}

// Null for a mode outside 0 to 3.
QRadioButton* CPasteSpecialDlg::PasteModeButton(int mode) const {
    return mode >= 0 && mode < 4 ? m_pasteModes[mode] : nullptr;
}

QRadioButton* CPasteSpecialDlg::TrackModeButton(int mode) const {
    return mode >= 0 && mode < 2 ? m_trackModes[mode] : nullptr;
}

bool CPasteSpecialDlg::OnInitDialog() {
    // The list is filled here from the song, with the track in m_nTrack selected, so that member
    // must be set before the dialog runs.
    FillTracks();
    CDialog::OnInitDialog();
    // What the dialog was opened with is the point an undo goes back to.
    m_repetitions->Show(m_repetitions->text());
    m_time->Show(m_time->text());
    return true;
}

// Each item carries its track number as data, because rows and numbers can differ: if the song
// gives tracks 1 and 3, row 1 stands for track 3. Tracks that GetTrack does not return are left
// out.
void CPasteSpecialDlg::FillTracks() {
    m_tracks->clear();
    const CMidiSong& song = m_document.m_Song;
    for (int number = song.GetFirstTrack(); number != CMidiSong::kNoTrack; number = song.GetNextTrack(number)) {
        const CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        std::string label;
        track->FormatTrackName(label, kTrackLabelCapacity, CMidiTrack::kLabelNumber | CMidiTrack::kLabelName);
        m_tracks->addItem(QString::fromStdString(label), number);
    }
    // findData gives -1 for a track that is not listed; the combo then has no selection, and OnOK
    // leaves m_nTrack as it was.
    m_tracks->setCurrentIndex(m_tracks->findData(m_nTrack));
}

// Steps from the number the text begins with, or from 0 when there is none, as in an empty edit.
// The lyr:: is needed because the member of the same name hides the free function.
void CPasteSpecialDlg::StepRepetitions(int direction) {
    const std::optional<int> typed = LeadingNumber(m_repetitions->text().toStdString());
    m_repetitions->Show(QString::number(lyr::StepRepetitions(typed.value_or(0), direction)));
}

void CPasteSpecialDlg::StepTime(int direction) {
    const std::int32_t tick = ParseMidiTime(m_time->text().toStdString(), false);
    // A text that is no time stays as typed and the step does nothing.
    if (tick == kInvalidMidiTime) return;
    // The step comes before the snap, so what is shown is the document's grid point for the
    // stepped time, even when the typed time lay off the grid.
    const std::int32_t next = m_document.SnapToGrid(lyr::StepTime(tick, direction, m_document.GetSnap()));
    m_time->Show(QString::fromStdString(TimeTextOf(next)));
}

// Runs when the time edit is left. An unreadable text is not replaced, so the user can go on
// correcting it.
void CPasteSpecialDlg::SnapTypedTime() {
    const std::int32_t tick = ParseMidiTime(m_time->text().toStdString(), false);
    if (tick == kInvalidMidiTime) return;
    m_time->Show(QString::fromStdString(TimeTextOf(m_document.SnapToGrid(tick))));
}

void CPasteSpecialDlg::OnOK() {
    const QVariant chosen = m_tracks->currentData();
    // With no row selected currentData is invalid, and toInt would turn it into track 0.
    if (chosen.isValid()) m_nTrack = chosen.toInt();
    CDialog::OnOK();
}

// Serves both directions: dx.m_bSaveAndValidate tells whether the controls are read or filled. The
// time travels as text, so the caller gets a string and not a tick.
void CPasteSpecialDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_repetitions, m_nRepetitions);
    DDX_Text(dx, m_time, m_timeText);
    ExchangeRadio(dx, m_pasteModes, 4, m_nPasteMode);
    ExchangeRadio(dx, m_trackModes, 2, m_nTrackMode);
}

bool RunPasteSpecialDialog(CMidDoc& document, PasteSpecialFields& fields, QWidget* parent) {
    CPasteSpecialDlg dialog(document, parent);
    // A count below 1 opens as 1, one above the limit as kMostRepetitions.
    dialog.m_nRepetitions = std::clamp(fields.repetitions, 1, kMostRepetitions);
    dialog.m_timeText = fields.time;
    dialog.m_nPasteMode = fields.mode;
    dialog.m_nTrackMode = fields.allToTrack ? 1 : 0;
    dialog.m_nTrack = fields.track;
    if (dialog.DoModal() != IDOK) return false;
    fields.repetitions = dialog.m_nRepetitions;
    fields.time = dialog.m_timeText;
    // A mode of -1 means no button was checked; the caller's mode is then kept.
    fields.mode = dialog.m_nPasteMode < 0 ? fields.mode : dialog.m_nPasteMode;
    // Only mode 1 counts as all to one track; both 0 and -1 give false.
    fields.allToTrack = dialog.m_nTrackMode == 1;
    fields.track = dialog.m_nTrack;
    return true;
}

}  // namespace lyr
