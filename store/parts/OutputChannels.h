#pragma once
// The enabled MIDI output devices and the order in which channel allocation
// walks their ports and channels.

#include <cstdint>

namespace lyr {

// The `OutDevs` mask: one bit per enabled MIDI output device (process-wide;
// the MIDI sequencer keeps it under the "Midi Devs" profile key). Default 1.
std::uint8_t GetOutDevs();
void SetOutDevs(std::uint8_t mask);

// The number of output ports allocation may use: the devices enabled in the
// mask, at least one (with none enabled everything goes to port 0).
int OutputPortCount();

// A place in the allocation walk: a port, a channel and the direction (+1 up,
// -1 down; 0 for an allocator that has not started).
struct OutputChannel {
    int port = 0;
    int channel = 0;
    int step = 0;
    bool SamePair(const OutputChannel& other) const { return port == other.port && channel == other.channel; }
};

// The walk starts at port 0, channel 0 and runs up through the channels of a
// port, skipping the drum channel 9, to channel 0 of the next port; after
// channel 15 of the last port it turns at channel 14 and runs down through the
// ports (channel 15 of the port below follows channel 0); after channel 0 of
// port 0 it turns at channel 1.
OutputChannel FirstOutputChannel();
OutputChannel NextOutputChannel(OutputChannel at);
// Steps after which the walk is back where it was, having passed every pair.
int OutputWalkLength();

// A voice's port as an output device and back, through score playback; 255
// (unassigned) stays 255.
int PortToOutDevice(int port);
int OutDeviceToPort(int device);

}  // namespace lyr
