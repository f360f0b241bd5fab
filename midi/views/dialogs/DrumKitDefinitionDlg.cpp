/*
 * Edits a working copy of the virtual drum kit as sorted rows and lets it sound meanwhile. An edit
 * changes the list first and RebuildKit then loads the kit from it; OnInitDialog and OnDefault go
 * the other way and fill the list from the kit. Two flags, m_bTakingKey and m_bChangingInstrument,
 * tell which step is open, and UpdateControls derives from them what is shown and enabled, so it
 * has to run after either changes. An added row goes through both steps, key first, linked by
 * m_bAdding. Closing by OK or Cancel switches the kit off.
 */
#include "midi/views/dialogs/DrumKitDefinitionDlg.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>
#include <string>
#include <vector>

#include "midi/views/dialogs/DrumKitListBox.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

constexpr int kNotes = 128;
// A new row: "A" without modifiers on note 0, its instrument chosen next.
constexpr std::uint16_t kNewRowKey = 'A';

}  // namespace

CDrumKitDefinitionDlg::CDrumKitDefinitionDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Virtual Drum Kit Definition"));
    m_pList = new CDrumKitListBox(this);
    m_pList->setMinimumSize(300, 260);
    m_pChangeKey = new QPushButton(QStringLiteral("Change &Key"), this);
    m_pChangeInstrument = new QPushButton(QStringLiteral("Change &Instrument"), this);
    m_pAdd = new QPushButton(QStringLiteral("&Add"), this);
    m_pDelete = new QPushButton(QStringLiteral("&Delete"), this);
    m_pDefault = new QPushButton(QStringLiteral("De&fault"), this);
    m_pOk = new QPushButton(QStringLiteral("OK"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Laid over the row being edited, outside the layout.
    m_pInstrument = new QComboBox(this);
    m_pKeyPrompt = new QLabel(
        QStringLiteral("Press the key which will assigned to the instrument. You can use SHIFT or CTRL as modifiers."), this);
    m_pKeyPrompt->setWordWrap(true);
    m_pKeyPrompt->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_pKeyPrompt->setAutoFillBackground(true);
    // Neither overlay can take a click or the focus until UpdateControls opens it for its step.
    for (QWidget* overlay : {static_cast<QWidget*>(m_pInstrument), static_cast<QWidget*>(m_pKeyPrompt)}) {
        overlay->hide();
        overlay->setEnabled(false);
    }

    QObject::connect(m_pChangeKey, &QPushButton::clicked, this, [this] { OnChangeKey(); });
    QObject::connect(m_pChangeInstrument, &QPushButton::clicked, this, [this] { OnChangeInstrument(); });
    QObject::connect(m_pAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    QObject::connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDelete(); });
    QObject::connect(m_pDefault, &QPushButton::clicked, this, [this] { OnDefault(); });
    QObject::connect(m_pOk, &QPushButton::clicked, this, [this] { OnOK(); });
    QObject::connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        OnListDoubleClick(m_pList->indexOfTopLevelItem(item), column > 0);
    });
    // Qt emits activated for the user's choice, also when the same entry is picked again, and not
    // for setCurrentIndex, so OnChangeInstrument doesn't end the step it is about to begin.
    QObject::connect(m_pInstrument, &QComboBox::activated, this, [this](int index) {
        EndInstrumentChange(index >= 0 && index < kNotes ? index : kNoChange);
    });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_pChangeKey, m_pChangeInstrument, m_pAdd, m_pDelete, m_pDefault}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(m_pOk);
    buttons->addWidget(m_pCancel);
    auto* layout = new QHBoxLayout;
    layout->addWidget(m_pList, 1);
    layout->addLayout(buttons);
    setLayout(layout);
}

bool CDrumKitDefinitionDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_pList->Fill(m_kit.FillList());
    // The kit sounds while the dialog is open.
    m_kit.Activate(false);
    m_pInstrument->clear();
    // One entry per note, in note order, so a combo index is the note number and needs no lookup
    // in either direction.
    for (int note = 0; note < kNotes; ++note)
        m_pInstrument->addItem(QString::fromStdString(CDrumKitListBox::InstrumentName(note)));
    UpdateControls();
    return true;
}

