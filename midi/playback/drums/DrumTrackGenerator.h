#pragma once
// The automatic drum track: at the end of every full rendering of a score,
// its drum plan becomes one new track "Drums" on MIDI channel 10 of the
// linked MIDI document, every measure playing the hits of the pattern
// measure the plan gives it. The measure that holds the song's last object
// gets no drum notes, and no drum note crosses a barline.

#include <vector>

#include "midi/playback/drums/DrumData.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class DrumSegmentList;
class LinkedMidiDoc;

inline constexpr int kDrumSlot = 9;  // slot 9 of a new track: channel 10 of port 0
inline constexpr const char* kDrumTrackName = "Drums";

// The plan's segments with their patterns read, in plan order; a silent
// segment, or one whose style cannot be read, has no hits.
std::vector<CDrumData> LoadPlanPatterns(const DrumSegmentList& plan);

// Appends the drum track to the document's song (the caller holds the
// document's busy counter); the track's number, or -1 when no segment has
// hits and no track was made.
int GenerateDrumTrack(LinkedMidiDoc& doc, const DrumSegmentList& plan);
// The same for a score, into its linked document (none: nothing).
void GenerateDrumTrack(ScoreHeader header, ScoreData data, const DrumSegmentList& plan);

}  // namespace lyr
