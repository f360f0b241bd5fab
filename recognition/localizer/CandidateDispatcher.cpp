#include "recognition/localizer/CandidateDispatcher.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <new>

#include "platform/core/Progress.h"
#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RectProfiles.h"
#include "recognition/analysis/RlePageImage.h"
#include "recognition/localizer/DynamicsInWords.h"
#include "recognition/localizer/DynamicsLists.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/localizer/RecPageContext.h"
#include "recognition/localizer/RestRecognizer.h"
#include "recognition/localizer/VerticalRunRecognizer.h"
#include "recognition/notes/NoteMatcher.h"
#include "recognition/notes/StemStore.h"
#include "recognition/notes/WavyLine.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

constexpr int kFirstCapacity = 1000;
constexpr int kRiseStart = 4;
// The staff zone's lines: where the lines of a page read unlevelled step a
// row, the column profile may drop by a row per line.
constexpr int kStaffLines = 5;

// How far the profile stands from where a rise began once `sum` of the rise
// and the falls after it is taken. Below that level by no more than the zone's
// lines can step under the sign counts as back on it: the sign has ended and
// the lines stand a row lower.
int FallBack(int sum, int lineStep) {
    return sum < 0 ? std::max(-sum - lineStep, 0) : sum;
}

// The most rows a run of a column can hold and be a staff line alone: a
// line's share of a plain column, rounded up, and a row more.
int LineRows(const PageStaveEntry& stave) { return (stave.m_nPlainColumnBlack + 4) / 5 + 1; }

// Per line of the stave at column x, the length of the run that holds it:
// the line's own run by its length, a longer one (a sign on the line) as -1,
// none (a gap in the line) as 0. The samples may place a line a row off its
// run on a levelled page.
std::array<int, 5> LineRunLengths(const AnalysisPage& runs, int x, const PageStaveEntry& stave) {
    std::array<int, 5> lengths{};
    const RunRecord column = RleColumnRuns(static_cast<std::int16_t>(x), runs.columnRuns);
    if (!column) return lengths;
    StaveSample lines;
    lines.m_nX = x;
    StaveLinesAtX(lines, stave);
    for (std::size_t k = 0; k < lengths.size(); ++k) {
        for (const int y : {lines.m_aY[k], lines.m_aY[k] - 1, lines.m_aY[k] + 1}) {
            const int i = column.FirstPairEndingAfter(y);
            if (i >= column.PairCount() || column.Start(i) > y) continue;
            const int length = column.End(i) - column.Start(i);
            lengths[k] = length <= LineRows(stave) ? length : -1;
            break;
        }
    }
    return lengths;
}

// Edge merging: a rise collects in its first element, a fall in its last.
// With `marks`, a rise's first element is marked when any of its elements was.
void MergeEdges(std::vector<int>& d, std::vector<char>* marks) {
    enum { kNone, kRising, kFalling } state = kNone;
    std::size_t anchor = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (d[i] == 0) {
            state = kNone;
        } else if (d[i] > 0) {
            if (state == kRising) {
                d[anchor] += d[i];
                d[i] = 0;
                if (marks) (*marks)[anchor] = static_cast<char>((*marks)[anchor] || (*marks)[i]);
            } else {
                state = kRising;
                anchor = i;
            }
        } else {
            if (state == kFalling) {
                d[i] += d[i - 1];
                d[i - 1] = 0;
            } else {
                state = kFalling;
                anchor = i;
            }
        }
    }
}

// Whether any line of the stave stands on another row at x1 than at x0, as
// its samples place the lines.
bool LinesStepBetween(const PageStaveEntry& stave, int x0, int x1) {
    StaveSample from, to;
    from.m_nX = x0;
    to.m_nX = x1;
    StaveLinesAtX(from, stave);
    StaveLinesAtX(to, stave);
    return !std::equal(from.m_aY, from.m_aY + 5, to.m_aY);
}

bool CornerInside(int x, int y, const DispatchCandidate& box) {
    return x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
}

