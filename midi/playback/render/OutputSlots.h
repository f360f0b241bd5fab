#pragma once
// The output slots of a part track and their instruments: each (voice,
// score instrument) pair of a part plays through a slot of its track, and
// each slot is routed to a (port, channel) of the document's channel table,
// whose program, volume, pan, transposition and mute the score sets.

#include <cstdint>
#include <string>

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

// Each operation first makes the track of (score part, part) (and the link)
// when missing, as ScoreMidi_EnsureTrack does; 0 when it cannot.

// The track's slot of the pair (at most 16 per track; a seventeenth pair
// shares slot 0).
int ScoreMidi_AddTrackChannel(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint8_t voice,
                              std::uint8_t instrument);
// The track's name, told to the views, the console and the score with `notify`.
int ScoreMidi_SetTrackName(ScoreHeader header, ScoreData data, int scorePart, int part, const std::string& name,
                           bool notify);

struct ScoreInstrument {
    std::uint8_t voice = 0;
    std::uint8_t instrument = 0;
    std::string name;  // of the part; empty: the slot's name is left
    std::uint8_t program = 0;
    std::uint8_t channel = 0;  // 0 to 15
    std::uint8_t port = 0;     // 0 to 31
    int transposition = 0;     // signed halftones
    int pan = 0;               // -64 (left) to 63 (right)
    std::uint8_t volume = 100;
    bool mute = false;
    bool solo = false;
    bool updateConsole = false;
    bool sendVolume = false;
};

// Routes the pair's slot to (port, channel), puts the program, volume and
// pan at tick 0 of the track, and gives the channel table's entry the
// program, volume, pan, transposition, mute and solo, sending at once
// what changed. 1; 0 also for a port or channel outside the table.
int ScoreMidi_SetInstrument(ScoreHeader header, ScoreData data, int scorePart, int part, const ScoreInstrument& setup);

}  // namespace lyr
