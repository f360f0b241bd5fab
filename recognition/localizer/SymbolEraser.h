#pragma once
// Paints recognised symbols out of the page bitmap (a 1-bit DIB, rows
// bottom-up, its colour table telling which bit value is white), puts the staff lines back along thin
// bands and rebuilds the run images from the painted page, so that later
// stages no longer see what was recognised.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Geometry.h"

namespace lyr {

struct AnalysisPage;
struct PageStaveTable;

class CSymbolEraser {
public:
    // Takes the page bitmap block (info header, two-entry palette, rows)
    // and builds the band table of every staff line, 2^k bands between
    // neighbouring samples.
    void Init(std::span<std::uint8_t> dib, const PageStaveTable& staves, int k);
    void SetNoClip(bool noClip) { m_bNoClip = noClip; }

    // Paints rows top … bottom − 1 from left to right − 1.
    void MarkBox(const RECT& box);
    // Paints pixels x0 … x1 − 1 of page row y, outside the bands unless
    // no-clip is set; cut at the page's edges.
    void MarkRow(int y, int x0, int x1);
    // Paints the quadrilateral between x = xa and x = xb whose top edge runs
    // from (xa, ta) to (xb, tb) and bottom edge from (xa, ba) to (xb, bb).
    void MarkQuad(int xa, int ta, int ba, int xb, int tb, int bb);
    // Inks every band: the staff lines come back where a box crossed them.
    void RestoreBands();
    // The page's row and column run images again from the bitmap.
    bool Rebuild(AnalysisPage& runs);

    std::vector<std::uint8_t> CopyPageImage() const;
    // Makes `dib` the painted bitmap; answers the previous one.
    std::span<std::uint8_t> SwapPageImage(std::span<std::uint8_t> dib);
    // The run images from the untouched copy while the bitmap stays painted;
    // the copy is freed.
    bool RestoreUntouchedRuns(std::vector<std::uint8_t>& saved, AnalysisPage& runs);
    void Free();

    bool HasBands() const { return m_bState; }
    int BandCount() const { return static_cast<int>(m_bands.size()); }
    const RECT& Band(int i) const { return m_bands[static_cast<std::size_t>(i)]; }
    int Step() const { return m_nStep; }

private:
    void PaintPiece(int y, int x0, int x1);
    // Page row y in the bottom-up bitmap.
    std::uint8_t* Row(int y) const;

    bool m_bState = false;
    std::span<std::uint8_t> m_dib;
    std::uint8_t* m_pRows = nullptr;  // the bitmap's first stored row (the page's bottom)
    int m_nRowBytes = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    std::vector<RECT> m_bands;
    int m_nStep = 0xFFFF;
    bool m_bNoClip = false;
    bool m_bSetBitWhite = true;  // the bitmap's background is its set bits
};

}  // namespace lyr
