#include "recognition/localizer/ZoneScanner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunQueries.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/MarkRuns.h"
#include "recognition/localizer/PageDriverTypes.h"
#include "recognition/localizer/ZoneLists.h"
#include "recognition/notes/ShortLists.h"
#include "recognition/notes/ZoneProfiles.h"

namespace lyr {
namespace {

int Spacing(const PageStaveEntry* stave) { return stave ? stave->m_nSpacing : 0; }

// The rows a staff line is black in a column: a line's share of a plain
// staff column, and a row more where a page turned level thickens it.
int LineRows(const PageStaveEntry* stave) { return stave ? stave->m_nPlainColumnBlack / 5 + 1 : 0; }
int PlainLineRows(const PageStaveEntry* stave) { return stave ? stave->m_nPlainColumnBlack / 5 : 0; }

bool RightOf(const CShortRect& e, const CShortRect& b) {
    return e.left > b.left || (e.left == b.left && e.top > b.top);
}

CShortRect ShortOf(const RECT& r) {
    CShortRect s{};
    s.Set(r.left, r.top, r.right, r.bottom);
    return s;
}

}  // namespace

bool BoxInsideBox(const CShortRect& a, const CShortRect& b) {
    return a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom;
}

void CZoneScanner::Reset() {
    m_nStrokes = 0;
    m_pProfile = m_pProfile2 = nullptr;
    m_pPrevStave = m_pCurStave = m_pNextStave = nullptr;
}

void CZoneScanner::BeginStaff(int staff) {
    if (staff == m_nStaff) return;
    Reset();
    m_nStaff = static_cast<std::int16_t>(staff);
}

void CZoneScanner::SetSizes() {
    const int d = Spacing(m_pCurStave);
    m_nMaxGap = static_cast<std::int16_t>(0.3 * d);
    m_nMinRise = static_cast<std::int16_t>(0.4 * d);
    const int stroke = m_pCurStave ? m_pCurStave->m_nPlainColumnBlack : 0;
    m_nMaxWidth = static_cast<std::int16_t>(std::max(6, static_cast<int>(1.3 * (stroke / 5 + 2))));
}

int CZoneScanner::Scan(const StaveContext& context, const TransferBuffers& buffers, const MeasureZoneSet& zones) {
    m_pPrevStave = context.m_pPrevious;
    m_pCurStave = context.m_pCurrent;
    m_pNextStave = context.m_pNext;
    m_pRuns = context.m_pRuns;
    m_pColumns = &context.m_pRuns->columnRuns;
    m_pProfile = buffers[4];
    m_pProfile2 = buffers[5];
    m_pAboveZone = &zones.m_above;
    m_pStaffZone = &zones.m_staff;
    m_pBelowZone = &zones.m_below;
    m_nExtraColumns = 4;
    SetSizes();
    ScanZone(zones.m_above);
    ScanZone(zones.m_staff);
    ScanZone(zones.m_below);
    return 1;
}

// Runs are half-open: a segment's top is the first black row after the
// white run above it, its bottom the first row of the white run below.
CZoneScanner::Segment CZoneScanner::FindBlackSegment(int x, int y) const {
    const int height = AnalysisPageHeader().height;
    if (x < 0 || x >= AnalysisPageHeader().width) return {y, height, true};
    const auto longWhite = [&](int white, int first, int end) { return white && end - 1 - first > m_nMaxGap; };

    std::int16_t first = static_cast<std::int16_t>(y);
    std::int16_t end = 0;
    const int white = GetColumnRunAny(*m_pColumns, static_cast<std::int16_t>(x), first, end);
    if (longWhite(white, first, end)) return {first, end, true};

    Segment s;
    for (int cur = first;;) {
        if (cur <= 0) {  // the column's top
            s.top = 2;
            break;
        }
        std::int16_t f = static_cast<std::int16_t>(cur - 1), e = 0;
        const int w = GetColumnRunAny(*m_pColumns, static_cast<std::int16_t>(x), f, e);
        if (longWhite(w, f, e) || f >= cur) {
            s.top = e;
            break;
        }
        cur = f;
    }
    for (int next = end;;) {
        if (next >= height) {  // the column's bottom
            s.bottom = height - 2;
            break;
        }
        std::int16_t f = static_cast<std::int16_t>(next), e = 0;
        const int w = GetColumnRunAny(*m_pColumns, static_cast<std::int16_t>(x), f, e);
        if (longWhite(w, f, e) || e <= next) {
            s.bottom = f;
            break;
        }
        next = e;
    }
    return s;
}

int CZoneScanner::RisingColumn(int i, int width) const {
    const std::int16_t* p = ListWords(m_pProfile);
    if (i <= m_nStep && p[i] > m_nMinRise) return 1;
    for (int k = 1; k <= m_nStep; ++k)
        if (p[i] < p[i + k] - m_nMinRise) return k;
    // A thin stem the levelling turn leaves leaning shares its rows between
    // neighbouring columns, none rising past the one before by the minimum:
    // two that do together, up to a column the count falls after, are
    // followed from the second. A column rising alone close by is a stem's
    // the search finds as it is, stepped or not. A page never turned has
    // upright stems, and such columns are a curve's side.
    if (!m_bLevelledPage || i + 3 >= width ||
        !(p[i] < p[i + 1] && p[i + 1] < p[i + 2] && p[i] < p[i + 2] - m_nMinRise && p[i + 3] < p[i + 2]))
        return 0;
    for (int j = std::max(0, i - 3); j <= i + 3 && j + 1 < width; ++j)
        if (p[j] < p[j + 1] - m_nMinRise) return 0;
    return 2;
}

int CZoneScanner::ScanZone(const CShortRect& zone) {
    int mean = 0;
    if (zone.right <= zone.left || ZoneColumnProfile(*m_pRuns, zone, m_pProfile, mean) < m_nMinRise) return 0;
    const int width = zone.right - zone.left;
    // Strokes from two-column rises, added once the zone is scanned where no
    // stroke the search found meets them (a stem found as it is, whose
    // columns wobble, rises over two columns too).
    std::vector<CShortRect> leaningStrokes;
    for (int i = width - m_nStep - 1; i >= 0; --i) {
        const int r = RisingColumn(i, width);
        if (r == 0) continue;
        bool seen = false;
        for (int j = 1; j < m_nStep && i - j >= 0; ++j) seen |= RisingColumn(i - j, width) == r + j;
        if (seen) continue;
        // A two-column rise is also a head's or a rest's curved side: only
        // a leaning stem is taken from one.
        const bool leaning = r > m_nStep;
        const auto add = [&](CShortRect& b) {
            if (!leaning) {
                if (BelongsToThisStaff(b) && ClipAgainstZones(b)) AddStroke(b);
            } else if (IsLeaningStroke(b) && BelongsToThisStaff(b) && ClipAgainstZones(b)) {
                leaningStrokes.push_back(b);
            }
        };

        int x = zone.left + i + r;
        int y = zone.top;
        while (y < zone.bottom) {
            Segment seg = FindBlackSegment(x, y);
            if (seg.bottom == seg.top) ++seg.bottom;
            if (seg.gap) {
                // Past the gap: its own last row would find it again.
                y = std::max(y + 1, seg.bottom);
                continue;
            }
            CShortRect box{};
            box.Set(x, seg.top, x, seg.bottom);
            if (ExtendStroke(box)) {
                CShortRect again = box;
                if (MeasureStrokeWidth(box)) {
                    CShortRect clipped = box;
                    add(clipped);
                } else {
                    const std::int16_t gap = m_nMaxGap;
                    m_nMaxGap = 0;
                    if (ExtendStroke(again) && MeasureStrokeWidth(again)) add(again);
                    m_nMaxGap = gap;
                }
            }
            y = std::max(y + 1, box.bottom + 2);
            // A stroke reaching down into the zone's top rows from above (a
            // word of a tempo mark over the staff) is the zone above's; the
            // rise's own column is followed on, or a stem under the word
            // would be looked for in the word's columns and missed.
            if (seg.top >= zone.top) x = box.left;
        }
    }
    for (const CShortRect& leaning : leaningStrokes) {
        const auto meets = [&](const CShortRect& e) {
            return e.left <= leaning.right + 2 && leaning.left <= e.right + 2 && e.top < leaning.bottom &&
                   leaning.top < e.bottom;
        };
        if (std::none_of(m_strokes.begin(), m_strokes.begin() + m_nStrokes, meets)) AddStroke(leaning);
    }
    return 1;
}

bool CZoneScanner::IsBlack(int x, int y) const {
    if (x < 0 || x >= AnalysisPageHeader().width || y < 0 || y >= AnalysisPageHeader().height) return false;
    std::int16_t first = static_cast<std::int16_t>(y);
    std::int16_t end = 0;
    return GetColumnRunAny(*m_pColumns, static_cast<std::int16_t>(x), first, end) == 0;
}

// A head's or a beam's row is wider than a stroke; a staff line's runs on
// past four line spacings.
bool CZoneScanner::IsSymbolRow(int x, int y) const {
    const int most = 4 * Spacing(m_pCurStave);
    if (!IsBlack(x, y)) return false;
    int width = 1;
    for (int c = x - 1; width <= most && IsBlack(c, y); --c) ++width;
    for (int c = x + 1; width <= most && IsBlack(c, y); ++c) ++width;
    return width >= m_nMaxWidth && width <= most;
}

bool CZoneScanner::IsLeaningStroke(const CShortRect& box) const {
    const int d = Spacing(m_pCurStave);
    if (2 * (box.bottom - box.top) <= 5 * d) return false;
    int white = 0;
    for (int y = box.top + d; y < box.bottom - d; ++y) {
        int x = box.left;
        while (x < box.right && !IsBlack(x, y)) ++x;
        white = x < box.right ? 0 : white + 1;
        if (white > m_nMaxGap || (x < box.right && IsSymbolRow(x, y))) return false;
    }
    return true;
}

bool CZoneScanner::ExtendStroke(CShortRect& box) {
    const Segment first = FindBlackSegment(box.left, box.top);
    int top = first.top;
    int bottom = first.bottom;
    // Columns a stroke's step may lead to: the two right of the left edge and
    // the two left of it, white at the middle row.
    std::array<bool, 4> stepped{};
    const auto stepIndex = [](int k) { return static_cast<std::size_t>(k > 0 ? k - 1 : 1 - k); };
    // A staff line through the middle row blackens every column there; a
    // column black only for a line's width is white for the step (a row
    // more where the staff's line runs through it: a page turned level
    // thickens its lines).
    const auto whiteForStep = [&](int x, const Segment& s) {
        const int rows = s.bottom - s.top;
        return s.gap || rows <= PlainLineRows(m_pCurStave) ||
               (rows <= LineRows(m_pCurStave) && StaffLineIn(x, s.top, s.bottom));
    };
    for (int k = 0; k <= m_nExtraColumns; ++k) {
        const Segment s = FindBlackSegment(box.left + k, (top + bottom) / 2);
        if (s.gap || (k > 0 && whiteForStep(box.left + k, s))) {
            if (k == 1 || k == 2) stepped[stepIndex(k)] = true;
            continue;
        }
        top = std::min(top, s.top);
        bottom = std::max(bottom, s.bottom);
    }
    for (int k = -1; k >= -2; --k)
        stepped[stepIndex(k)] = whiteForStep(box.left + k, FindBlackSegment(box.left + k, (top + bottom) / 2));
    // A stroke thinned to one column on a turned page steps a column or two
    // sideways near an end, to either side, and the middle row misses the
    // step: a column beside the stroke that is white there is followed from
    // both ends, as far as a line spacing. A column that runs on further is
    // another stroke end to end with this one, unless it runs into a head or
    // a beam the stroke ends on, as an upright stem runs into its head: then
    // the stroke reaches a line spacing into it, where the heads beside it
    // are looked for.
    const int reach = Spacing(m_pCurStave);
    // Whether an end was last moved along a stepped column's own piece
    // (not a line spacing into a head).
    bool topFollowed = false, bottomFollowed = false;
    for (const int k : {1, 2, -1, -2}) {
        if (!stepped[stepIndex(k)]) continue;
        const int x = box.left + k;
        const Segment above = FindBlackSegment(x, top);
        const Segment below = FindBlackSegment(x, bottom - 1);
        int newTop = top;
        if (!above.gap && above.top >= top - reach) newTop = std::min(top, above.top);
        else if (!above.gap && IsSymbolRow(x, top - reach)) newTop = top - reach;
        int newBottom = bottom;
        if (!below.gap && below.bottom <= bottom + reach) newBottom = std::max(bottom, below.bottom);
        else if (!below.gap && IsSymbolRow(x, bottom + reach - 1)) newBottom = bottom + reach;
        if (newTop != top) topFollowed = newTop == above.top;
        if (newBottom != bottom) bottomFollowed = newBottom == below.bottom;
        top = newTop;
        bottom = newBottom;
    }
    // A stroke followed a step sideways can step back at that end, where a
    // down stem meets its head's edge (an up stem at its foot): its own
    // column is followed on from there, as far as a line spacing.
    if (topFollowed) {
        const Segment on = FindBlackSegment(box.left, top);
        if (!on.gap && on.top < top && on.top >= top - reach) top = on.top;
    }
    if (bottomFollowed) {
        const Segment on = FindBlackSegment(box.left, bottom - 1);
        if (!on.gap && on.bottom > bottom && on.bottom <= bottom + reach) bottom = on.bottom;
    }
    box.top = static_cast<std::int16_t>(top);
    box.bottom = static_cast<std::int16_t>(bottom);
    return bottom - top > Spacing(m_pCurStave);
}

bool CZoneScanner::MeasureStrokeWidth(CShortRect& box) {
    box.right = m_pStaffZone ? m_pStaffZone->right : box.right;
    if (box.right > box.left) {
        int mean = 0;
        ZoneColumnProfile(*m_pRuns, box, m_pProfile2, mean);
        const std::int16_t* q = ListWords(m_pProfile2);
        bool found = false;
        for (int i = 0; !found && i < box.right - box.left - m_nStep; ++i) {
            for (int k = 1; k <= m_nStep; ++k) {
                if (q[i] < q[i + k] + m_nMinRise) continue;
                box.right = static_cast<std::int16_t>(box.left + i + k);
                found = true;
                break;
            }
        }
    }
    while (box.left > 0) {
        std::int16_t first = box.top, end = 0;
        if (GetColumnRunAny(*m_pColumns, static_cast<std::int16_t>(box.left - 1), first, end) != 0) break;
        if (first > box.top || end < box.bottom) break;
        --box.left;
    }
    const int width = box.right - box.left;
    return width > 0 && width < m_nMaxWidth;
}

bool CZoneScanner::BelongsToThisStaff(const CShortRect& box) const {
    if (!m_pCurStave) return false;
    const int x = (box.left + box.right) / 2;
    int y1 = 0, y5 = 0;
    StaveTopBottomAt(*m_pCurStave, x, y1, y5);
    if (box.top >= y1 && box.bottom <= y5) return true;
    int d0;
    if (box.bottom <= y5) {
        d0 = y1 - box.bottom;
    } else if (box.top >= y1) {
        d0 = box.top - y5;
    } else {
        d0 = std::min(y1 - box.top, box.bottom - y5);
    }
    int previous = 1000;
    if (m_pPrevStave) {
        int p1 = 0, p5 = 0;
        StaveTopBottomAt(*m_pPrevStave, x, p1, p5);
        previous = box.top <= p1 ? p1 - box.top : box.top - p5;
    }
    int next = 1000;
    if (m_pNextStave) {
        int n1 = 0, n5 = 0;
        StaveTopBottomAt(*m_pNextStave, x, n1, n5);
        next = box.bottom >= n5 ? box.bottom - n5 : n1 - box.bottom;
    }
    return d0 <= std::min(previous, next);
}

namespace {

enum class Clip { Inside, Cut, Apart };

// B inside Z rejects it; an edge of B within Z's columns cuts B at Z, the
// longer part staying when B crosses Z.
Clip ClipAt(CShortRect& box, const CShortRect& z) {
    if (BoxInsideBox(box, z)) return Clip::Inside;
    const bool across = (box.left >= z.left && box.left <= z.right) || (box.right >= z.left && box.right <= z.right);
    if (!across) return Clip::Apart;
    if (box.bottom >= z.top && box.bottom <= z.bottom) {
        box.bottom = z.top;
    } else if (box.top >= z.top && box.top <= z.bottom) {
        box.top = z.bottom;
    } else if (box.top < z.top && box.bottom > z.bottom) {
        if (z.top - box.top <= box.bottom - z.bottom) {
            box.top = z.bottom;
        } else {
            box.bottom = z.top;
        }
    } else {
        return Clip::Apart;
    }
    return Clip::Cut;
}

}  // namespace

// The claimed zones, then the first pedal or dynamics sign the box meets.
bool CZoneScanner::ClipAgainstZones(CShortRect& box) const {
    Clip clip = Clip::Apart;
    if (m_pZones) {
        for (int i = 0; i < m_pZones->GetCount() && clip == Clip::Apart; ++i)
            clip = ClipAt(box, ShortOf(m_pZones->GetEntry(i).m_rcBox));
    }
    if (clip == Clip::Inside) return false;
    RECT sign{box.left, box.top, box.right, box.bottom};
    if (clip == Clip::Apart && m_localizer.SnapToSign(sign) && ClipAt(box, ShortOf(sign)) == Clip::Inside)
        return false;
    return box.bottom - box.top > Spacing(m_pCurStave);
}

bool CZoneScanner::ZonesContain(const CShortRect& box) const {
    if (!m_pZones) return false;
    for (int i = 0; i < m_pZones->GetCount(); ++i)
        if (BoxInsideBox(box, ShortOf(m_pZones->GetEntry(i).m_rcBox))) return true;
    return false;
}

void CZoneScanner::InsertStroke(int at, const CShortRect& box) {
    std::copy_backward(m_strokes.begin() + at, m_strokes.begin() + m_nStrokes, m_strokes.begin() + m_nStrokes + 1);
    m_strokes[static_cast<std::size_t>(at)] = box;
    ++m_nStrokes;
}

void CZoneScanner::RemoveStroke(int at) {
    std::copy(m_strokes.begin() + at + 1, m_strokes.begin() + m_nStrokes, m_strokes.begin() + at);
    --m_nStrokes;
}

int CZoneScanner::AddStroke(const CShortRect& box) {
    if (m_nStrokes >= kZoneStrokes) return 0;
    for (int j = m_nStrokes - 1; j >= 0; --j) {
        if (MergeStroke(j, box)) return 1;
        if (RightOf(m_strokes[static_cast<std::size_t>(j)], box)) {
            InsertStroke(j + 1, box);
            return 1;
        }
    }
    InsertStroke(0, box);
    return 1;
}

bool CZoneScanner::MeetOnStaffLine(const CShortRect& upper, const CShortRect& lower) const {
    if (!m_pCurStave || lower.left > upper.right + 2 || upper.left > lower.right + 2) return false;
    if (upper.top >= lower.top || upper.bottom >= lower.bottom || lower.top > upper.bottom) return false;
    if (upper.bottom - lower.top > LineRows(m_pCurStave) + 1) return false;
    // The upper piece runs on into the line: a mark standing clear of the
    // line over a stem (a bowing over the head) is no piece of it.
    bool runsIn = false;
    for (int x = upper.left; x <= upper.right && !runsIn; ++x)
        runsIn = IsBlack(x, lower.top - 1) && IsBlack(x, lower.top - 2);
    if (!runsIn) return false;
    return StaffLineIn((upper.left + lower.right) / 2, lower.top - 1, upper.bottom + 1);
}

bool CZoneScanner::StaffLineIn(int x, int top, int bottom) const {
    return m_pCurStave && StaffLineBetween(*m_pCurStave, x, top, bottom);
}

void CZoneScanner::JoinStroke(int i, const CShortRect& box) {
    CShortRect& e = m_strokes[static_cast<std::size_t>(i)];
    CShortRect joined{};
    joined.Set(std::min(e.left, box.left), std::min(e.top, box.top), std::max(e.right, box.right),
               std::max(e.bottom, box.bottom));
    if (joined.left == e.left) {
        e = joined;
        return;
    }
    RemoveStroke(i);
    int at = 0;
    while (at < m_nStrokes && RightOf(m_strokes[static_cast<std::size_t>(at)], joined)) ++at;
    InsertStroke(at, joined);
}

bool CZoneScanner::MergeStroke(int i, const CShortRect& box) {
    CShortRect& e = m_strokes[static_cast<std::size_t>(i)];
    // A thin stem of a turned page can break where it crosses a staff line,
    // in its columns or a column or two sideways: its two pieces meet end to
    // end in the line's rows (a row past them, which the turns thicken), and
    // are one stroke.
    if (MeetOnStaffLine(e, box) || MeetOnStaffLine(box, e)) {
        JoinStroke(i, box);
        return true;
    }
    if (e.left > box.right || box.left > e.right || e.top > box.bottom || box.top > e.bottom) return false;
    const double h = std::max({e.bottom - e.top, box.bottom - box.top, 1});
    if (std::abs(e.bottom - box.bottom) / h < 0.2 && std::abs(e.top - box.top) / h < 0.2) {
        JoinStroke(i, box);
        return true;
    }
    if (std::abs(e.left - box.left) < 2 && std::abs(e.right - box.right) < 2) {
        e.top = std::min(e.top, box.top);
        e.bottom = std::max(e.bottom, box.bottom);
        return true;
    }
    return false;
}

void CZoneScanner::PruneStrokes() {
    for (int i = 0; i + 1 < m_nStrokes; ++i) {
        const CShortRect& a = m_strokes[static_cast<std::size_t>(i)];
        const CShortRect& b = m_strokes[static_cast<std::size_t>(i + 1)];
        if (BoxInsideBox(a, b)) {
            RemoveStroke(i);
        } else if (BoxInsideBox(b, a)) {
            RemoveStroke(i + 1);
        }
    }
}

}  // namespace lyr
