#pragma once
// The score-wide MIDI state of a score data block: channel allocator, solo
// mark and channel-use table (store/parts only).

#include <cstdint>
#include <span>

#include "store/parts/OutputChannels.h"

namespace lyr::parts {

using Bytes = std::span<std::uint8_t>;

OutputChannel Allocator(Bytes dataBytes);
void SetAllocator(Bytes dataBytes, OutputChannel at);

// The use count of a port and channel (0 for pairs without a slot).
int UseCount(Bytes dataBytes, int port, int channel);
// Counts one voice more (up to 255) or one fewer (down to 0); pairs without a slot are ignored.
void CountUse(Bytes dataBytes, int port, int channel, bool more);
void ClearUseCounts(Bytes dataBytes);

// The solo mark; false when nothing is soloed.
bool SoloMark(Bytes dataBytes, int* port, int* channel);
void StoreSoloMark(Bytes dataBytes, int port, int channel);
void ClearSolo(Bytes dataBytes);
bool IsSoloPair(Bytes dataBytes, int port, int channel);
// A voice entry on the soloed pair; a voice muted or kept silent by a solo on another pair.
bool EntryIsSolo(Bytes dataBytes, Bytes entry);
bool EntryIsSilenced(Bytes dataBytes, Bytes entry);

}  // namespace lyr::parts
