/*
 * Finds the barlines of a page's staves by counting black pixels per column and cutting the counts
 * into dark segments. GetBarlines runs the passes in a fixed order: the black length of a plain
 * column, the gaps between joined staves, the system-level merge and trace, then a separate search
 * of each stave left untraced. One profile buffer and one segment list are shared and overwritten
 * stave after stave, so their contents hold only until the next measurement. Gap records go into
 * SpaceBarLines and stave records into PageBarLines.
 */
#include "recognition/analysis/BarlineFinder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "platform/core/MessageSink.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/BarlineBoxes.h"
#include "recognition/analysis/BarlineCandidateTests.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/analysis/BarlineWidthClasses.h"
#include "recognition/analysis/GapSegments.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/ProfileHistogram.h"
#include "recognition/analysis/ProfileSegments.h"
#include "recognition/analysis/RepeatDots.h"
#include "recognition/analysis/StaveBraces.h"
#include "recognition/analysis/SystemBarlineGroups.h"
#include "recognition/analysis/SystemBarlineTracing.h"
#include "recognition/analysis/SystemGapMerge.h"

namespace lyr {

namespace {

// Tested in m_nGapLink: a stave with this bit set skips its own search in pass 3.
constexpr int kTracedHere = 0x02;
constexpr int kHistogramWords = 2000;
constexpr int kTallestBox = 2000;


// Moves the table's current stave along with the index, because the candidate tests take their
// stave from m_nCurrent and not from a parameter.
PageStaveEntry& Visit(PageStaveTable& table, int stave) {
    table.m_nCurrent = stave;
    return table.m_aEntries[stave];
}

// Pass 1: T, the black length of a plain column of the stave.
void MeasurePlainColumns(PageStaveTable& table, int staves, std::span<std::int16_t> profile, const AnalysisPage& runs) {
    const int u = AnalysisUnit();
    std::array<std::int16_t, kHistogramWords> record{};
    for (int i = 0; i < staves; ++i) {
        PageStaveEntry& e = Visit(table, i);
        const CShortRect box = StaveBarlineBox(table, i);
        // This default stands when the box is too tall for the histogram; otherwise the
        // histogram's peak level replaces it.
        e.m_nPlainColumnBlack = u < 4 ? 2 : u / 2;
        if (box.bottom - box.top >= kTallestBox) continue;
        ColumnProfile(box, profile, runs);
        const std::int16_t largest = ProfileHistogram(box, profile, record);
        record[kHistogramReference] = static_cast<std::int16_t>(e.m_nSpacing);
        record[kHistogramLargest] = largest;
        e.m_nPlainColumnBlack = HistogramPeakLevel(record);
    }
}

// Pass 2: the vertical segments in the gap above every stave joined to the
// one before.
void FindGapSegments(PageAnalysisBuffers& buffers, int staves, std::span<std::int16_t> profile) {
    const AnalysisPage& runs = buffers.Runs();
    const int u = AnalysisUnit();
    const int dpi = AnalysisDpi();
    PageStaveTable& table = buffers.Staves();
    BarSegmentList& list = buffers.Runs().segments;
    for (int i = 1; i < staves; ++i) {
        PageStaveEntry& e = Visit(table, i);
        if (!(e.m_nGroupA & kJoinsPrevious)) continue;
        PageStaveEntry& prev = table.m_aEntries[i - 1];
        const CShortRect stave = StaveBarlineBox(table, i);
        // These two give the narrowest gap between tilted staves, while top and bottom below span
        // the widest one. With the upper stave's last line at 500 and 510, the lower stave's first
        // line at 600 and 610 and u = 4, the gap is 90 and the box runs from 496 to 614.
        const int prevBottom = std::max(FirstStaveSample(prev).m_aY[4], LastStaveSample(prev).m_aY[4]);
        const int ownTop = std::min(FirstStaveSample(e).m_aY[0], LastStaveSample(e).m_aY[0]);
        int top = std::max(0, std::min(FirstStaveSample(prev).m_aY[4], LastStaveSample(prev).m_aY[4]) - u);
        int bottom = std::min(AnalysisPageHeight(), std::max(FirstStaveSample(e).m_aY[0], LastStaveSample(e).m_aY[0]) + u);
        const int S = e.m_nSpacing;
        if (dpi > 192 && ownTop - prevBottom > 2 * S && bottom - top > 4 * S) {
            // Trims the box ends near the staves but keeps more than 4 * S rows. The second step
            // uses the moved top: from 496 to 614 with S = 20, top gains 38 >> 2 = 9 and becomes
            // 505, then bottom loses 29 >> 2 = 7 and becomes 607.
            top += (bottom - 4 * S - top) >> 2;
            bottom -= (bottom - 4 * S - top) >> 2;
        }
        const CShortRect box = PageBox(stave.left, top, stave.right, bottom);
        const ProfileStats stats = ColumnProfile(box, profile, runs);
        const int h = box.bottom - box.top;
        // At lower resolution the mean pulls the threshold from half the height: h = 100 and mean
        // 20 give 35 instead of 50.
        const int threshold = dpi > 192 ? h >> 1 : ((h >> 1) + stats.mean) >> 1;
        FindProfileSegments(threshold, box, profile, list);

        BarlineSlot& slot = buffers.SpaceBarLines().m_aSlots[i];
        int k = 1;
        // Fills record k without advancing it, so the caller decides whether the record stays or
        // is overwritten by the next segment. The vertical extent is set to the gap box after
        // classification.
        const auto classify = [&](int j) {
            BarlineRecord& r = slot.Record(k);
            r = BarlineRecord{};
            const int kind = ClassifyGapSegment(table, list, j, S, r, profile, runs);
            r.m_nTop = box.top;
            r.m_nBottom = box.bottom;
            return kind;
        };
        int j = kFirstSegment;
        // Segments left of the stave each use up a record, even when rejected with kind 0. The
        // list holds x and width in pairs, hence the step of two.
        for (; list.Has(j) && k <= kBarlineSlotRecords && list.End(j) <= e.m_nLeftX - (u >> 1); j += 2) {
            const int kind = classify(j);
            slot.Record(k++).m_nKind = static_cast<std::int16_t>(kind == 2 || kind == 4 ? kBarGapLine : 0);
        }
        // At most one segment is taken as the line at the stave's left edge, and it is kept as
        // partial even if the classifier rejects it.
        if (list.Has(j) && k <= kBarlineSlotRecords && list.X(j) <= e.m_nLeftX + u) {
            const int w = std::max(6, 2 * u);
            if (list.Width(j) > w) {
                // Narrows a wide segment in the list itself, so that classify sees the cut
                // version: with u = 4 and the edge at 200 it becomes x = 196, width 8.
                list.m_aWords[static_cast<std::size_t>(j)] = static_cast<std::int16_t>(e.m_nLeftX - (w + 1) / 2);
                list.m_aWords[static_cast<std::size_t>(j) + 1] = static_cast<std::int16_t>(w);
            }
            const int kind = classify(j);
            slot.Record(k++).m_nKind = static_cast<std::int16_t>(kind != 0 ? kind : kBarPartial);
            j += 2;
        }
        for (; list.Has(j) && k <= kBarlineSlotRecords; j += 2) {
            if (list.Width(j) >= S) continue;
            const int kind = classify(j);
            slot.Record(k).m_nKind = static_cast<std::int16_t>(kind);
            if (kind != 0) ++k;
        }
        slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(k);
        // k is the next free record and starts at 1, so this asks for at least two records before
        // linking the staves.
        if (k > 2) {
            prev.m_nGapLink |= kJoinsNext;
            e.m_nGapLink |= kJoinsPrevious;
        }
    }
}

// Pass 3, one stave not traced at system level: its own candidates.
void FindStaveBarlines(PageAnalysisBuffers& buffers, int i, std::span<std::int16_t> profile) {
    const AnalysisPage& runs = buffers.Runs();
    const int u = AnalysisUnit();
    PageStaveTable& staves = buffers.Staves();
    BarlineTable& bars = buffers.PageBarLines();
    PageStaveEntry& e = Visit(staves, i);
    BarSegmentList& list = buffers.Runs().segments;
    const CShortRect box = StaveBarlineBox(staves, i);
    ColumnProfile(box, profile, runs);
    const int S = e.m_nSpacing;
    const int T = e.m_nPlainColumnBlack;
    // A candidate column must be nearly twice as black as a plain one: T = 16 gives 30, raised to
    // 40 above 192 dpi when S = 20.
    int threshold = static_cast<std::int16_t>(2 * T - (T >> 3));
    if (AnalysisDpi() > 192) threshold = std::max(threshold, 2 * S);
    FindProfileSegments(threshold, box, profile, list);

    const int p = (T >> 3) + S;
    const bool single = !(e.m_nSystemLink & (kJoinsNext | kJoinsPrevious));
    BarlineSlot& slot = bars.m_aSlots[i];
    int k = 1;
    int j = kFirstSegment;
    for (; list.Has(j) && k <= kBarlineSlotRecords && list.X(j) <= e.m_nLeftX - ((u + 2) >> 2) - 2 * u; j += 2) {
        // Lines left of the stave only hold their place until the compaction.
        if (list.Width(j) < 1000) TestStaveBarline(staves, bars, list, j, k, p, slot.Record(k), profile, runs);
        slot.Record(k++).m_nKind = 0;
    }
    // A segment of 4 * u or wider ends this loop, not just its own turn; the last loop resumes at
    // the same j and skips it.
    for (; list.Has(j) && k <= kBarlineSlotRecords && list.X(j) < e.m_nLeftX + (u >> 1) + u && list.Width(j) < 4 * u;
         j += 2) {
        BarlineRecord& r = slot.Record(k);
        const int kind = TestStaveBarline(staves, bars, list, j, k, p, r, profile, runs);
        if (kind == 0) continue;
        // A partial line keeps the kind the test wrote into the record.
        if (kind != kBarPartial) {
            r.m_nKind = kBarOpening;
            // The segment is too wide to trust its measured edges, so the box becomes u columns
            // from the stave's left edge.
            if (list.Width(j) > 2 * u) {
                r.m_nLeft = static_cast<std::int16_t>(e.m_nLeftX);
                r.m_nRight = static_cast<std::int16_t>(e.m_nLeftX + u);
            }
        }
        ++k;
    }
    for (; list.Has(j) && k <= kBarlineSlotRecords; j += 2) {
        if (list.Width(j) >= 4 * u) continue;
        BarlineRecord& r = slot.Record(k);
        const int kind = single ? TestSingleStaveBarline(staves, bars, list, j, k, p, r, profile, runs)
                                : TestStaveBarline(staves, bars, list, j, k, p, r, profile, runs);
        r.m_nKind = static_cast<std::int16_t>(kind);
        if (kind != 0) ++k;
    }
    slot.m_aHeader[kSlotCount] = static_cast<std::int16_t>(k);
}

}  // namespace

// Taking the outermost line position of both stave ends keeps a tilted stave inside the box. The
// left side reaches 4 * S out, which brings lines before the stave into the search.
CShortRect StaveBarlineBox(const PageStaveTable& table, int stave) {
    const PageStaveEntry& e = table.m_aEntries[stave];
    const int u = AnalysisUnit();
    const int S = e.m_nSpacing;
    return PageBox(FirstStaveSample(e).m_nX - 4 * S, std::min(FirstStaveSample(e).m_aY[0], LastStaveSample(e).m_aY[0]) - u,
                   e.m_nRightX + 2 * S, std::max(FirstStaveSample(e).m_aY[4], LastStaveSample(e).m_aY[4]) + u);
}

// Returns 0 only when the profile buffer cannot be allocated, before any stave is touched;
// otherwise 1, even if no barline was found.
int GetBarlines(PageAnalysisBuffers& buffers, ScoreData data) {
    // Eight pixels per byte of a row, padding included: 250 bytes give 2000 counters.
    const std::size_t values = static_cast<std::size_t>(AnalysisPageHeader().bytesPerLine) * 8;
    std::unique_ptr<std::int16_t[]> buffer(new (std::nothrow) std::int16_t[std::max<std::size_t>(values, 1)]());
    if (!buffer) {
        EngineMessageBox(kGetBarlinesNoMemoryText, kCaptionError, MsgIcon::Stop);
        return 0;
    }
    const std::span<std::int16_t> profile(buffer.get(), values);
    PageStaveTable& table = buffers.Staves();
    const int staves = std::clamp(table.m_nStaves, 0, kMaxPageStaves);

    // The order matters: pass 3 derives its thresholds from T, and the merge and trace work on the
    // gap records.
    MeasurePlainColumns(table, staves, profile, buffers.Runs());
    FindGapSegments(buffers, staves, profile);
    MergeSystemGapBarlines(table, buffers.SpaceBarLines());
    ResolveSystemBarlines(table, buffers.PageBarLines(), buffers.SpaceBarLines(), profile, buffers.Runs());

    // Pass 3: staves that no system trace covered, system by system.
    int first = 0;
    // Exceeds first once a stave of the system has been searched here. For staves 2 to 4 with only
    // 3 untraced, done goes from 2 to 3, and at stave 4 the system is grouped and classified with
    // 2 and 5. If all are traced, done stays equal to first and both calls are skipped.
    int done = 0;
    for (int i = 0; i < staves; ++i) {
        PageStaveEntry& e = Visit(table, i);
        if (!(e.m_nSystemLink & kJoinsPrevious)) first = done = i;
        if (!(e.m_nGapLink & kTracedHere)) {
            FindStaveBarlines(buffers, i, profile);
            ++done;
        }
        // A stave without any segment still closes its system, so that the
        // system's barlines are grouped and classified.
        if (first < done && !(e.m_nSystemLink & kJoinsNext)) {
            GroupSystemBarlines(data, table, buffers.PageBarLines());
            ClassifyBarlineWidths(buffers.PageBarLines(), first, i + 1, table, profile, buffers.Runs());
            done = i + 1;
        }
    }

    PairBarlines(table, buffers.PageBarLines(), profile, buffers.Runs());
    FindStaveBraces(table, profile, buffers.Runs());
    return 1;
}

}  // namespace lyr
