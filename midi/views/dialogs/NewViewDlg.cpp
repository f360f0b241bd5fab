/*
 * Lets the user pick a view type and a track for a new view. m_type and m_track hold the choice,
 * and FillTrackList rebuilds the track list from them at the start and after each change of type.
 * A track is counted by its position in the song's order, and m_firstTrackOffset turns a row into
 * that position. The offset changes with the type, so a row must be converted before the list is
 * rebuilt.
 */
#include "midi/views/dialogs/NewViewDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <string>

#include <QApplication>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// The number at which the walk through the song's tracks ends.
constexpr int kNoTrack = 127;
constexpr std::uint16_t kLabelCapacity = 128;

}  // namespace

CNewViewDlg::CNewViewDlg(QWidget* parent, CMidDoc& document) : CDialog(parent), m_document(document) {
    setWindowTitle(QStringLiteral("New View"));
    m_typeList = new QComboBox(this);
    m_typeList->setObjectName(QString::number(kTypeId));
    m_typeList->addItems({QStringLiteral("Piano roll"), QStringLiteral("Event list"), QStringLiteral("Over view"),
                          QStringLiteral("Karaoke view")});
    m_trackList = new QListWidget(this);
    m_trackList->setObjectName(QString::number(kTracksId));
    m_trackList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_trackList->setMinimumWidth(240);
    connect(m_typeList, &QComboBox::currentIndexChanged, this, [this](int) { OnTypeChanged(); });
    connect(m_trackList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("View &type:"), m_typeList);
    form->addRow(QStringLiteral("T&rack:"), m_trackList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* layout = new QVBoxLayout;
    layout->addLayout(form);
    layout->addWidget(buttons);
    setLayout(layout);
}

bool CNewViewDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillTrackList();
    return true;
}

void CNewViewDlg::FillTrackList() {
    m_trackList->setUpdatesEnabled(false);
    m_trackList->clear();
    m_firstTrackOffset = 0;
    const CMidiSong& song = m_document.m_Song;
    // A format-1 song's first track is its track 0, which only the event
    // list shows.
    const bool firstIsTrackZero = song.m_header.m_wFormat == 1;
    int tracks = 0;
    for (int number = song.GetFirstTrack(); number != kNoTrack; number = song.GetNextTrack(number)) {
        ++tracks;
        // The hidden track is still counted, and the offset makes up for its missing row. In a
        // format-1 song of three tracks, the piano roll shows two rows, and row 1 plus offset 1 is
        // track 2.
        if (tracks == 1 && m_type != kEventList && firstIsTrackZero) {
            m_firstTrackOffset = 1;
            continue;
        }
        // A row is added even when GetTrack gives null, with an empty label, so that rows and
        // positions stay in step.
        std::string label;
        if (const CMidiTrack* track = song.GetTrack(number)) {
            track->FormatTrackName(label, kLabelCapacity,
                                   CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber | CMidiTrack::kLabelName);
        }
        m_trackList->addItem(QString::fromStdString(label));
    }
    int extra = 0;
    // The extra row takes the position after the last track. With three tracks it reads "Track
    // 3", the hidden one included in the count.
    if (m_newTrackMode || !m_document.m_bLinked) {
        char text[64];
        std::snprintf(text, sizeof text, "Track %2u : <new track>", static_cast<unsigned>(tracks));
        m_trackList->addItem(QString::fromLatin1(text));
        extra = 1;
    }
    m_trackList->setUpdatesEnabled(true);
    if (m_newTrackMode) m_typeList->setEnabled(false);

    if (m_type == kOverview || m_type == kKaraoke) {
        m_track = -1;
    } else if (m_track < 0 || m_track >= tracks + extra) {
        // A track out of range falls back to position 1, or to 0 when there is just one entry.
        // With none at all the result is -1, which selects nothing.
        m_track = std::min(tracks + extra - 1, 1);
    }
    // Track 0 gives row -1 while it is hidden, so the list is then shown without a selection.
    const int row = m_track < 0 ? -1 : m_track - m_firstTrackOffset;
    if (row >= 0 && row < m_trackList->count()) {
        m_trackList->setCurrentRow(row);
    } else {
        m_trackList->setCurrentRow(-1);
        m_trackList->clearSelection();
    }
    {
        // Unblocked, a change of index here would call OnTypeChanged, which calls this method
        // again.
        const QSignalBlocker quiet(m_typeList);
        m_typeList->setCurrentIndex(m_type);
    }
    EnableTrackList();
}

void CNewViewDlg::EnableTrackList() { m_trackList->setEnabled(m_type != kOverview && m_type != kKaraoke); }

void CNewViewDlg::OnTypeChanged() {
    m_type = m_typeList->currentIndex();
    // Still uses the offset of the previous type. Row 2 of the event list is track 2; after a
    // switch to the piano roll of a format-1 song, FillTrackList shows that same track in row 1.
    const int row = m_trackList->selectedItems().isEmpty() ? -1 : m_trackList->currentRow();
    m_track = row < 0 ? -1 : row + m_firstTrackOffset;
    FillTrackList();
}

void CNewViewDlg::OnOK() {
    const int row = m_trackList->selectedItems().isEmpty() ? -1 : m_trackList->currentRow();
    // No selection gives track 0 here, not -1, so the overview and karaoke views return 0.
    m_track = row < 0 ? 0 : row + m_firstTrackOffset;
    m_type = std::max(m_typeList->currentIndex(), 0);
    CDialog::OnOK();
}

bool RunNewViewChoice(CMidDoc& document, NewViewChoice& choice) {
    CNewViewDlg dialog(QApplication::activeWindow(), document);
    dialog.m_activeView = CMidDoc::GetActiveMidiView();
    // The caller counts kinds from 1 and the combo from 0: kind 3 becomes row 2 and is turned back
    // after OK. A kind of 0 or less opens on the first type, one above 4 on the last. On Cancel
    // the choice is left untouched.
    dialog.m_type = std::clamp(choice.kind - 1, 0, 3);
    dialog.m_track = choice.track;
    dialog.m_newTrackMode = choice.newTrack;
    if (dialog.DoModal() != IDOK) return false;
    choice.kind = dialog.m_type + 1;
    choice.track = dialog.m_track;
    return true;
}

}  // namespace lyr
