#include "app/ViewShellCalls.h"

#include "platform/midi/MidiThru.h"

namespace lyr {

namespace {
// Output devices have one bit each in the thru's output mask.
constexpr int kOutputBits = 32;
}  // namespace

void ProgramViewShell::SetThruTarget(int channel, int device) {
    const std::uint32_t outputs = device >= 0 && device < kOutputBits ? 1u << device : 1u;
    m_thru.SetThruTarget(channel, outputs);
}

}  // namespace lyr
