/*
 * Pixels of a 1-bit page bitmap are set to the background value in place, and the run images can
 * then be built again from the result. Init attaches the bitmap and turns the stave samples into a
 * table of bands; the Mark methods all come down to MarkRow, which cuts a row into short chunks,
 * clips them against the bands and has PaintPiece write the bits. The bitmap is held as a span,
 * not owned, so its memory must outlive its use here. Bands and bitmap are separate state:
 * swapping the bitmap leaves the bands alone, and Free drops the bands but not the bitmap.
 */
#include "recognition/localizer/SymbolEraser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/PageStaveTable.h"
#include "recognition/analysis/RunImageBuild.h"

namespace lyr {
namespace {

// Reads a little-endian value byte by byte, so alignment does not matter. A block too short for it
// reads as 0, which leads SwapPageImage to reject the bitmap.
std::int32_t ReadInt(std::span<const std::uint8_t> b, std::size_t at) {
    if (b.size() < at + 4) return 0;
    const std::uint32_t v =
        b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
    return static_cast<std::int32_t>(v);
}

constexpr std::size_t kPaletteBytes = 8;

}  // namespace

std::span<std::uint8_t> CSymbolEraser::SwapPageImage(std::span<std::uint8_t> dib) {
    const std::span<std::uint8_t> previous = m_dib;
    m_dib = dib;
    const std::size_t header = static_cast<std::size_t>(std::max(0, ReadInt(dib, 0)));
    m_nWidth = ReadInt(dib, 4);
    m_nHeight = std::abs(ReadInt(dib, 8));
    // Rows are padded to four bytes: a width of 33 needs 5 bytes and takes 8.
    m_nRowBytes = ((m_nWidth + 7) / 8 + 3) & ~3;
    const std::size_t image = static_cast<std::size_t>(m_nRowBytes) * static_cast<std::size_t>(m_nHeight);
    // A block too small for its stated size leaves no rows and zero dimensions, so the Mark
    // methods, RestoreBands and Rebuild do nothing. The span is still kept and is returned by the
    // next swap.
    if (m_nWidth <= 0 || dib.size() < header + kPaletteBytes + image) {
        m_pRows = nullptr;
        m_nWidth = m_nHeight = 0;
    } else {
        m_pRows = dib.data() + header + kPaletteBytes;
        m_bSetBitWhite = DibPolarity(dib, header) == kSetBitWhite;
    }
    return previous;
}

void CSymbolEraser::Init(std::span<std::uint8_t> dib, const PageStaveTable& staves, int k) {
    // Bands are appended below, so those of an earlier page must go first.
    Free();
    SwapPageImage(dib);
    const int t = 1 << k;
    for (int s = 0; s < staves.m_nStaves && s < kMaxPageStaves; ++s) {
        const PageStaveEntry& e = staves.m_aEntries[s];
        const int points = std::clamp<int>(e.m_nSamples, 1, kMaxStaveSamples);
        const int w = e.m_nPlainColumnBlack / 10;
        for (int line = 0; line < 5; ++line) {
            for (int p = 0; p + 1 < points; ++p) {
                const std::size_t n = static_cast<std::size_t>(t);
                std::vector<int> x(n + 1), y(n + 1);
                x[0] = e.m_aSamples[p].m_nX;
                y[0] = e.m_aSamples[p].m_aY[line];
                x[n] = e.m_aSamples[p + 1].m_nX;
                y[n] = e.m_aSamples[p + 1].m_aY[line];
                // Midpoints are filled from coarse to fine, as each needs its two outer
                // neighbours. With k = 2 and x from 100 to 140, level 1 sets x[2] = 120 and level
                // 2 sets 110 and 130.
                for (int level = 1; level <= k; ++level) {
                    const std::size_t half = n >> level;
                    for (std::size_t q = half; q < n; q += 2 * half) {
                        x[q] = (x[q - half] + x[q + half]) >> 1;
                        y[q] = (y[q - half] + y[q + half]) >> 1;
                    }
                }
                // Each band covers the height of its piece of line plus w rows above and below.
                // Its right edge is exclusive but its bottom row belongs to it, as MarkRow and
                // RestoreBands both assume.
                for (std::size_t j = 0; j < n; ++j)
                    m_bands.push_back(RECT{x[j], std::min(y[j], y[j + 1]) - w, x[j + 1], std::max(y[j], y[j + 1]) + w});
            }
        }
    }
    int narrowest = 0xFFFF + 2;
    for (const RECT& b : m_bands) narrowest = std::min<int>(narrowest, b.right - b.left);
    // Chunks must be shorter than the narrowest band, since MarkRow clips only their ends and
    // would miss a band lying inside one: bands of 12 columns give a step of 10. The least value
    // of 1 keeps the loop in MarkRow moving.
    m_nStep = m_bands.empty() ? 0xFFFF : std::max(1, narrowest - 2);
    m_bState = true;
}

void CSymbolEraser::Free() {
    m_bands.clear();
    m_bState = false;
}

// Page row 0 is the last stored row. Neither y nor the row pointer is checked here, so callers do
// that first.
std::uint8_t* CSymbolEraser::Row(int y) const {
    return m_pRows + static_cast<std::size_t>(m_nHeight - 1 - y) * static_cast<std::size_t>(m_nRowBytes);
}

void CSymbolEraser::PaintPiece(int y, int x0, int x1) {
    // Clipping in MarkRow can push the start past the end, which means that nothing is left to
    // paint.
    if (x0 >= x1 || !m_pRows) return;
    std::uint8_t* row = Row(y);
    const int firstByte = x0 >> 3;
    const int lastByte = (x1 - 1) >> 3;
    // Bit 7 is the leftmost pixel. For x0 = 3 and x1 = 13 the head mask is 0x1F in byte 0 and the
    // tail mask 0xF8 in byte 1.
    const std::uint8_t head = static_cast<std::uint8_t>(0xFF >> (x0 & 7));
    const std::uint8_t tail = static_cast<std::uint8_t>(0xFF << (7 - ((x1 - 1) & 7)));
    // Background is the set bits on a set-bit-white page, the clear bits otherwise.
    const auto paint = [&](int at, std::uint8_t mask) {
        row[at] = static_cast<std::uint8_t>(m_bSetBitWhite ? row[at] | mask : row[at] & ~mask);
    };
    // Within one byte only the bits common to both masks may change; painting them one after the
    // other would hit pixels outside the piece.
    if (firstByte == lastByte) {
        paint(firstByte, head & tail);
        return;
    }
    paint(firstByte, head);
    if (lastByte > firstByte + 1)
        std::memset(row + firstByte + 1, m_bSetBitWhite ? 0xFF : 0x00,
                    static_cast<std::size_t>(lastByte - firstByte - 1));
    paint(lastByte, tail);
}

void CSymbolEraser::MarkRow(int y, int x0, int x1) {
    if (y < 0 || y >= m_nHeight || x1 < 0 || x0 >= m_nWidth) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, m_nWidth);
    for (int c = x0; c < x1; c += m_nStep) {
        int start = c;
        int end = std::min(c + m_nStep, x1);
        if (!m_bNoClip) {
            for (const RECT& b : m_bands) {
                if (y < b.top || y > b.bottom) continue;
                // A band of 10 to 20 turns a chunk of 15 to 25 into 20 to 25. A chunk of 12 to 18
                // lies inside it and becomes 20 to 10, which PaintPiece ignores.
                if (b.left <= start && start < b.right) start = b.right;
                if (b.left < end && end <= b.right) end = b.left;
            }
        }
        PaintPiece(y, start, end);
    }
}

