/*
 * Computes how far a page must shrink for the preview, renders it at that factor, and finds the
 * frame around its printed content. Bilevel pages are counted block by block into gray levels,
 * while 8 and 24-bit pages go through Qt's smooth scaling. The content frame is searched in full
 * page coordinates and divided by the factor at the end, so it fits a preview made with the same
 * factor.
 */
#include "imaging/ui/PreviewRendering.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "imaging/ui/DibImages.h"

namespace lyr {

namespace {

// A band or row has content when its share of set bits lies strictly between these.
constexpr double kContentLow = 0.005;
constexpr double kContentHigh = 0.995;
// Rows of content in a row that make the top or bottom edge of the frame.
constexpr int kEdgeRows = 7;

// Both limits are excluded: for a band of 800 bits, 5 to 795 set bits count as content, 4 or 796
// do not.
bool IsContent(long long set, long long total) {
    if (total <= 0) return false;
    const double share = static_cast<double>(set) / static_cast<double>(total);
    return share > kContentLow && share < kContentHigh;
}

bool BitSet(const std::uint8_t* row, int x) { return (row[x >> 3] >> (7 - (x & 7)) & 1) != 0; }

// One pass narrowing the frame (inclusive sides); answers whether it changed.
bool NarrowFrame(const ImageObject* image, RECT& frame) {
    RECT found{};
    bool haveLeft = false;
    const int span = frame.right - frame.left;
    for (int x = frame.left; x < frame.right; x += 8) {
        int d = 7;
        if (x + 8 >= span && span % 8 != 0) d = span % 8;
        long long set = 0;
        for (int y = frame.top; y <= frame.bottom; ++y) {
            const std::uint8_t byte = ImgGetRow(image, y)[x >> 3];
            set += std::popcount(static_cast<unsigned>(byte & ((2u << d) - 1)));
        }
        if (IsContent(set, static_cast<long long>(d + 1) * (frame.bottom - frame.top + 1))) {
            // The left side is the first band with content and the right side the last, so empty
            // bands between them do not matter.
            if (!haveLeft) found.left = x;
            haveLeft = true;
            found.right = x;
        }
    }
    std::vector<bool> content(static_cast<std::size_t>(frame.bottom - frame.top + 1));
    for (int y = frame.top; y <= frame.bottom; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        long long set = 0;
        // Rows are measured between the old sides, not the ones just found; a second pass is what
        // applies the narrower width.
        for (int x = frame.left; x <= frame.right; ++x) set += BitSet(row, x);
        content[static_cast<std::size_t>(y - frame.top)] = IsContent(set, frame.right - frame.left + 1);
    }
    int run = 0;
    for (int y = frame.top; y <= frame.bottom; ++y) {
        run = content[static_cast<std::size_t>(y - frame.top)] ? run + 1 : 0;
        if (run == kEdgeRows) {
            // The edge is the row that completes the run: content starting at row 100 gives top
            // 106. Shorter runs, such as specks or thin lines, set no edge.
            found.top = y;
            break;
        }
    }
    run = 0;
    for (int y = frame.bottom; y >= frame.top; --y) {
        run = content[static_cast<std::size_t>(y - frame.top)] ? run + 1 : 0;
        if (run == kEdgeRows) {
            found.bottom = y;
            break;
        }
    }
    // Sides that were not found are still 0, so a page without content ends here with the caller's
    // frame untouched.
    if (found.right <= found.left || found.bottom <= found.top) return false;
    const bool changed = !(found == frame);
    frame = found;
    return changed;
}

}  // namespace

int PreviewFactor(int width, int height, int clientWidth, int clientHeight) {
    if (clientWidth <= 0 || clientHeight <= 0) return std::max(1, std::max(width, height));
    // The ratios are rounded down, so the loop may have to raise the factor. For 2480 × 3508 in
    // 300 × 400 both give 8, but 2480 / 8 = 310 is too wide; 9 gives 275 × 389.
    int factor = std::max({height / clientHeight, width / clientWidth, 1});
    while (width / factor > clientWidth || height / factor > clientHeight) ++factor;
    return factor;
}

QImage RenderBilevelPreview(const ImageObject* image, int factor) {
    if (!image || !image->m_pBits || ImgGetBitCount(image) != 1 || factor < 1) return {};
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    const int reducedWidth = width / factor;
    const int reducedHeight = height / factor;
    if (reducedWidth <= 0 || reducedHeight <= 0) return {};
    QImage out(reducedWidth, reducedHeight, QImage::Format_RGB32);
    if (out.isNull()) return {};

    // Black pixels per block, block rows counted from the first stored row.
    std::vector<int> levels(static_cast<std::size_t>(reducedWidth) * reducedHeight);
    std::vector<int> blockCounts(static_cast<std::size_t>(reducedWidth));
    // Columns beyond the last whole block are dropped: width 100 at factor 9 uses 99.
    const int usedWidth = reducedWidth * factor;
    const int area = factor * factor;
    int largest = 0;
    for (int i = 0; i < reducedHeight; ++i) {
        std::fill(blockCounts.begin(), blockCounts.end(), 0);
        for (int r = 0; r < factor; ++r) {
            const std::uint8_t* row =
                image->m_pBits + static_cast<std::ptrdiff_t>(i * factor + r) * image->m_nBytesPerLine;
            int x = 0;
            while (x < usedWidth) {
                const int block = x / factor;
                const int blockEnd = (block + 1) * factor;
                // A byte is counted at once only if it lies wholly in the block. At factor 12,
                // block 1 takes columns 12 to 15 singly and 16 to 23 as one byte.
                if ((x & 7) == 0 && x + 8 <= blockEnd) {
                    const int whites = std::popcount(static_cast<unsigned>(row[x >> 3]));
                    blockCounts[static_cast<std::size_t>(block)] += 8 - whites;
                    x += 8;
                } else {
                    blockCounts[static_cast<std::size_t>(block)] += BitSet(row, x) ? 0 : 1;
                    ++x;
                }
            }
        }
        for (int k = 0; k < reducedWidth; ++k) {
            const int level = blockCounts[static_cast<std::size_t>(k)] * 255 / area;
            levels[static_cast<std::size_t>(i) * reducedWidth + k] = level;
            largest = std::max(largest, level);
        }
    }
    for (int i = 0; i < reducedHeight; ++i) {
        // Stored rows run from the bottom up and QImage rows from the top down, hence the flip.
        // This needs a second pass, because the largest level is known only after all blocks are
        // counted.
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(reducedHeight - i - 1));
        for (int k = 0; k < reducedWidth; ++k) {
            int v = 0;
            if (largest > 0) {
                const int level = levels[static_cast<std::size_t>(i) * reducedWidth + k];
                // The curve darkens faint blocks: level 50 with a largest of 200 gives x = 0.75, v
                // = 111 and gray 144, where a straight line would give about 191.
                const double x = 1.0 - static_cast<double>(level) / largest;
                v = static_cast<int>((1.0 - x * x) * 255);
            }
            line[k] = qRgb(255 - v, 255 - v, 255 - v);
        }
    }
    return out;
}

