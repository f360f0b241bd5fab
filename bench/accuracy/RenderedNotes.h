#pragma once
// The notes of a recognised score as the score plays them: the score linked
// to a MIDI document of its own, rendered in full without articulations, and
// every note of its first score part read back from the song (key, start and
// length in ticks, tied notes joined), on the staff its head stands on: the
// staff of the measure anchor it hangs on, or the one above or below for a
// note written across (as the engraver's MIDI file has it). The staves of every system are joined by their place in the
// system, as the score walk joins them.

#include "bench/accuracy/AccuracyTypes.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {
class CMidiSong;
}

namespace lyr::accuracy {

// Renders the score and adds its notes to `page` (grown to the staves the
// notes stand on). The link is closed again and the plain rendering switched
// off. False when the score could not be linked or rendered.
bool AddRenderedNotes(ScoreHeader header, ScoreData data, PageContent& page);

// The notes of score part 0 of a rendered song of `data` added to `page`,
// onsets and durations in whole notes of `ticksPerWhole`. The cursor's edit
// row is put back as it was.
void AddSongNotes(const CMidiSong& song, int ticksPerWhole, ScoreData data, PageContent& page);

// The rendering, locked to the time signature, plays a pickup as a whole
// measure; the engraver's MIDI file plays it as long as its notes. On a
// staff where the walk found a pickup (a first measure whose voices are all
// shorter than its time signature), the notes from the rendered first
// barline on are moved back by the difference.
void ShortenPickup(PageContent& page);

}  // namespace lyr::accuracy
