#pragma once
// Setting the MIDI fields of voices.
//
// Each setter takes the score part the row has locked, a part 0..35 (below the
// part count when that is not 0) and a voice 0..3, or 255 for the voices in
// use: voices 0..k when voices 0..k (k >= 1) all have a port and a channel,
// else all four. Voices on the same port and channel share their settings:
// after a shared setter, every other voice on that pair (in the row's score
// part, or in every score part when there are several) takes the changed
// voice's settings; the active flag stays each voice's own. 1, or 0 for
// arguments out of range.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Active := value != 0, for voices with a port below 32 and a channel below
// 16; the change is counted in the channel-use table. Not shared.
int EmfSetVoiceMidiFlag(ScoreData data, int row, int part, int voice, int value);
// Program := value, no longer from the instrument.
int EmfSetVoiceMidiKey(ScoreData data, int row, int part, int voice, int value);
// Mute := value != 0; muting a voice on the soloed channel ends the solo.
int EmfSetVoiceMidiValue(ScoreData data, int row, int part, int voice, int value);
// Volume := value.
int EmfSetVoiceMidiByte6(ScoreData data, int row, int part, int voice, int value);
// Pan := value (signed offset from the centre).
int EmfSetVoiceMidiByte7(ScoreData data, int row, int part, int voice, int value);
// Transposition := value semitones, no longer from the instrument.
int EmfSetVoiceMidiByte9(ScoreData data, int row, int part, int voice, int value);
// Pan of all four voices of the part.
int EmfSetPartPan(ScoreData data, int row, int part, int value);

// Default pans of every score part with two parts (+64, -64) or three (0, +64, -64).
int EmfSetDefaultPans(ScoreData data);

}  // namespace lyr