void CSymbolEraser::MarkBox(const RECT& box) {
    if (box.right <= box.left) return;
    for (int y = box.top; y < box.bottom; ++y) MarkRow(y, box.left, box.right);
}

void CSymbolEraser::MarkQuad(int xa, int ta, int ba, int xb, int tb, int bb) {
    const int d = xb - xa;
    const int top = std::min(ta, tb);
    const int bottom = std::max(ba, bb);
    const int lowB = std::min(ba, bb);
    for (int i = top; i < bottom; ++i) {
        const int c = i - top;
        // e and f are the column offsets at which the sloping top and bottom edges cross this row,
        // with -1 for no crossing. For a top edge falling from row 10 to 20 over 40 columns, row
        // 15 gives 5 * 40 / 10 = 20. Level edges give no crossing, which also avoids dividing by
        // zero.
        int e = -1;
        if (i >= std::min(ta, tb) && i <= std::max(ta, tb)) {
            if (tb < ta) e = d - c * d / (ta - tb);
            else if (ta < tb) e = c * d / (tb - ta);
        }
        int f = -1;
        if (i >= std::min(ba, bb) && i <= std::max(ba, bb)) {
            const int u = (i - lowB) * d;
            if (bb < ba) f = d - u / (ba - bb);
            else if (ba < bb) f = u / (bb - ba);
        }
        if (e >= 0 && f >= 0 && f < e) std::swap(e, f);
        // Where the bottom edge falls to the right, the shape lies right of the crossing, so the
        // offset becomes the start and the row runs on to xb.
        if (ba <= i && i <= bb && f >= 0 && e < 0) {
            e = f;
            f = -1;
        }
        if (i < ta || i > tb) {
            if (e < 0) e = 0;
        } else if (e < 0) {
            e = 0;
        } else if (f < 0) {
            // Between ta and a lower tb the shape lies left of the top edge's crossing, so the
            // crossing becomes the end.
            f = e;
            e = 0;
        }
        const int from = xa + e > xb ? xa : xa + e;
        const int to = f < 0 ? xb : std::min(xb, xa + f);
        MarkRow(i, from, to);
    }
}

