#pragma once
// The rows of the channel pickers' lists, drawn as their entries are
// (ChannelEntry.h) through our device context.

#include <QStyledItemDelegate>

namespace lyr {

class CMidDoc;
class CMidiTrack;

// The track a picker of `document` (null: the current MIDI document) lists:
// `track`, clamped to the song's last track (and stored clamped); null
// without a song.
const CMidiTrack* PickerTrack(const CMidDoc* document, int& track);

// What a channel picker tells its rows' painter.
class ChannelEntries {
public:
    virtual ~ChannelEntries() = default;
    // The entry's number (0: none chosen).
    virtual int EntryNumber(int row) const = 0;
    // The track whose colours the entries show; null without one.
    virtual const CMidiTrack* ListedTrack() = 0;
    virtual bool UsesWindowFont() const = 0;
    virtual int ItemHeight() const = 0;
    // A list shows its chosen rows white on blue without an outline; a
    // combo's open list inverts them.
    virtual bool IsList() const = 0;
};

class ChannelEntryDelegate : public QStyledItemDelegate {
public:
    ChannelEntryDelegate(QWidget& picker, ChannelEntries& entries);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QWidget& m_picker;
    ChannelEntries& m_entries;
};

}  // namespace lyr
