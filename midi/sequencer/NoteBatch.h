#pragma once
// Many notes put into a track at once, as inserting them one after another
// would leave the track: each half after the track's objects of its tick and
// after the halves given before it, the End of Track moved on to the latest
// half, the song and the track as long as that. One walk over the track
// instead of a placing walk per half (a generated track holds thousands).

#include <cstdint>
#include <span>

namespace lyr {

class CMidiTrack;
class CNoteEvent;

struct BatchNote {
    std::int32_t time = 0;    // the note-on's tick
    std::int32_t length = 0;  // ticks to the note-off; a note without length is left out
    std::uint8_t pitch = 60;
    std::uint8_t velocity = 120;
};

// Copies of `model` (its slot, voice and flags) at the notes' ticks with
// their keys and velocities, each paired with its note-off; every half
// recorded as inserted when the document records undo. No view is told.
// The notes inserted.
int InsertNoteBatch(CMidiTrack& track, const CNoteEvent& model, std::span<const BatchNote> notes);

}  // namespace lyr
