// The chord-mark driver and its tests: zones above and below the chord, in a
// fixed order, each zone clipped to the page before it is scanned.

#include "recognition/notes/ChordMarks.h"

#include <algorithm>

#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "recognition/notes/DotSearch.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WorkBuffers.h"

namespace lyr {
namespace {

// Zones as wide as the chord are cut above and below it, limited to the page and passed to the
// tracers, and each test answers with the bits of what it found. TestChordMarks builds one frame
// and one pair of work buffers for all its tests, then files each box under its bit number. The
// tests share transfer buffers 4 and 5, so nothing left there by one test may be relied on after
// the next. TestRestFermata runs the fermata test alone, without a stem.
CShortRect Zone(const MarkFrame& f, int top, int bottom) {
    return CShortRect{f.chord.left, static_cast<std::int16_t>(top), f.chord.right, static_cast<std::int16_t>(bottom)};
}

// The zone limited to the page; false when nothing of it is left.
bool Clip(CShortRect& zone) {
    CShortRect clipped{};
    // A zone without rows or columns, as an L of 0 can give, is refused before clipping; zone is
    // changed only on success.
    if (zone.right <= zone.left || zone.bottom <= zone.top) return false;
    if (!ClipRect16(&clipped, &zone)) return false;
    zone = clipped;
    return true;
}

// The outer edge is the chord's or the staff's, whichever lies farther out: a chord top of 120
// under a first line at 100 gives 100, a chord top of 90 gives 90.
int OuterTop(const MarkFrame& f) { return std::min<int>(f.chord.top, f.T); }
int OuterBottom(const MarkFrame& f) { return std::max<int>(f.chord.bottom, f.B); }

RECT ToRect(const CShortRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

}  // namespace

std::uint32_t TestFermata(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    std::uint32_t bits = 0;
    int wl = 0, wr = 0;
    // Six L beyond the outer edge: with L = 10 and an edge at 100, rows 40 to 100.
    CShortRect zone = Zone(f, OuterTop(f) - 6 * f.L, OuterTop(f));
    if (Clip(zone) && TraceFermata(zone, f.L, f.N, buffers, 0, above, wl, wr) && wl > 0) bits |= kMarkFermataAbove;
    zone = Zone(f, OuterBottom(f), OuterBottom(f) + 6 * f.L);
    if (Clip(zone) && TraceFermata(zone, f.L, f.N, buffers, 1, below, wl, wr) && wl > 0) bits |= kMarkFermataBelow;
    return bits;
}

// Down bow above the chord into `above`, up bow into `below`.
std::uint32_t TestBowings(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    std::uint32_t bits = 0;
    CShortRect zone = Zone(f, OuterTop(f) - 6 * f.L, OuterTop(f));
    if (Clip(zone) && TraceDownBow(zone, f.N, buffers, above)) bits |= kMarkDownBow;
    int wl = 0, wr = 0;
    // Both bows are sought above the chord; `below` serves only as the second box. This zone runs
    // down to the chord itself, so it can take in staff rows that the down bow's zone leaves out.
    zone = Zone(f, OuterTop(f) - 6 * f.L, f.chord.top);
    if (Clip(zone) && TraceVMark(zone, f.L, f.N, buffers, 1, below, wl, wr) && wl > 0) bits |= kMarkUpBow;
    return bits;
}

std::uint32_t TestAccent(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    std::uint32_t bits = 0;
    // Accent zones start at the chord box but reach six L past the outer edge, so a mark between
    // the chord and the staff's edge is covered too.
    CShortRect zone = Zone(f, OuterTop(f) - 6 * f.L, f.chord.top);
    if (Clip(zone) && TraceAccent(zone, f.L, f.N, buffers, above)) bits |= kMarkAccentAbove;
    zone = Zone(f, f.chord.bottom, OuterBottom(f) + 6 * f.L);
    if (Clip(zone) && TraceAccent(zone, f.L, f.N, buffers, below)) bits |= kMarkAccentBelow;
    return bits;
}

std::uint32_t TestSoftAccent(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    std::uint32_t bits = 0;
    int wl = 0, wr = 0;
    CShortRect zone = Zone(f, f.chord.bottom, OuterBottom(f) + 6 * f.L);
    // TraceVMark gets 1 for the mark below and 0 for the one above, whereas the up bow above the
    // chord is traced with 1.
    if (Clip(zone) && TraceVMark(zone, f.L, f.N, buffers, 1, below, wl, wr) && wl > 0) bits |= kMarkSoftAccentBelow;
    zone = Zone(f, OuterTop(f) - 6 * f.L, f.chord.top);
    if (Clip(zone) && TraceVMark(zone, f.L, f.N, buffers, 0, above, wl, wr) && wl > 0) bits |= kMarkSoftAccentAbove;
    return bits;
}

std::uint32_t TestTenuto(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    std::uint32_t bits = 0;
    // Tenuto zones are measured from the chord alone and reach only three L, whatever the staff
    // lines' position.
    CShortRect zone = Zone(f, f.chord.bottom, f.chord.bottom + 3 * f.L);
    if (Clip(zone) && TraceTenuto(zone, f.L, f.N, buffers, below, 1)) bits |= kMarkTenutoBelow;
    zone = Zone(f, f.chord.top - 3 * f.L, f.chord.top);
    if (Clip(zone) && TraceTenuto(zone, f.L, f.N, buffers, above, 0)) bits |= kMarkTenutoAbove;
    return bits;
}

// One dot at most: below the chord first, above only when none is below.
std::uint32_t TestStaccato(const MarkFrame& f, MarkBuffers buffers, CShortRect& above, CShortRect& below) {
    // The blob limits and the zone's depth scale with L: L = 16 gives m = 4, most = 12 and e = 24.
    // The floor of 4 holds until L reaches 36.
    const int m = std::max(4, (f.L + 4) / 8), most = f.L - (f.L + 2) / 4, e = f.L + (f.L + 1) / 2;
    CShortRect zone = Zone(f, f.chord.bottom, f.chord.bottom + e);
    if (Clip(zone) && FindCompactBlob(*buffers.runs, zone, buffers.first, buffers.second, m, most, m, below) != 0)
        return kMarkStaccatoBelow;
    zone = Zone(f, f.chord.top - e, f.chord.top);
    if (Clip(zone) && FindCompactBlob(*buffers.runs, zone, buffers.first, buffers.second, m, most, m, above) != 0)
        return kMarkStaccatoAbove;
    return 0;
}

std::uint32_t TestRestFermata(const CShortRect& box, int spacing, int width, int line1, int line5,
                              const CStaveParams& params, CShortRect& mark) {
    const MarkFrame frame{box, spacing, width, line1, line5};
    // Both results share one box, so when both bits are set, mark holds the lower arc, which is
    // traced last.
    return TestFermata(frame, MarkBuffers{WorkBuffer(params, 4), WorkBuffer(params, 5), &params.PageRuns()}, mark, mark);
}

int CLocStem::TestChordMarks(CStaveParams& params) {
    // Marks from an earlier call are dropped first, so without a stave the chord ends with none.
    m_dwMarks = 0;
    if (!params.m_pStave) return 0;
    RECT r{};
    UnionRect(r, m_rcStem, m_rcHeads);
    MarkFrame f;
    f.chord = CShortRect{static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top),
                         static_cast<std::int16_t>(r.right), static_cast<std::int16_t>(r.bottom)};
    f.L = LineStrokeOf(params);
    f.N = params.m_nHeadWidthA;
    const PageStaveEntry& stave = *params.m_pStave;
    const int x = (r.left + r.right) / 2;
    f.T = stave.m_aSamples[0].m_aY[0] + static_cast<int>((x - stave.m_nLeftX) * params.m_dSlope);
    f.B = f.T + params.m_nStaffHeight;
    const MarkBuffers buffers{WorkBuffer(params, 4), WorkBuffer(params, 5), &params.PageRuns()};
    using Test = std::uint32_t (*)(const MarkFrame&, MarkBuffers, CShortRect&, CShortRect&);
    const auto run = [&](Test test) {
        CShortRect above{}, below{};
        const std::uint32_t bits = test(f, buffers, above, below);
        // The bit number is also the index into m_rcMarks: bit 8 files the box above, bit 9 the
        // box below. Boxes of marks not found keep their old contents, so a reader must check
        // m_dwMarks first.
        for (int k = 0; k < kMarkBoxes; ++k) {
            if (!(bits & (1u << k))) continue;
            // Bits of marks above take the box above; the up bow's box comes below.
            const bool upper = k == 1 || (k >= 2 && k % 2 == 0);
            m_rcMarks[static_cast<std::size_t>(k)] = ToRect(upper ? above : below);
        }
        m_dwMarks |= bits;
    };
    run(TestFermata);
    if (RecognitionOption(kOptionBowings)) run(TestBowings);
    run(TestAccent);
    run(TestSoftAccent);
    run(TestTenuto);
    // A fermata has a dot of its own that the blob search could take for a staccato, so this test
    // comes last and is skipped once either fermata bit is set.
    if (!(m_dwMarks & (kMarkFermataAbove | kMarkFermataBelow))) run(TestStaccato);
    return m_dwMarks != 0 ? 1 : 0;
}

}  // namespace lyr
