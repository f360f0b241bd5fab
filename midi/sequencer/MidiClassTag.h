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
};

}  // namespace lyr
