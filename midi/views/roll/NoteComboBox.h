#pragma once
// The choice of a MIDI note: the names of notes 107 down to 12, in the
// naming of the channel they sound on (drum names on a drum channel).

#include <cstdint>

#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CMidDoc;

// The naming row of a song track's channel slot (0 to 15) in a document (the
// first system for none).
int TrackKeyNamingRow(const CMidDoc* document, int track, int channel);

class CMidNoteComboBox : public CMidFieldComboBox {
public:
    static constexpr int kHighestNote = 107;
    static constexpr int kLowestNote = 12;

    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;

    void SetNote(int note);
    std::uint8_t GetNote() const;

    // The names in the naming of an output channel (port x 16 + channel) of
    // the current document.
    void FillForChannel(int channelKey);
    // The names in the naming of the event's track and channel; without an
    // event, of the owner's track and channel slot (track 0, channel 0 for an
    // all-tracks owner). Null arguments take the stored ones.
    void FillFromOwner(MidiView* owner, CMidiEvent* event);
    // The names in the naming of a song track's channel slot (0 to 15).
    void FillForTrackChannel(int track, int channel);
    // The naming row of a song track's channel slot (the first system for
    // none).
    int NamingRow(int track, int channel) const;

private:
    void FillNames(int namingRow);
};

}  // namespace lyr
