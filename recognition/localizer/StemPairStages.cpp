// The stem stage's clean-up over pairs of stems: two-voice stems split,
// overlapping stems of one staff settled, stems held by two staves matched,
// and the chord checks that remove invalid stems.

#include <algorithm>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// Top-line y of a staff at x along its slope, from its first sample.
int StaffTopAt(const CStaveParams& params, int x) {
    const PageStaveEntry& stave = *params.m_pStave;
    return stave.m_aSamples[0].m_aY[0] + static_cast<int>((x - stave.m_nLeftX) * params.m_dSlope);
}

constexpr std::uint32_t kTenuto = kMarkTenutoAbove | kMarkTenutoBelow;

}  // namespace

bool CLocalizer::InsertSplitStem(int staff, int i, const CLocStem& stem) {
    try {
        GetStaffStems(staff).InsertAt(i + 1, stem);
        m_beamGroups.InsertStem(staff, i, 1);
        return true;
    } catch (const CLocExc&) {
        return false;
    }
}

void CLocalizer::SplitStems() {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int a = 0; a < stems.Count(); ++a) {
            try {
                CLocStem& stem = stems.GetAt(a);
                if (!stem.CanSplit(stems.Params())) continue;
                CLocStem lower;
                stem.SplitChord(stems.Params().PageRuns(), lower);
                if (InsertSplitStem(s, a, lower)) ++a;
            } catch (const CLocExc&) {
            }
        }
    }
}

void CLocalizer::ResolveOverlappingStems() {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        CStaveParams& params = stems.Params();
        const int h = params.m_nStaffHeight;
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                bool removedQ = false;
                for (int j = i + 1; j < stems.Count() && !removedQ;) {
                    CLocStem& q = stems.GetAt(i);
                    CLocStem& r = stems.GetAt(j);
                    if (r.m_rcChord.right < q.m_rcChord.left - h) break;
                    if ((q.m_dwMarks & kTenuto) && r.m_nLedgerLines > 0) q.DropMarksOnLedger(r.m_rcLedger, params);
                    if ((r.m_dwMarks & kTenuto) && q.m_nLedgerLines > 0) r.DropMarksOnLedger(q.m_rcLedger, params);
                    if (!RectsMeet(q.m_rcChord, r.m_rcChord)) {
                        ++j;
                        continue;
                    }
                    int removeThis = 0;
                    const bool decided = q.ResolveAccidentalStroke(r, removeThis, params) ||
                                         q.ResolveHookOverlap(r, removeThis, params) ||
                                         q.ResolveOverlap(r, removeThis, params);
                    if (!decided) {
                        q.RemoveSignsSharedWith(r, params);
                        ++j;
                    } else if (removeThis) {
                        RemoveStemAt(s, i);
                        removedQ = true;
                    } else {
                        RemoveStemAt(s, j);
                    }
                }
                if (removedQ) --i;  // the stem that moved into index i comes next
            } catch (const CLocExc&) {
            }
        }
    }
}