QImage RenderScaledPreview(const ImageObject* image, int factor) {
    if (!image || !image->m_pBits || factor < 1) return {};
    const int bits = ImgGetBitCount(image);
    if (bits != 8 && bits != 24) return {};
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    const QImage source = QImageOfDib(image);
    if (source.isNull()) return {};
    // Each side is kept to at least one pixel, so a large factor still yields an image here,
    // unlike in the bilevel preview.
    return source.scaled(std::max(1, width / factor), std::max(1, height / factor), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

bool FindContentFrame(const ImageObject* image, int factor, RECT* out) {
    if (!image || !image->m_pBits || ImgGetBitCount(image) != 1 || factor < 1 || !out) return false;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    RECT frame{0, 0, width - 1, height - 1};
    // The second pass judges bands and rows within the narrowed frame, where margins no longer
    // dilute their share; it is pointless if nothing changed.
    if (NarrowFrame(image, frame)) NarrowFrame(image, frame);
    const int margin = std::min(width, height) / 32;
    // The margin is added in page pixels and cut to the page before dividing. With margin 77 and
    // factor 9, a left side of 240 becomes 163 / 9 = 18.
    frame.left = std::max(0, frame.left - margin) / factor;
    frame.top = std::max(0, frame.top - margin) / factor;
    frame.right = std::min(width - 1, frame.right + margin) / factor;
    frame.bottom = std::min(height - 1, frame.bottom + margin) / factor;
    *out = frame;
    // The frame is written to `out` even when the division has collapsed it and the answer is
    // false.
    return frame.right > frame.left && frame.bottom > frame.top;
}

}  // namespace lyr