DispatchCandidate Union(const DispatchCandidate& a, const DispatchCandidate& b) {
    DispatchCandidate u;
    u.left = std::min(a.left, b.left);
    u.top = std::min(a.top, b.top);
    u.right = std::max(a.right, b.right);
    u.bottom = std::max(a.bottom, b.bottom);
    return u;
}

RECT RectOf(const DispatchCandidate& c) { return RECT{c.left, c.top, c.right, c.bottom}; }

DispatchCandidate CandidateOf(const RECT& r) {
    DispatchCandidate c;
    c.left = static_cast<std::int16_t>(r.left);
    c.top = static_cast<std::int16_t>(r.top);
    c.right = static_cast<std::int16_t>(r.right);
    c.bottom = static_cast<std::int16_t>(r.bottom);
    return c;
}

bool Degenerate(const DispatchCandidate& c) { return c.top == c.bottom || c.left == c.right; }

// Progress steps are never 0, so every page moves the bar.
void BeginSteps(int lowTarget, int highTarget, int divisor, int scale) {
    ProgressSink& progress = ProgressCalls();
    const int pos = progress.GetPos();
    const int target = pos >= 500 ? highTarget : lowTarget;
    const int step = (target - pos) * scale / std::max(divisor, 1);
    progress.SetStep(std::max(step, 1));
}

CShortRect Short(int left, int top, int right, int bottom) {
    CShortRect r{};
    r.Set(left, top, right, bottom);
    return r;
}

}  // namespace

bool CandidatesOverlap(const DispatchCandidate& a, const DispatchCandidate& b) {
    return CornerInside(b.left, b.top, a) || CornerInside(b.right, b.top, a) || CornerInside(b.left, b.bottom, a) ||
           CornerInside(b.right, b.bottom, a) || CornerInside(a.left, a.top, b) || CornerInside(a.right, a.top, b) ||
           CornerInside(a.left, a.bottom, b) || CornerInside(a.right, a.bottom, b);
}

bool CandidateInside(const DispatchCandidate& a, const DispatchCandidate& b) {
    return a.left >= b.left && a.right <= b.right && a.top >= b.top && a.bottom <= b.bottom;
}

int FindProfileRun(int start, int count, int gap, int threshold, const std::int16_t* values, int& runStart,
                   int& runEnd) {
    runStart = -1;
    runEnd = count;
    int a = start;
    while (a < count && values[a] <= threshold) ++a;
    if (a >= count) return count;
    runStart = a;
    for (; a < count; ++a) {
        runEnd = a;
        if (values[a] >= threshold) continue;
        if (a - runStart > gap) return a;
        int look = a;
        while (look < a + gap && look < count && values[look] <= threshold) ++look;
        if (look >= a + gap || look >= count) {
            runEnd = look;
            return look;
        }
    }
    // The run reaches the end of the values: it ends there (one past the last).
    runEnd = count;
    return count;
}

CCandidateDispatcher::CCandidateDispatcher(CLocalizer& localizer, const AnalysisPage& runs, RecPageContext& page,
                                           const PageStaveTable& staves, CNoteMatcher* matcher)
    : m_localizer(localizer), m_runs(runs), m_staves(staves), m_page(page), m_pNoteMatcher(matcher) {
    const PageHeader& header = AnalysisPageHeader();
    m_nPageWidth = header.width;
    m_nPageHeight = header.height;
    try {
        m_zoneProfile.assign(static_cast<std::size_t>(m_nPageWidth), 0);
        m_candidates.reserve(kFirstCapacity);
    } catch (const std::bad_alloc&) {
        throw CLocLostLocalizerAllocateError{};
    }
}

CCandidateDispatcher::~CCandidateDispatcher() = default;

std::vector<std::int16_t>& CCandidateDispatcher::Buffer(std::vector<std::int16_t>& buffer, int size) {
    if (static_cast<int>(buffer.size()) <= size) {
        try {
            buffer.assign(static_cast<std::size_t>(size) + 1, 0);
        } catch (const std::bad_alloc&) {
            throw CLocLostLocalizerAllocateError{};
        }
    }
    return buffer;
}

int CCandidateDispatcher::Run() {
    ScanZones();
    ClassifyAll();
    return 0;
}

