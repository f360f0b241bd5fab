// Building the page's beam groups: the groups founded from the traced stem
// parts, then the seven beam passes.

#include "recognition/notes/BeamGroupSet.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/analysis/PageHeader.h"
#include "recognition/localizer/LocArithmetic.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

// Builds beam groups from the stems' traced parts and hands each finished beam back to its member
// stems. RunBeamPasses walks the stems staff by staff, and CollectStemBeams lets each used part
// join a group or found one; the passes then reshape that list in place. The shared state is
// m_groups, whose entries hold staff, stem and end numbers, so stems and staff parameters are
// looked up afresh through the localizer. Loops that stop early on a start x depend on the
// ascending order that ResortGroup keeps while groups are collected.
CLocStemArray& CLocBeamGroupSet::StaffStems(int staff) { return m_pLocalizer->GetStaffStems(staff); }

CLocStem& CLocBeamGroupSet::StemAt(int staff, int stem) { return m_pLocalizer->GetStem(staff, stem); }

int CLocBeamGroupSet::StaffCount() const { return m_pLocalizer->CountStaves(); }

// The order of the passes matters: traced stems are counted before crossing stems join, the filter
// uses that count, and the thickness estimates are evened out before UpdateStemParts and
// AttachGroupsToStems read them. The answer is taken last because the final pass can still drop
// groups.
int CLocBeamGroupSet::RunBeamPasses() {
    // A page without stem arrays has nothing to build on.
    const int staves = StaffCount();
    if (staves == 0) return 0;
    for (int s = 0; s < staves; ++s) {
        CLocStemArray& stems = StaffStems(s);
        for (int i = 0; i < stems.Count(); ++i) {
            // The try sits inside the stem loop, so a stem that throws costs its own remaining
            // ends and the walk goes on with the next one.
            try {
                const CLocStem& stem = stems.GetAt(i);
                if (stem.HasTracedPart()) CollectStemBeams(stem, stems.Params(), s, i);
            } catch (const CLocExc&) {
            }
        }
    }
    if (m_groups.empty()) return 0;
    AttachCrossingStems();
    MergeNearbyGroups();
    ClipGroupsToStems();
    FilterAndJoinGroups();
    UnifyBeamThickness();
    UpdateStemParts();
    AttachGroupsToStems();
    return GetGroupCount();
}

// Each used end is offered to the groups from left to right and goes to the first that takes both
// its line and its entry. An end that no group takes founds its own.
void CLocBeamGroupSet::CollectStemBeams(const CLocStem& stem, CStaveParams& params, int staff, int stemIndex) {
    const int h = params.m_nStaffHeight;
    const int width = params.m_pPage ? params.m_pPage->width : 0;
    for (int end = 0; end < 2; ++end) {
        if (!stem.IsPartUsed(end)) continue;
        const CLocStemPart& part = stem.m_parts[static_cast<std::size_t>(end)];
        // The search goes a sixth of the staff height past the part or the stem, whichever lies
        // farther right. With h 60, m_x2 200 and a stem edge at 120, groups starting up to x 210
        // are tried. Without a page, width is 0 and reach is at most -1, so groups starting at 0
        // or later are not tried.
        const int reach = std::min(width - 1, std::max(part.m_x2, stem.m_rcStem.right) + h / 6);
        bool joined = false;
        for (int g = 0; g < GetGroupCount() && m_groups[static_cast<std::size_t>(g)].m_segment.m_x1 <= reach; ++g) {
            CLocBeamGroup& group = m_groups[static_cast<std::size_t>(g)];
            // The other end of a stem already in this group founds a beam of its own.
            if (group.ContainsStem(staff, stemIndex)) break;
            if (group.m_segment.TryMerge(part, h / 6, params) && group.AddEntry(staff, stemIndex, end)) {
                // The merge may have moved the segment's start. After this call `group` can refer
                // to a different group, because the swaps exchange contents between slots, so the
                // loop must leave at once.
                ResortGroup(g);
                joined = true;
                break;
            }
        }
        if (!joined) AddNewGroup(part, staff, stemIndex, end);
    }
}

// The new group goes to the back and is then moved to its place. The returned reference points
// into the vector and holds only until groups are next added, removed or moved.
CLocBeamGroup& CLocBeamGroupSet::AddNewGroup(const CLocStemPart& part, int staff, int stem, int end) {
    CLocBeamGroup group;
    group.m_segment = part;
    const StaffNeighbourFlags& flags = m_pLocalizer->GetStaffFlags(staff);
    group.SetJoinFlags(flags.m_bStaffBelow, flags.m_bStaffAbove);
    group.AddEntry(staff, stem, end);
    m_groups.push_back(group);
    return m_groups[static_cast<std::size_t>(ResortGroup(GetGroupCount() - 1))];
}

