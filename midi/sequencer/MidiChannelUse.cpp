/*
 * Keeps each channel's mask bit in step with its count, so the bit clears only when the last
 * object goes.
 */
#include "midi/sequencer/MidiChannelUse.h"

namespace lyr {

bool MidiChannelUse::AddCount(int c) {
    const bool first = m_anCounts[c] == 0;
    ++m_anCounts[c];
    m_nMask |= 1u << c;
    return first;
}

bool MidiChannelUse::DropCount(int c) {
    if (m_anCounts[c] == 0) return false;
    if (--m_anCounts[c] == 0) m_nMask &= ~(1u << c);
    return true;
}

// Leaves m_anCounts alone, so a flagged object needs AddCount too.
void MidiChannelUse::AddFlagged(int c) { ++m_anFlagged[c]; }

bool MidiChannelUse::DropFlagged(int c) {
    if (m_anFlagged[c] == 0) return false;
    --m_anFlagged[c];
    return true;
}

std::int32_t MidiChannelUse::Count(int c, bool all) const {
    std::int64_t sum = 0;
    for (int channel = 0; channel < 16; ++channel) {
        // With mask 0x0005, c = 16 sums channels 0 and 2.
        const bool counted = c <= 15 ? channel == c : (m_nMask >> channel & 1u) != 0;
        if (!counted) continue;
        sum += m_anCounts[channel];
        if (!all) sum -= m_anFlagged[channel];
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace lyr