void CCandidateDispatcher::ScanZones() {
    const int n = std::clamp(m_staves.m_nStaves, 0, kMaxPageStaves);
    if (n == 0) return;
    ProgressSink& progress = ProgressCalls();
    BeginSteps(200, 600, 2 * n + 1, 1);
    auto height = [&](int s) {
        const StaveSample& f = FirstStaveSample(m_staves.m_aEntries[s]);
        return f.m_aY[4] - f.m_aY[0];
    };
    auto top1 = [&](int s) {
        const PageStaveEntry& e = m_staves.m_aEntries[s];
        return std::min(FirstStaveSample(e).m_aY[0], LastStaveSample(e).m_aY[0]);
    };
    auto bottom5 = [&](int s) {
        const PageStaveEntry& e = m_staves.m_aEntries[s];
        return std::max(FirstStaveSample(e).m_aY[4], LastStaveSample(e).m_aY[4]);
    };
    for (int k = 0; k <= 2 * n; ++k) {
        progress.StepIt();
        const int c = k / 2;
        int left = 0, top = 0, right = 0, bottom = 0, h = 0;
        if (k % 2 == 1) {
            if (!(m_nOptions & kDispatchStaffZones)) continue;
            const PageStaveEntry& e = m_staves.m_aEntries[c];
            h = height(c);
            left = e.m_nLeftX;
            right = e.m_nRightX;
            top = std::min(FirstStaveSample(e).m_aY[0], LastStaveSample(e).m_aY[0]) - (h >> 1);
            bottom = std::max(FirstStaveSample(e).m_aY[4], LastStaveSample(e).m_aY[4]) + (h >> 1);
        } else {
            if (!(m_nOptions & kDispatchBetweenZones)) continue;
            if (k == 0) {
                left = m_staves.m_aEntries[0].m_nLeftX;
                right = m_staves.m_aEntries[0].m_nRightX;
                top = 0;
                bottom = top1(0);
                h = height(0);
            } else if (k == 2 * n) {
                left = m_staves.m_aEntries[n - 1].m_nLeftX;
                right = m_staves.m_aEntries[n - 1].m_nRightX;
                top = bottom5(n - 1);
                bottom = m_nPageHeight;
                h = height(n - 1);
            } else {
                left = std::min(m_staves.m_aEntries[c - 1].m_nLeftX, m_staves.m_aEntries[c].m_nLeftX);
                right = std::max(m_staves.m_aEntries[c - 1].m_nRightX, m_staves.m_aEntries[c].m_nRightX);
                top = bottom5(c - 1);
                bottom = top1(c);
                h = (height(c) + height(c - 1)) / 2;
            }
        }
        top = std::max(top, 0);
        ScanZone(left, top, right, bottom, h >> 1, k % 2 == 1 ? &m_staves.m_aEntries[c] : nullptr);
    }
}