// Walks one group past its neighbours by swapping and relies on the others being in order already.
// With starts 10, 40, 20 and i = 2, one swap gives 10, 20, 40 and the answer is 1. Indexes and
// references to groups taken earlier may then mean other groups.
int CLocBeamGroupSet::ResortGroup(int i) {
    const int start = m_groups[static_cast<std::size_t>(i)].m_segment.m_x1;
    const int first = i;
    auto at = [this](int k) -> CLocBeamGroup& { return m_groups[static_cast<std::size_t>(k)]; };
    while (i > 0 && at(i - 1).m_segment.m_x1 > start) {
        std::swap(at(i - 1), at(i));
        --i;
    }
    // Only a group that did not move left can belong farther right.
    if (i == first) {
        while (i + 1 < GetGroupCount() && at(i + 1).m_segment.m_x1 < start) {
            std::swap(at(i + 1), at(i));
            ++i;
        }
    }
    return i;
}

// For a beam shared by staves of different height, the staff of entry 0 alone sets the measures
// used for the whole group.
CStaveParams& CLocBeamGroupSet::GroupStaveParams(int i) {
    int staff = 0;
    try {
        int stem = 0, end = 0;
        Group(i).GetEntry(0, staff, stem, end);
    } catch (const CLocExc_BadNumStem&) {
        staff = 0;
    }
    return StaffStems(staff).Params();
}

void CLocBeamGroupSet::AttachCrossingStems() {
    // The count has to be taken for all groups before the first crossing stem is added, since
    // FilterAndJoinGroups asks how many stems the beam was traced at, not how many it touches.
    for (CLocBeamGroup& group : m_groups) group.SaveTracedCount();
    const int staves = StaffCount();
    for (int s = 0; s < staves; ++s) {
        CLocStemArray& stems = StaffStems(s);
        CStaveParams& params = stems.Params();
        const int tolerance = params.m_nStaffHeight / 4;
        for (int j = 0; j < stems.Count(); ++j) {
            const RECT box = stems.GetAt(j).m_rcStem;
            for (CLocBeamGroup& group : m_groups) {
                // With the groups ascending by start x, no later one can reach back to this stem.
                if (group.m_segment.m_x1 > box.right + tolerance) break;
                if (group.ContainsStem(s, j)) continue;
                try {
                    int end = 0;
                    // TestStem supplies the end at which the beam meets the stem, and the entry is
                    // stored under that end.
                    if (group.TestStem(box, tolerance, end, params)) group.AddEntry(s, j, end);
                } catch (const CLocExc&) {
                }
            }
        }
    }
}

void CLocBeamGroupSet::MergeNearbyGroups() {
    for (int p = 0; p + 1 < GetGroupCount(); ++p) {
        CStaveParams& params = GroupStaveParams(p);
        const int tolerance = (3 * Group(p).m_segment.m_nThick + 1) / 2;
        for (int r = p + 1; r < GetGroupCount() && Group(r).m_segment.m_x1 < Group(p).m_segment.m_x2 + tolerance;) {
            try {
                if (Group(p).m_segment.TryMerge(Group(r).m_segment, tolerance, params) || IsInsideGroup(p, r)) {
                    Group(p).MergeEntries(Group(r));
                    RemoveGroup(r);
                    // Group p may now reach farther, so groups passed over before get another try
                    // from p + 1. Each restart follows a removal, so the loop comes to an end.
                    r = p + 1;
                    continue;
                }
            } catch (const CLocExc&) {
            }
            // Reached when the pair does not belong together and also when the test throws;
            // without this step a throwing pair would be tried forever.
            ++r;
        }
    }
}

// Goes from cheap tests to dear ones: x range, rough height, both ends of r against p's line, and
// last a member stem of p close to r.
bool CLocBeamGroupSet::IsInsideGroup(int p, int r) {
    const CLocBeamGroup& outer = Group(p);
    const CLocBeamGroup& inner = Group(r);
    const CLocStemPart& a = outer.m_segment;
    const CLocStemPart& b = inner.m_segment;
    if (a.m_x1 > b.m_x1 || b.m_x2 > a.m_x2) return false;
    const int h = a.m_nThick + b.m_nThick;
    if (h + std::max(b.m_y1, b.m_y2) < std::min(a.m_y1, a.m_y2)) return false;
    if (h + std::max(a.m_y1, a.m_y2) < std::min(b.m_y1, b.m_y2)) return false;
    // Distance of a point from p's line. For a line from (100, 50) with slope 0.1, the point (160,
    // 58) is expected at y 56 and is off by 2.
    auto off = [&a](int x, int y) { return std::abs(Rnd((x - a.m_x1) * a.m_dGradient) + a.m_y1 - y); };
    if (off(b.m_x1, b.m_y1) > h || off(b.m_x2, b.m_y2) > h) return false;
    // Entry 0 is read next, so an empty group must be turned away here.
    if (inner.m_nEntries <= 0) return false;
    const int reach = (StaffStems(inner.m_entries[0].staff).Params().m_nStaffHeight + 2) / 4;
    for (int i = 0; i < outer.m_nEntries; ++i) {
        const CLocBeamEntry& e = outer.m_entries[static_cast<std::size_t>(i)];
        const RECT& box = StemAt(e.staff, e.stem).m_rcStem;
        // The stem may stand up to about a quarter of the staff height outside r: with a height of
        // 60, reach is 15.
        if (box.left < b.m_x2 + reach && box.right > b.m_x1 - reach) return true;
    }
    return false;
}

