// The stem-list stages: the stem search of a staff, the entry points the
// page driver calls per staff and per page, and the operations over the stem
// arrays of all staves together.

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/BeamGroupSet.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// Top-line y of a staff at x along its slope from the first sample.
int TopLineAt(const CStaveParams& params, int x) {
    // The staff entry is dereferenced unchecked, so callers must test m_pStave first, as
    // ShareStemsWithNeighbours does for each staff it measures.
    const PageStaveEntry& stave = *params.m_pStave;
    return stave.m_aSamples[0].m_aY[0] + static_cast<int>((x - stave.m_nLeftX) * params.m_dSlope);
}

int CentreX(const RECT& r) { return (r.left + r.right) / 2; }
int CentreY(const RECT& r) { return (r.top + r.bottom) / 2; }

}  // namespace

void CLocalizer::SetStaveParams(int staff, const PageStaveEntry& stave, const PageHeader& page, int headWidthA,
                                int headWidthB) {
    GetStaffStems(staff).Params().Set(&stave, &page, headWidthA, headWidthB);
}

void CLocalizer::ScanMeasureZone(const StaveContext& context, const TransferBuffers& buffers,
                                 const MeasureZoneSet& zones, int staff) {
    // The scanner is given the staff and the localizer's own symbol zones before Scan runs.
    m_zoneScanner.BeginStaff(staff);
    m_zoneScanner.m_pZones = &m_symbolZones;
    m_zoneScanner.Scan(context, buffers, zones);
}

void CLocalizer::FindStaffStems(int staff, TransferBuffers& buffers, const AnalysisPage& runs) {
    try {
        m_zoneScanner.BeginStaff(staff);
        // Pruning comes before the strokes are handed over, so stems are built only from those
        // that remain.
        m_zoneScanner.PruneStrokes();
        GetStaffStems(staff).AddStemsFromZone(buffers, runs, m_zoneScanner.Strokes(), m_zoneScanner.StrokeCount());
    } catch (const CLocExc&) {
        // The stems made so far stay.
    }
}

// Offers each stem to the staff above and the staff below when it reaches far enough into the gap
// between them, so that both lists hold it until MatchStemsAcrossStaves picks one. Stems already
// marked shared are not offered again.
void CLocalizer::ShareStemsWithNeighbours() {
    for (int a = 0; a < m_nStaves; ++a) {
        CLocStemArray& here = GetStaffStems(a);
        const CStaveParams& pa = here.Params();
        if (!pa.m_pStave) continue;
        const int ha = pa.m_nStaffHeight;
        for (int i = 0; i < here.Count(); ++i) {
            CLocStem& q = here.GetAt(i);
            if (q.m_bShared) continue;
            const int x = q.m_rcStem.left;
            // One try covers both neighbours: a throw while inserting above also skips the staff
            // below for this stem, and the loop goes on with the next one.
            try {
                if (a > 0 && GetStaffStems(a - 1).Params().m_pStave) {
                    CLocStemArray& up = GetStaffStems(a - 1);
                    const int hu = up.Params().m_nStaffHeight;
                    const int f = TopLineAt(up.Params(), x) + hu;
                    const int g = TopLineAt(pa, x);
                    // y grows downward; f is the upper staff's bottom line and g this staff's top
                    // line. With f = 100, g = 160 and both heights 40, the stem must start above
                    // 130, and either end above 180 or start above 120. A stem from 125 to 170 is
                    // shared, one from 125 to 200 is not.
                    if (q.m_rcStem.top < (g + f + 1) / 2 &&
                        (q.m_rcStem.bottom < g + ha / 2 || q.m_rcStem.top < f + hu / 2))
                        up.InsertSorted(q);
                }
                if (a < m_nStaves - 1 && GetStaffStems(a + 1).Params().m_pStave) {
                    CLocStemArray& down = GetStaffStems(a + 1);
                    const int hd = down.Params().m_nStaffHeight;
                    const int e = TopLineAt(pa, x) + ha;
                    const int t = TopLineAt(down.Params(), x);
                    // Downward the stem needs to cross only three tenths of the gap, not half.
                    // With e = 100, t = 160 and both heights 40, its bottom must lie below 118,
                    // and either its top below 80 or its bottom below 140.
                    if (q.m_rcStem.bottom > e + (3 * (t - e) + 5) / 10 &&
                        (q.m_rcStem.top > e - ha / 2 || q.m_rcStem.bottom > t - hd / 2))
                        down.InsertSorted(q);
                }
            } catch (const CLocExc&) {
                // A full neighbour: this stem stays unshared there.
            }
        }
    }
}

