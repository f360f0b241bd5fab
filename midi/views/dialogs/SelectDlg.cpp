/*
 * Builds the selection dialog and keeps its three parts, tracks, voices and time range, consistent
 * with one another. User input reaches m_range through TakeTyped, OnSpin, OnFullClicked and
 * OnTracksChanged; the returned change bits go to Show, which rewrites the edits and brings the
 * track list in line with the range. Code that changes a list blocks its signals, so these updates
 * do not call the handlers again. OnInitDialog loads the public fields after the caller has set
 * them, and OnOK writes the track selection to the song and builds the voice mask.
 */
#include "midi/views/dialogs/SelectDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/controls/ChanListBox.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/DialogRules.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

// Marks both the end of the song's track iteration and a currentTrack that names no track.
constexpr int kNoTrackIndex = 127;

// The two functions keep a reference to the document, so it must outlive the range that holds
// them. The step is copied once, when the dialog is built.
SelectGrid GridOf(CMidDoc& document) {
    SelectGrid grid;
    grid.nearest = [&document](std::int32_t tick) { return document.SnapToGrid(tick); };
    grid.up = [&document](std::int32_t tick) { return document.SnapToGridUp(tick); };
    grid.step = document.GetSnap();
    return grid;
}

// The returned layout has no parent until the caller adds it to another layout, which then owns
// it. The buddy lets the label's mnemonic move the focus to the edit.
QHBoxLayout* TimeRow(QWidget& parent, const char* label, CCheckedEdit* edit, CSpinBar* spin) {
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QString::fromLatin1(label), &parent);
    caption->setBuddy(edit);
    row->addWidget(caption);
    row->addWidget(edit, 1);
    row->addWidget(spin);
    return row;
}

}  // namespace

