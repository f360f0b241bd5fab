#pragma once
// Output ports and MIDI channels of voices: setting them, handing out free
// channels and assigning channels to every voice in use.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Gives the voice (0..3, or 255 for the voices in use) a port and channel: the
// port is `portOrDevice` when `raw` is set, else the port of that output
// device (255 unassigns either way). A voice that changes pair leaves the old
// pair's use count (when active) and the solo mark (when it was on it),
// enters the new pair's count (when active) and takes the settings of a voice
// already on the new pair. 1, or 0 for arguments out of range.
int EmfSetVoiceChannel(ScoreData data, int row, int part, int voice, int portOrDevice, int channel, int raw);

// Hands out a port and channel no active voice uses, walking the enabled
// ports in allocation order (see OutputChannels.h) and never the drum channel;
// consecutive calls hand out different free pairs. With every pair in use:
// port 0, channel 0. 0 without score data.
int EmfNextFreeChannel(ScoreData data, int* port, int* channel);

// Starts allocation afresh and clears the solo mark; in every score part the
// voices that are not active lose their pairs (the drum channel stays), and
// every voice with notes (EmfPartVoiceUsage) of a part in use that has no
// pair gets a free one.
int EmfAssignMidiChannels(ScoreData data);

}  // namespace lyr