void CLocalizer::MatchStemsAcrossStaves() {
    for (int lowerStaff = 1; lowerStaff < CountStaves(); ++lowerStaff) {
        const int upperStaff = lowerStaff - 1;
        try {
            CLocStemArray& upper = GetStaffStems(upperStaff);
            CLocStemArray& lower = GetStaffStems(lowerStaff);
            const CStaveParams& up = upper.Params();
            const CStaveParams& lo = lower.Params();
            if (!up.m_pStave || !lo.m_pStave) continue;
            int d = 0;
            for (int c = 0; c < lower.Count();) {
                CLocStem& f = lower.GetAt(c);
                const int x = f.m_rcStem.left;
                const int l = StaffTopAt(up, x) + up.m_nStaffHeight;
                const int I = StaffTopAt(lo, x);
                const int mid = (f.m_rcHeads.top + f.m_rcHeads.bottom) / 2;
                if (f.m_rcHeads.bottom < l) {
                    RemoveStemAt(lowerStaff, c);
                    continue;
                }
                d = std::max(d - 1, 0);
                if (!f.m_bShared) {
                    ++c;
                    continue;
                }
                int gi = -1;
                for (int k = d; k < upper.Count(); ++k) {
                    const CLocStem& g = upper.GetAt(k);
                    if (g.m_rcStem.right < f.m_rcStem.left) break;
                    if (g.m_bShared && RectsMeet(g.m_rcStem, f.m_rcStem)) {
                        gi = k;
                        break;
                    }
                }
                if (gi < 0) {
                    ++c;
                    continue;
                }
                d = gi;
                CLocStem& g = upper.GetAt(gi);
                if ((f.m_dwMarks & kTenuto) && g.m_nLedgerLines > 0) f.DropMarksOnLedger(g.m_rcLedger, lo);
                if ((g.m_dwMarks & kTenuto) && f.m_nLedgerLines > 0) g.DropMarksOnLedger(f.m_rcLedger, up);
                const bool lowerWins = BelongsToLowerStaff(f, g, l, I, mid, lo.m_nStaffHeight);
                if (lowerWins) {
                    f.AssignCrossStaffSteps(g, up, 1);
                    RemoveStemAt(upperStaff, gi);
                    ++c;
                } else {
                    g.AssignCrossStaffSteps(f, lo, 0);
                    RemoveStemAt(lowerStaff, c);
                }
            }
            // Strokes of one staff's accidentals or heads taken for the other's stems.
            d = 0;
            for (int c = 0; c < lower.Count();) {
                d = std::max(d - 2, 0);
                bool removedF = false;
                for (int k = d; k < upper.Count() && !removedF;) {
                    CLocStem& f = lower.GetAt(c);
                    CLocStem& g = upper.GetAt(k);
                    if (g.m_rcChord.right < f.m_rcChord.left) break;
                    int removeF = 0;
                    if (f.ResolveAccidentalStroke(g, removeF, lo)) {
                        if (removeF) {
                            RemoveStemAt(lowerStaff, c);
                            removedF = true;
                        } else {
                            RemoveStemAt(upperStaff, k);
                        }
                        continue;
                    }
                    if (RectsMeet(f.m_rcHeads, g.m_rcHeads) || RectsMeet(f.m_rcStem, g.m_rcHeads) ||
                        RectsMeet(f.m_rcHeads, g.m_rcStem)) {
                        RemoveStemAt(lowerStaff, c);
                        removedF = true;
                        continue;
                    }
                    d = k;
                    ++k;
                }
                if (!removedF) ++c;
            }
        } catch (const CLocExc&) {
            // The next pair of staves follows.
        }
    }
}

// Which staff keeps a stem both hold: `f` the lower staff's copy, `g` the
// upper's, l the upper staff's bottom line and I the lower staff's top line
// at the stem, mid the middle of f's heads.
bool CLocalizer::BelongsToLowerStaff(const CLocStem& f, const CLocStem& g, int l, int I, int mid, int lowerHeight) {
    const int q = (I - l) / 4, h2 = lowerHeight / 2, q2 = h2 / 4;
    const int middle = (I + 1 + l) / 2;
    if (mid < l + q) return false;
    if (mid >= I - q) return true;
    const bool fLedger = f.m_nLedgerLines > 0, gLedger = g.m_nLedgerLines > 0;
    if (!fLedger) return !gLedger && mid > middle;
    if (!gLedger) return true;
    RECT both{};
    UnionRect(both, f.m_rcLedger, g.m_rcLedger);
    if (both.bottom < I - h2) return false;
    if (both.top > l + h2) return true;
    if (I - f.m_rcLedger.bottom <= g.m_rcLedger.top - h2 / 2 - l) return true;
    if (I - h2 / 2 - f.m_rcLedger.bottom < g.m_rcLedger.top - l && l + (I - l + 1) / 2 <= f.m_rcStem.bottom) {
        if (f.m_rcStem.top > I - (I - l + 1) / 2) return true;
        if (g.m_rcLedger.bottom + q2 < f.m_rcLedger.bottom && mid > middle) return true;
        return false;
    }
    if (f.m_rcLedger.top - q2 <= g.m_rcLedger.top || mid >= middle) {
        if (f.m_nLedgerLines == 1) return g.m_nLedgerLines == 1 && I - f.m_rcHeads.bottom <= f.m_rcHeads.top - l;
        if (g.m_nLedgerLines == 1) return true;
        const auto spacing = [](const CLocStem& s) {
            return (s.m_rcLedger.bottom - s.m_rcLedger.top) / std::max(s.m_nLedgerLines - 1, 1);
        };
        return spacing(f) < spacing(g);
    }
    return false;
}

void CLocalizer::RemoveInvalidStems() {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        int count = stems.Count();
        for (int i = 0; i < count;) {
            try {
                if (stems.GetAt(i).Validate(stems.Params())) {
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

}  // namespace lyr