void CCandidateDispatcher::ScanZone(int left, int top, int right, int bottom, int window,
                                    const PageStaveEntry* lines) {
    left = std::max(left, 0);
    right = std::min(right, m_nPageWidth);
    bottom = std::min(bottom, m_nPageHeight);
    const int w = right - left;
    if (w <= 0 || bottom <= top) return;
    m_scannedZones.push_back(RECT{left, top, right, bottom});
    std::vector<std::int16_t>& v = Buffer(m_zoneProfile, w);
    std::int16_t mn = 0, mx = 0, mean = 0;
    RectColumnProfile(Short(left, top, right, bottom), mn, mx, mean, {v.data(), static_cast<std::size_t>(w)},
                      m_runs.columnRuns);
    std::vector<int> d(static_cast<std::size_t>(w), 0);
    for (int i = 0; i + 1 < w; ++i) d[i] = v[i + 1] - v[i];
    // A levelled page's lines stand a row thicker over stretches that end at
    // a shear step. Where such a stretch ends at a sign's first column (a
    // rest hanging from a line), the lines lose as many rows there as the
    // sign adds, and the profile does not rise. The steps less the changes
    // of the lines that stand alone in both columns rise there; such a rise,
    // where a sign takes in a line while those lines thin, starts a
    // candidate too, its end sought in the same steps.
    std::vector<int> signSteps;
    std::vector<char> joinsThinning;
    if (lines != nullptr) {
        signSteps = d;
        joinsThinning.assign(static_cast<std::size_t>(w), 0);
        std::array<int, 5> before = LineRunLengths(m_runs, left, *lines);
        for (int i = 0; i + 1 < w; ++i) {
            const std::array<int, 5> after = LineRunLengths(m_runs, left + i + 1, *lines);
            bool joins = false;
            int change = 0;
            for (std::size_t k = 0; k < before.size(); ++k) {
                joins = joins || (before[k] > 0 && after[k] < 0);
                if (before[k] > 0 && after[k] > 0) change += after[k] - before[k];
            }
            signSteps[static_cast<std::size_t>(i)] -= change;
            joinsThinning[static_cast<std::size_t>(i)] = static_cast<char>(joins && change < 0);
            before = after;
        }
        MergeEdges(signSteps, &joinsThinning);
    }
    MergeEdges(d, nullptr);
    int b = 0;
    while (b < w) {
        const auto at = static_cast<std::size_t>(b);
        const bool rises = d[at] >= kRiseStart;
        if (!rises && (signSteps.empty() || !joinsThinning[at] || signSteps[at] < kRiseStart)) {
            ++b;
            continue;
        }
        const std::vector<int>& steps = rises ? d : signSteps;
        const int lineStep = lines && LinesStepBetween(*lines, left + b, left + b + window) ? kStaffLines : 0;
        int sum = steps[at], end = b, best = INT_MAX;
        for (int i = b + 1; i < w && i - b < window; ++i) {
            sum += steps[static_cast<std::size_t>(i)];
            if (steps[static_cast<std::size_t>(i)] < 0 && FallBack(sum, lineStep) < FallBack(best, lineStep)) {
                best = sum;
                end = i;
            }
        }
        if (end - b > 1) SplitRows(left + b, top, left + end, bottom, lines);
        b = (b + end) / 2 + 2;
    }
}

namespace {

// Every run of at least `threshold` ink (starting above it) of the profile
// of `count` values.
template <typename OnRun>
void ForEachRun(const std::vector<std::int16_t>& buffer, int count, int threshold, OnRun onRun) {
    const std::vector<std::int16_t> values(buffer.begin(), buffer.begin() + count);
    int at = 0, start = 0, end = 0;
    while (at < count) {
        at = FindProfileRun(at, count, 0, threshold, values.data(), start, end);
        if (start < 0) break;
        onRun(start, end);
        if (at <= start) at = start + 1;
    }
}

}  // namespace

// The runs of rows with ink of the box, each given to `onRun` as rows [r0, r1).
template <typename OnRun>
void CCandidateDispatcher::ForEachRowRun(std::vector<std::int16_t>& buffer, int left, int top, int right, int bottom,
                                         OnRun onRun) {
    const int h = bottom - top;
    if (h <= 0 || right <= left) return;
    std::vector<std::int16_t>& p = Buffer(buffer, h);
    std::int16_t mn = 0, mx = 0, mean = 0;
    RectRowProfile(Short(left, top, right, bottom), mn, mx, mean, {p.data(), static_cast<std::size_t>(h)}, m_runs.rowRuns);
    ForEachRun(p, h, 1, onRun);
}

void CCandidateDispatcher::SplitRows(int left, int top, int right, int bottom, const PageStaveEntry* lines) {
    ForEachRowRun(m_rowProfile, left, top, right, bottom,
                  [&](int r0, int r1) { SplitColumns(left, top + r0, right, top + r1, lines); });
}

// Whether every black run of column x that reaches into rows [top, bottom)
// is one of the stave's lines alone: a line passes through it and it is no
// more than a row thicker than a line's share of a plain column, rounded up.
bool CCandidateDispatcher::OnlyStaffLines(int x, int top, int bottom, const PageStaveEntry& lines) const {
    const RunRecord column = RleColumnRuns(static_cast<std::int16_t>(x), m_runs.columnRuns);
    if (!column) return false;
    const int lineRows = LineRows(lines);
    for (int i = column.FirstPairEndingAfter(top); i < column.PairCount() && column.Start(i) < bottom; ++i) {
        const int y0 = column.Start(i), y1 = column.End(i);
        if (y1 > y0 && (y1 - y0 > lineRows || !StaffLineBetween(lines, x, y0, y1))) return false;
    }
    return true;
}

