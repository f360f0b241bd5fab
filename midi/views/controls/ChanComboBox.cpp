/*
 * Offers the channels as rows that hold nothing but a number; the closed face is painted here and
 * the open list's rows by a ChannelEntryDelegate, both ending in DrawChannelEntry. Either creation
 * path sets the row height before it fills the rows and selects one, and marks the picker ready
 * last. Colours are looked up from the listed track at each paint, so they are not stored with the
 * rows. During step recording the keypad, arrow and Delete keys are handed to the view.
 */
#include "midi/views/controls/ChanComboBox.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/controls/ChannelEntry.h"
#include "midi/views/controls/ChannelEntryDelegate.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
CChanComboBox::CChanComboBox() { setItemDelegate(new ChannelEntryDelegate(*this, *this)); }

bool CChanComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                           int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    SetDlgCtrlID(kEditorId);
    setMaxVisibleItems(18);
    // A 20-pixel cell gives rows of 15; the floor of 1 keeps a cell of 5 pixels or less from
    // giving a zero or negative height.
    m_itemHeight = std::max(1, static_cast<int>(rect.bottom - rect.top) - 5);
    m_editsEvent = event != nullptr;
    Fill(1);
    SelectRow(1);
    m_ready = true;
    return true;
}

bool CChanComboBox::CreateInBar(CWnd* parent, MidiView* owner, int width, int itemHeight) {
    const int track = owner ? owner->m_track : 0;
    if (!CMidFieldComboBox::Create(RECT{0, 0, width, itemHeight}, parent, nullptr, 1, owner, track)) return false;
    SetDlgCtrlID(kBarId);
    setMaxVisibleItems(18);
    m_itemHeight = std::max(1, itemHeight - 5);
    Fill(1);
    SelectRow(0);
    m_ready = true;
    return true;
}

void CChanComboBox::Resize(int width, int h) {
    m_itemHeight = std::max(3, h - 5);
    setGeometry(0, 0, width, h);
}

const CMidiTrack* CChanComboBox::ListedTrack() { return PickerTrack(m_document, track); }

void CChanComboBox::Fill(int first) {
    // Called for its side effect: the stored track index is clamped to the song's last track. The
    // rows themselves do not depend on the track.
    ListedTrack();
    setUpdatesEnabled(false);
    clear();
    // The text stays empty because the number is drawn from the item data. With first = 1, row 0
    // holds 1 and row 15 holds 16.
    for (int number = first; number <= kPickerChannels; ++number) addItem(QString(), number);
    setUpdatesEnabled(true);
}

int CChanComboBox::EntryNumber(int row) const {
    return row >= 0 && row < count() ? itemData(row).toInt() : 0;
}

void CChanComboBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtWidgetDC dc(this, painter, rect());
    ChannelEntryLook look;
    look.channel = EntryNumber(currentIndex());
    const CMidiTrack* listed = ListedTrack();
    // Entries count from 1 and GetColor from 0, so entry 10 asks for colour 9; entry 0 must not
    // get there as -1.
    look.colour = listed && look.channel > 0 ? listed->GetColor(look.channel - 1) : 0;
    FontDesc own{font().family().toStdString()};
    own.height = QFontMetrics(font()).height();
    look.font = UsesWindowFont() ? &own : nullptr;
    DrawChannelEntry(dc, RECT{0, 0, width(), height()}, look);
}

bool CChanComboBox::StepRecording() const {
    if (!m_document || !ColumnEditor::view) return false;
    const MidiRecording& recorder = m_document->Transport().Recorder();
    return recorder.IsRecording() && !recorder.IsPaused() && recorder.IsStepMode();
}

bool CChanComboBox::PreTranslateMessage(const KeyMsg& msg) {
    const bool keyMessage = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_CHAR;
    const bool stepKey = (msg.nChar >= VK_NUMPAD0 && msg.nChar <= VK_DIVIDE) || msg.nChar == VK_LEFT ||
                         msg.nChar == VK_RIGHT || msg.nChar == VK_DELETE;
    if (keyMessage && stepKey && StepRecording()) {
        // The key counts as handled even when the view is no CWnd, so it cannot change the combo's
        // selection while recording.
        if (auto* owner = dynamic_cast<CWnd*>(ColumnEditor::view)) owner->SendMessage(msg.message, msg.nChar, 0);
        return true;
    }
    return CMidFieldComboBox::PreTranslateMessage(msg);
}

}  // namespace lyr
