/*
 * Keeps one staff's measurements and converts page positions into positions relative to that
 * staff. Set comes first: it derives the height, a first beam estimate and the slope from the
 * staff's samples, and gives the running averages their first value. The Add methods then blend
 * measured samples into those averages, so later readers see refined figures. The end points and
 * line positions need at least two samples, and the buffer getters need SetTransferBuffers
 * beforehand; each throws otherwise.
 */
#include "recognition/localizer/StaveParams.h"

#include <algorithm>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/localizer/LocArithmetic.h"
#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "store/records/Rect16.h"

namespace lyr {
namespace {

// The sample count as far as the entry can hold samples.
int SampleCount(const PageStaveEntry& stave) { return std::clamp(stave.m_nSamples, 0, kMaxStaveSamples); }

// Count and sum are updated in place, so the average covers the whole run rather than the last two
// values. A seed of 20 with count 1, then samples 24 and 28, gives 44 / 2 = 22 and then 72 / 3 =
// 24.
int RunningAverage(int& count, int& sum, int sample) {
    ++count;
    sum += sample;
    return RoundedDivide(sum, count);
}

int ClampInto(int value, int limit) {
    if (value < 0) return 0;
    return value >= limit ? limit - 1 : value;
}

}  // namespace

void CStaveParams::Init() {
    m_bValid = 0;
    m_pStave = nullptr;
    m_pPage = nullptr;
    m_ppTransferBuffers = nullptr;
    m_pRuns = nullptr;
    m_nHeadWidthA = m_nHeadCountA = m_nHeadSumA = 0;
    m_nHeadWidthB = m_nHeadCountB = m_nHeadSumB = 0;
    m_nBeamThickness = m_nBeamWeight = m_nBeamWeightedSum = 0;
}

void CStaveParams::Set(const PageStaveEntry* stave, const PageHeader* page, int headWidthA, int headWidthB) {
    m_bValid = 1;
    m_pStave = stave;
    m_pPage = page;
    const int samples = stave ? SampleCount(*stave) : 0;
    if (samples >= 1) {
        const StaveSample& middle = stave->m_aSamples[samples / 2];
        // The middle sample stands for the whole staff, index 2 of 5 for instance; its height runs
        // from the first line's y to the fifth's.
        m_nStaffHeight = middle.m_aY[4] - middle.m_aY[0];
    } else {
        // Without samples the head width stands in for the gap between two lines, and five lines
        // have four gaps.
        m_nStaffHeight = 4 * headWidthA;
    }
    const int height = m_nStaffHeight;
    // The stroke is never taken as thinner than a rounded tenth of the staff height, even when the
    // entry gives 0.
    const int stroke = std::max(stave ? stave->m_nPlainColumnBlack : 0, (height + 5) / 10);
    // Averages three fifths of the stroke with an eighth of the height. Height 40 and stroke 10
    // give 6 and 5, and (6 + 5 + 2) / 2 = 6; the heavy-beam option raises that to 7.
    int estimate = ((3 * stroke + 2) / 5 + (height + 4) / 8 + 2) / 2;
    if (HeavyBeamsOption()) estimate = estimate * 13 / 10;

    m_dSlope = 0.0;
    // Each average starts as if one sample had been seen, so its divisor is never 0 and the first
    // real sample shifts the seed instead of replacing it.
    m_nHeadWidthA = m_nHeadSumA = headWidthA;
    m_nHeadCountA = 1;
    m_nHeadWidthB = m_nHeadSumB = headWidthB;
    m_nHeadCountB = 1;
    m_nBeamThickness = m_nBeamWeightedSum = estimate;
    m_nBeamWeight = 1;
    // Thrown only after the fields are set, so a caller that catches it can go on with a level
    // staff, slope 0.
    if (samples < 2) throw CLocExc_BadStaveParamsCut();

    int leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    GetLeftEnd(leftX, leftY);
    GetRightEnd(rightX, rightY);
    // Equal or reversed ends keep slope 0, which also avoids a division by zero. Ends (100, 200)
    // and (1100, 225) give 0.025, so TopLineAt(600) is 200 + 12 = 212.
    if (leftX < rightX) m_dSlope = static_cast<double>(rightY - leftY) / static_cast<double>(rightX - leftX);
}

void CStaveParams::GetLeftEnd(int& x, int& y) const {
    if (!m_pStave || SampleCount(*m_pStave) < 2) throw CLocExc_BadStaveParamsCut();
    x = m_pStave->m_nLeftX;
    y = m_pStave->m_aSamples[0].m_aY[0];
}

int CStaveParams::TopLineAt(int x) const {
    int leftX = 0, leftY = 0;
    GetLeftEnd(leftX, leftY);
    return leftY + static_cast<int>((x - leftX) * m_dSlope);
}

void CStaveParams::GetRightEnd(int& x, int& y) const {
    if (!m_pStave || SampleCount(*m_pStave) < 2) throw CLocExc_BadStaveParamsCut();
    x = m_pStave->m_nRightX;
    y = m_pStave->m_aSamples[SampleCount(*m_pStave) - 1].m_aY[0];
}

std::uint16_t* CStaveParams::GetTransferBuffer(int i) const {
    if (!m_ppTransferBuffers) throw CLocExc_BadStaveParamsTrBuf();
    if (i < 0 || i >= kTransferBufferCount) throw CLocExc_BadStaveParamsTrBufNum(i);
    return (*m_ppTransferBuffers)[static_cast<std::size_t>(i)];
}

const AnalysisPage& CStaveParams::PageRuns() const {
    if (!m_pRuns) throw CLocExc_BadStaveParamsTrBuf();
    return *m_pRuns;
}

int CStaveParams::AddHeadWidthA(int width) {
    m_nHeadWidthA = RunningAverage(m_nHeadCountA, m_nHeadSumA, width);
    return m_nHeadWidthA;
}

int CStaveParams::AddHeadWidthB(int width) {
    m_nHeadWidthB = RunningAverage(m_nHeadCountB, m_nHeadSumB, width);
    return m_nHeadWidthB;
}

int CStaveParams::AddBeamThickness(int thickness, int rank) {
    // Rank 0 weighs 4 and rank 3 weighs 1. With a seed of 6 at weight 1, a thickness of 11 at rank
    // 0 gives (6 + 44) / 5 = 10.
    const int weight = 4 - rank;
    if (weight <= 0) return m_nBeamThickness;
    m_nBeamWeight += weight;
    m_nBeamWeightedSum += weight * thickness;
    m_nBeamThickness = RoundedDivide(m_nBeamWeightedSum, m_nBeamWeight);
    return m_nBeamThickness;
}

void CStaveParams::ResetBeamThickness(int thickness) {
    // Discards all earlier samples; the new value weighs only 1, so a following rank 0 sample
    // counts four times as much.
    m_nBeamThickness = m_nBeamWeightedSum = thickness;
    m_nBeamWeight = 1;
}

RECT& CStaveParams::ClampRect(RECT& rect) const {
    const int width = m_pPage ? m_pPage->width : 0;
    const int height = m_pPage ? m_pPage->height : 0;
    rect.left = ClampInto(rect.left, width);
    rect.right = ClampInto(rect.right, width);
    rect.top = ClampInto(rect.top, height);
    rect.bottom = ClampInto(rect.bottom, height);
    return rect;
}

CShortRect& CStaveParams::ClampRect16(CShortRect& rect) const {
    RECT wide{rect.left, rect.top, rect.right, rect.bottom};
    ClampRect(wide);
    rect.Set(wide.left, wide.top, wide.right, wide.bottom);
    return rect;
}

int CStaveParams::ToStaffX(int x) const { return x - (m_pStave ? m_pStave->m_nLeftX : 0); }

int CStaveParams::ToStaffY(int y, int offset) const {
    return y - (m_pStave ? m_pStave->m_aSamples[0].m_aY[0] : 0) + offset;
}

// The one place that picks the reference point for rectangles and points. With neither an origin
// nor a staff it is (0, 0), and only the caller's offset moves anything.
void CStaveParams::Origin(const std::int16_t* origin, int& x, int& y) const {
    if (origin) {
        x = origin[0];
        y = origin[1];
    } else {
        x = m_pStave ? m_pStave->m_nLeftX : 0;
        y = m_pStave ? m_pStave->m_aSamples[0].m_aY[0] : 0;
    }
}

void CStaveParams::ToStaffRect16(CShortRect* rect, const std::int16_t* origin, int offset) const {
    if (!rect) return;
    int x = 0, y = 0;
    Origin(origin, x, y);
    rect->Set(rect->left - x, rect->top + offset - y, rect->right - x, rect->bottom + offset - y);
}

void CStaveParams::ToStaffPoint(int& x, int& y, const std::int16_t* origin, int offset) const {
    int ox = 0, oy = 0;
    Origin(origin, ox, oy);
    x -= ox;
    y += offset - oy;
}

bool CStaveParams::XInPage(int x) const { return m_pPage && x >= 0 && x < m_pPage->width; }

bool CStaveParams::YInPage(int y) const { return m_pPage && y >= 0 && y < m_pPage->height; }

}  // namespace lyr
