// The pitch range of a stretch of the song.

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiSong.h"

namespace lyr {

// Walks the events of one track, or of the first to the last track for kNoTrack, and narrows a low
// and a high pitch as it goes. With nothing found the results are 32767 and 0, so a lowest above
// the highest means an empty stretch.
void CMidiSong::GetPitchRange(std::int32_t* lowest, std::int32_t* highest, std::int32_t start, std::int32_t end,
                              int track) const {
    std::int32_t low = 0x7FFF;
    std::int32_t high = 0;
    const bool all = track == kNoTrack;
    const int first = all ? GetFirstTrack() : track;
    const int last = all ? GetLastTrack() : track;
    if (first >= 0 && first != kNoTrack) {
        // The walk only reads the song.
        CEventIterator walk(const_cast<CMidiSong*>(this), static_cast<std::uint16_t>(first),
                            static_cast<std::uint16_t>(last), CTrackCursor::kAllObjects, start, start, end, 0, 0,
                            false);
        do {
            if (const CMidiEvent* event = walk.Current()) {
                const std::int32_t pitch = event->GetPitch();
                // Pitch 0 never becomes the lowest: pitches 0, 60 and 72 give 60 and 72.
                if (pitch != 0 && pitch < low) low = pitch;
                if (pitch > high) high = pitch;
            }
        } while (walk.Next());
    }
    if (lowest) *lowest = low;
    if (highest) *highest = high;
}

}  // namespace lyr