void CLocalizer::TraceAllStemEnds() {
    // The try encloses the whole loop, so a throw in one staff also ends the tracing for the
    // staves after it.
    try {
        for (int s = 0; s < CountStaves(); ++s) GetStaffStems(s).TraceAllEnds();
    } catch (const CLocExc&) {
    }
}

void CLocalizer::RecognizeAllChords() {
    try {
        for (int s = 0; s < CountStaves(); ++s) GetStaffStems(s).RecognizeAll();
    } catch (const CLocExc&) {
    }
}

void CLocalizer::RemoveStemAt(int staff, int i) {
    if (staff < 0 || staff >= kLocalizerStaves || !m_apStaffStems[static_cast<std::size_t>(staff)])
        throw CLocExc_BadNumStave(staff);
    // The beam groups refer to stems by staff and index, so they must change together with the
    // list. Stems should be removed through here, not by RemoveAt alone.
    m_beamGroups.RemoveStem(staff, i);
    m_apStaffStems[static_cast<std::size_t>(staff)]->RemoveAt(i);
}

void CLocalizer::RemoveEmptyStems() {
    const int staves = CountStaves();
    for (int s = 0; s < staves; ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        int count = stems.Count();
        for (int i = 0; i < count;) {
            try {
                // After a removal the next stem has moved into index i, so i stays put. A stem
                // that throws is stepped over, which keeps the loop finite.
                if (stems.GetAt(i).m_nNotes <= 0) {
                    RemoveStemAt(s, i);
                    --count;
                    continue;
                }
            } catch (const CLocExc&) {
            }
            ++i;
        }
    }
}

// Counts hooked stems by m_bHookFlag over all staves, then clears the hooks of the smaller group.
// The stems themselves stay; only their hook count and hook rectangle are reset.
void CLocalizer::KeepMajorityHookSide() {
    const int staves = CountStaves();
    int flagged = 0, plain = 0;
    for (int s = 0; s < staves; ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            const CLocStem& q = stems.GetAt(i);
            if (q.m_nHooks <= 0) continue;
            (q.m_bHookFlag ? flagged : plain) += 1;
        }
    }
    if (flagged < 1 || plain < 1) return;
    // Holds the flag value that loses. Five plain against two flagged gives 1, so the two flagged
    // stems lose their hooks; a tie gives 0 and the plain ones lose theirs.
    const int losing = plain > flagged ? 1 : 0;
    for (int s = 0; s < staves; ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            CLocStem& q = stems.GetAt(i);
            if (q.m_nHooks <= 0 || (q.m_bHookFlag ? 1 : 0) != losing) continue;
            q.m_nHooks = 0;
            SetRectEmpty(q.m_rcHooks);
        }
    }
}

// Keeps the list ordered from right to left, with a new stem placed after those of equal x.
// Inserting left edge 200 into 300, 200, 200, 100 puts it at index 3.
void CLocalizer::InsertStemByX(int staff, const CLocStem& stem) {
    try {
        CLocStemArray& stems = GetStaffStems(staff);
        int at = 0;
        while (at < stems.Count() && stems.GetAt(at).m_rcStem.left >= stem.m_rcStem.left) ++at;
        stems.InsertAt(at, stem);
        // Reached only when the list took the stem, so the groups' indices do not shift for an
        // insertion that failed.
        m_beamGroups.InsertStem(staff, at, 0);
    } catch (const CLocExc&) {
    }
}

// When stem i and a later stem hold the same mark in overlapping boxes, the stem whose chord is
// farther from its mark loses the mask bits. The result is 0 on every path; the effect lies in
// m_dwMarks.
int CLocalizer::ResolveSharedMark(CLocStemArray& stems, int i, std::uint32_t mask, int k) {
    CLocStem& q = stems.GetAt(i);
    if (!(q.m_dwMarks & mask)) return 0;
    const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    for (int j = i + 1; j < stems.Count(); ++j) {
        CLocStem& p = stems.GetAt(j);
        const RECT& a = q.m_rcChord;
        const RECT& b = p.m_rcChord;
        // The three tests together catch every horizontal overlap, including one chord enclosing
        // the other. The first later stem without overlap ends the search.
        if (!within(a.left, b.left, b.right) && !within(a.right, b.left, b.right) && !within(b.left, a.left, a.right))
            break;
        const RECT& mq = q.m_rcMarks[static_cast<std::size_t>(k)];
        const RECT& mp = p.m_rcMarks[static_cast<std::size_t>(k)];
        if (!(p.m_dwMarks & mask) || !RectsMeet(mq, mp)) continue;
        // Slots 0, 1 and every even k are measured upward from the chord's top, odd slots from 3
        // on downward from its bottom. With chord tops 100 and 110 and both marks' tops at 80, the
        // distances are 20 and 30, so p loses the mark; on a tie p loses it too.
        const bool above = k < 2 || k % 2 == 0;
        const int dq = above ? a.top - mq.top : mq.bottom - a.bottom;
        const int dp = above ? b.top - mp.top : mp.bottom - b.bottom;
        (dq > dp ? q : p).m_dwMarks &= ~mask;
    }
    return 0;
}

