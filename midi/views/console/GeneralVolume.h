#pragma once
// The playback console's general volume over the enabled output devices:
// each keeps a left and a right volume (percent). A device that is more
// than a plain MIDI port and has a volume of its own (the built-in
// synthesizer) takes the left and right words; every device takes the
// general word.

#include <cstdint>
#include <functional>
#include <vector>

namespace lyr {

struct OutputVolume {
    int device = 0;  // output device index
    int left = 100;
    int right = 100;
    // 2 and up: not a plain MIDI port.
    int technology = 1;
    bool leftRightVolume = false;
    bool singleVolume = false;

    bool TakesSideVolumes() const { return technology >= 2 && (leftRightVolume || singleVolume); }
};

// Which sides a single device's volume is set on.
struct VolumeSides {
    bool left = true;
    bool right = true;
};

// What the console shows: for every device (`device` 255) the largest side
// of any (0 for none); for one device the larger of the sides asked for
// (both when its sides cannot be told apart); 0 for a device not listed.
int ShownGeneralVolume(const std::vector<OutputVolume>& outputs, int device, VolumeSides sides);
// Sets the volume on every device (255) or on the sides of one, sending
// the words through `send`; a device not listed is left alone.
void SetGeneralVolume(std::vector<OutputVolume>& outputs, int device, VolumeSides sides, int percent,
                      const std::function<void(std::uint32_t)>& send);
// Whether one device lets the user choose its sides.
bool HasSeparateSides(const OutputVolume& output);

// The enabled output devices of the program's device tables with their
// volumes (the slots' device bytes); slot 0, the synthesizer, has side volumes.
std::vector<OutputVolume> EnabledOutputVolumes();
// Stores the volumes back into the device tables.
void StoreOutputVolumes(const std::vector<OutputVolume>& outputs);

}  // namespace lyr
