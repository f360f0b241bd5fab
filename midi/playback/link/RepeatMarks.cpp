/*
 * Rebuilds the repeat and ending marks of the measure table from the anchors of track 0, which are
 * matched to measures by their time. It runs in two passes, first clearing the table and then
 * walking the anchor chain, so repeated calls give the same marks for the same anchors.
 */
#include "midi/playback/link/RepeatMarks.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

int DeriveRepeatMarks(LinkedMidiDoc& doc) {
    CMeasureTable* measures = doc.Sequencer().MeasureTable();
    CMidiTrack* track = doc.Song().GetTrack(0);
    if (measures == nullptr || track == nullptr || measures->GetCount() == 0) return 0;
    constexpr std::uint8_t kMarks = CMeasureEvent::kRepeatStart | CMeasureEvent::kRepeatEnd |
                                    CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd;
    // The second pass only adds bits, so a mark whose anchor has since lost it would stay without
    // this clearing. Other flag bits are left as they are.
    for (int i = 0; i < measures->GetCount(); ++i) {
        CMeasureEvent* measure = measures->MeasureAt(i);
        measure->m_byFlags &= static_cast<std::uint8_t>(~kMarks);
        measure->m_dwEndingPasses = 0;
    }
    int marked = 0;
    for (CScoreAnchor* anchor = track->m_pFirstAnchor; anchor; anchor = anchor->m_pNextAnchor) {
        const std::uint8_t flags = anchor->GetEndingFlags() & kMarks;
        if (flags == 0) continue;
        const int index = measures->FindMeasure(anchor->GetTime());
        CMeasureEvent* measure = measures->MeasureAt(index);
        // An anchor whose time leads to no measure is passed over and not counted.
        if (measure == nullptr) continue;
        measure->m_byFlags |= flags;
        if (flags & CMeasureEvent::kEndingStart) measure->m_dwEndingPasses = anchor->GetEndingMask();
        ++marked;
    }
    return marked;
}

}  // namespace lyr
