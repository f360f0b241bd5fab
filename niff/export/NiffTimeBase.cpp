/*
 * Keeps the musical time of a staff as exact fractions. A stem's record becomes a duration, which
 * Stem holds as the latest value; Advance takes the shortest duration since the previous event and
 * moves the position in the measure by it, and Barline moves the start of the measure, also across
 * alternative endings. A tuplet may scale the latest duration between Stem and the next call. At a
 * barline Advance must run before Barline, since both count from the last measure number and
 * Barline replaces it.
 */
#include "niff/export/NiffTimeBase.h"

#include <algorithm>

namespace lyr {

bool RationalLess(const CRational& a, const CRational& b) { return a.IsLessThan(b.Numerator(), b.Denominator()); }

CRational RationalSum(const CRational& a, const CRational& b) {
    CRational sum = a.Sum(b.Numerator(), b.Denominator());
    sum.Reduce();
    return sum;
}

CRational Reduced(CRational value) {
    value.Reduce();
    return value;
}

CRational NiffNominalValue(int code) {
    // Code 2 is a whole, 4 a quarter and 5 an eighth. The clamp keeps the shift within an int for
    // any code.
    const int shift = std::clamp(code - 2, 0, 20);
    return CRational(1, 1 << shift);
}

CRational NiffStemDuration(std::span<const std::uint8_t> stem, const CRational& measureLength, bool hasNotes) {
    const int duration = stem.size() > 16 ? stem[16] : 4;
    const int dots = stem.size() > 17 ? stem[17] & 0x0F : 0;
    CRational value;
    if ((duration & 0x80) != 0) {
        // The low seven bits count whole measures: 0x83 in 3/4 gives 9/4.
        value = CRational::Scale(static_cast<std::uint32_t>(duration & 0x7F), measureLength);
    } else {
        int code = duration & 0x0F;
        if (code == 1) {
            value = CRational::Scale(2, measureLength);
        } else if (code == 2 && !hasNotes) {
            // Code 2 without notes fills the measure, whatever its length: 3/4 in a 3/4 measure,
            // not 1.
            value = measureLength;
        } else {
            if (code == 0) code = 4;  // no value: a quarter, never a negative shift
            value = NiffNominalValue(code);
        }
    }
    // Each dot adds half of what came before: 3/2, then 7/4 of the value.
    const CRational first = value;
    // 1/4 becomes 3/8, then 7/16. The value must not be reduced inside the loop, as the sum relies
    // on its denominator doubling each time.
    for (int dot = 0; dot < dots; ++dot) {
        value = CRational(static_cast<std::int32_t>(first.Numerator() + 2 * value.Numerator()),
                          static_cast<std::int32_t>(value.Denominator() * 2));
    }
    value.Reduce();
    return value;
}

void NiffTimeState::TakeLastIntoShortest() {
    if (shortestUnset || RationalLess(last, shortest)) shortest = last;
    shortestUnset = false;
}

void NiffTimeState::Stem(const CRational& duration) {
    // After Advance the latest duration is a reset 0; taking it in would make the shortest 0 and
    // stop the time.
    if (!firstEvent) TakeLastIntoShortest();
    firstEvent = false;
    // In a measure that is already full a stem lasts 0.
    event = inMeasure.Equals(measureLength.Numerator(), measureLength.Denominator()) ? CRational(0, 1) : duration;
    last = event;
}

void NiffTimeState::Advance(int measure) {
    TakeLastIntoShortest();
    if (measure == 0) {
        inMeasure = RationalSum(inMeasure, shortest);
        // The position stops at the measure's end: 1/2 + 1/2 in 3/4 gives 3/4.
        if (RationalLess(measureLength, inMeasure)) inMeasure = measureLength;
    } else {
        // The barline sets the position from the measure numbers, so a measure with too few or too
        // many notes still ends at its full length.
        const int measures = std::max(measure - lastMeasure, 0);
        inMeasure = Reduced(CRational::Scale(static_cast<std::uint32_t>(measures), measureLength));
    }
    shortest = CRational(0, 1);
    shortestUnset = true;
    event = last = CRational(0, 1);
    firstEvent = true;
}

void NiffTimeState::Barline(int measure, int endings) {
    const int measures = std::max(measure - lastMeasure, 0);
    measureStart = RationalSum(measureStart, CRational::Scale(static_cast<std::uint32_t>(measures), measureLength));
    lastMeasure = measure;
    inMeasure = CRational(0, 1);
    const bool starts = (endings & 0x0F) != 0;
    const bool ends = (endings & 0xF0) != 0;
    if (starts && !ends) {  // the first ending
        endingStart = measureStart;
        endingEnd = CRational(0, 1);
    } else if (starts && ends) {  // a further ending starts where the first did
        // If the first ending runs from 4 to 5, 5 is kept as the furthest point and the second
        // ending starts at 4 again.
        if (RationalLess(endingEnd, measureStart)) endingEnd = measureStart;
        measureStart = endingStart;
    } else if (ends) {  // after the endings: from the furthest point reached
        // After a longer first ending to 6 and a second to 5, the music goes on from 6.
        if (RationalLess(measureStart, endingEnd)) measureStart = endingEnd;
        endingEnd = CRational(0, 1);
    }
}

}  // namespace lyr
