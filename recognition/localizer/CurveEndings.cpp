// The brackets of alternative endings: a thin line well above a staff with a
// downward hook at one end or both, turned into the ending marks of the
// barlines its hooks stand over.

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "model/score/OpenScores.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/CurveFinder.h"
#include "recognition/localizer/LocRect.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStaffSeek.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StemStore.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/Rect16.h"
#include "store/records/StaffStream.h"

namespace lyr {

double CCurveFinder::MeanLineThickness(const AnalysisPage& runs, int x1, int y, int x2, const CStaveParams& params) {
    const int cap = params.m_nBeamThickness;
    long total = 0;
    int columns = 0;
    for (int x = x1; x < x2; ++x) {
        const PixelRun column = ColumnRunAt(runs, x, y);
        if (column.white) continue;
        total += std::min(column.Length(), cap);
        ++columns;
    }
    return columns ? static_cast<double>(total) / columns : 0.0;
}

void CCurveFinder::ExtendLine(int& x1, int y, int& x2, bool allowSteps, int& topRow) const {
    const int tallest = (2 * L()) / 5 + 2;
    const int width = Rows().m_page.width;
    topRow = y;
    for (const int side : {-1, 1}) {
        int row = y;
        int& end = side < 0 ? x1 : x2;
        // The end pixel: x1 itself on the left, the last pixel on the right.
        for (int guard = 0; guard < width; ++guard) {
            const int x = side < 0 ? end : end - 1;
            const PixelRun column = ColumnRunAt(Runs(), x, row);
            if (column.white || column.Length() > tallest) break;
            int further = x, furtherRow = row;
            for (int r = column.start; r < column.end; ++r) {
                const PixelRun run = RowRunAt(Runs(), x, r);
                if (run.white || (!allowSteps && run.Length() < (side < 0 ? 3 : 5))) continue;
                const int reach = side < 0 ? run.start : run.end - 1;
                if (side < 0 ? reach < further : reach > further) further = reach, furtherRow = r;
            }
            if (further == x) break;
            end = side < 0 ? further : further + 1;
            row = furtherRow;
            topRow = std::min(topRow, row);
        }
    }
}

namespace {

// The length of the hook hanging below the line at x; -1 when the column
// holds a white stretch of `gap` rows or more right below the line. A line
// one row thick (a bracket at 200 dpi) is white right below it in every
// column but its hook's: there the line itself is all the column holds.
int EndingHookAt(const AnalysisPage& runs, int x, int y, int gap) {
    PixelRun below = ColumnRunAt(runs, x, y + 1);
    if (below.white) {
        if (below.Length() >= gap) {
            const PixelRun line = ColumnRunAt(runs, x, y);
            return !line.white && line.start == y ? 1 : -1;
        }
        below = ColumnRunAt(runs, x, below.end);
        if (below.white) return -1;
    }
    return below.end - y;
}

}  // namespace

bool CCurveFinder::TestEnding(int x1, int y, int x2) {
    const int xm = (x1 + x2) / 2;
    if (Top(xm) - D() <= y && y <= Bottom(xm) + D()) return false;
    int staff = m_nStaff;
    if (y > Bottom(x1)) {
        if (m_nStaff + 1 >= m_nStaffCount) return false;
        ++staff;
    }
    const CStaveParams& p = staff == m_nStaff ? m_params : m_localizer.GetStaffStems(staff).Params();
    if (!p.m_pStave) return false;
    const int d = p.m_pStave->m_nSpacing;
    const int t = p.m_nBeamThickness;
    const int w = p.m_nHeadWidthB;
    if (p.TopLineAt(xm) - d <= y && y <= p.BottomLineAt(xm) + d) return false;
    if (MeanLineThickness(Runs(), x1, y, x2, p) >= 0.9 * t) return false;
    int top = y;
    ExtendLine(x1, y, x2, true, top);
    if (y - top > t) return false;
    if (staff > 0 && top < StaffBottom(staff - 1, x1)) return false;
    if (x2 - x1 < 5 * w) return false;
    // A run of a known ending's line (its lower rows may reach a pixel further).
    for (const auto& e : m_aEndings)
        if (e->m_rcBox.top <= y && y <= e->m_rcBox.bottom && x1 < e->m_rcBox.right && x2 > e->m_rcBox.left)
            return false;
    int startHook = 0, endHook = 0;
    for (int x = x1; x < x1 + w / 2; ++x) {
        const int hook = EndingHookAt(Runs(), x, y, t);
        if (hook < 0) return false;
        startHook = std::max(startHook, hook);
    }
    if (p.TopLineAt(x1) < y + startHook) return false;
    for (int x = x2 - 1; x > x2 - w / 2; --x) endHook = std::max(endHook, std::max(EndingHookAt(Runs(), x, y, t), 0));
    CEndingCandidate e;
    e.m_nStaff = staff;
    e.m_bStartHook = startHook >= 1.5 * d ? 1 : 0;
    e.m_bEndHook = endHook >= 1.5 * d ? 1 : 0;
    if (!e.m_bStartHook && !e.m_bEndHook) return false;
    e.m_rcBox = RECT{x1, y, x2, y + std::max(startHook, endHook)};
    RECT zone = e.m_rcBox;
    if (m_localizer.SnapToSymbolZone(zone) && zone.left <= e.m_rcBox.left && zone.top <= e.m_rcBox.top &&
        zone.right >= e.m_rcBox.right && zone.bottom >= e.m_rcBox.bottom)
        return false;
    if (e.m_rcBox.bottom > p.TopLineAt(x1)) return false;
    m_aEndings.push_back(std::make_unique<CEndingCandidate>(e));
    return true;
}

namespace {

struct EndingBar {
    int offset = -1;
    int centre = 0;     // staff-relative x of its box's middle
    int stemAfter = -1;  // staff-relative x of the first stem after it
};

// The barlines of the cursor row's staff in stream order.
std::vector<EndingBar> StaffBarlines(const StaffStreamView& view) {
    std::vector<EndingBar> bars;
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        const std::uint32_t tag = view.TagAt(at);
        const CShortRect box = view.BoxAt(at);
        if (tag == tag::kBarl) {
            bars.push_back(EndingBar{at, (box.left + box.right) / 2, -1});
        } else if (tag == tag::kStem && !bars.empty() && bars.back().stemAfter < 0) {
            bars.back().stemAfter = (box.left + box.right) / 2;
        }
    }
    return bars;
}

// The index of the barline nearest to x (the first of equals), -1 when none.
int NearestBar(const std::vector<EndingBar>& bars, int x) {
    int best = -1;
    for (std::size_t i = 0; i < bars.size(); ++i)
        if (best < 0 || std::abs(bars[i].centre - x) < std::abs(bars[static_cast<std::size_t>(best)].centre - x))
            best = static_cast<int>(i);
    return best;
}

// The ending code of the tool or-ed into the barline on every staff of the
// system, then the endings numbered again and the barline's kind and layout.
// `view` is the stream of the staff cursor row `row` stands on.
int MarkBarline(ScoreData data, int row, CEMFScore& score, const StaffStreamView& view, int offset, int tool, int count) {
    RecognitionHooks& hooks = RecognitionCalls();
    const auto record = view.Stream().subspan(static_cast<std::size_t>(offset));
    if (record.size() < 26) return 0;
    const int key = EmfBarlineKey(data, row, record);
    const int endings = GetField(record, rec::barl::kEndings) | hooks.EndingCode(tool);
    if (hooks.SetBarlineEndings(score, key, endings, count) < 0) return 0;
    hooks.RenumberEndings(score);
    hooks.SetBarlineKind(score, key, endings);
    hooks.LayoutBarline(score, offset);
    return 1;
}

}  // namespace

