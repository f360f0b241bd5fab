#pragma once
// The voice tracks of a score: every part of a score part has a track in the
// linked MIDI document, and each voice (0 to 3) of a staff sounds through an
// output slot of its part's track with the port, channel, program, volume,
// pan, transposition, mute and solo of the part's voice entry. A voice that
// has stems on the staff but no port or channel is handed the score's next
// free pair (never the drum channel) and keeps it in its entry.

#include "midi/playback/render/ScoreMidiContext.h"

namespace lyr {

// Sends the score's device volumes and general transposition, then for every
// staff of every system, page and score part names its part's track after
// the part and, when the score has instruments, sets up the staff's voices
// (ScoreMidi_SetupStaffVoices with `sendVolume`); each score part keeps its
// part-0 track. The row ends where it started. 1.
int ScoreMidi_SetupTracks(const ScoreMidiContext& ctx, int row, bool sendVolume);

// Sets up the four voice slots of the row's staff in the track of its part
// (score part, staff-table part number); `sendVolume` puts each voice's
// volume at the track's start too. 0 when the row has no staff table or no
// staff, else 1. The row stays on the staff.
int ScoreMidi_SetupStaffVoices(const ScoreMidiContext& ctx, int row, bool sendVolume);

// Whether the score has instruments, without which its voices get no set-up.
bool ScoreMidi_HasInstruments(ScoreData data);

}  // namespace lyr
