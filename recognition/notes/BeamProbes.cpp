// Probes for stacked beams beside a stem end.

#include "recognition/notes/BeamProbes.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/localizer/LocArithmetic.h"
#include "recognition/notes/RunLookup.h"
#include "recognition/notes/StaveMeasures.h"

namespace lyr {

// Measures black ink along sloped bands to tell whether another beam lies beside a stem and how
// far a beam runs. ColumnBandProfile counts the ink column by column into the caller's buffer,
// which needs room for n values. ProbeStackedBeam uses it first to scan a stack of bands and then
// to judge a longer strip, each call overwriting the same transfer buffer. FollowBeam works
// without it, from the black run in each column.
void ColumnBandProfile(int x, int y, int n, int height, double slope, std::uint16_t* buffer, int& min, int& max,
                       int& mean, const CStaveParams& params) {
    min = max = mean = 0;
    n = std::min(n, PageWidthOf(params) - x);
    if (n <= 0 || height <= 0) return;
    const int pageHeight = PageHeightOf(params);
    long sum = 0;
    for (int i = 0; i < n; ++i) {
        const int top = y + Rnd(slope * i);
        const int black = ColumnBlackIn(params.PageRuns(), x + i, top, std::min(top + height, pageHeight));
        buffer[i] = static_cast<std::uint16_t>(black);
        sum += black;
        min = i == 0 ? black : std::min(min, black);
        max = std::max(max, black);
    }
    mean = static_cast<int>((sum + n / 2) / n);
}

int ProbeStackedBeam(int& y, int& yOther, int& yEnd, int xFrom, int xTo, double slope, const CStaveParams& params) {
    // Four pixels of height also ensure that g below is not 0, so the bands have a height and the
    // scan moves.
    if (std::abs(y - yOther) < 4 || std::abs(xFrom - xTo) < 4) return 0;
    const int pageWidth = PageWidthOf(params);
    const int pageHeight = PageHeightOf(params);
    std::uint16_t* buffer = params.GetTransferBuffer(5);

    const int s = yOther > y ? 1 : -1;
    const int left = std::min(xFrom, xTo);
    const int width = std::abs(xTo - xFrom);
    // The bands are measured from their left end.
    const int shift = xFrom > xTo ? RoundHalfAway((xTo - xFrom) * slope) : 0;
    const int start = std::clamp(y + shift, 0, std::max(pageHeight - 1, 0));

    const int g = (yOther - y + 2 * s) / 4;
    const int h = std::abs(g);
    const int base0 = start + std::min(g, 0);
    // Odd bands lie half a step from even ones, so a beam is found even when it straddles the even
    // bands. With start 100 and g 5, the tops run 100, 102, 105, 107, 110.
    const int base1 = base0 + g / 2;
    const int full = (12 * h + 4) / 5;  // three bands at least 80 % black
    int means[20] = {};
    bool found = false;
    int regionStart = 0, regionEnd = 0;
    for (int i = 0; i < 20; ++i) {
        const int top = (i % 2 == 0 ? base0 : base1) + (i / 2) * g;
        int lo = 0, hi = 0;
        ColumnBandProfile(left, top, width, h, slope, buffer, lo, hi, means[i], params);
        if (i < 4) continue;
        // Bands i, i - 2 and i - 4 touch, so together they cover one stretch of 3h rows. With h 5,
        // their means must add up to 12 of 15.
        if (means[i] + means[i - 2] + means[i - 4] >= full) {
            // Gives the edge nearer the start: for g 5 and top 110 that is 100, the top of the
            // first band, while for negative g it is the bottom of the first band.
            if (!found) regionStart = g > 0 ? top - 2 * g : top - 3 * g;
            regionEnd = g > 0 ? top + h : top;
            found = true;
        } else if (found) {
            break;
        }
    }
    if (!found) return 0;
    const int moved = regionStart - shift;
    // yOther must move while y still holds its old value, which keeps their distance. These
    // results are written before the strip is judged, so a later 0 also leaves them changed.
    yOther += moved - y;
    y = moved;
    yEnd = regionEnd - shift;

    // The band must reach out from the stem like a beam: filled over more
    // than the first third of a strip twice as long, and not followed by
    // more ink of its height.
    const int u = std::clamp(2 * xTo - xFrom, 0, std::max(pageWidth - 1, 0));
    const int strip = std::abs(u - xFrom);
    const int stripLeft = std::min(u, xFrom);
    const int stripTop = std::min(y, yOther) + (u < xFrom ? Rnd((u - xFrom) * slope) : 0);
    const int stripHeight = std::abs(yOther - y);
    int lo = 0, hi = 0, mean = 0;
    ColumnBandProfile(stripLeft, stripTop, strip, stripHeight, slope, buffer, lo, hi, mean, params);
    const int measured = std::min(strip, pageWidth - stripLeft);
    const int half = (stripHeight + 1) / 2;
    const int third = (strip + 2) / 3;
    int count = 0;
    bool inside = true;
    int thin = 0;
    for (int k = 0; k < measured; ++k) {
        // Reads the columns from the stem outward, whichever side the strip lies on.
        const int column = u < xFrom ? measured - 1 - k : k;
        const int black = buffer[column];
        if (inside) {
            if (black >= half) continue;
            // One thin column anywhere is forgiven; the second ends the beam, even if the two are
            // not neighbours.
            if (++thin == 1) {
                ++count;
                continue;
            }
            --count;
            inside = false;
            // For a strip of 40, third is 14, so a beam ending within the first 14 columns is
            // refused.
            if (k < third) return 0;
        } else if (black > half) {
            ++count;
        }
    }
    // Ink past the beam's end counts against it: a strip of 40 allows 5 such columns.
    return count > (strip + 4) / 8 ? 0 : 1;
}

// The sign of thickness tells on which side of y the body lies. dx must not be 0, since only a
// page edge or a white or short run ends the loop.
int FollowBeam(int x, int y, int thickness, double slope, int dx, const CStaveParams& params) {
    const int pageWidth = PageWidthOf(params);
    // Three quarters of the thickness, rounded: 8 asks for runs of at least 6.
    const int least = (3 * std::abs(thickness) + 2) / 4;
    const int middle = y + thickness / 2;
    int columns = 0;
    for (int k = 0;; ++k) {
        const int cx = x + k * dx;
        if (cx < 0 || cx >= pageWidth) break;
        const PixelRun run = ColumnRunAt(params.PageRuns(), cx, middle + Rnd(k * dx * slope));
        if (run.white || run.Length() < least) break;
        ++columns;
    }
    return columns;
}

}  // namespace lyr
