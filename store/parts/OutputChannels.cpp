/*
 * Steps channel allocation up and down over the port and channel pairs of the enabled devices. The
 * device mask is the one piece of shared state, an atomic that is read afresh on each step, so a
 * changed mask takes effect in the middle of a walk. Port and device numbers are translated by the
 * score playback hooks.
 */
#include "store/parts/OutputChannels.h"

#include <algorithm>
#include <atomic>
#include <bit>

#include "store/hooks/StoreHooks.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;

namespace {

std::atomic<std::uint8_t> g_outDevs{1};

constexpr int kPairsPerPort = kMidiChannels - 1;  // without the drum channel

}  // namespace

std::uint8_t GetOutDevs() { return g_outDevs.load(); }
void SetOutDevs(std::uint8_t mask) { g_outDevs.store(mask); }

// Ports follow the number of bits, not their positions: mask 0x05 gives two ports, 0 and 1.
int OutputPortCount() { return std::max(1, std::popcount(GetOutDevs())); }

OutputChannel FirstOutputChannel() { return {0, 0, 1}; }

OutputChannel NextOutputChannel(OutputChannel at) {
    const int ports = OutputPortCount();
    // An allocator kept from before the mask changed is brought back into the walk.
    int port = std::clamp(at.port, 0, ports - 1);
    int channel = std::clamp(at.channel, 0, kMidiChannels - 1);
    // An allocator that has not started, with step 0, goes up.
    int step = at.step < 0 ? -1 : 1;
    do {
        if (step > 0) {
            if (channel < kMidiChannels - 1) {
                ++channel;
            } else if (port < ports - 1) {
                ++port;
                channel = 0;
            } else {
                step = -1;
                channel = kMidiChannels - 2;
            }
        } else {
            if (channel > 0) {
                --channel;
            } else if (port > 0) {
                --port;
                channel = kMidiChannels - 1;
            } else {
                step = 1;
                channel = 1;
            }
        }
    } while (channel == kDrumChannel);
    return {port, channel, step};
}

// The two turning pairs are passed once per round and the others twice: one port gives 2 * 15 - 2
// = 28 steps, two ports give 58.
int OutputWalkLength() { return 2 * kPairsPerPort * OutputPortCount() - 2; }

int PortToOutDevice(int port) { return port == kUnassigned ? port : ScoreMidiCalls().MidiPortToOutDevice(port); }

int OutDeviceToPort(int device) {
    return device == kUnassigned ? device : ScoreMidiCalls().OutDeviceToMidiPort(device);
}

}  // namespace lyr
