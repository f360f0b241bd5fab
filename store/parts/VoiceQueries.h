#pragma once
// Reading the MIDI settings of voices, and the playback query of the MIDI
// rendering of a score.
//
// Each takes the score part the row has locked, a part 0..35 (below the part
// count when that is not 0) and a voice 0..3 (255 reads voice 0); 0 for
// arguments out of range.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// How a voice plays.
struct VoicePlayback {
    int port = 0;
    int channel = 0;
    int program = 0;        // the instrument's default while the program comes from it
    int silenced = 0;       // muted, or kept silent by a solo on another channel
    int solo = 0;           // on the soloed channel and not silenced
    int volume = 0;
    int pan = 0;
    int transposition = 0;  // semitones; the instrument's default while it comes from it
    friend bool operator==(const VoicePlayback&, const VoicePlayback&) = default;
};

// The output device of the voice's port and its channel (255 when unassigned).
int EmfGetVoiceChannel(ScoreData data, int row, int part, int voice, int* device, int* channel);
int EmfVoiceOutDevice(ScoreData data, int row, int part, int voice);
int EmfVoiceChannelByte(ScoreData data, int row, int part, int voice);
int EmfGetVoiceActiveFlag(ScoreData data, int row, int part, int voice);
// The program, through the voice's instrument while it comes from there.
int EmfGetVoiceProgram(ScoreData data, int row, int part, int voice);

// The voice's instrument is its voice instrument byte, or instrument 0 when
// that byte is not below the instrument count.
int EmfGetVoicePlayback(ScoreData data, int row, int part, int voice, VoicePlayback* playback);
// 1 when both voices play with the same program, silence, solo, volume, pan
// and transposition, or when either query fails; else 0.
int EmfVoicesPlayAlike(ScoreData data, int row, int part, int voiceA, int voiceB);
// `voice` := the only voice of the part with a port or a channel assigned, 255
// when none or several. 1 when an assigned voice does not play like the first
// assigned voice (the part has to be played voice by voice), else 0.
int EmfSingleAssignedVoice(ScoreData data, int row, int part, int* voice);

}  // namespace lyr
