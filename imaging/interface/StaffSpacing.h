#pragma once
// Staff-line spacing and skew of a freshly scanned bilevel page, the
// resolution of an image in dots per inch, and the deskew of a scan batch.
// The system aims at 23 pixels between staff lines; the scan dialogs advise
// another scanner resolution when a page is far from it.
//
// Images are handles of the image interface layer: a zero bit is black.

#include <cstdint>
#include <span>
#include <utility>

#include "imaging/interface/ImageHandle.h"
#include "platform/core/Geometry.h"

namespace lyr {

// A staff line of a strip, or a point followed along a staff.
struct StaffPoint {
    int x = 0;
    int y = 0;
};

// The skew angle of the page's staves in degrees (negative for lines that
// fall to the right), 0.0 when no staff could be followed. The staff-line
// spacing in pixels goes to *spacing: with `spacingWanted` the most frequent
// distance between neighbouring lines, else the last distance seen; 0 when
// no five strips with staves were found.
double MeasureStaffSpacing(ImageHandle handle, bool spacingWanted, int* spacing, int resolution);

// For each row y from rect.top to rect.bottom (exclusive), the zero bits of
// the (right − left) / 8 whole bytes from the byte holding pixel `left` of
// row y (counted from the top) go to counts[y − top]. `rowsEnd` is one past
// the last stored byte: the top row ends there.
void CountBlackInStrip(const RECT& rect, int* counts, const std::uint8_t* rowsEnd, int bytesPerRow);

// Line candidates of one strip from its rows' black counts (of 16 pixels):
// every run of black rows (more than 8 black) that is at most `longestRun`
// rows long and ends before the band does gives the row top + its middle.
// At most 32 go to `candidates`; answers how many.
int LineCandidates(const int* counts, int rows, int top, int longestRun, int* candidates);

// The point replaced by the record nearest to it in y (the first on ties);
// answers |dy|. No records: the point stays and the answer is INT_MAX.
int NearestCandidate(const StaffPoint* records, int count, StaffPoint* point);

// The image's resolution in whole dots per inch (x, y), read through the
// layer's resolution fields; a value above 7000 is taken as hundredths. The
// image keeps the values read. (0, 0) without image or unit.
std::pair<int, int> GetImageDpi(ImageHandle handle);

// Straightens every page of a scan by its staves' skew (rotation by three
// shears, the size kept).
void DeskewScannedPages(std::span<const ImageHandle> pages, int resolution);

}  // namespace lyr
