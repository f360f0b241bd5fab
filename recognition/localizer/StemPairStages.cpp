// The stem stage's clean-up over pairs of stems: two-voice stems split,
// overlapping stems of one staff settled, stems held by two staves matched,
// beams counted on another stem's head taken back, and the chord checks
// that remove invalid stems.

#include <algorithm>

#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/ChordMarks.h"
#include "recognition/notes/StaveMeasures.h"
#include "recognition/notes/StemStore.h"

namespace lyr {
namespace {

// Top-line y of a staff at x along its slope, from its first sample.
int StaffTopAt(const CStaveParams& params, int x) {
    const PageStaveEntry& stave = *params.m_pStave;
    return stave.m_aSamples[0].m_aY[0] + static_cast<int>((x - stave.m_nLeftX) * params.m_dSlope);
}

constexpr std::uint32_t kTenuto = kMarkTenutoAbove | kMarkTenutoBelow;

// A beamed stem of the lower staff whose heads lie below the upper staff is
// a stem of its own that runs up past the upper staff's head it touches (a
// beam between or above the staves), no stroke of that head.
bool PassesUpperHead(const CLocStem& f, const CStaveParams& upper) {
    return f.HasBeams() && f.m_rcHeads.top > StaffTopAt(upper, f.m_rcStem.left) + upper.m_nStaffHeight;
}

bool HoldsHeadMeeting(const CLocStem& stem, const RECT& head) {
    for (int i = 0; i < stem.m_nNotes; ++i)
        if (RectsMeet(stem.m_notes[static_cast<std::size_t>(i)].m_rcHead, head)) return true;
    return false;
}

// The heads of `mine` on the other copy's staff that the other copy no longer
// holds (the overlap step of that staff gave them to a stem of its own) go
// from `mine` too; a copy that would lose every head keeps them.
template <typename OnOtherStaff>
void DropHeadsTheOtherCopyLost(CLocStem& mine, const CLocStem& theirs, OnOtherStaff onOtherStaff) {
    const auto lost = [&](int i) {
        const RECT& head = mine.m_notes[static_cast<std::size_t>(i)].m_rcHead;
        return onOtherStaff((head.top + head.bottom) / 2) && !HoldsHeadMeeting(theirs, head);
    };
    int losing = 0;
    for (int i = 0; i < mine.m_nNotes; ++i) losing += lost(i) ? 1 : 0;
    if (losing == 0 || losing == mine.m_nNotes) return;
    for (int i = mine.m_nNotes - 1; i >= 0; --i)
        if (lost(i)) mine.RemoveNote(i);
    mine.m_pSorted.fill(nullptr);
    mine.UpdateBounds(1);
}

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
                // Each staff has settled the heads on it: the copies agree on
                // them before the staff is chosen by where the heads lie.
                DropHeadsTheOtherCopyLost(f, g, [l](int y) { return y < l; });
                DropHeadsTheOtherCopyLost(g, f, [I](int y) { return y > I; });
                const int agreed = (f.m_rcHeads.top + f.m_rcHeads.bottom) / 2;
                const bool lowerWins = BelongsToLowerStaff(f, g, l, I, agreed, lo.m_nStaffHeight);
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
                    if (RectsMeet(f.m_rcHeads, g.m_rcHeads) || RectsMeet(f.m_rcHeads, g.m_rcStem) ||
                        (RectsMeet(f.m_rcStem, g.m_rcHeads) && !PassesUpperHead(f, up))) {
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

bool CLocalizer::HeadOfAnotherStemIn(const CLocStem& self, const RECT& band) {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            const CLocStem& other = stems.GetAt(i);
            if (&other == &self || RectsMeet(other.m_rcStem, self.m_rcStem)) continue;
            if (HoldsHeadMeeting(other, band)) return true;
        }
    }
    return false;
}

void CLocalizer::DropBeamsOnOtherHeads() {
    for (int s = 0; s < CountStaves(); ++s) {
        CLocStemArray& stems = GetStaffStems(s);
        // The columns the beam count probes beside the stem.
        const int reach = std::min((stems.Params().m_nStaffHeight + 3) / 6, SizeUnit()) + 2;
        for (int i = 0; i < stems.Count(); ++i) {
            try {
                CLocStem& stem = stems.GetAt(i);
                for (CLocBeamEnd& e : stem.m_ends) {
                    const int first = e.m_yOuter + e.m_nThickness;  // the first beam's inner edge
                    for (const bool left : {true, false}) {
                        int& count = left ? e.m_nBeamsLeft : e.m_nBeamsRight;
                        int& inner = left ? e.m_yInnerLeft : e.m_yInnerRight;
                        if (count < 2) continue;
                        const RECT band{left ? stem.m_rcStem.left - reach : stem.m_rcStem.right, std::min(first, inner),
                                        left ? stem.m_rcStem.left : stem.m_rcStem.right + reach, std::max(first, inner)};
                        if (!HeadOfAnotherStemIn(stem, band)) continue;
                        count = 1;
                        inner = first;
                    }
                }
            } catch (const CLocExc&) {
            }
        }
    }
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
