/*
 * Edits a track's name and transposition, and lets the user leave the dialog through one of five
 * track commands. The public members carry the data: OnInitDialog turns them into a
 * TrackPropertiesEnabling and switches the controls by it, and DoDataExchange moves them to and
 * from the widgets. Steps of the spin bar go through the same checked edit that takes typing, so
 * both meet one range check. A command button ends in OnOK just as the OK button does; only the
 * command member tells them apart afterwards.
 */
#include "midi/views/dialogs/TrackPropertiesDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/NumericText.h"
#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"

namespace lyr {
namespace {

constexpr int kLowestTransposition = -64;
constexpr int kHighestTransposition = 64;

}  // namespace

// For track 3 of a playing song that has a track 0, with tempoTrack false, the transposition,
// duplicateTrack and newTrack flags come out true and deleteTrack false. Deletion builds on
// duplicateTrack, so whatever forbids a copy forbids deletion as well.
TrackPropertiesEnabling EnablingOf(bool tempoTrack, bool songHasTrackZero, int track, bool playing) {
    TrackPropertiesEnabling enabling;
    enabling.transposition = !tempoTrack;
    enabling.duplicateTrack = !tempoTrack && songHasTrackZero && track != 0;
    enabling.deleteTrack = enabling.duplicateTrack && !playing;
    enabling.newTrack = songHasTrackZero;
    return enabling;
}

CTrackPropertiesDlg::CTrackPropertiesDlg(QWidget* parent)
    : CDialog(parent),
      m_name(new QLineEdit(this)),
      m_transposition(new CCheckedEdit(
          [](const std::string& text) { return IsSignedText(text, kLowestTransposition, kHighestTransposition); },
          this)),
      m_spin(new CSpinBar(this)),
      m_transposeLabel(new QLabel(QStringLiteral("&Transpose:"), this)),
      m_muted(new QCheckBox(QStringLiteral("&Muted"), this)),
      m_tempo(new QCheckBox(QStringLiteral("T&empo"), this)) {
    setWindowTitle(QStringLiteral("Track Properties"));
    m_name->setMaxLength(127);
    SetDlgItemID(m_name, 20928);
    SetDlgItemID(m_transposition, 20935);
    m_transposeLabel->setBuddy(m_transposition);
    auto* nameLabel = new QLabel(QStringLiteral("N&ame:"), this);
    nameLabel->setBuddy(m_name);
    // The track's flags travel with the dialog but are not offered.
    m_muted->hide();
    m_tempo->hide();
    m_spin->SetOnStep([this](int by) { Step(by); });
    QObject::connect(m_tempo, &QCheckBox::clicked, this, [this] { OnTempoClicked(); });

    const std::pair<Command, const char*> commands[] = {{kNewTrack, "&New Track"},
                                                        {kDuplicate, "D&uplicate Track"},
                                                        {kDelete, "&Delete Track"},
                                                        {kPianoRoll, "Piano &Roll"},
                                                        {kEventList, "Event &List"}};
    auto* column = new QVBoxLayout;
    for (const auto& [which, text] : commands) {
        auto* button = new QPushButton(QString::fromLatin1(text), this);
        // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
        // press a track command rather than OK.
        button->setAutoDefault(false);
        // The init-capture gives each handler its own copy of the command; a reference into the
        // local table would dangle after the constructor.
        QObject::connect(button, &QPushButton::clicked, this, [this, which = which] { Choose(which); });
        m_buttons[which] = button;
        column->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });

    auto* grid = new QGridLayout(this);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1, 1, 2);
    grid->addWidget(m_transposeLabel, 1, 0);
    grid->addWidget(m_transposition, 1, 1);
    grid->addWidget(m_spin, 1, 2);
    grid->addWidget(m_muted, 2, 0);
    grid->addWidget(m_tempo, 2, 1);
    grid->addLayout(column, 0, 3, 4, 1);
    grid->addWidget(buttons, 0, 4, 4, 1);
    // Row 3 holds no field and takes the spare height, which keeps the fields together at the top.
    grid->setRowStretch(3, 1);
}

// Slot 0 of m_buttons stays empty because kPlain stands for no button. The bounds check gives null
// for it and for values past kEventList, which would read beyond the array.
QPushButton* CTrackPropertiesDlg::Button(Command which) const {
    return which > kPlain && which <= kEventList ? m_buttons[which] : nullptr;
}

bool CTrackPropertiesDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // noTrackZero is stored the other way round from the parameter it feeds, hence the negation.
    Enable(EnablingOf(tempoTrack != 0, !noTrackZero, track, playing));
    m_name->setFocus(Qt::OtherFocusReason);
    // With the whole name selected, the first key typed replaces it.
    m_name->selectAll();
    return true;
}

// Event List is not switched here, so it stays usable for the tempo track and during play.
void CTrackPropertiesDlg::Enable(const TrackPropertiesEnabling& enabling) {
    m_buttons[kPianoRoll]->setEnabled(enabling.transposition);
    m_transposition->setEnabled(enabling.transposition);
    m_transposeLabel->setEnabled(enabling.transposition);
    m_spin->setEnabled(enabling.transposition);
    m_buttons[kDelete]->setEnabled(enabling.deleteTrack);
    m_buttons[kDuplicate]->setEnabled(enabling.duplicateTrack);
    m_buttons[kNewTrack]->setEnabled(enabling.newTrack);
}

void CTrackPropertiesDlg::OnTempoClicked() {
    const bool free = !m_tempo->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_buttons[kPianoRoll], m_buttons[kDelete], m_transposition,
                                                            m_transposeLabel, m_spin})
        control->setEnabled(free);
    m_buttons[kDuplicate]->setEnabled(tempoTrack == 0);
}

void CTrackPropertiesDlg::Step(int by) {
    // Text that is no number, such as an empty edit or a lone minus sign, counts as 0, so a step
    // of 1 offers 1. From 12, a step of -1 offers 11.
    bool ok = false;
    const int now = m_transposition->text().toInt(&ok);
    // The edit's check refuses a result past the range.
    m_transposition->Offer(QString::number((ok ? now : 0) + by));
}

void CTrackPropertiesDlg::Choose(Command which) {
    // Stored before OnOK so that the choice is already in place when the dialog closes. Plain OK
    // does not come through here and leaves the member as it was.
    command = which;
    OnOK();
}

void CTrackPropertiesDlg::DoDataExchange(CDataExchange& dx) {
    // The hidden boxes take part in the exchange too, in both directions.
    DDX_Check(dx, m_muted, muted);
    DDX_Check(dx, m_tempo, tempoTrack);
    DDX_Text(dx, m_name, name);
    if (dx.m_bSaveAndValidate) {
        DDX_Text(dx, m_transposition, transposition);
    } else {
        m_transposition->Show(QString::number(transposition));
    }
}

}  // namespace lyr
