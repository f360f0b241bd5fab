/*
 * Gathers the gap records of each system into one list, kept in the slot of the system's first
 * stave. PrepareSystem has to run before MergeSystem: it stores shifts, drifts and the projection
 * mode in the stave table and sets the read cursors that MergeSystem advances. Records in a slot
 * are numbered from 1, and the count word is one more than their number. The cursor word has two
 * uses: the next record to read in the other staves' slots, the number of records written in the
 * first stave's.
 */
#include "recognition/analysis/SystemGapMerge.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <array>

#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/PageStaveTable.h"

namespace lyr {

namespace {

// Serves as the start value that any column of the page undercuts, and as the drift of a level
// stave: dividing by it rounds the slope offset to 0, as in (16383 + 3000) / 32767.
constexpr int kNone = 0x7fff;

const StaveSample& FirstSample(const PageStaveEntry& e) { return e.m_aSamples[0]; }
// The clamp keeps the index inside the array: a stave with no sample or one reads element 1, an
// excessive count the last element.
const StaveSample& LastSample(const PageStaveEntry& e) {
    return e.m_aSamples[std::clamp(e.m_nSamples, 2, kMaxStaveSamples) - 1];
}

// How far a record of stave e lies right of where it lies in the first
// stave's frame: its x minus its projection.
int ProjectionOffset(const PageStaveEntry& e, int mode, const BarlineRecord& record, int yRef) {
    const int x = record.m_nLeft;
    if (mode == kProjectionSlope) {
        const int s = e.m_nDrift;
        if (s == 0) return 0;
        // The drift counts columns per row; half of it is added so that the division rounds. With
        // s = 100 and a record 450 rows below yRef, (50 + 450) / 100 = 5, so the offset is -5 and
        // the projection lies 5 columns further right.
        return -((std::abs(s >> 1) + (record.m_nTop - yRef)) / s);
    }
    const int span = e.m_nRightX - e.m_nLeftX;
    if (span == 0) return 0;
    // Weights the two end shifts by the distance to the opposite end. For a stave from 100 to 1100
    // with shifts 10 and 20, x = 600 gives (10 * 500 + 20 * 500) / 1000 = 15. The products are
    // formed in 64 bits so that they cannot overflow an int.
    const std::int64_t shift = std::int64_t{e.m_nLeftShift} * std::max(0, e.m_nRightX - x) +
                               std::int64_t{e.m_nRightShift} * std::max(0, x - e.m_nLeftX);
    return static_cast<int>(shift / span);
}

struct SystemMerge {
    int first = 0;
    int end = 0;  // one past the system's last stave
};

void PrepareSystem(PageStaveTable& table, BarlineTable& gaps, const SystemMerge& system) {
    const int u = AnalysisUnit();
    PageStaveEntry& f = table.m_aEntries[system.first];
    f.m_nLeftShift = 0;
    f.m_nRightShift = 0;
    f.m_nDrift = StaveSlopeTerm(table, system.first, 0);
    f.m_nProjectionMode = kProjectionShift;

    int largestDl = 0, largestDr = 0;
    int positiveDl = 0, negativeDl = 0, positiveDr = 0, negativeDr = 0;
    int previousLeft = 0, previousRight = 0;
    for (int i = system.first + 1; i < system.end; ++i) {
        PageStaveEntry& e = table.m_aEntries[i];
        gaps.m_aSlots[i].m_aHeader[kSlotMergeCursor] = 1;
        e.m_nLeftShift = e.m_nLeftX - f.m_nLeftX;
        e.m_nRightShift = e.m_nRightX - f.m_nRightX;
        // The shifts are relative to the first stave, but dl and dr compare neighbours: left
        // shifts of 0, 5 and 12 give dl = -5 and -7. One jump of two units at either end switches
        // the whole system to slope projection.
        const int dl = previousLeft - e.m_nLeftShift;
        const int dr = previousRight - e.m_nRightShift;
        previousLeft = e.m_nLeftShift;
        previousRight = e.m_nRightShift;
        largestDl = std::max(largestDl, std::abs(dl));
        largestDr = std::max(largestDr, std::abs(dr));
        positiveDl += dl > 0;
        negativeDl += dl < 0;
        positiveDr += dr > 0;
        negativeDr += dr < 0;
        if (std::abs(dl) >= 2 * u || std::abs(dr) >= 2 * u) f.m_nProjectionMode = kProjectionSlope;
        e.m_nDrift = StaveSlopeTerm(table, i, kNone);
    }
    // Ends that wander both ways: the staves are not shifted copies of each other.
    const int m = std::max(1, system.end / 4);
    if ((positiveDl > m && negativeDl > m && largestDl > 2 * u) ||
        (positiveDr > m && negativeDr > m && largestDr > 2 * u)) {
        f.m_nProjectionMode = kProjectionSlope;
    }
}

void MergeSystem(PageStaveTable& table, BarlineTable& gaps, const SystemMerge& system) {
    const int u = AnalysisUnit();
    const PageStaveEntry& f = table.m_aEntries[system.first];
    BarlineSlot& merged = gaps.m_aSlots[system.first];
    const int mode = f.m_nProjectionMode;
    // With u = 10, two staves merge within 10 columns and three or more within 15.
    const int tolerance = u + (system.end - system.first >= 3 ? u / 2 : 0);
    const int yRef = FirstSample(f).m_aY[0] - u;
    merged.m_aHeader[kSlotMergeCursor] = 0;

    // A stave stays marked while its slot has records to read. The first stave is left out because
    // its slot receives the result.
    std::array<bool, kMaxPageStaves> marked{};
    for (int i = system.first + 1; i < system.end; ++i) marked[static_cast<std::size_t>(i)] = true;
    const auto anyMarked = [&] { return std::find(marked.begin(), marked.end(), true) != marked.end(); };
    const auto projection = [&](int stave, const BarlineRecord& r) {
        return r.m_nLeft - ProjectionOffset(table.m_aEntries[stave], mode, r, yRef);
    };

    int last = kNone;
    int best = kNone;
    while (anyMarked()) {
        int bestStave = -1;
        int bestRecord = 0;
        bool moved = false;
        for (int i = system.first + 1; i < system.end; ++i) {
            if (!marked[static_cast<std::size_t>(i)]) continue;
            BarlineSlot& slot = gaps.m_aSlots[i];
            const PageStaveEntry& e = table.m_aEntries[i];
            for (;;) {
                std::int16_t& cursor = slot.m_aHeader[kSlotMergeCursor];
                if (cursor < 1 || cursor >= slot.Count()) {
                    marked[static_cast<std::size_t>(i)] = false;
                    break;
                }
                const BarlineRecord& r = slot.Record(cursor);
                const int x = r.m_nKind == 0 || r.m_nRight < e.m_nLeftX ? 0 : projection(i, r);
                // Choosing a record does not advance its cursor; the next sweep steps past it
                // because its x equals last, which takes a tolerance above 0. Among near
                // duplicates the stave swept first wins: with tolerance 15 and best 500, a later
                // stave's 490 is skipped.
                if (r.m_nKind == 0 || r.m_nRight < e.m_nLeftX || std::abs(x - last) < tolerance ||
                    std::abs(x - best) < tolerance) {
                    ++cursor;  // nothing, or a duplicate of a merged candidate
                    moved = true;
                    continue;
                }
                if (x < best) {
                    best = x;
                    bestStave = i;
                    bestRecord = cursor;
                }
                break;
            }
        }
        // After a choice best keeps its value, so the next sweep can only choose something further
        // left. When it finds nothing, best is reset and another sweep takes the leftmost
        // remaining record.
        if (bestStave < 0) {
            // A sweep from a reset best that neither chose nor skipped a
            // record would repeat for ever: what is left projects beyond
            // every column of the page.
            if (best == kNone && !moved) break;
            best = kNone;
            continue;
        }

        const BarlineRecord& source = gaps.m_aSlots[bestStave].Record(bestRecord);
        const int adj = source.m_nLeft - best;
        last = best;
        const int count = merged.m_aHeader[kSlotMergeCursor];
        if (count >= kBarlineSlotRecords) continue;  // the slot is full: the candidate is dropped
        BarlineRecord r = source;
        // Moves the box up or down to yRef with its height unchanged, so all merged records share
        // one top.
        r.m_nBottom = static_cast<std::int16_t>(r.m_nBottom - (r.m_nTop - yRef));
        r.m_nTop = static_cast<std::int16_t>(yRef);
        // Widens the box by the offset on both sides so that it covers the original and the
        // projected position: adj = 5 turns 505..508 into 500..513.
        r.m_nLeft = static_cast<std::int16_t>(r.m_nLeft - std::abs(adj));
        r.m_nRight = static_cast<std::int16_t>(r.m_nRight + std::abs(adj));
        r.m_nKind = kBarThick;
        if (count > 0) {
            BarlineRecord& previous = merged.Record(count);
            // Candidates closer than eight units are pushed one unit apart, by moving the earlier
            // one left or the new one right, depending on the sign of the offset.
            if (r.m_nLeft - previous.m_nLeft < 8 * u) {
                if (adj < 0) {
                    previous.m_nLeft = static_cast<std::int16_t>(previous.m_nLeft - u);
                    previous.m_nRight = static_cast<std::int16_t>(previous.m_nRight - u);
                } else if (adj > 0) {
                    r.m_nLeft = static_cast<std::int16_t>(r.m_nLeft + u);
                    r.m_nRight = static_cast<std::int16_t>(r.m_nRight + u);
                }
            }
        }
        merged.Record(count + 1) = r;
        merged.m_aHeader[kSlotMergeCursor] = static_cast<std::int16_t>(count + 1);
    }
    // When nothing was merged, the count word keeps its earlier value.
    if (merged.m_aHeader[kSlotMergeCursor] > 0) {
        merged.m_aHeader[kSlotCount] = static_cast<std::int16_t>(merged.m_aHeader[kSlotMergeCursor] + 1);
    }
}

}  // namespace

int StaveSlopeTerm(const PageStaveTable& table, int stave, int level) {
    if (stave < 0 || stave >= kMaxPageStaves) return level;
    const PageStaveEntry& e = table.m_aEntries[stave];
    const int dy = static_cast<std::int16_t>(LastSample(e).m_aY[0] - FirstSample(e).m_aY[0]);
    if (dy == 0) return level;
    // Half of dy is added so that the division rounds: a stave 1000 columns wide with dy = 4 gives
    // (2 + 1000) / 4 = 250, with dy = -4 it gives -250.
    return (std::abs(dy >> 1) + (e.m_nRightX - e.m_nLeftX)) / dy;
}

void MergeSystemGapBarlines(PageStaveTable& table, BarlineTable& gaps) {
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);
    int first = 0;
    while (first < staves - 1) {
        int end = first + 1;
        while (end < staves && (table.m_aEntries[end].m_nSystemLink & kJoinsPrevious) != 0) ++end;
        const SystemMerge system{first, end};
        PrepareSystem(table, gaps, system);
        MergeSystem(table, gaps, system);
        first = end;
    }
}

}  // namespace lyr
