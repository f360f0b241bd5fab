#pragma once
// The voice MIDI entries of a score part and their defaults.
//
// Defaults of an entry: port and channel 255 (unassigned), not active,
// program from the instrument (program 0), not muted, volume 100, pan 0,
// transposition from the instrument (transposition 0).

#include <cstdint>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// The ten bytes of a voice's entry in the score part the row has locked
// (voice 255 reads voice 0); empty for arguments out of range.
std::span<std::uint8_t> EmfVoiceMidiEntry(ScoreData data, int row, int part, int voice);

// Every voice entry of the row's score part gets the defaults. A score part
// with bit 3 of its flag byte set and two parts spreads them: the voices of
// the even parts get pan +30, those of the odd parts pan -30.
int EmfResetPartVoices(ScoreData data, int row);
// EmfResetPartVoices for every score part, then the port bytes get their defaults.
int EmfResetAllParts(ScoreData data);
// The port bytes get their defaults; every voice keeps its port, channel and
// active flag and gets the defaults of its other settings; the solo mark is cleared.
int EmfResetVoiceChannels(ScoreData data);
// The allocator stops, the channel-use table is zeroed, the solo mark is
// cleared and every voice loses its port, channel and active flag.
int EmfClearVoiceChannels(ScoreData data);

}  // namespace lyr
