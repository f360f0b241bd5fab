/*
 * Turns a pair of 1-based measure numbers into a tick range for the linked document's sequencer
 * and sends a hint for the measure at each end that changed. The measure table converts both ways:
 * numbers to ticks for the new range, and ticks back to measures for the old one, which the
 * sequencer gives only in ticks. The old range is read before the new one is set, since the hints
 * need both.
 */
#include "midi/playback/link/MidiPlayRange.h"

#include "midi/playback/link/LinkedMidiDoc.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {
namespace {

// Marks an end that is not set. It is no tick, so each end is tested against it before a measure
// is looked up.
constexpr std::int32_t kOpen = 2147483647;
constexpr int kHintPlayRange = 7;

// Repaints the measure at `index`.
void HintMeasure(LinkedMidiDoc& doc, const CMeasureTable& measures, int index) {
    MidiHint hint;
    hint.track = 127;
    hint.tickFrom = measures.GetMeasureStart(index);
    hint.tickTo = measures.GetMeasureEnd(index);
    doc.Hint(kHintPlayRange, hint);
}

// The measure holding the tick, or the next when the tick lies past its start.
int MeasureOfStart(const CMeasureTable& measures, std::int32_t tick) {
    const int index = measures.FindMeasure(tick);
    if (index < 0) return measures.GetCount() - 1;
    // With measures starting at 0 and 1920, tick 1920 gives index 1 itself, while tick 100 lies
    // past the start of index 0 and also gives 1.
    return measures.GetMeasureStart(index) < tick ? index + 1 : index;
}

// The measure ending at the tick, or the one before when the tick lies
// before the end of the measure holding it.
int MeasureOfEnd(const CMeasureTable& measures, std::int32_t tick) {
    int index = measures.FindMeasure(tick);
    if (index < 0) return measures.GetCount() - 1;
    // An end tick is also the start of the next measure: with measures 0-1920 and 1920-3840, tick
    // 1920 is found in index 1, whose end 3840 lies past it, so index 0 is the measure that ends
    // there.
    if (tick < measures.GetMeasureEnd(index)) --index;
    return index;
}

}  // namespace

int MidiLink_SetPlayRange(ScoreHeader header, ScoreData data, int first, int last) {
    LinkedMidiDoc* doc = MidiLink_Find(header, data);
    if (!doc) return 0;
    MidiSequencerHooks& sequencer = doc->Sequencer();
    CMeasureTable* measures = sequencer.MeasureTable();
    if (!measures) return 0;
    std::int32_t start = kOpen;
    std::int32_t end = kOpen;
    if (first >= 2) {
        // The table must reach the measure before its tick is read: first = 5 reads index 4 and
        // needs a count of 5.
        if (measures->GetCount() > 0 && measures->GetCount() < first) measures->ExtendToCount(first);
        start = measures->GetMeasureStart(first - 1);
    }
    if (last >= 1 && last >= first) {
        if (measures->GetCount() > 0 && measures->GetCount() < last) measures->ExtendToCount(last);
        end = measures->GetMeasureEnd(last - 1);
    }
    std::int32_t oldStart = kOpen;
    std::int32_t oldEnd = kOpen;
    sequencer.GetPlayRange(oldStart, oldEnd);
    sequencer.SetPlayRange(start, end);
    // The ends are compared separately, so moving one leaves the measure at the other without a
    // hint.
    if (start != oldStart) {
        if (oldStart != kOpen) HintMeasure(*doc, *measures, MeasureOfStart(*measures, oldStart));
        if (start != kOpen) HintMeasure(*doc, *measures, first - 1);
    }
    if (end != oldEnd) {
        if (oldEnd != kOpen) HintMeasure(*doc, *measures, MeasureOfEnd(*measures, oldEnd));
        if (end != kOpen) HintMeasure(*doc, *measures, last - 1);
    }
    return 1;
}

}  // namespace lyr
