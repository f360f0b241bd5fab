/*
 * Grows a band both ways from a start row, strictly by the threshold going up and with some
 * tolerance for weaker rows going down.
 */
#include "recognition/localizer/ProfileBands.h"

namespace lyr {

int FindBand(const std::int16_t* profile, int count, int threshold, int& start, int& end, int& peakRow) {
    if (!profile || start < 0 || start >= count || profile[start] <= threshold) return -1;
    int peak = profile[start];
    peakRow = start;
    int first = start;
    while (first > 0 && profile[first - 1] > threshold) {
        --first;
        if (profile[first] > peak) {
            peak = profile[first];
            peakRow = first;
        }
    }
    // With a threshold of 40, a value of 33 or less ends the band at once, while values of 34 to
    // 40 are accepted until their count passes 10. A stronger row cuts a count of 8 to 2.
    const int low = threshold * 5 / 6;
    int between = 0;
    int last = start;
    for (int i = start + 1; i < count; ++i) {
        const int v = profile[i];
        if (v <= low) break;
        if (v > threshold) {
            between /= 4;
        } else if (++between > threshold / 4) {
            break;
        }
        last = i;
        if (v > peak) {
            peak = v;
            peakRow = i;
        }
    }
    start = first;
    end = last;
    return peak;
}

}  // namespace lyr
