/*
 * Turns the play range's two ticks into measure numbers for a dialog, and the dialog's answer back
 * into ticks. SetPlayRangeFromDialog drives it: MeasureSpanOf fills the fields, RunPlayRange shows
 * them, and RangeOfSpan converts the choice back. An unset mark is kUnset in ticks and 0 in
 * measure numbers, and the two conversions must agree on that. The ruler is repainted through
 * MoveMark, which needs the old and the new tick of a mark to find both measures.
 */
#include "midi/views/roll/PlayRangeCommand.h"

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDialogs.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/views/roll/MidiViewHints.h"

namespace lyr {

namespace {

constexpr std::int32_t kUnset = 2147483647;

// The measure a mark sits on (a start mark on the measure it opens, an end
// mark on the one it closes); -1 for none.
int MarkMeasure(const CMeasureTable& measures, std::int32_t tick, bool endMark) {
    if (tick == kUnset) return -1;
    // An end tick is also the first tick of the next measure, so one less finds the closed one:
    // with 1920-tick measures, an end at 1920 is looked up as 1919.
    return measures.FindMeasure(endMark ? tick - 1 : tick);
}

void RepaintMark(CMidDoc& doc, int measure) {
    CMeasureEvent* record = doc.m_MeasureTable.MeasureAt(measure);
    if (!record) return;
    MidiHint hint;
    hint.objects.push_back(record);
    doc.UpdateViews(nullptr, kHintMeasureMarks, hint);
}

void MoveMark(CMidDoc& doc, std::int32_t before, std::int32_t after, bool endMark) {
    if (before == after) return;
    RepaintMark(doc, MarkMeasure(doc.m_MeasureTable, before, endMark));
    RepaintMark(doc, MarkMeasure(doc.m_MeasureTable, after, endMark));
}

}  // namespace

MeasureSpan MeasureSpanOf(const CMeasureTable& measures, std::int32_t start, std::int32_t end) {
    MeasureSpan span;
    if (start != kUnset) {
        const int index = measures.FindMeasure(start);
        // A start inside a measure counts from the next one: at the exact start of index 2 this
        // gives 3, a tick later 4.
        if (index >= 0) span.from = 1 + index + (measures.GetMeasureStart(index) < start ? 1 : 0);
    } else if (end != kUnset) {
        span.from = 1;
    }
    if (end != kUnset && (start == kUnset || start < end)) {
        // The measure an end mark falls in is the one after the measure it closes.
        int index = measures.FindMeasure(end);
        if (index < 0) index = measures.GetCount() - 1;
        // An end inside index 4, or at its start, gives 4, the measure before it. An end at or
        // past the last measure's end gives the full count.
        if (index >= 0) span.to = index + (end >= measures.GetMeasureEnd(index) ? 1 : 0);
    }
    return span;
}

void RangeOfSpan(const CMeasureTable& measures, const MeasureSpan& span, std::int32_t& start, std::int32_t& end) {
    const int count = measures.GetCount();
    // Measure numbers count from 1 and indices from 0, so from 3 reads the start of index 2.
    start = span.from >= 2 && span.from - 1 < count ? measures.GetMeasureStart(span.from - 1) : kUnset;
    end = span.to >= span.from && span.to > 0 && span.to - 1 < count ? measures.GetMeasureEnd(span.to - 1) : kUnset;
}

bool SetPlayRangeFromDialog(CMidDoc& doc) {
    const CMeasureTable& measures = doc.m_MeasureTable;
    // Shown numbers follow the ruler's, which count from 1.
    constexpr int offset = 0;
    const MeasureSpan current = MeasureSpanOf(measures, doc.m_nRangeStart, doc.m_nRangeEnd);
    PlayRangeFields fields;
    fields.first = offset + 1;
    fields.last = offset + measures.GetCount();
    fields.from = offset + current.from;
    fields.to = offset + current.to;
    fields.wholeSong = current.from == 0;
    fields.loop = doc.Transport().IsLoopOn();
    if (!MidiDialogCalls().RunPlayRange(doc, fields)) return false;

    doc.Transport().Player().m_bLoop = fields.loop;
    const MeasureSpan chosen = fields.wholeSong ? MeasureSpan{} : MeasureSpan{fields.from - offset, fields.to - offset};
    std::int32_t start = kUnset;
    std::int32_t end = kUnset;
    RangeOfSpan(measures, chosen, start, end);
    const std::int32_t oldStart = doc.m_nRangeStart;
    const std::int32_t oldEnd = doc.m_nRangeEnd;
    MoveMark(doc, oldStart, start, false);
    MoveMark(doc, oldEnd, end, true);
    doc.SetPlayRange(start, end);
    return true;
}

}  // namespace lyr
