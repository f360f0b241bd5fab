#pragma once
// The channel picker of a track: entries 1 to the track's channel count,
// drawn by the picker itself (number and the track's colour for the
// channel). It edits an event's channel field, or stands in a view's bar
// where the step-record keys pass through it to the view.

#include "midi/views/controls/ChannelEntryDelegate.h"
#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CMidiTrack;

class CChanComboBox : public CMidFieldComboBox, public ChannelEntries {
public:
    static constexpr UINT kEditorId = 20876;
    static constexpr UINT kBarId = 20887;

    CChanComboBox();

    // As an event's field editor: entry 1 (channel 2) selected until the
    // field is loaded.
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
    // In the owner's bar at (0, 0), for the owner's track: entry 0 selected.
    bool CreateInBar(CWnd* parent, MidiView* owner, int width, int itemHeight);
    // A changed bar: entries h - 5 high (at least 3).
    void Resize(int width, int h);
    // The entries first to the track's channel count (each entry's data its number).
    void Fill(int first);

    int ItemHeight() const override { return m_itemHeight; }
    bool IsReady() const { return m_ready; }
    // The song's track listed: the stored index, clamped to the last track
    // (and stored clamped); null without a song.
    const CMidiTrack* ListedTrack() override;
    // The entry's number shown in the face or a list row (0: none chosen).
    int EntryNumber(int row) const override;
    // Whether the entries are drawn in the window's own font rather than
    // one made to the cell's size.
    bool UsesWindowFont() const override { return !ColumnEditor::view || m_editsEvent; }
    bool IsList() const override { return false; }

    bool PreTranslateMessage(const KeyMsg& msg) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool StepRecording() const;

    int m_itemHeight = 12;
    bool m_ready = false;
    bool m_editsEvent = false;
};

}  // namespace lyr
