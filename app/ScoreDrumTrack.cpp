/*
 * Generates the drum track from the drum plan found for the score data, and does nothing when
 * there is none.
 */
#include "app/ScoreDrumTrack.h"

#include "document/EMFDoc.h"
#include "midi/playback/drums/DrumTrackGenerator.h"

namespace lyr {

void ScoreDrumTrack(ScoreHeader header, ScoreData data) {
    if (const DrumSegmentList* plan = GetDrumSegmentsOfData(data)) GenerateDrumTrack(header, data, *plan);
}

}  // namespace lyr
