/*
 * Steps through a staff measure by measure, with current carrying the place from one call to the
 * next and meter the signature. A signature found inside a measure is read before the call
 * returns, so it already counts for that measure.
 */
#include "tools/check/MeasureWalk.h"

#include "model/elements/ScoreElement.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

void ReadTimeSignature(std::span<const std::uint8_t> record, MeterFraction& meter) {
    const int numerator = GetField(record, rec::tmsg::kNumerator);
    const int denominator = GetField(record, rec::tmsg::kDenominator);
    if (denominator == 0) return;
    meter.denominator = denominator;
    meter.numerator = numerator != 0 ? numerator : (denominator == 2 ? 2 : 4);
}

bool ErrorCheckNextMeasure(CEMFScore& score, int row, int& start, int& current, MeterFraction& meter) {
    CScoreElement walk(&score, row, current);
    const std::uint8_t* here = walk.GetData();
    if (here == nullptr || RecordTag(here) == tag::kSend) return false;
    start = current;
    // Leading is true only from the staff's start. If a barline comes before any clef or stem,
    // start moves to that barline and the walk goes on to the next one, so no empty measure is
    // returned.
    bool leading = current == 0;
    while (walk.Next() >= 0) {
        current = walk.Offset();
        const std::uint8_t* record = walk.GetData();
        const std::uint32_t kind = RecordTag(record);
        if (kind == tag::kSend) return true;
        if (kind == tag::kTmsg) {
            ReadTimeSignature(RecordSpanOf(record), meter);
        } else if (kind == tag::kBarl) {
            if (!leading) return true;
            start = current;
            leading = false;
        } else if (kind == tag::kClef || kind == tag::kStem) {
            leading = false;
        }
    }
    return false;
}

}  // namespace lyr
