/*
 * Supplies the staff finder's working records. A scoped window object overrides the x about which
 * lines are sought, through a file-wide value that StaffSearchMiddle reads. List lines are handed
 * out from a bounded list, then turned into four-point polylines whose height can be read at a
 * given x.
 */
#include "recognition/analysis/StaffFinderRecords.h"

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {

namespace {

constexpr int kInitFirstPoint = 18;

// −1: the page middle.
int g_searchMiddle = -1;

void SetPoint(StaveSlot& line, int word, int x, int y) {
    line.m_aWords[word] = static_cast<std::int16_t>(x);
    line.m_aWords[word + 1] = static_cast<std::int16_t>(y);
}

}  // namespace

int StaffSearchMiddle(const RlePageImage& rows) { return g_searchMiddle >= 0 ? g_searchMiddle : rows.m_page.width / 2; }

// Windows may nest, provided they end in reverse order, since each restores the value it replaced;
// a negative middle selects the page middle.
StaffSearchWindow::StaffSearchWindow(int middle) : m_nPrevious(g_searchMiddle) { g_searchMiddle = middle; }

StaffSearchWindow::~StaffSearchWindow() { g_searchMiddle = m_nPrevious; }

// Lines are numbered from 1, so an empty list yields Line(1); a full list yields null and keeps
// its count.
LongRunLine* AddLongRunLine(LongRunList& list) {
    const int count = list.m_header.m_nCount;
    if (count < 0 || count >= kMaxLongRunLines) return nullptr;
    list.m_header.m_nCount = static_cast<std::int16_t>(count + 1);
    return &list.Line(count + 1);
}

void InitStaveLine(StaveSlot& line, const LongRunLine& e) {
    const int a = EmfPageScale().largeUnit;
    // A short outer segment would exaggerate the slope, so the end moves outwards: with a = 20, a
    // gap of 8 becomes 28.
    const int leftX = e.m_nLongestStart - e.m_nLeftX > a / 2 ? e.m_nLeftX : e.m_nLeftX - a;
    const int rightX = e.m_nRightX - e.m_nLongestEnd > a / 2 ? e.m_nRightX : e.m_nRightX + a;
    SetPoint(line, kInitFirstPoint, leftX, e.m_nLeftY);
    SetPoint(line, kInitFirstPoint + 2, e.m_nLongestStart, e.m_nCentreY);
    SetPoint(line, kInitFirstPoint + 4, e.m_nLongestEnd, e.m_nCentreY);
    SetPoint(line, kInitFirstPoint + 6, rightX, e.m_nRightY);
    line.m_aWords[kLineFirstPoint] = kInitFirstPoint;
    line.m_aWords[kLineEndPoint] = kInitFirstPoint + 8;
    line.m_aWords[kLineSlope] = e.m_nSlope;
}

// Points must ascend in x; beyond either end the height stays flat. Between (0,100) and (10,105),
// x = 4 gives 100 + 5*4/10 = 102.
std::int16_t PolylineYAtX(std::int16_t x, const StaveSlot& line) {
    const int first = line.m_aWords[kLineFirstPoint];
    const int end = line.m_aWords[kLineEndPoint];
    // The indices are the finders' own; a polyline that leaves the point area has no points.
    if (first < kLinePoints || end > kStaveSlotWords || end - first < 2) return 0;
    const std::int16_t* w = line.m_aWords;
    if (x <= w[first]) return w[first + 1];
    for (int b = first + 2; b + 1 < end; b += 2) {
        if (x > w[b]) continue;
        const int xa = w[b - 2];
        const int ya = w[b - 1];
        // x lies right of point a and at or left of point b, so xb > xa.
        return static_cast<std::int16_t>(ya + std::int64_t{w[b + 1] - ya} * (x - xa) / (w[b] - xa));
    }
    const int last = first + ((end - first) / 2 - 1) * 2;
    return w[last + 1];
}

}  // namespace lyr
