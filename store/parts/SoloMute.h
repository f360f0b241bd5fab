#pragma once
// Solo and mute. The solo mark names one port and channel of the score;
// while it is set, voices on other channels are silent without being muted.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Fails (0) for a port of 32 or more or a channel above 15.
int EmfSetSoloMark(ScoreData data, int port, int channel);
int EmfClearSoloMark(ScoreData data);
// With a solo mark: 1 when the pair is the soloed one, else 0; without one: `otherwise`.
int EmfIsSoloChannel(ScoreData data, int port, int channel, int otherwise);

// The voice has a port and channel and they are the soloed pair.
int EmfIsVoiceSolo(ScoreData data, int row, int part, int voice);
// The voice is muted, or a solo mark is set and the voice is not on its pair.
int EmfIsVoiceSilenced(ScoreData data, int row, int part, int voice);

// on = 0: clears the solo mark.
// voice 255 (solo the part): clears the solo mark and mutes every voice of
// every other part, in the row's score part and, with several score parts, in
// the others; the part's own voices keep their mute state.
// voice 0..3 (solo its channel): the voice must have a port and channel; the
// solo mark becomes that pair and every voice on it is unmuted (in the row's
// score part, or in all of them with several).
int EmfMarkVoiceChannel(ScoreData data, int row, int part, int voice, int on);

}  // namespace lyr