bool CDrumKitDefinitionDlg::PreTranslateMessage(const KeyMsg& msg) {
    switch (msg.message) {
        case WM_KEYDOWN:
            // Shift or Ctrl alone doesn't end the key taking, since it may be the modifier of the
            // key to come: Shift held and then A gives one code for both.
            if (m_bTakingKey && msg.nChar != VK_SHIFT && msg.nChar != VK_CONTROL) {
                EndKeyTaking(msg.nChar == VK_ESCAPE ? kNoChange : CDrumKeyMap::KeyCode(msg.nChar, msg.bShift, msg.bControl));
            } else if (msg.nChar == VK_ESCAPE) {
                OnCancel();
            } else {
                m_kit.KeyDown(msg.nChar, msg.bShift, msg.bControl, msg.bRepeat);
            }
            return true;
        case WM_KEYUP:
            // A release reported by auto-repeat is not a real one, so the kit isn't told of it
            // while the key is still down.
            if (!m_bTakingKey && msg.nChar != VK_ESCAPE && !msg.bRepeat) m_kit.KeyUp(msg.nChar);
            return true;
        // Alt combinations are swallowed while a key is awaited, so a button's mnemonic can't fire
        // in the middle of that step; otherwise they go on to the buttons.
        case WM_SYSKEYDOWN: return m_bTakingKey;
        default: return false;
    }
}

void CDrumKitDefinitionDlg::UpdateControls() {
    const bool idle = !m_bTakingKey && !m_bChangingInstrument;
    const bool selected = m_pList->CurrentRow() >= 0;
    m_pOk->setEnabled(idle);
    // With the list disabled the user can't move the selection during a step, so CurrentRow in the
    // End methods still gives the row the step began on.
    m_pList->setEnabled(idle);
    m_pAdd->setEnabled(idle);
    m_pDefault->setEnabled(idle);
    for (QPushButton* button : {m_pDelete, m_pChangeInstrument, m_pChangeKey}) button->setEnabled(idle && selected);
    m_pKeyPrompt->setVisible(m_bTakingKey);
    m_pKeyPrompt->setEnabled(m_bTakingKey);
    m_pInstrument->setVisible(m_bChangingInstrument);
    m_pInstrument->setEnabled(m_bChangingInstrument);
    if (m_bTakingKey) m_pKeyPrompt->raise();
    if (m_bChangingInstrument) m_pInstrument->raise();
    // The dialog itself takes the focus, away from a button or list that may just have been
    // disabled.
    setFocus();
}

void CDrumKitDefinitionDlg::OnChangeKey() {
    const int row = m_pList->CurrentRow();
    if (row < 0) return;
    // Below the row when the list has room for the prompt there, else above it.
    const QRect list = m_pList->geometry();
    const QRect rect = m_pList->RowRect(row, *this);
    const int width = list.width() - 4;
    const int height = std::max(m_pKeyPrompt->heightForWidth(width), m_pKeyPrompt->sizeHint().height());
    // Both rectangles are in dialog coordinates. With the list's bottom at 300 and a prompt 40
    // high, a row ending at 200 leaves 100 and the prompt starts at 201; a row from 262 to 280
    // leaves 20, so the prompt starts at 222.
    const int top = list.bottom() - rect.bottom() > height ? rect.bottom() + 1 : rect.top() - height;
    m_pKeyPrompt->setGeometry(list.left() + 2, top, width, height);
    m_bTakingKey = true;
    UpdateControls();
    activateWindow();
    setFocus();
}

// Replace swaps the row's item for a new one and the selection goes with the old, hence SelectRow
// on the returned index. The flag is cleared before that because a selection change runs
// UpdateControls. With m_bAdding set the instrument step follows even after a cancel, the row then
// keeping its initial key.
void CDrumKitDefinitionDlg::EndKeyTaking(int code) {
    const int row = m_pList->CurrentRow();
    int now = row;
    if (row >= 0 && code != kNoChange) {
        now = m_pList->Replace(row, static_cast<std::uint16_t>(code), CDrumKitListBox::kKeepNote);
        RebuildKit();
    }
    m_bTakingKey = false;
    m_pList->SelectRow(now);
    if (m_bAdding) {
        OnChangeInstrument();
    } else {
        UpdateControls();
    }
}

void CDrumKitDefinitionDlg::OnChangeInstrument() {
    const int row = m_pList->CurrentRow();
    if (row < 0) return;
    m_pInstrument->setCurrentIndex(CDrumKitListBox::NoteOf(m_pList->ItemData(row)));
    const QRect list = m_pList->geometry();
    const QRect rect = m_pList->RowRect(row, *this);
    m_pInstrument->setGeometry(list.left() + 2, rect.top() - 2, list.width() - 4, m_pInstrument->sizeHint().height());
    m_bChangingInstrument = true;
    UpdateControls();
    // Has to follow UpdateControls, which ends by giving the focus to the dialog.
    m_pInstrument->setFocus();
}

