#include "recognition/notes/BeamGroup.h"

#include <algorithm>
#include <vector>

#include "recognition/localizer/LocArithmetic.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/MarkRuns.h"
#include "recognition/localizer/StaveParams.h"

namespace lyr {

void CLocBeamGroup::ResetEntries() {
    m_nEntries = 0;
    m_nTraced = 0;
    m_entries.fill(CLocBeamEntry{});
    m_bJoinBelow = 1;
    m_bJoinAbove = 1;
}

void CLocBeamGroup::CheckIndex(int i) const {
    if (i < 0 || i >= m_nEntries) throw CLocExc_BadNumStem(i);
}

void CLocBeamGroup::GetEntry(int i, int& staff, int& stem, int& end) const {
    CheckIndex(i);
    const CLocBeamEntry& e = m_entries[static_cast<std::size_t>(i)];
    staff = e.staff;
    stem = e.stem;
    end = e.end;
}

void CLocBeamGroup::SetEntry(int i, int staff, int stem, int end) {
    CheckIndex(i);
    m_entries[static_cast<std::size_t>(i)] = CLocBeamEntry{staff, stem, end};
}

// A group founded on a staff without a partner below keeps to that staff; one
// founded on the top staff of a staff group may spread until it spans three
// staves, and then only takes staves inside that range.
bool CLocBeamGroup::StaffAllowed(int staff) const {
    if (m_nEntries == 0 || (m_bJoinBelow && m_bJoinAbove)) return true;
    int lo = m_entries[0].staff, hi = lo, ref = lo;
    for (int i = 1; i < m_nEntries; ++i) {
        const int s = m_entries[static_cast<std::size_t>(i)].staff;
        if (s < lo) {
            lo = s;
        } else if (s > hi) {
            ref = hi;
            hi = s;
        } else if (lo < s && s < hi) {
            ref = s;
        }
    }
    if ((staff < lo || staff > hi) && lo < ref && ref < hi) return false;
    if (!m_bJoinBelow && staff != ref) return false;
    return true;
}

int CLocBeamGroup::AddEntry(int staff, int stem, int end) {
    if (m_nEntries >= kBeamGroupStems || !StaffAllowed(staff)) return 0;
    m_entries[static_cast<std::size_t>(m_nEntries++)] = CLocBeamEntry{staff, stem, end};
    return 1;
}

void CLocBeamGroup::RemoveEntry(int i) {
    CheckIndex(i);
    for (int j = i; j + 1 < m_nEntries; ++j)
        m_entries[static_cast<std::size_t>(j)] = m_entries[static_cast<std::size_t>(j + 1)];
    --m_nEntries;
    CLocBeamEntry& freed = m_entries[static_cast<std::size_t>(m_nEntries)];
    freed.staff = -1;
    freed.stem = -1;
}

void CLocBeamGroup::SortEntries() {
    for (int i = 0; i + 1 < m_nEntries; ++i) {
        int pick = i;
        for (int j = i + 1; j < m_nEntries; ++j) {
            const CLocBeamEntry& a = m_entries[static_cast<std::size_t>(j)];
            const CLocBeamEntry& b = m_entries[static_cast<std::size_t>(pick)];
            if (a.staff < b.staff || (a.staff == b.staff && a.stem > b.stem)) pick = j;
        }
        if (pick != i) std::swap(m_entries[static_cast<std::size_t>(i)], m_entries[static_cast<std::size_t>(pick)]);
    }
}

bool CLocBeamGroup::FindEntry(int staff, int stem, int end, int& index) const {
    for (int i = 0; i < m_nEntries; ++i) {
        const CLocBeamEntry& e = m_entries[static_cast<std::size_t>(i)];
        if (e.staff == staff && e.stem == stem && e.end == end) {
            index = i;
            return true;
        }
    }
    return false;
}

bool CLocBeamGroup::ContainsStem(int staff, int stem) const {
    for (int i = 0; i < m_nEntries; ++i) {
        const CLocBeamEntry& e = m_entries[static_cast<std::size_t>(i)];
        if (e.staff == staff && e.stem == stem) return true;
    }
    return false;
}

void CLocBeamGroup::MergeEntries(const CLocBeamGroup& other) {
    for (int i = 0; i < other.m_nEntries; ++i) {
        const CLocBeamEntry& e = other.m_entries[static_cast<std::size_t>(i)];
        if (!ContainsStem(e.staff, e.stem)) AddEntry(e.staff, e.stem, e.end);
    }
}

int CLocBeamGroup::GetMajority(int& staff, int& end) {
    if (m_nEntries <= 0) throw CLocExc_NoStemsInBeam();
    int best = -1, bestCount = 0, bottom = 0;
    for (int i = 0; i < m_nEntries; ++i) {
        const CLocBeamEntry& e = m_entries[static_cast<std::size_t>(i)];
        bottom += e.end == 1 ? 1 : 0;
        if (e.staff == best) continue;
        int count = 0;
        for (int j = 0; j < m_nEntries; ++j) count += m_entries[static_cast<std::size_t>(j)].staff == e.staff ? 1 : 0;
        if (count > bestCount) {
            best = e.staff;
            bestCount = count;
        }
    }
    m_nMajorityStaff = best;
    m_nMajorityEnd = 2 * bottom >= m_nEntries ? 1 : 0;
    staff = m_nMajorityStaff;
    end = m_nMajorityEnd;
    return staff;
}

int CLocBeamGroup::TestStem(const RECT& box, int tolerance, int& end, CStaveParams& params) const {
    const CLocStemPart& s = m_segment;
    const int x0 = s.m_x1, y0 = s.m_y1, x1 = s.m_x2, y1 = s.m_y2, t = s.m_nThick;
    const int h = params.m_nStaffHeight;
    if (box.left > x1 + tolerance || box.right < x0 - tolerance) return 0;
    const int cx = (box.left + box.right + 1) / 2;
    const int yc = y0 + Rnd((cx - x0) * s.m_dGradient);

    // A stem beyond the segment's ends is reached only over a filled gap.
    const int f = std::max((h + 10) / 20, 4);
    RECT gap{};
    bool beyond = false;
    if (box.left > x1 + f) {
        gap = RECT{x1 + 1, std::min(y1, yc), box.left - 1, std::max(y1, yc) + t};
        beyond = true;
    } else if (box.right < x0 - f) {
        gap = RECT{box.right + 1, std::min(y0, yc), x0 - 1, std::max(y0, yc) + t};
        beyond = true;
    }
    if (beyond) {
        if (gap.top > gap.bottom) std::swap(gap.top, gap.bottom);
        params.ClampRect(gap);
        if (!CLocStemPart::IsFilledBox(params.PageRuns(), gap, params.GetTransferBuffer(4))) return 0;
    }

    const int u0 = (t + 1) / 2;
    const int u = box.bottom - box.top < h ? 2 * u0 : u0;
    int chosen = -1;
    if (yc - u0 <= box.top && box.top <= yc + t + u) {
        chosen = 0;
    } else if (yc - u <= box.bottom && box.bottom <= yc + t + u0) {
        chosen = 1;
    } else if (box.top < yc && box.top < yc + t && box.bottom > yc && box.bottom > yc + t) {
        chosen = (yc + t / 2 - box.top) >= (box.bottom - t / 2 - yc) ? 1 : 0;
        // A stem that runs on past the beam by more than half a staff at the
        // end it would be cut back to crosses it: it is another voice's stem
        // (between the staves of a piano system), whose heads lie out there.
        const int past = chosen == 1 ? box.bottom - std::max(yc, yc + t) : std::min(yc, yc + t) - box.top;
        if (past > h / 2) return 0;
    } else {
        if (box.top > yc + h || box.bottom < yc - h) return 0;
        // The stem stops short of the beam: the rows between must be stem.
        int from = 0, to = 0;
        if (yc < box.top) {
            chosen = 0;
            from = yc;
            to = box.top;
        } else {
            chosen = 1;
            from = box.bottom;
            to = yc;
        }
        if (to > from && box.right > box.left) {
            const std::vector<int> rows = RowProfileOf(params.PageRuns(), RECT{box.left, from, box.right - 1, to - 1});
            const int empty = static_cast<int>(std::count(rows.begin(), rows.end(), 0));
            if (empty > std::max(u, (to - from + 2) / 3)) return 0;
        }
    }

    // A stem that only neighbours the beam must agree with the group's end.
    const int bandTop = std::min(yc, yc + t), bandBottom = std::max(yc, yc + t);
    const bool meets = bandBottom >= box.top && bandTop < box.bottom;
    // Off both the beam's rows and its columns, the stem must be joined to
    // it: white columns between them in the beam's rows part a stem that
    // only stands next to the beam's end.
    if (!meets && (box.right < x0 || box.left > x1)) {
        const int from = box.right < x0 ? box.right : x1 + 1;
        const int to = box.right < x0 ? x0 : box.left;
        if (to > from) {
            const std::vector<int> rows = RowProfileOf(params.PageRuns(), RECT{from, bandTop, to - 1, bandBottom});
            if (std::all_of(rows.begin(), rows.end(), [](int n) { return n == 0; })) return 0;
        }
    }
    if (!meets || box.right < x0 || box.left > x1) {
        int top = 0;
        for (int i = 0; i < m_nEntries; ++i) top += m_entries[static_cast<std::size_t>(i)].end == 0 ? 1 : 0;
        const bool mixed = top > 0 && top < m_nEntries;
        if (!mixed) {
            const int groupEnd = (m_nEntries > 0 && top == m_nEntries) ? 0 : 1;
            if (chosen != groupEnd) return 0;
        }
    }
    end = chosen;
    return 1;
}

}  // namespace lyr
