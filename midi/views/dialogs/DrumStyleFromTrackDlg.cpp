/*
 * Collects a name, a style, a source track and a measure range, captures the drum pattern they
 * describe and saves it. The two measure fields and their members are kept in step by
 * UpdateRanges, which reads the texts, clamps them to the song and writes them back; typing, the
 * spins, the start and OK all pass through it. OnOK does the whole job, capture and saving
 * included, and each failed check returns before EndDialog, leaving the entries in place for
 * another try.
 */
#include "midi/views/dialogs/DrumStyleFromTrackDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/playback/drums/DrumData.h"
#include "midi/playback/drums/DrumStyleCapture.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

namespace {

constexpr const char* kNoName = "Please enter name for new style.";
constexpr const char* kOverwrite = "Style exist!\nOverwrite previous style definition?";
constexpr const char* kNoDrums = "There aren't drum events in selected region. Please correct your selection.";
constexpr int kTrackLabelLength = 128;

MsgAnswer Tell(const char* text, MsgIcon icon, MsgButtons buttons) {
    return ShowMessage(Message{AfxGetAppName(), text, icon, buttons});
}

}  // namespace

CDrumStyleFromTrackDlg::CDrumStyleFromTrackDlg(CMidDoc& document, QWidget* parent)
    : CDialog(parent),
      m_document(document),
      m_name(new QLineEdit(this)),
      m_style(new QComboBox(this)),
      m_track(new QComboBox(this)),
      m_beginning(new QLineEdit(this)),
      m_beginningSpin(new CSpinBar(this)),
      m_length(new QLineEdit(this)),
      m_lengthSpin(new CSpinBar(this)),
      m_generate(new QPushButton(QStringLiteral("Generate >>>"), this)) {
    setWindowTitle(QStringLiteral("Drum Style"));
    SetDlgItemID(m_name, 1172);
    SetDlgItemID(m_style, 1171);
    SetDlgItemID(m_track, 20996);
    SetDlgItemID(m_beginning, 1167);
    SetDlgItemID(m_beginningSpin, 1168);
    SetDlgItemID(m_length, 1169);
    SetDlgItemID(m_lengthSpin, 1170);
    SetDlgItemID(m_generate, IDOK);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Style:"), this), 1, 0);
    grid->addWidget(m_style, 1, 1, 1, 2);
    auto* source = new QGroupBox(QStringLiteral("Definition source:"), this);
    auto* inner = new QGridLayout(source);
    inner->addWidget(new QLabel(QStringLiteral("Track:"), source), 0, 0);
    inner->addWidget(m_track, 0, 1, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Begining measure:"), source), 1, 0);
    inner->addWidget(m_beginning, 1, 1);
    inner->addWidget(m_beginningSpin, 1, 2);
    inner->addWidget(new QLabel(QStringLiteral("Length (in measures):"), source), 2, 0);
    inner->addWidget(m_length, 2, 1);
    inner->addWidget(m_lengthSpin, 2, 2);
    grid->addWidget(source, 2, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    // The accept role makes a click on Generate arrive as accepted, and so in OnOK.
    buttons->addButton(m_generate, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    grid->addWidget(buttons, 3, 0, 1, 3);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    // editingFinished waits for Enter or the loss of focus, so a half-typed number isn't clamped.
    // The setText calls in UpdateRanges don't emit it, so there is no recursion.
    for (QLineEdit* edit : {m_beginning, m_length})
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] { UpdateRanges(); });
    // Builds the step handler for one field. It holds a reference to the dialog's member, not a
    // copy, so steps add up. A step past the end is undone by UpdateRanges: with 8 measures, 8 + 1
    // writes 9, which is clamped back to 8.
    const auto stepper = [this](QLineEdit* edit, int& value) {
        return [this, edit, &value](int direction) {
            value = FieldValue(edit, value) + direction;
            edit->setText(QString::number(value));
            UpdateRanges();
        };
    };
    m_beginningSpin->SetOnStep(stepper(m_beginning, m_nBeginning));
    m_lengthSpin->SetOnStep(stepper(m_length, m_nLength));
}

// An empty or non-numeric text yields the fallback, which callers set to the last accepted value,
// so a bad entry reverts.
int CDrumStyleFromTrackDlg::FieldValue(const QLineEdit* edit, int fallback) {
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

bool CDrumStyleFromTrackDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CMidiSong& song = *m_document.Song();
    // Track numbers can have gaps, so the number is kept as item data: with tracks 0 and 3 alone,
    // combo index 1 carries 3.
    for (int number = 0; number < CMidiSong::kNoTrack; ++number) {
        const CMidiTrack* track = song.GetTrack(number);
        if (!track) continue;
        std::string label;
        track->FormatTrackName(label, kTrackLabelLength, CMidiTrack::kLabelWord | CMidiTrack::kLabelNumber |
                                                             CMidiTrack::kLabelName);
        m_track->addItem(QString::fromStdString(label), number);
    }
    // Added last, so its index is count - 1; it also keeps the combo from being empty when the
    // song has no tracks.
    m_track->addItem(QStringLiteral("All"), kAllTracks);
    m_nTrack = m_track->count() - 1;
    m_track->setCurrentIndex(m_nTrack);
    for (int index = 0; index < kDrumStyleCount; ++index)
        m_style->addItem(QString::fromStdString(CDrumData::GetStyleName(index)), index);
    m_style->setCurrentIndex(m_nStyle);
    m_name->setText(QString::fromStdString(m_strName));
    m_beginning->setText(QString::number(m_nBeginning));
    m_length->setText(QString::number(m_nLength));
    // Comes after both fields are filled, because it reads their texts.
    UpdateRanges();
    return true;
}

void CDrumStyleFromTrackDlg::UpdateRanges() {
    m_nMeasures = CountRegionMeasures(*m_document.MeasureTable(), m_document.GetSongLength());
    // The beginning is settled first because the length's limit depends on it: with 10 measures,
    // beginning 8 and length 5, at most 10 - 8 + 1 = 3 remain and the length becomes 3. The inner
    // max keeps the limits valid for a song of 0 measures, where both fields become 1.
    m_nBeginning = std::clamp(FieldValue(m_beginning, m_nBeginning), 1, std::max(1, m_nMeasures));
    m_nLength = std::clamp(FieldValue(m_length, m_nLength), 1, std::max(1, m_nMeasures - m_nBeginning + 1));
    m_beginning->setText(QString::number(m_nBeginning));
    m_length->setText(QString::number(m_nLength));
}

void CDrumStyleFromTrackDlg::OnOK() {
    // Takes in a number that is typed but not yet clamped.
    UpdateRanges();
    m_strName = m_name->text().trimmed().toStdString();
    m_nStyle = std::max(0, m_style->currentIndex());
    m_nTrack = m_track->currentIndex();
    if (m_strName.empty()) {
        Tell(kNoName, MsgIcon::Stop, MsgButtons::Ok);
        return;
    }
    // This first pattern carries just the name, for the Exists test; the captured one replaces it
    // below.
    CDrumData pattern;
    pattern.SetName(m_strName);
    // The question comes up when the name is taken, and any answer but Yes goes back to the
    // dialog.
    if (pattern.Exists() && Tell(kOverwrite, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes) return;

    DrumCaptureRequest request;
    request.track = m_track->currentData().toInt();
    request.beginning = m_nBeginning;
    request.length = m_nLength;
    request.style = m_style->currentData().toInt();
    pattern = CaptureDrumPattern(*m_document.Song(), *m_document.MeasureTable(), m_document.GetSongLength(), request);
    // The assignment replaced the whole pattern, so the name has to be set again before Save.
    pattern.SetName(m_strName);
    // Tested before Save, so that an empty region can't replace an existing style.
    if (!pattern.HasHits()) {
        Tell(kNoDrums, MsgIcon::Stop, MsgButtons::Ok);
        return;
    }
    if (!pattern.Save()) {
        ShowMessage(Message{AfxGetAppName(), pattern.LastError(), MsgIcon::Stop, MsgButtons::Ok});
        return;
    }
    EndDialog(IDOK);
}

// The saving happens in OnOK, before DoModal returns.
bool RunDrumStyleFromTrackDialog(CMidDoc& document, QWidget* parent) {
    CDrumStyleFromTrackDlg dialog(document, parent);
    return dialog.DoModal() == IDOK;
}

}  // namespace lyr