void CCandidateDispatcher::SplitColumns(int left, int top, int right, int bottom, const PageStaveEntry* lines) {
    const int w = right - left;
    if (w <= 0 || bottom <= top) return;
    std::vector<std::int16_t>& p = Buffer(m_columnProfile, w);
    std::int16_t mn = 0, mx = 0, mean = 0;
    RectColumnProfile(Short(left, top, right, bottom), mn, mx, mean, {p.data(), static_cast<std::size_t>(w)},
                      m_runs.columnRuns);
    const int m = *std::min_element(p.begin(), p.begin() + w);
    // Columns of nothing but the stave's lines between two signs part them,
    // also where they hold more than the thinnest column: a levelled scan's
    // lines are a row thicker over stretches that end at a shear step, and
    // such a stretch would join a sign to the next one (a rest to its dot).
    // Only a quarter spacing of them side by side counts: a thin stroke of a
    // sign running along a line for a column or two (a whole note's ring in
    // a space) looks the same in one column. Such columns at the box's ends
    // are left to it, as they part nothing.
    if (lines != nullptr) {
        const int least = std::max(2, lines->m_nSpacing / 4);
        for (int i = 0; i < w;) {
            int j = i;
            while (j < w && OnlyStaffLines(left + j, top, bottom, *lines)) ++j;
            if (i > 0 && j < w && j - i >= least)
                for (int k = i; k < j; ++k)
                    p[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(m);
            i = std::max(j, i + 1);
        }
    }
    ForEachRun(p, w, m + 2, [&](int c0, int c1) { SplitFinal(left + c0, top, left + c1, bottom); });
}

void CCandidateDispatcher::SplitFinal(int left, int top, int right, int bottom) {
    ForEachRowRun(m_finalProfile, left, top, right, bottom,
                  [&](int r0, int r1) { Add(CandidateOf(RECT{left, top + r0, right, top + r1}), true); });
}

void CCandidateDispatcher::Add(const DispatchCandidate& box, bool merge) {
    if (merge && MergeIntoExisting(box)) return;
    if (m_candidates.size() == m_candidates.capacity()) {
        try {
            m_candidates.reserve(m_candidates.size() + 200);
        } catch (const std::bad_alloc&) {
            throw CLocLostLocalizerAllocateError{};
        }
    }
    m_candidates.push_back(box);
}

bool CCandidateDispatcher::MergeIntoExisting(const DispatchCandidate& box) {
    for (int i = static_cast<int>(m_candidates.size()) - 1; i >= 0; --i) {
        DispatchCandidate& c = m_candidates[static_cast<std::size_t>(i)];
        if (!CandidatesOverlap(c, box)) continue;
        DispatchCandidate united = Union(c, box);
        united.taken = false;
        c = m_candidates.back();
        m_candidates.pop_back();
        Add(united, true);
        return true;
    }
    return false;
}

int CCandidateDispatcher::MeanSpacing() const {
    const int n = std::clamp(m_staves.m_nStaves, 1, kMaxPageStaves);
    int sum = 0;
    for (int s = 0; s < n; ++s) sum += m_staves.m_aEntries[s].m_nSpacing;
    return sum / n;
}

int CCandidateDispatcher::NearestStave(const RECT& box) const {
    const int n = std::clamp(m_staves.m_nStaves, 0, kMaxPageStaves);
    const int y = (box.top + box.bottom) / 2;
    int best = -1, bestDistance = INT_MAX;
    for (int s = 0; s < n; ++s) {
        const PageStaveEntry& e = m_staves.m_aEntries[s];
        const int centre =
            (FirstStaveSample(e).m_aY[0] + FirstStaveSample(e).m_aY[4] + LastStaveSample(e).m_aY[0] +
             LastStaveSample(e).m_aY[4]) / 4;
        const int distance = std::abs(centre - y);
        if (best >= 0 && distance > bestDistance) break;
        if (distance < bestDistance || best < 0) {
            best = s;
            bestDistance = distance;
        }
    }
    return best < 0 ? 0 : best;
}

bool CCandidateDispatcher::ClassifyRest(RECT& box, int stave, int& restClass) {
    int score = 0;
    return m_pRests && m_pRests->Classify(box, stave, restClass, score);
}

bool CCandidateDispatcher::ClassifyVerticalRun(const RECT& box, int stave) {
    if (!m_pVerticalRuns) return false;
    int value = 0;
    float score = 0;
    CStaveParams& params = m_localizer.GetStaffStems(stave).Params();
    if (!m_pVerticalRuns->Classify(box, stave, value, score, params)) return false;
    try {
        CollectVerticalRun(stave, *m_pVerticalRuns);
    } catch (const CLocExc&) {
        // The heads are then not kept; the box still counts as claimed.
    }
    return true;
}

void CCandidateDispatcher::CollectVerticalRun(int stave, const CVerticalRunRecognizer& heads) {
    if (m_pNoteMatcher) m_pNoteMatcher->AddVerticalRuns(stave, heads);
}

void CCandidateDispatcher::CollectArpeggioPiece(int stave, const RECT& box) {
    m_localizer.Arpeggios().Add(box.left, box.top, box.right, box.bottom, stave);
}

void CCandidateDispatcher::StoreRest(int stave, const RECT& box, int restClass) {
    m_localizer.GetStaffStems(stave);
    m_localizer.Rests().AddRest(stave, box, restClass);
}

// A rest, and for the flagged rests the stem piece just above it that the
// splits cut off: the union is classified again and wins when it passes as a
// flagged rest (a stem makes no quarter rest of one).
bool CCandidateDispatcher::ClassifyAsRest(RECT& box, int stave) {
    int restClass = 0;
    RECT trial = box;
    if (!ClassifyRest(trial, stave, restClass)) return false;
    int pending = -1;
    int storedClass = restClass;
    for (;;) {
        box = trial;
        storedClass = restClass;
        if (pending >= 0) m_candidates[static_cast<std::size_t>(pending)].taken = true;
        pending = -1;
        if (restClass < kRestEighth || restClass > kRestSixtyFourth) break;
        const int w = box.right - box.left, h = box.bottom - box.top;
        for (std::size_t i = 0; i < m_candidates.size(); ++i) {
            const DispatchCandidate& c = m_candidates[i];
            if (c.taken || c.bottom > box.top || box.top - c.bottom >= h / 2) continue;
            if (c.left < box.left - w / 2 || c.right > box.right + w / 2) continue;
            pending = static_cast<int>(i);
            break;
        }
        if (pending < 0) break;
        const DispatchCandidate& piece = m_candidates[static_cast<std::size_t>(pending)];
        trial = RECT{std::min<int>(box.left, piece.left), std::min<int>(box.top, piece.top),
                     std::max<int>(box.right, piece.right), std::max<int>(box.bottom, piece.bottom)};
        if (!ClassifyRest(trial, stave, restClass) || restClass < kRestEighth || restClass > kRestSixtyFourth) break;
    }
    try {
        StoreRest(stave, box, storedClass);
    } catch (const CLocExc&) {
        // The rest is then not kept; the box still counts as claimed.
    }
    return true;
}

bool CCandidateDispatcher::Classify(RECT& box) {
    const int stave = NearestStave(box);
    if ((m_nOptions & kDispatchRests) && ClassifyAsRest(box, stave)) return true;
    if ((m_nOptions & kDispatchVerticalRuns) && ClassifyVerticalRun(box, stave)) return true;
    if (m_nOptions & kDispatchWavyLines) {
        const StaveSample& first = FirstStaveSample(m_staves.m_aEntries[stave]);
        RECT line = box;
        if (IsWavyLine(m_runs, line, static_cast<int>(m_zoneProfile.size()), (first.m_aY[4] - first.m_aY[0]) / 4)) {
            CollectArpeggioPiece(stave, line);
            return true;
        }
    }
    if (m_pDynamics) return m_pDynamics->Recognize(m_runs, box, stave);
    return false;
}

void CCandidateDispatcher::ClassifyAll() {
    if (m_nOptions & kDispatchRests)
        m_pRests = std::make_unique<CRestRecognizer>(&m_page, m_runs, &m_staves, m_zoneProfile);
    if (m_nOptions & kDispatchVerticalRuns)
        m_pVerticalRuns = std::make_unique<CVerticalRunRecognizer>(&m_page, m_runs, &m_staves, m_zoneProfile);
    if (m_nOptions & kDispatchDynamics) {
        m_pDynamics = std::make_unique<CDynamicsRecognizer>(&m_staves, &m_localizer.DynamicMarks());
    }
    const int a = MeanSpacing();
    ProgressSink& progress = ProgressCalls();
    const int count = static_cast<int>(m_candidates.size());
    BeginSteps(300, 700, count, count ? 100 : 100);
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) progress.StepIt();
        DispatchCandidate& c = m_candidates[static_cast<std::size_t>(i)];
        if (c.taken || Degenerate(c)) continue;
        RECT box = RectOf(c);
        try {
            if (Classify(box)) m_candidates[static_cast<std::size_t>(i)].taken = true;
        } catch (const CLocExc&) {
            // One candidate the recognisers could not handle: go on with the next.
        }
    }
    if (m_nOptions & kDispatchPairs) {
        Compact();
        PairPass(a);
    }
    m_pDynamics.reset();
    m_pRests.reset();
    m_pVerticalRuns.reset();
}

