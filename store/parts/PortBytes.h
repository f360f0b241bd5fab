#pragma once
// The port bytes of a score data block: 32 bytes (80 by default) and one
// further byte (0 by default) that the MIDI document keeps its device
// settings in; the store only keeps them. A null `data` means the current
// score's active version.

#include <cstdint>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Port byte 0..31; 80 for an index out of range or without score data.
int EmfGetPortByte(ScoreData data, int index);
int EmfSetPortByte(ScoreData data, int index, std::uint8_t value);
// The further byte; 0 without score data.
int EmfGetMidiExtraByte(ScoreData data);
int EmfSetMidiExtraByte(ScoreData data, std::uint8_t value);
// The names the MIDI document reads them by: the port bytes are the score's
// device bytes, the further byte its channel selection.
inline int EmfGetDeviceByte(ScoreData data, int index) { return EmfGetPortByte(data, index); }
inline int EmfSetDeviceByte(ScoreData data, int index, std::uint8_t value) { return EmfSetPortByte(data, index, value); }
inline int EmfGetChannelSelection(ScoreData data) { return EmfGetMidiExtraByte(data); }
inline int EmfSetChannelSelection(ScoreData data, std::uint8_t value) { return EmfSetMidiExtraByte(data, value); }
// Only the port bytes and the further byte get their defaults.
int EmfResetPortBytes(ScoreData data);

}  // namespace lyr
