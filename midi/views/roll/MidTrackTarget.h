#pragma once
// The second face of every MIDI view: how the document, the recorder and
// the consoles address a view by track, channel slot and play position.

#include <cstdint>

namespace lyr {

class CMidTrackTarget {
public:
    virtual ~CMidTrackTarget() = default;
    // The track the view shows and edits (its channel picker follows).
    virtual void SetTrackIndex(int track) = 0;
    // Switches the view to another track, with that track's layout.
    virtual void ShowTrack(int track) = 0;
    // The channel slot the view edits and records into, 0 to 15; -1 none.
    virtual int GetChannelSlot() const = 0;
    // Selects channel slot n - 1 (n from 1 to 16).
    virtual void SetChannelSlot(int n) = 0;
    // Moves the play cursor to a tick, scrolling when it leaves the view.
    virtual void SetPlayPosition(std::int32_t tick) = 0;
};

}  // namespace lyr
