#pragma once
// Field access to the part and voice tables of score part blocks and to the
// instrument table, and the channel sharing between voices, for the part and
// voice functions of the store (not for callers outside store/parts).

#include <cstdint>
#include <functional>
#include <span>

#include "store/blocks/ScoreBlocks.h"

namespace lyr::parts {

using Bytes = std::span<std::uint8_t>;

// The part table of a score part block (from its staff table on); empty when
// the block is too short.
Bytes PartTableOfBlock(Bytes partBlock);
// The score part block the row has locked, and its part table; empty without one.
Bytes PartBlockOfRow(ScoreData data, int row);
Bytes PartTableOfRow(ScoreData data, int row);
// The score data bytes (null `data`: the current score's active version); empty when short.
Bytes DataBytesOf(ScoreData data);

// The part count of the score part's staff table, within 0..36.
int PartCount(Bytes table);
// A part 0..35 that is also below the part count when that is not 0.
bool VoicePartInRange(Bytes table, int part);
Bytes PartEntry(Bytes table, int part);
Bytes VoiceEntry(Bytes table, int part, int voice);
// The voice instrument byte of the score part's staff table.
int VoiceInstrumentByte(Bytes table, int part, int voice);

bool HasPair(Bytes entry);        // both port and channel assigned
bool HasAnyPair(Bytes entry);     // port or channel assigned
// Port and channel with a slot in the channel-use table.
bool IsCountedPair(int port, int channel);

// The voices a setter changes: bit v for voice v, 0 when the part or voice is
// out of range. Voice 255 stands for the voices in use: the run of voices from
// voice 0 that have a port and a channel, or all four when that run holds at
// most voice 0.
unsigned SetterVoices(Bytes table, int part, int voice);
// The voice a getter reads (255 reads voice 0), or -1.
int GetterVoice(Bytes table, int part, int voice);

// Instruments: valid indices are below the smaller of the count and 256.
Bytes InstrumentsOf(Bytes dataBytes);
int InstrumentCount(Bytes instruments);
Bytes InstrumentEntry(Bytes instruments, int index);  // empty when not valid
// The instrument a voice plays: its voice instrument byte, or entry 0 when that
// byte is not below the count.
Bytes PlayingInstrument(Bytes instruments, Bytes table, int part, int voice);
int VoiceProgram(Bytes instruments, Bytes table, int part, int voice);
int VoiceTransposition(Bytes instruments, Bytes table, int part, int voice);

// Score parts of a score data block.
int ScorePartCount(Bytes dataBytes);
// Calls `visit` with the part table of every score part in order until it answers false.
void ForEachScorePart(Bytes dataBytes, const std::function<bool(Bytes table)>& visit);
// The tables a change in `rowTable` reaches: only `rowTable` when the score has
// fewer than two score parts (or no score data is given), else every score part.
void ForEachSharingTable(Bytes dataBytes, Bytes rowTable, const std::function<bool(Bytes table)>& visit);

// Copies the settings of `entry` (every field but port, channel and active)
// into every other voice entry on the same port and channel.
void ShareSettings(Bytes dataBytes, Bytes rowTable, Bytes entry);
// Gives `entry` the settings of the first other voice entry on its port and
// channel; false when there is none.
bool TakeSharedSettings(Bytes dataBytes, Bytes rowTable, Bytes entry);

// Writes the defaults into a voice entry: all ten fields, or only the settings.
void SetVoiceDefaults(Bytes entry);
void SetSettingDefaults(Bytes entry);

// The voice entry a getter reads (voice 255 reads voice 0), or empty.
Bytes GetterEntry(ScoreData data, int row, int part, int voice);

}  // namespace lyr::parts
