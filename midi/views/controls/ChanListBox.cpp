/*
 * Fills a list with bare channel numbers and leaves the drawing to a ChannelEntryDelegate, which
 * asks back for number, track and font. Create binds the list to an event's field, ListTrack to a
 * document's track; both set m_listed before Fill, which clamps the track index against that
 * document's song.
 */
#include "midi/views/controls/ChanListBox.h"

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/controls/ChannelEntry.h"

namespace lyr {
CChanListBox::CChanListBox() {
    setItemDelegate(new ChannelEntryDelegate(*this, *this));
    setUniformItemSizes(true);
}

bool CChanListBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) {
    if (!CMidFieldListBox::Create(rect, parent, event, field, owner, track)) return false;
    SetDlgCtrlID(kEditorId);
    m_listed = m_document;
    m_itemHeight = std::max(1, static_cast<int>(rect.bottom - rect.top) - 5);
    m_editsEvent = event != nullptr;
    Fill(1);
    SelectRow(1);
    m_ready = true;
    return true;
}

// Can be called again for another track, since Fill clears the old rows. Unlike Create it selects
// no row.
void CChanListBox::ListTrack(CMidDoc* document, int track) {
    m_listed = document;
    ColumnEditor::track = track;
    Fill(1);
    m_ready = true;
}

const CMidiTrack* CChanListBox::ListedTrack() { return PickerTrack(m_listed, track); }

void CChanListBox::Fill(int first) {
    ListedTrack();
    setUpdatesEnabled(false);
    clear();
    for (int number = first; number <= kPickerChannels; ++number) {
        auto* item = new QListWidgetItem(this);
        item->setData(Qt::UserRole, number);
    }
    setUpdatesEnabled(true);
}

int CChanListBox::EntryNumber(int row) const {
    // item() gives null for a row outside the list, which then reads as 0.
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(Qt::UserRole).toInt() : 0;
}

}  // namespace lyr
