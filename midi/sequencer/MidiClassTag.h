#pragma once
// The class identity of a sequencer object as it is written into an object's
// storage image: a tag, never a virtual-table address or any other pointer.
// Tags are meaningful only inside the running program (a pasted image is made
// an object of the class its tag names); every class that can be copied as an
// image adds its own tag here.

#include <cstdint>

namespace lyr {

enum class MidiClassTag : std::uint32_t {
    None = 0,
    Event = 1,  // CMidiEvent
    Track = 2,  // CMidiTrack (never imaged)
    ChannelEvent = 3,
    PolyPressure = 4,
    ControlChange = 5,
    ProgramChange = 6,
    ChannelPressure = 7,
    PitchBend = 8,
    Simple = 9,
    Note = 10,
    SysEx = 11,
    Meta = 12,
    TimeCode = 13,
    SongPosition = 14,
    SongSelect = 15,
    ScoreAnchor = 16,
    ScoreAnchorEx = 17,
    // Objects of a score rendering, never written to files.
    RouteChange = 18,
    Hairpin = 19,
    VelocityRamp = 20,
};

}  // namespace lyr