namespace {

// The first staff of a system that an ending is written through, with its
// barlines; no score when there is no document or the staff is not first.
struct EndingStaff {
    CEMFScore* score = nullptr;
    CShortRect origin{};
    StaffStreamView view;
    std::vector<EndingBar> bars;
};

EndingStaff OpenEndingStaff(ScoreData data, int row, int staff) {
    EndingStaff s{GetScoreOfData(data), {}, {}, {}};
    if (!s.score || SeekPageStaffInSystem(data, row, staff) != 0) {
        s.score = nullptr;
        return s;
    }
    s.origin = ReadRect16(EmfCurrentStaffBlock(data, row), layout::staff::kRect);
    s.view = EmfStaffStreamView(data, row);
    s.bars = StaffBarlines(s.view);
    return s;
}

}  // namespace

int CEndingCandidate::WriteStart(ScoreData data, int row, const CCurveFinder& /*finder*/) {
    const EndingStaff s = OpenEndingStaff(data, row, m_nStaff);
    if (!s.score) return 0;
    const int start = m_rcBox.left - s.origin.left;
    const int width = m_rcBox.right - m_rcBox.left;
    const int best = NearestBar(s.bars, start);
    if (best < 0) return 0;
    const EndingBar& bar = s.bars[static_cast<std::size_t>(best)];
    if (m_bEndHook && static_cast<std::size_t>(best) + 1 < s.bars.size()) {
        const int measure = s.bars[static_cast<std::size_t>(best) + 1].centre - bar.centre;
        // A closed bracket over less than half its measure is no ending.
        if (2 * width < measure) {
            m_bStartHook = m_bEndHook = 0;
            return 0;
        }
    }
    int distance = std::abs(bar.centre - start);
    if (bar.stemAfter >= 0) distance = std::min(distance, std::abs(bar.stemAfter - start));
    if (distance >= width) return 0;
    return MarkBarline(data, row, *s.score, s.view, bar.offset, tool::kEndingStart, m_nKind);
}

int CEndingCandidate::WriteEnd(ScoreData data, int row, const CCurveFinder& /*finder*/) {
    const EndingStaff s = OpenEndingStaff(data, row, m_nStaff);
    if (!s.score) return 0;
    const int end = m_rcBox.right - s.origin.left;
    const int best = NearestBar(s.bars, end);
    if (best < 0) return 0;
    const EndingBar& bar = s.bars[static_cast<std::size_t>(best)];
    if (std::abs(bar.centre - end) >= m_rcBox.right - m_rcBox.left) return 0;
    return MarkBarline(data, row, *s.score, s.view, bar.offset, tool::kEndingEnd, m_nKind);
}

int CEndingCandidate::Write(ScoreData data, int row, const CCurveFinder& finder) {
    int written = 0;
    if (m_bStartHook) written += WriteStart(data, row, finder);
    if (m_bEndHook) written += WriteEnd(data, row, finder);
    return written;
}

}  // namespace lyr