// A new note can move the row: with notes 49, 42, 38, changing 38 to 45 puts it at index 1, which
// is then selected. m_bAdding is cleared on a choice and on a cancel alike, so that a later key
// change doesn't run on into an instrument change.
void CDrumKitDefinitionDlg::EndInstrumentChange(int note) {
    const int row = m_pList->CurrentRow();
    int now = row;
    if (row >= 0 && note != kNoChange) {
        now = m_pList->Replace(row, CDrumKitListBox::kKeepKey, note);
        RebuildKit();
    }
    m_bChangingInstrument = false;
    m_bAdding = false;
    m_pList->SelectRow(now);
    UpdateControls();
}

// Note 0 is the lowest, so the new row lands at the end: after 5 rows its index is 5. m_bAdding is
// read when the key arrives in EndKeyTaking, so setting it after OnChangeKey is early enough.
void CDrumKitDefinitionDlg::OnAdd() {
    m_pList->SelectRow(m_pList->InsertSorted(CDrumKitListBox::ItemOf(kNewRowKey, 0)));
    OnChangeKey();
    m_bAdding = true;
    RebuildKit();
}

void CDrumKitDefinitionDlg::OnDelete() {
    const int row = m_pList->CurrentRow();
    if (row < 0) return;
    m_pList->DeleteRow(row);
    // Selects the row that moved up, or the new last one: deleting row 4 of 5 gives min(4, 3) = 3.
    // Emptying the list gives -1, which SelectRow turns into no selection.
    m_pList->SelectRow(std::min(row, m_pList->Count() - 1));
    UpdateControls();
    RebuildKit();
}

void CDrumKitDefinitionDlg::OnDefault() {
    m_kit.SetDefaults();
    m_pList->Fill(m_kit.FillList());
    UpdateControls();
}

void CDrumKitDefinitionDlg::OnListDoubleClick(int row, bool keyColumn) {
    if (row < 0 || m_bTakingKey || m_bChangingInstrument) return;
    m_pList->SelectRow(row);
    if (keyColumn) {
        OnChangeKey();
    } else {
        OnChangeInstrument();
    }
}

void CDrumKitDefinitionDlg::RebuildKit() { m_kit.LoadFromList(m_pList->Items()); }

bool CDrumKitDefinitionDlg::CheckDuplicates() {
    const std::vector<std::uint32_t> items = m_pList->Items();
    std::string keys;
    std::string instruments;
    std::set<std::size_t> keyReported;
    std::set<std::size_t> noteReported;
    // Each repeated value is named once: with keys A, B, A, A, row 0 lists A and marks rows 2 and
    // 3, which then start no entry of their own. Keys and notes are marked separately because two
    // rows may share one and not the other.
    for (std::size_t i = 0; i < items.size(); ++i) {
        bool keyListed = false;
        bool noteListed = false;
        for (std::size_t j = i + 1; j < items.size(); ++j) {
            if (!keyReported.contains(i) && CDrumKitListBox::CodeOf(items[j]) == CDrumKitListBox::CodeOf(items[i])) {
                if (!keyListed) keys += "   " + CDrumKitListBox::KeyName(CDrumKitListBox::CodeOf(items[i]));
                keyListed = true;
                keyReported.insert(j);
            }
            if (!noteReported.contains(i) && CDrumKitListBox::NoteOf(items[j]) == CDrumKitListBox::NoteOf(items[i])) {
                if (!noteListed) instruments += "\n   " + CDrumKitListBox::InstrumentName(CDrumKitListBox::NoteOf(items[i]));
                noteListed = true;
                noteReported.insert(j);
            }
        }
    }
    std::string text;
    // Repeated keys are reported first; repeated instruments come up at a later OK, once the keys
    // are unique.
    if (!keys.empty()) {
        text = "These keys are duplicated\n" + keys + "\nPlease change keys for some instruments or remove them.";
    } else if (!instruments.empty()) {
        text = "These instruments have more than one key assigned" + instruments +
               "\nPlease remove some assignements - there can be only one assignment for each instrument.";
    }
    if (text.empty()) return true;
    ShowMessage(Message{AfxGetAppName(), text, MsgIcon::Stop, MsgButtons::Ok});
    return false;
}

void CDrumKitDefinitionDlg::OnOK() {
    if (m_bTakingKey || m_bChangingInstrument || !CheckDuplicates()) return;
    // Loads the rows just checked, so that what is stored is what the list shows.
    RebuildKit();
    m_kit.SaveToSettings();
    m_kit.Deactivate();
    EndDialog(IDOK);
}

// While a row is being added, a cancel of the key step opens the instrument step, so the dialog
// closes at the third cancel; the added row stays in the list until then.
void CDrumKitDefinitionDlg::OnCancel() {
    if (m_bTakingKey) {
        EndKeyTaking(kNoChange);
    } else if (m_bChangingInstrument) {
        EndInstrumentChange(kNoChange);
    } else {
        m_kit.Deactivate();
        EndDialog(IDCANCEL);
    }
}

}  // namespace lyr