// Every pixel of a band is inked, whether or not it was black before, with the opposite bit
// operation to PaintPiece.
void CSymbolEraser::RestoreBands() {
    if (!m_pRows) return;
    for (const RECT& b : m_bands) {
        for (int y = std::max<int>(b.top, 0); y <= b.bottom && y < m_nHeight; ++y) {
            std::uint8_t* row = Row(y);
            for (int x = std::max<int>(b.left, 0); x < b.right && x < m_nWidth; ++x) {
                const int bit = 0x80 >> (x & 7);
                row[x >> 3] = static_cast<std::uint8_t>(m_bSetBitWhite ? row[x >> 3] & ~bit : row[x >> 3] | bit);
            }
        }
    }
}

// The header is made afresh from the attached bitmap's size and polarity, so the run images follow
// whichever bitmap was swapped in last.
bool CSymbolEraser::Rebuild(AnalysisPage& runs) {
    if (!m_pRows) return false;
    PageHeader page = MakePageHeader(static_cast<std::uint16_t>(m_nWidth), static_cast<std::uint16_t>(m_nHeight),
                                     m_bSetBitWhite ? kSetBitWhite : kSetBitBlack);
    return RebuildRunImages(page, {m_pRows, page.imageSize}, runs) != 0;
}

// The whole block is copied, header and palette included, because SwapPageImage reads size and
// polarity from it again.
std::vector<std::uint8_t> CSymbolEraser::CopyPageImage() const { return {m_dib.begin(), m_dib.end()}; }

bool CSymbolEraser::RestoreUntouchedRuns(std::vector<std::uint8_t>& saved, AnalysisPage& runs) {
    const std::span<std::uint8_t> painted = SwapPageImage(saved);
    const bool rebuilt = Rebuild(runs);
    // The painted bitmap must be back in place before the copy is cleared, or the row pointer
    // would refer to freed memory. This happens even if the rebuild failed.
    SwapPageImage(painted);
    saved.clear();
    saved.shrink_to_fit();
    return rebuilt;
}

}  // namespace lyr
