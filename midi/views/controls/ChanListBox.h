#pragma once
// The channel list of a track: entries 1 to 16 drawn by the list itself
// (the number and the track's colour for the channel), several of which
// can be chosen; chosen entries show white on blue. It edits an event's
// channel field or lists a track's voices in a dialog.

#include "midi/views/controls/ChannelEntryDelegate.h"
#include "midi/views/fields/MidFieldListBox.h"

namespace lyr {

class CChanListBox : public CMidFieldListBox, public ChannelEntries {
public:
    static constexpr UINT kEditorId = 20876;

    CChanListBox();

    // As an event's field editor: entry 1 (channel 2) selected until the
    // field is loaded.
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
    // In a dialog: the channels of `document`'s track (clamped to its last).
    void ListTrack(CMidDoc* document, int track);
    // The entries first to 16 (each entry's data its number).
    void Fill(int first);

    bool IsReady() const { return m_ready; }
    int EntryNumber(int row) const override;
    const CMidiTrack* ListedTrack() override;
    bool UsesWindowFont() const override { return !ColumnEditor::view || m_editsEvent; }
    int ItemHeight() const override { return m_itemHeight; }
    bool IsList() const override { return true; }

private:
    CMidDoc* m_listed = nullptr;
    int m_itemHeight = 12;
    bool m_ready = false;
    bool m_editsEvent = false;
};

}  // namespace lyr
