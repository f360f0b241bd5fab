/*
 * Adds up the rows or columns of a bilevel or gray page into a profile and counts the bands in
 * such a profile. One routine serves both directions: it checks the type, allocates a zeroed array
 * and fills it in a single pass over the rows. The array comes from new[], so it has to go back
 * through HistoFree.
 */
#include "imaging/library/Projections.h"

#include <algorithm>
#include <bit>
#include <new>

#include "imaging/library/ErrorReport.h"

namespace lyr {

namespace {

// Black pixels of a bilevel row; the bits after the last pixel are not counted.
int RowBlack(const std::uint8_t* row, int width) {
    int count = 0;
    const int full = width / 8;
    for (int i = 0; i < full; ++i) count += std::popcount(static_cast<unsigned>(row[i]));
    // With width 10, 0xFF00 >> 2 is 0x3FC0; its low byte 0xC0 keeps the two leftmost pixels of the
    // partial byte.
    if (width % 8 != 0) count += std::popcount(static_cast<unsigned>(row[full] & (0xFF00 >> (width % 8))));
    return count;
}

int* Profile(const ImageObject* image, bool rows, const char* name) {
    const int type = ImgGetType(image);
    if (type != kImgBilevel && type != kImgGray) {
        ImgTrace(name, kTraceError, "Image type not supported");
        return nullptr;
    }
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    // The trailing () zeroes the array, which the gray and column branches need because they only
    // add to it.
    int* profile = new (std::nothrow) int[static_cast<std::size_t>(rows ? height : width)]();
    if (!profile) return nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = ImgGetRow(image, y);
        if (type == kImgGray) {
            for (int x = 0; x < width; ++x) (rows ? profile[y] : profile[x]) += row[x];
        } else if (rows) {
            profile[y] = RowBlack(row, width);
        } else {
            for (int i = 0; i < (width + 7) / 8; ++i) {
                if (row[i] == 0) continue;
                // Stopping at width keeps the padding bits from writing past the profile's end.
                const int last = std::min(8 * i + 8, width);
                for (int x = 8 * i; x < last; ++x) profile[x] += row[i] >> (7 - x % 8) & 1;
            }
        }
    }
    return profile;
}

}  // namespace

int* VertHisto(const ImageObject* image) { return Profile(image, true, "VertHisto"); }
int* HorzHisto(const ImageObject* image) { return Profile(image, false, "HorzHisto"); }
void HistoFree(int* profile) { delete[] profile; }

int CountProfileBands(int length, const int* profile) {
    int bands = 0;
    int run = 0;
    int peak = 0;
    // The extra pass at i == length closes a run that touches the end.
    for (int i = 0; i <= length; ++i) {
        if (i < length && profile[i] > 16) {
            ++run;
            peak = std::max(peak, profile[i]);
            continue;
        }
        if (run >= 8 && peak >= 100) ++bands;
        run = 0;
        peak = 0;
    }
    return bands;
}

}  // namespace lyr
