/*
 * Paints and sizes the rows of a channel picker, asking the picker through ChannelEntries for each
 * row's number, track, font and height. PickerTrack finds the track whose colours are shown, and
 * the pickers call it too when they fill their rows.
 */
#include "midi/views/controls/ChannelEntryDelegate.h"

#include <QPainter>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidiView.h"
#include "midi/views/controls/ChannelEntry.h"
#include "platform/gfx/qt/QtWidgetDC.h"

namespace lyr {

const CMidiTrack* PickerTrack(const CMidDoc* document, int& track) {
    if (!document) document = CMidDoc::GetCurrent();
    if (!document) return nullptr;
    const CMidiSong& song = document->m_Song;
    const int last = song.GetLastTrack();
    // A song without tracks leaves before the clamp, with the caller's index unchanged.
    if (last == MidiView::kNoTrack) return nullptr;
    // Writes through to the caller: with a last track of 3, a stored 7 becomes 3 and stays 3 if
    // tracks are added later.
    track = std::clamp(track, 0, last);
    return song.GetTrack(track);
}

// The picker is the parent, so Qt deletes the delegate along with the widget its references point
// to.
ChannelEntryDelegate::ChannelEntryDelegate(QWidget& picker, ChannelEntries& entries)
    : QStyledItemDelegate(&picker), m_picker(picker), m_entries(entries) {}

void ChannelEntryDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    auto* widget = const_cast<QWidget*>(option.widget);
    if (!widget) return;
    QtWidgetDC dc(widget, *painter, option.rect);
    const QRect r = option.rect;
    ChannelEntryLook look;
    look.channel = m_entries.EntryNumber(index.row());
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    if (m_entries.IsList()) {
        look.chosen = selected;
        look.outlined = false;
    } else {
        look.inverted = selected || (option.state & QStyle::State_HasFocus) != 0;
    }
    const CMidiTrack* track = m_entries.ListedTrack();
    look.colour = track && look.channel > 0 ? track->GetColor(look.channel - 1) : 0;
    FontDesc own{m_picker.font().family().toStdString()};
    own.height = QFontMetrics(m_picker.font()).height();
    look.font = m_entries.UsesWindowFont() ? &own : nullptr;
    // QRect's right() and bottom() are the last pixels inside, while RECT ends one past them: a
    // row 60 wide at 0 has right() 59 and needs 60.
    DrawChannelEntry(dc, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, look);
}

QSize ChannelEntryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), m_entries.ItemHeight());
}

}  // namespace lyr
