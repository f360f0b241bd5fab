#pragma once
// The instrument picker: programs 0 to 127 by the names a track gives them
// on a channel (its output slot's naming system), or the General MIDI names
// when the song has no such track. It edits a Program Change event's
// program in place, stands in the Program Change dialog, and is the
// instrument picker score playback offers a score window.

#include "midi/playback/link/InstrumentCombo.h"
#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CInstrumentComboBox : public CMidFieldComboBox {
public:
    static constexpr int kPrograms = 128;

    // The base's window, then the list for the stored track.
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
    // The 128 names for an event's track and channel, else for the stored
    // track (`track` 0 to 126 replaces it) and its first channel; a track
    // the song lacks gives the General MIDI names.
    void Fill(int track = -1, CMidiEvent* event = nullptr);
    // The channel the names were taken for (0 to 15).
    int ListedChannel() const { return m_channel; }

private:
    int m_channel = 0;
};

// The pickers made for score windows (InstrumentComboSlot).
class InstrumentComboBoxes : public InstrumentComboFactory {
public:
    CWnd* Make(LinkedMidiDoc& doc, CWnd& parent) override;
};

InstrumentComboBoxes& ProgramInstrumentCombos();

}  // namespace lyr
