#pragma once
// A drum style taken from a MIDI document ("Generate >>>" of the drum style
// definition dialog): the note-ons on MIDI channel 10 of one track, or of
// all, within a range of measures become the hits of a new pattern.

#include <cstdint>

#include "midi/playback/drums/DrumData.h"

namespace lyr {

class CMeasureTable;
class CMidiSong;

inline constexpr int kAllTracks = 127;

struct DrumCaptureRequest {
    int track = kAllTracks;  // a track number, or kAllTracks
    int beginning = 1;       // first measure, 1-based
    int length = 1;          // in measures
    int style = 0;           // index into the style names
};

// The measures a region can choose from: the one holding the last tick of
// the song and those before it (0 for an empty song).
int CountRegionMeasures(const CMeasureTable& table, std::int32_t songEnd);

// The pattern of the region: its style the request's, its beats those of
// the region's first measure. The region ends at the start of the measure
// after it, or at the song's end when there is none. No hits: no drums there.
CDrumData CaptureDrumPattern(const CMidiSong& song, const CMeasureTable& table, std::int32_t songEnd,
                             const DrumCaptureRequest& request);

}  // namespace lyr
