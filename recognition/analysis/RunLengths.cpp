/*
 * Measures the black run around a pixel of a row, either as stored or joined with close
 * neighbours. Both functions find the pair by binary search, and the joining one hands the cases
 * it does not treat to the plain one. A record is only a view, so although it is passed by value,
 * a clamped end is written into the shared image and seen by later queries.
 */
#include "recognition/analysis/RunLengths.h"

#include <algorithm>

#include "recognition/analysis/PageHeader.h"

namespace lyr {

namespace {

// A stored line can be 32,768 pixels long, which a bare cast would turn negative.
std::int16_t To16(int value) { return static_cast<std::int16_t>(std::min(value, 0x7FFF)); }

// The end of `pair` clamped to the record's limit, written back when it
// changed. A run wholly in the padding keeps its end: clamping it would turn
// the pair around.
int ClampedEnd(RunRecord& record, int pair) {
    // With a limit of 100, a run (90, 128) becomes (90, 100), while (110, 120) is left alone.
    const int end = record.End(pair);
    if (end <= record.Limit() || record.Start(pair) >= record.Limit()) return end;
    record.SetEnd(pair, record.Limit());
    return record.Limit();
}

int Len(const RunRecord& record, int pair) { return record.End(pair) - record.Start(pair); }
int GapBefore(const RunRecord& record, int pair) { return record.Start(pair) - record.End(pair - 1); }

}  // namespace

std::int16_t BlackRunLengthAt(RunRecord record, std::int16_t x, std::int16_t& end) {
    if (!record) {
        end = 0;
        return 0;
    }
    const int firstStart = record.Start(0);
    if (x < firstStart || x >= record.Limit()) {
        end = To16(firstStart);
        return 0;
    }
    const int pair = record.FirstPairEndingAfter(x);
    if (pair == record.PairCount()) {
        end = To16(record.Limit());
        return 0;
    }
    if (x < record.Start(pair)) {
        end = To16(record.Start(pair));
        return 0;
    }
    const int runEnd = ClampedEnd(record, pair);
    end = To16(runEnd);
    return To16(runEnd - record.Start(pair));
}

std::int16_t MergedRunLengthAt(RunRecord record, std::int16_t x, std::int16_t& end) {
    if (!record || x < record.Start(0) || x >= record.Limit()) return BlackRunLengthAt(record, x, end);
    // The joining below reads up to two runs on each side, so pairs i - 2 to i + 2 must all exist.
    const int i = record.FirstPairEndingAfter(x);
    // The first two runs and the gap between them, and the last pairs of the
    // line, keep the plain rules.
    if (i < 2 || i + 2 >= record.PairCount()) return BlackRunLengthAt(record, x, end);

    const int r = EmfPageScale().resolution;
    if (x >= record.Start(i)) {
        const int len = Len(record, i);
        // Only short runs are joined; at a resolution of 320 one longer than 40 stands alone.
        if (len > r / 8) return BlackRunLengthAt(record, x, end);

        int first = i;
        int last = i;
        int black = len;
        int gaps = 0;
        const int g1 = GapBefore(record, i);
        const int r1 = Len(record, i - 1);
        if (g1 < r / 16 && g1 < 2 * len && g1 < 2 * r1) {
            black += r1;
            gaps += g1;
            first = i - 1;
            const int g2 = GapBefore(record, i - 1);
            // The second run to the left is reached only through a first one of at least r / 16.
            if (r1 >= r / 16 && g2 < r / 16 && g2 < 2 * r1) {
                black += Len(record, i - 2);
                gaps += g2;
                first = i - 2;
            }
        }
        const int g3 = GapBefore(record, i + 1);
        const int r3 = Len(record, i + 1);
        // The first break to the right must be below r / 32, half of what the left side allows.
        if (g3 < r / 32 && g3 < 2 * len && g3 < 2 * r3) {
            black += r3;
            gaps += g3;
            last = i + 1;
            const int g4 = GapBefore(record, i + 2);
            const int r4 = Len(record, i + 2);
            if (r4 >= r / 16 && g4 < 2 * r3 && g4 < r / 16 && g4 < 2 * r4) {
                black += r4;
                gaps += g4;
                last = i + 2;
            }
        }
        // Joining must leave more black than gap. Runs of 5, 5 and 5 with two gaps of 9 have 15
        // black against 18, so run i is answered alone.
        if (black <= gaps) first = last = i;
        const int runEnd = ClampedEnd(record, last);
        end = To16(runEnd);
        // The answer spans the joined gaps as well, so it can exceed the black pixels counted
        // above.
        return To16(runEnd - record.Start(first));
    }

    // x lies in the gap between runs i - 1 and i.
    const int g = GapBefore(record, i);
    const int before = Len(record, i - 1);
    const int after = Len(record, i);
    // At a resolution of 320, a gap of 6 between runs of 12 passes (6 < 10, 12 >= 12) and answers
    // 12 + 6 + 12 = 30.
    if (g < r / 32 && before >= 2 * g && after >= 2 * g && before + after >= 3 * g) {
        const int runEnd = ClampedEnd(record, i);
        end = To16(runEnd);
        return To16(runEnd - record.Start(i - 1));
    }
    end = To16(record.Start(i));
    return 0;
}

}  // namespace lyr