// Tells whether a stem of the staff already holds this mark at least as close as the candidate
// would. It is not a pure query: a holder that is farther away loses its mask bits, and the search
// goes on.
int CLocalizer::IsMarkHeldCloser(const RECT& box, std::uint32_t mask, int k, int staff, const CLocStem& candidate) {
    CLocStemArray& stems = GetStaffStems(staff);
    const int headWidth = stems.Params().m_nHeadWidthB;
    for (int j = 0; j < stems.Count(); ++j) {
        CLocStem& q = stems.GetAt(j);
        if (std::abs(CentreX(q.m_rcChord) - CentreX(box)) >= headWidth || !(q.m_dwMarks & mask)) continue;
        const RECT& mark = q.m_rcMarks[static_cast<std::size_t>(k)];
        if (box.left <= mark.right && box.right >= mark.left && box.top <= mark.bottom && box.bottom >= mark.top) {
            // Distances run between vertical centres. A candidate 30 away against a holder 20 away
            // returns 1, and equal distances also leave the mark with the holder.
            if (std::abs(CentreY(candidate.m_rcChord) - CentreY(box)) >= std::abs(CentreY(q.m_rcChord) - CentreY(mark)))
                return 1;
            q.m_dwMarks &= ~mask;
        }
        // Stems run from right to left, so once the mark lies more than two head widths left of
        // the box, the search stops.
        if (CentreX(box) - CentreX(mark) > 2 * headWidth) break;
    }
    return 0;
}

// A stave with fewer than two samples keeps what the parameters could take
// from it (a level staff) and is searched all the same.
void LocSetStaveParams(CLocalizer& localizer, int staff, const PageStaveEntry& stave, const PageHeader& page,
                       int headWidthA, int headWidthB) {
    // Only the too-few-samples exception is absorbed; other exceptions reach the caller.
    try {
        localizer.SetStaveParams(staff, stave, page, headWidthA, headWidthB);
    } catch (const CLocExc_BadStaveParamsCut&) {
    }
}

void LocFindStaffStems(CLocalizer& localizer, int staff, TransferBuffers& buffers, const AnalysisPage& runs) {
    localizer.FindStaffStems(staff, buffers, runs);
}

void LocScanMeasureZone(CLocalizer& localizer, StaveContext& context, TransferBuffers& buffers, MeasureZoneSet& zones,
                        int staff) {
    localizer.ScanMeasureZone(context, buffers, zones, staff);
}

// The beam groups are built from the traced ends with the beam passes.
void LocPrepareStems(CLocalizer& localizer) {
    // Sharing precedes tracing so that the copies in neighbouring lists get their ends traced too.
    localizer.ShareStemsWithNeighbours();
    localizer.TraceAllStemEnds();
    localizer.BeamGroups().Sort();
}

// The stem stage: every chord recognised, heads where a beam crosses a stem
// dropped, the stems without one dropped, two-voice stems split, pairs
// settled, stems two staves hold matched, beams counted on other stems' heads
// dropped, beams recounted at minority ends, and the chords checked.
void LocStemStage(CLocalizer& localizer) {
    localizer.RecognizeAllChords();
    localizer.BeamGroups().DropHeadsOnCrossingBeams();
    // Must follow the step above, which can take a stem's last head.
    localizer.RemoveEmptyStems();
    localizer.SplitStems();
    localizer.KeepMajorityHookSide();
    localizer.ResolveOverlappingStems();
    if (localizer.CountStaves() > 1) localizer.MatchStemsAcrossStaves();
    localizer.DropBeamsOnOtherHeads();
    localizer.BeamGroups().CheckMinorityEnds();
    // Runs last, so the check sees the chords as all the earlier steps have left them.
    localizer.RemoveInvalidStems();
}

void LocMarkSystemStaves(CLocalizer& localizer, ScoreData data, int row) { localizer.MarkSystemStaves(data, row); }

int LocMeanOpenHeadWidth(CLocalizer& localizer) {
    const int staves = localizer.CountStaves();
    if (staves == 0) return 0;
    int sum = 0;
    for (int s = 0; s < staves; ++s) sum += localizer.GetStaffStems(s).Params().m_nHeadWidthB;
    // The mean is truncated: widths 13 and 14 give 13.
    return sum <= 0 ? sum : sum / staves;
}

}  // namespace lyr