// This pass can shorten a segment but not lengthen it. A segment from 100 to 300 with stem boxes
// 120 to 124 and 280 to 284 becomes 120 to 284.
void CLocBeamGroupSet::ClipGroupsToStems() {
    for (CLocBeamGroup& group : m_groups) {
        if (group.m_nEntries <= 0) continue;
        try {
            CLocStemPart& s = group.m_segment;
            // Starting each bound at the opposite end lets any stem inside the segment pull it
            // outward, and keeps both bounds within the segment if the stems lie beyond one end.
            int lo = s.m_x2, hi = s.m_x1;
            for (int i = 0; i < group.m_nEntries; ++i) {
                const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
                const RECT& box = StemAt(e.staff, e.stem).m_rcStem;
                lo = std::min(lo, static_cast<int>(box.left));
                hi = std::max(hi, static_cast<int>(box.right));
            }
            const int x1 = std::max(s.m_x1, lo), x2 = std::min(s.m_x2, hi);
            if (x1 != s.m_x1 || x2 != s.m_x2) s.ClipTo(x1, x2);
        } catch (const CLocExc&) {
        }
    }
}

// Small groups go first, so that they cannot take part in the joining that follows.
void CLocBeamGroupSet::FilterAndJoinGroups() {
    for (int i = 0; i < GetGroupCount();) {
        bool keep = true;
        try {
            const int h = GroupStaveParams(i).m_nStaffHeight;
            const CLocBeamGroup& group = Group(i);
            // A beam traced at one stem only must be longer to count.
            const int shortest = group.m_nTraced < 2 ? (h + 1) / 2 : (h + 2) / 3;
            // If the lookup throws, keep is still true and the group stays.
            keep = group.m_nEntries > 1 && group.m_segment.m_x2 - group.m_segment.m_x1 > shortest;
        } catch (const CLocExc&) {
        }
        if (keep) {
            ++i;
        } else {
            // The next group slides into slot i, so i does not advance.
            RemoveGroup(i);
        }
    }
    for (int p = 0; p < GetGroupCount(); ++p) {
        for (int q = p + 1; q < GetGroupCount() && p < GetGroupCount() &&
                            Group(q).m_segment.m_x1 - 2 * Group(q).m_segment.m_nThick < Group(p).m_segment.m_x2;) {
            try {
                bool keepSecond = false;
                if (JoinSharedGroups(p, q, keepSecond)) {
                    if (keepSecond) {
                        RemoveGroup(p);
                        // Slot p now holds another group, so its comparisons start over from the
                        // one after it.
                        q = p + 1;
                    } else {
                        RemoveGroup(q);
                    }
                    continue;
                }
            } catch (const CLocExc&) {
            }
            ++q;
        }
    }
}

// Changes the surviving group only; removing the other is left to the caller. When no entry
// matches in staff, stem and end, the answer is false and keepSecond is not set.
bool CLocBeamGroupSet::JoinSharedGroups(int p, int q, bool& keepSecond) {
    CLocBeamGroup& first = Group(p);
    CLocBeamGroup& second = Group(q);
    int shared = 0, bottom = 0, found = 0;
    for (int i = 0; i < first.m_nEntries; ++i) {
        const CLocBeamEntry& e = first.m_entries[static_cast<std::size_t>(i)];
        shared += second.FindEntry(e.staff, e.stem, e.end, found) ? 1 : 0;
        bottom += e.end == 1 ? 1 : 0;
    }
    if (shared == 0) return false;
    for (int i = 0; i < second.m_nEntries; ++i) bottom += second.m_entries[static_cast<std::size_t>(i)].end == 1 ? 1 : 0;
    const CLocStemPart& a = first.m_segment;
    const CLocStemPart& b = second.m_segment;
    // Both lines are compared at the first group's start x, since their own start points may lie
    // far apart on a slope.
    const int yq = LineYAt(a.m_x1, b.m_x1, b.m_y1, b.m_dGradient);
    // The line farther from the heads survives: the lower one for stems
    // down, the upper one for stems up.
    keepSecond = bottom > 0 ? a.m_y1 < yq : a.m_y1 > yq;
    // When the loser's entries are all shared, the survivor already has them and its line stays
    // untouched.
    if (keepSecond ? shared == first.m_nEntries : shared == second.m_nEntries) return true;
    CLocBeamGroup& kept = keepSecond ? second : first;
    const CLocBeamGroup& other = keepSecond ? first : second;
    kept.m_segment.BlendSlope(other.m_segment);
    kept.MergeEntries(other);
    // Comes after the slope and the entries are settled, because the new end points are read off
    // that line at the outermost stems.
    ExtendToStems(kept);
    return true;
}