void CCandidateDispatcher::Compact() {
    for (std::size_t i = 0; i < m_candidates.size();) {
        if (m_candidates[i].taken) {
            m_candidates[i] = m_candidates.back();
            m_candidates.pop_back();
        } else {
            ++i;
        }
    }
}

bool CCandidateDispatcher::PairTest(const DispatchCandidate& a, const DispatchCandidate& b, int limit) const {
    if (CandidateInside(b, a) || CandidateInside(a, b)) return false;
    const DispatchCandidate u = Union(a, b);
    if (u.right - u.left > limit) return false;
    return u.bottom - u.top <= limit;
}

void CCandidateDispatcher::TakeInside(const RECT& box) {
    const DispatchCandidate outer = CandidateOf(box);
    for (DispatchCandidate& c : m_candidates)
        if (!c.taken && CandidateInside(c, outer)) c.taken = true;
}

void CCandidateDispatcher::PairPass(int spacing) {
    const int limit = 4 * spacing;
    ProgressSink& progress = ProgressCalls();
    const int count = static_cast<int>(m_candidates.size());
    BeginSteps(500, 800, count, 100);
    for (int i = 0; i < count; ++i) {
        if (i % 100 == 0) progress.StepIt();
        for (int j = i + 1; j < count && !m_candidates[static_cast<std::size_t>(i)].taken; ++j) {
            const DispatchCandidate& ci = m_candidates[static_cast<std::size_t>(i)];
            const DispatchCandidate& cj = m_candidates[static_cast<std::size_t>(j)];
            if (cj.taken || !PairTest(ci, cj, limit)) continue;
            const DispatchCandidate u = Union(ci, cj);
            if (Degenerate(u)) continue;
            const RECT before = RectOf(u);
            RECT box = before;
            bool claimed = false;
            try {
                claimed = Classify(box);
            } catch (const CLocExc&) {
                claimed = false;
            }
            if (!claimed) continue;
            m_candidates[static_cast<std::size_t>(i)].taken = true;
            m_candidates[static_cast<std::size_t>(j)].taken = true;
            TakeInside(box);
            TakeInside(before);
        }
    }
}

void LocRecognizeDynamics(CLocalizer& localizer, const AnalysisPage& runs, RecPageContext& page,
                          PageStaveTable& staves) {
    if (staves.m_nStaves <= 0) return;
    CCandidateDispatcher dispatcher(localizer, runs, page, staves);
    dispatcher.SetOptions(kDynamicsPassOptions);
    dispatcher.Run();
    DropDynamicsInWords(localizer.DynamicMarks());
}

}  // namespace lyr
