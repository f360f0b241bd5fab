/*
 * Turns a bilevel image into lists of its black columns, row by row, and projects those points
 * onto an axis at a chosen angle. img2ptimg builds the lists once; VertHistoAngle can then be
 * called for many angles, its work growing with the black pixels and not with the page area.
 * FreePointImage releases the lists, while each profile is a separate array that passes to the
 * caller.
 */
#include "imaging/library/PointImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "imaging/library/Angles.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

// Answers 0 when the image has black pixels and 1 when it has none; the rows are allocated in both
// cases and need FreePointImage. The target is reset without being freed, so lists it still holds
// must be released beforehand.
int img2ptimg(PointImage* points, const ImageObject* image) {
    if (!points || ImgGetType(image) != kImgBilevel) return kImgUnsupported;
    *points = PointImage{};
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);

    PointRow* rows = new (std::nothrow) PointRow[static_cast<std::size_t>(height)];
    if (!rows) {
        ImgTrace("img2ptimg", kTraceError, "Allocation error 1");
        return kImgNoMemory;
    }
    const std::unique_ptr<std::uint16_t[]> scratch(new (std::nothrow) std::uint16_t[static_cast<std::size_t>(width)]);
    if (!scratch) {
        delete[] rows;
        ImgTrace("img2ptimg", kTraceError, "Allocation error 2");
        return kImgNoMemory;
    }
    points->m_nWidth = width;
    points->m_nHeight = height;
    // Attached before the lists are filled, so that FreePointImage can release the rows done so
    // far when a later allocation fails.
    points->m_pRows = rows;

    bool anyBlack = false;
    const int byteCount = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        int count = 0;
        for (int i = 0; i < byteCount; ++i) {
            if (row[i] == 0) continue;
            // Stops at the width, so padding bits are not taken for ink: at width 10 the second
            // byte yields only columns 8 and 9.
            const int last = std::min(8 * i + 8, width);
            for (int x = 8 * i; x < last; ++x) {
                // The highest bit is the leftmost pixel: column 10 is bit 5 of byte 1.
                if (row[i] >> (7 - x % 8) & 1) scratch[count++] = static_cast<std::uint16_t>(x);
            }
        }
        if (count == 0) continue;
        anyBlack = true;
        auto* list = new (std::nothrow) std::uint16_t[static_cast<std::size_t>(count)];
        if (!list) {
            FreePointImage(points);
            ImgTrace("img2ptimg", kTraceError, "Allocation error 3");
            return kImgNoMemory;
        }
        std::memcpy(list, scratch.get(), sizeof(std::uint16_t) * static_cast<std::size_t>(count));
        rows[y].m_nCount = count;
        rows[y].m_pPositions = list;
    }
    return anyBlack ? 0 : 1;
}

void FreePointImage(PointImage* points) {
    if (!points) return;
    if (points->m_pRows) {
        for (int y = 0; y < points->m_nHeight; ++y) delete[] points->m_pRows[y].m_pPositions;
        delete[] points->m_pRows;
    }
    *points = PointImage{};
}

int VertHistoAngle(const PointImage* points, double degrees, int** profile) {
    *profile = nullptr;
    const int width = points->m_nWidth;
    const int height = points->m_nHeight;
    // Without a turn each row is its own bin, and the stored counts are the profile.
    if (degrees == 0.0) {
        int* bins = new (std::nothrow) int[static_cast<std::size_t>(std::max(height, 1))]();
        if (!bins) {
            ImgTrace("VertHistoAngle", kTraceError, "Allocation error 0");
            return kImgNoMemory;
        }
        for (int y = 0; y < height; ++y) bins[y] = points->m_pRows[y].m_nCount;
        *profile = bins;
        return height;
    }
    const double theta = degrees * kRadiansPerDegree;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    // The height of the turned page, rounded: 200 × 100 at 90 degrees gives 200 bins.
    const int n = static_cast<int>(std::abs(width * s) + std::abs(height * c) + 0.5);
    int* bins = new (std::nothrow) int[static_cast<std::size_t>(std::max(n, 1))]();
    if (!bins) {
        ImgTrace("VertHistoAngle", kTraceError, "Allocation Error");
        return kImgNoMemory;
    }
    const double halfWidth = width / 2.0;
    const double halfHeight = height / 2.0;
    const double halfBins = n / 2.0;
    for (int y = 0; y < height; ++y) {
        const PointRow& row = points->m_pRows[y];
        // The page centre falls on the middle of the profile. At 200 × 100 and 90 degrees, row 50
        // has base 100, and its column 50 lands in bin 100 − (50 − 100) = 150.
        const double base = halfBins + c * (y - halfHeight);
        for (int i = 0; i < row.m_nCount; ++i) {
            const double bin = base - s * (row.m_pPositions[i] - halfWidth);
            // Truncated towards zero: anything in (−1, 0) still counts in bin 0.
            if (bin <= -1.0 || bin >= n) continue;
            ++bins[static_cast<int>(bin)];
        }
    }
    *profile = bins;
    return n;
}

}  // namespace lyr
