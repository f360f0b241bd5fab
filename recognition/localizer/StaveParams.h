#pragma once
// The parameters of one staff that every recogniser measures against: its
// entry in the page stave table, its height, the running widths of filled
// and open heads, the beam thickness estimate, the slope of its top line,
// the page driver's transfer buffers and the page's run images; with the
// conversions between page and staff coordinates.

#include <array>
#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

struct AnalysisPage;
struct CShortRect;
struct PageStaveEntry;
struct PageImageDescriptor;
using PageHeader = PageImageDescriptor;

inline constexpr int kTransferBufferCount = 11;
// The page driver's ten work buffers and, as entry 10, the current staff's
// record in buffer 8.
using TransferBuffers = std::array<std::uint16_t*, kTransferBufferCount>;

class CStaveParams {
public:
    // Everything but the staff height and the slope becomes 0.
    void Init();
    // Fills every field from the entry; throws CLocExc_BadStaveParamsCut after
    // filling them when the entry has fewer than two samples.
    void Set(const PageStaveEntry* stave, const PageHeader* page, int headWidthA, int headWidthB);

    // The staff's left x and the top-line y of its first sample; the right x
    // and the top-line y of its last sample.
    void GetLeftEnd(int& x, int& y) const;
    void GetRightEnd(int& x, int& y) const;
    // The y of line 1 (line 5) at x: the first sample's top line plus the
    // slope's rise from the staff's left x, truncated toward zero;
    // CLocExc_BadStaveParamsCut as GetLeftEnd.
    int TopLineAt(int x) const;
    int BottomLineAt(int x) const { return TopLineAt(x) + m_nStaffHeight; }

    std::uint16_t* GetTransferBuffer(int i) const;
    // The run images of the page the transfer buffers serve; throws
    // CLocExc_BadStaveParamsTrBuf as GetTransferBuffer does when unset.
    const AnalysisPage& PageRuns() const;
    void SetTransferBuffers(TransferBuffers* buffers, const AnalysisPage* runs) {
        m_ppTransferBuffers = buffers;
        m_pRuns = runs;
    }

    int AddHeadWidthA(int width);
    int AddHeadWidthB(int width);
    // A thickness sample weighs 4 - rank; rank 4 or more changes nothing.
    int AddBeamThickness(int thickness, int rank);
    void ResetBeamThickness(int thickness);

    // Every edge clamped into the page.
    RECT& ClampRect(RECT& rect) const;
    CShortRect& ClampRect16(CShortRect& rect) const;

    int ToStaffX(int x) const;
    int ToStaffY(int y, int offset) const;
    // Moves into staff coordinates against `origin` (x, y), or the staff's
    // left x and first top-line y when null; `offset` is added to y.
    void ToStaffRect16(CShortRect* rect, const std::int16_t* origin, int offset) const;
    void ToStaffPoint(int& x, int& y, const std::int16_t* origin, int offset) const;

    bool XInPage(int x) const;
    bool YInPage(int y) const;

    int m_bValid = 0;
    const PageStaveEntry* m_pStave = nullptr;
    const PageHeader* m_pPage = nullptr;
    int m_nStaffHeight = 0;
    int m_nHeadWidthA = 0;
    int m_nHeadCountA = 0;
    int m_nHeadSumA = 0;
    int m_nHeadWidthB = 0;
    int m_nHeadCountB = 0;
    int m_nHeadSumB = 0;
    int m_nBeamThickness = 0;
    int m_nBeamWeight = 0;
    int m_nBeamWeightedSum = 0;
    TransferBuffers* m_ppTransferBuffers = nullptr;
    const AnalysisPage* m_pRuns = nullptr;
    double m_dSlope = 0.0;

private:
    void Origin(const std::int16_t* origin, int& x, int& y) const;
};

}  // namespace lyr