void CLocBeamGroupSet::ExtendToStems(CLocBeamGroup& group) {
    if (group.m_nEntries < 2) return;
    int lo = 0, hi = 0;
    for (int i = 0; i < group.m_nEntries; ++i) {
        const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
        const RECT& box = StemAt(e.staff, e.stem).m_rcStem;
        lo = i == 0 ? box.left : std::min(lo, static_cast<int>(box.left));
        hi = i == 0 ? box.right : std::max(hi, static_cast<int>(box.right));
    }
    CLocStemPart& s = group.m_segment;
    if (lo < s.m_x1) {
        // The y is worked out while m_x1 and m_y1 still belong together; moving m_x1 first would
        // pair the new x with the old y. The right end below follows the same order.
        s.m_y1 = s.YAt(lo);
        s.m_x1 = lo;
    }
    if (s.m_x2 < hi) {
        s.m_y2 = s.YAt(hi);
        s.m_x2 = hi;
    }
}

void CLocBeamGroupSet::UnifyBeamThickness() {
    const int staves = StaffCount();
    if (staves == 0) return;
    const int a = StaffStems(0).Params().m_nStaffHeight;
    // Staves of clearly different sizes keep their own estimates.
    for (int s = 1; s < staves; ++s) {
        const int b = StaffStems(s).Params().m_nStaffHeight;
        // The test runs both ways because integer rounding makes it lopsided. Against a height of
        // 60 on staff 0, a height of 51 passes the first half but fails the second, as (7 * 51 +
        // 3) / 6 is 60; 52 to 69 pass both. One misfit leaves all staves unchanged.
        if (!((5 * a + 3) / 6 < b && b < (7 * a + 3) / 6) || !((5 * b + 3) / 6 < a && a < (7 * b + 3) / 6)) return;
    }
    int sum = 0, n = 0;
    for (int s = 0; s < staves; ++s) {
        const CStaveParams& params = StaffStems(s).Params();
        // A staff with little weight does not influence the mean but still receives it below.
        if (params.m_nBeamWeight < 2) continue;
        sum += params.m_nBeamThickness;
        ++n;
    }
    if (n == 0) return;
    // Rounded to the nearest: estimates 8 and 9 give 9.
    const int mean = (sum + n / 2) / n;
    for (int s = 0; s < staves; ++s) StaffStems(s).Params().ResetBeamThickness(mean);
}

void CLocBeamGroupSet::UpdateStemParts() {
    for (const CLocBeamGroup& group : m_groups) {
        for (int i = 0; i < group.m_nEntries; ++i) {
            const CLocBeamEntry& e = group.m_entries[static_cast<std::size_t>(i)];
            try {
                StemAt(e.staff, e.stem).UpdatePart(StaffStems(e.staff).Params(), e.end);
            } catch (const CLocExc&) {
            }
        }
    }
}

// Asks each member stem to accept the beam at its end and drops the entries that refuse. A group
// goes when its last entry does; one with a single entry left stays in the list.
void CLocBeamGroupSet::AttachGroupsToStems() {
    for (int g = 0; g < GetGroupCount();) {
        CLocBeamGroup& group = Group(g);
        group.SortEntries();
        // The slope has to be current before s gives heights and its gradient to the stems.
        group.m_segment.UpdateSlope();
        const CLocStemPart& s = group.m_segment;
        for (int i = 0; i < group.m_nEntries;) {
            const CLocBeamEntry e = group.m_entries[static_cast<std::size_t>(i)];
            try {
                CLocStem& stem = StemAt(e.staff, e.stem);
                const int thickness = (s.m_nThick + 2 * StaffStems(e.staff).Params().m_nBeamThickness + 1) / 3;
                const int y = s.YAt((stem.m_rcStem.left + stem.m_rcStem.right) / 2);
                if (!stem.SetBeamEnd(y, s.m_x1, s.m_x2, thickness, s.m_dGradient, e.end)) {
                    // The next entry takes place i, so i stays. A stem that throws instead keeps
                    // its entry.
                    group.RemoveEntry(i);
                    continue;
                }
            } catch (const CLocExc&) {
            }
            ++i;
        }
        if (group.m_nEntries == 0) {
            RemoveGroup(g);
        } else {
            ++g;
        }
    }
}

}  // namespace lyr
