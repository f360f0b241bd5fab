#pragma once
// The metronome's clicks while recording, process-wide: the volumes and
// keys of the primary and secondary beats and the output port (0x7F: the
// timer module's outputs) and channel (0 to 15) they sound on. The
// defaults are the timer module's own until the metronome settings send
// others.

namespace lyr {

struct MetronomeSounds {
    static constexpr int kModuleOutputs = 0x7F;
    int primaryVolume = 127;
    int secondaryVolume = 100;
    int channel = 9;
    int port = kModuleOutputs;
    int primaryKey = 76;
    int secondaryKey = 77;
};

MetronomeSounds& ProcessMetronomeSounds();

}  // namespace lyr