CSelectDlg::CSelectDlg(CMidDoc& document, std::int32_t songEnd, QWidget* parent)
    : CDialog(parent),
      m_document(document),
      m_range(std::make_unique<SelectRange>(0, songEnd, GridOf(document))),
      m_allTracks(new QCheckBox(QStringLiteral("A&ll"), this)),
      m_tracks(new QListWidget(this)),
      m_selectAll(new QPushButton(QStringLiteral("&All"), this)),
      m_allVoices(new QCheckBox(QStringLiteral("A&ll"), this)),
      m_voices(new CChanListBox),
      m_full(new QCheckBox(QStringLiteral("F&ull"), this)),
      m_from(new CCheckedEdit(IsTimeText, this)),
      m_to(new CCheckedEdit(IsTimeText, this)),
      m_fromSpin(new CSpinBar(this)),
      m_toSpin(new CSpinBar(this)) {
    setWindowTitle(QStringLiteral("SELECT"));
    m_voices->setParent(this);
    m_tracks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_voices->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_voices->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_voices->setMinimumHeight(120);
    // Keeps Enter from pressing this button, which would select everything instead of confirming
    // the choice made.
    m_selectAll->setAutoDefault(false);
    SetDlgItemID(m_tracks, 21010);
    SetDlgItemID(m_voices, 21014);
    SetDlgItemID(m_from, 21006);
    SetDlgItemID(m_to, 21007);

    // The check boxes are connected through clicked, which setChecked does not emit, so the code
    // can set them without running these handlers.
    QObject::connect(m_allTracks, &QCheckBox::clicked, this, [this] { OnAllTracksClicked(); });
    QObject::connect(m_tracks, &QListWidget::itemSelectionChanged, this, [this] { OnTracksChanged(); });
    QObject::connect(m_selectAll, &QPushButton::clicked, this, [this] { OnSelectEverything(); });
    QObject::connect(m_allVoices, &QCheckBox::clicked, this, [this] { ApplyAllVoices(); });
    QObject::connect(m_voices, &QListWidget::itemSelectionChanged, this, [this] { OnVoicesChanged(); });
    QObject::connect(m_full, &QCheckBox::clicked, this, [this] { OnFullClicked(); });
    m_from->SetOnLeave([this] { TakeTyped(false); });
    m_to->SetOnLeave([this] { TakeTyped(true); });
    m_fromSpin->SetOnStep([this](int direction) { OnSpin(false, direction); });
    m_toSpin->SetOnStep([this](int direction) { OnSpin(true, direction); });

    auto* tracksBox = new QGroupBox(QStringLiteral("T&racks"), this);
    auto* tracksLayout = new QVBoxLayout(tracksBox);
    tracksLayout->addWidget(m_allTracks);
    tracksLayout->addWidget(m_tracks, 1);
    auto* voicesBox = new QGroupBox(QStringLiteral("&Voices"), this);
    auto* voicesLayout = new QVBoxLayout(voicesBox);
    voicesLayout->addWidget(m_allVoices);
    voicesLayout->addWidget(m_voices, 1);
    auto* timeBox = new QGroupBox(QStringLiteral("T&ime"), this);
    auto* timeLayout = new QVBoxLayout(timeBox);
    timeLayout->addWidget(m_full);
    timeLayout->addLayout(TimeRow(*this, "&From:", m_from, m_fromSpin));
    timeLayout->addLayout(TimeRow(*this, "&To:", m_to, m_toSpin));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role neither accepts nor rejects the dialog; the button works through its own
    // clicked connection above.
    buttons->addButton(m_selectAll, QDialogButtonBox::ActionRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(tracksBox, 0, 0, 2, 1);
    grid->addWidget(voicesBox, 0, 1);
    grid->addWidget(timeBox, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
}

// Qt deletes the child edits in the base destructor, after m_range is gone, so a late callback
// would use a destroyed range.
CSelectDlg::~CSelectDlg() {
    // The edits lose the focus while the dialog goes: nothing is taken then.
    m_from->SetOnLeave(nullptr);
    m_to->SetOnLeave(nullptr);
}

bool CSelectDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const std::int32_t from = ParseMidiTime(fromText, false);
    const std::int32_t to = ParseMidiTime(toText, false);
    // Text that does not parse falls back to the song's start for the first bound and to the first
    // bound for the second, which gives an empty range. The bounds are stored directly here,
    // without snapping or clamping.
    m_range->from = from == kInvalidMidiTime ? m_range->start : from;
    m_range->to = to == kInvalidMidiTime ? m_range->from : to;
    FillTracks();
    // With no current track the voices of track 0 are listed.
    m_voices->ListTrack(&m_document, currentTrack == kNoTrackIndex ? 0 : currentTrack);
    m_allVoices->setChecked(true);
    ApplyAllVoices();
    {
        const QSignalBlocker quiet(m_allTracks);
        int chosen = 0;
        for (int row = 0; row < m_tracks->count(); ++row) chosen += m_tracks->item(row)->isSelected() ? 1 : 0;
        // The count must be above zero, or an empty track list would show as fully selected.
        m_allTracks->setChecked(chosen > 0 && chosen == m_tracks->count());
    }
    Show(SelectRange::kFrom | SelectRange::kTo);
    return true;
}

// Rebuilds the list from the song, taking the initial selection from the tracks' own flags. The
// track number is kept as item data because numbers may have gaps, so a row is not a track number.
void CSelectDlg::FillTracks() {
    const QSignalBlocker quiet(m_tracks);
    m_tracks->clear();
    const CMidiSong& song = m_document.m_Song;
    for (int number = song.GetFirstTrack(); number != kNoTrackIndex; number = song.GetNextTrack(number)) {
        const CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        std::string label;
        track->FormatTrackName(label, 128,
                               CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber | CMidiTrack::kLabelName);
        auto* item = new QListWidgetItem(QString::fromStdString(label), m_tracks);
        item->setData(Qt::UserRole, number);
        item->setSelected((track->m_wFlags & CMidiTrack::kSelected) != 0);
        // NoUpdate moves the current item without altering the selection just restored from the
        // song.
        if (number == currentTrack) m_tracks->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
}

bool CSelectDlg::AnyTrackChosen() const { return !m_tracks->selectedItems().isEmpty(); }

// Applies the choice to every row with the list's signals blocked. OnTracksChanged therefore does
// not run, and a caller that needs its effects must call it itself.
void CSelectDlg::SelectTrackItems(bool (*choose)(int itemTrack, int current)) {
    const QSignalBlocker quiet(m_tracks);
    m_tracks->setUpdatesEnabled(false);
    for (int row = 0; row < m_tracks->count(); ++row) {
        QListWidgetItem* item = m_tracks->item(row);
        item->setSelected(choose(item->data(Qt::UserRole).toInt(), currentTrack));
    }
    m_tracks->setUpdatesEnabled(true);
}

// Besides the edits, this enforces that a range with length has a track and an empty range has
// none. With no track chosen and a range of 0 to 480, current track 3 selects the item of track 3,
// while 127 selects all items. A range of 480 to 480 clears the track selection.
void CSelectDlg::Show(int changed) {
    if (changed & SelectRange::kFrom) m_from->Show(QString::fromStdString(TimeTextOf(m_range->from)));
    if (changed & SelectRange::kTo) m_to->Show(QString::fromStdString(TimeTextOf(m_range->to)));
    m_full->setChecked(m_range->Full());
    if (!m_range->Empty() && !AnyTrackChosen()) {
        SelectTrackItems([](int itemTrack, int current) { return current == kNoTrackIndex || itemTrack == current; });
    } else if (m_range->Empty() && AnyTrackChosen()) {
        SelectTrackItems([](int, int) { return false; });
    }
}

// Text that does not parse leaves both the range and the edit as they are.
void CSelectDlg::TakeTyped(bool endBound) {
    const std::string text = (endBound ? m_to : m_from)->text().toStdString();
    const std::int32_t tick = ParseMidiTime(text, false);
    if (tick == kInvalidMidiTime) return;
    const int changed = endBound ? m_range->TakeTo(tick) : m_range->TakeFrom(tick);
    // The typed bound shows its snapped time even when the tick stayed.
    Show(changed | (endBound ? SelectRange::kTo : SelectRange::kFrom));
}

// Steps from the text in the edit, not from the stored bound, so a time typed but not yet taken is
// the starting point.
void CSelectDlg::OnSpin(bool endBound, int direction) {
    const std::int32_t tick = ParseMidiTime((endBound ? m_to : m_from)->text().toStdString(), false);
    if (tick == kInvalidMidiTime) return;
    const int changed = m_range->Spin(endBound, tick, direction);
    if (changed != SelectRange::kNone) Show(changed);
}

// The box already has its new state here. Unchecking it empties the range, and Show then clears
// the tracks as well. Both edits are rewritten even if no bound moved, which replaces any text not
// yet taken.
void CSelectDlg::OnFullClicked() { Show(m_range->SetFull(m_full->isChecked()) | SelectRange::kFrom | SelectRange::kTo); }

void CSelectDlg::OnAllTracksClicked() {
    if (m_allTracks->isChecked()) {
        SelectTrackItems([](int, int) { return true; });
    } else {
        SelectTrackItems([](int, int) { return false; });
    }
    // Called by hand, since SelectTrackItems suppressed the signal that would have led here.
    OnTracksChanged();
}

// Choosing a first track while the range is empty extends it to the whole song; dropping the last
// track pulls the end back to the start bound.
void CSelectDlg::OnTracksChanged() {
    const int changed = m_range->TracksChosen(AnyTrackChosen());
    if (changed != SelectRange::kNone) Show(changed);
    const int chosen = static_cast<int>(m_tracks->selectedItems().size());
    m_allTracks->setChecked(chosen > 0 && chosen == m_tracks->count());
}

// Selecting the first voice when the list appears matters because an empty voice selection stands
// for all voices. The signals are blocked so that clearSelection does not reach OnVoicesChanged,
// which would check the box again.
void CSelectDlg::ApplyAllVoices() {
    const QSignalBlocker quiet(m_voices);
    m_voices->setUpdatesEnabled(false);
    m_voices->clearSelection();
    if (m_allVoices->isChecked()) {
        m_voices->hide();
    } else {
        if (QListWidgetItem* first = m_voices->item(0)) first->setSelected(true);
        m_voices->show();
    }
    m_voices->setUpdatesEnabled(true);
}

// Removing the last selected voice switches back to all voices and hides the list.
void CSelectDlg::OnVoicesChanged() {
    if (!m_voices->selectedItems().isEmpty()) return;
    m_allVoices->setChecked(true);
    ApplyAllVoices();
}

void CSelectDlg::OnSelectEverything() {
    m_full->setChecked(true);
    Show(m_range->SetFull(true) | SelectRange::kFrom | SelectRange::kTo);
    m_allTracks->setChecked(true);
    // Reads the box, so it has to be checked before this call.
    OnAllTracksClicked();
    OnOK();
}

// Typed times are taken first because Show may change the track selection that the loop below
// writes to the song. The old selection is cleared before the new one is set.
void CSelectDlg::OnOK() {
    // A time typed and confirmed with Enter has not left its field yet.
    for (bool endBound : {false, true}) TakeTyped(endBound);
    CMidiSong& song = m_document.m_Song;
    song.UnselectAll(nullptr);
    const bool allTracks = m_allTracks->isChecked();
    for (int row = 0; row < m_tracks->count(); ++row) {
        const QListWidgetItem* item = m_tracks->item(row);
        if (CMidiTrack* track = song.GetTrack(item->data(Qt::UserRole).toInt()))
            track->SetSelected(allTracks || item->isSelected());
    }
    if (m_full->isChecked()) m_range->SetFull(true);
    voiceMask = 0;
    if (m_allVoices->isChecked() || m_voices->selectedItems().isEmpty()) {
        voiceMask = kAllVoices;
    } else {
        // The limit keeps the shift within the 32 bits of the mask. Rows 0 and 3 selected give 1 |
        // 8 = 9.
        for (int row = 0; row < m_voices->count() && row < 32; ++row)
            if (m_voices->item(row)->isSelected()) voiceMask |= 1u << row;
    }
    CDialog::OnOK();
}

// Handles saving alone; the texts are read in OnInitDialog.
void CSelectDlg::DoDataExchange(CDataExchange& dx) {
    if (!dx.m_bSaveAndValidate) return;
    fromText = TimeTextOf(m_range->from);
    toText = TimeTextOf(m_range->to);
}

}  // namespace lyr
