#pragma once
// What the Program Change dialog shows and gives back: the Insert Program
// Change command fills it for a new event, a marker's double click for its
// own event.

#include <cstdint>

namespace lyr {

struct ProgramChangeFields {
    std::int32_t time = 0;
    int slot = 0;  // the channel slot of the track (0 to 15)
    int program = 0;
    // On: each channel keeps its own program in the dialog; off: choosing
    // another channel keeps the program chosen.
    bool channelMemory = true;
    int track = 127;  // whose channels and instrument names are shown (127: none)
};

}  // namespace lyr
