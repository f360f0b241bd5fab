/*
 * Computes the Scan dialog's numbers without touching any control or shared state: labels, advised
 * resolutions, scroll steps, the crop in inches and the grabbed edges. The dialog passes in its
 * values and applies the results itself. Most of the arithmetic is in integers, so the order of
 * the divisions decides the rounding.
 */
#include "imaging/ui/ScanDlgRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace lyr {

namespace {

// a × b / c rounded half away from zero.
int RoundedMulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    const std::int64_t half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

// Rounds towards minus infinity: -11 / 10 gives -2 where plain division gives -1.
int FloorDiv(int a, int b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A zone wholly outside the client area comes out with crossed edges, and Inside then finds no
// point in it.
RECT Clipped(RECT r, const RECT& client) {
    r.left = std::max(r.left, client.left);
    r.top = std::max(r.top, client.top);
    r.right = std::min(r.right, client.right);
    r.bottom = std::min(r.bottom, client.bottom);
    return r;
}

}  // namespace

std::string SignedPercentLabel(int value) {
    if (value == 0) return "0";
    return (value > 0 ? "+" : "") + std::to_string(value) + " %";
}

// The ends of the scale: 0 gives "-100 %" and 255 gives 200 - 100, "+100 %".
std::string ThresholdLabel(int threshold) { return SignedPercentLabel(RoundedMulDiv(201, threshold, 256) - 100); }

int AdvisedFromPrescan(int spacing, int resolution) {
    if (spacing <= 0) return resolution;
    // 2300 is 23 pixels times the prescan's 100 dpi. A spacing of 6 gives 383, cut to 380.
    return std::clamp(2300 / spacing / 10 * 10, 150, 600);
}

int AdvisedAfterScan(int spacing, int resolution) {
    if (spacing <= 0 || std::abs(spacing - 23) <= 4) return 0;
    // A spacing of 15 at 300 dpi gives 460, so a is 46 and the advice 460 dpi.
    const int a = resolution * 23 / spacing / 10;
    if (a <= 14) return 150;
    if (a >= 60) return 600;
    return a * 10;
}

int ScrolledValue(ScanBar bar, int value, ScrollStep step) {
    int page = 10;
    int low = -100;
    int high = 100;
    if (bar == ScanBar::Resolution) page = 25, low = 150, high = 600;
    if (bar == ScanBar::Threshold) page = 13, low = 0, high = 255;
    int next = value;
    switch (step) {
        case ScrollStep::LineDown: next = value - 1; break;
        case ScrollStep::LineUp: next = value + 1; break;
        // Pages go to the previous or next multiple of the page size, also
        // below zero (where dividing towards zero would step the wrong way).
        case ScrollStep::PageDown: next = FloorDiv(value - 1, page) * page; break;
        case ScrollStep::PageUp: next = (FloorDiv(value, page) + 1) * page; break;
    }
    return std::clamp(next, low, high);
}

InchFrame CropFrameInches(const RECT& crop, int pw, int ph, int factor) {
    const double wi = static_cast<double>(pw) * factor / 100.0;
    const double hi = static_cast<double>(ph) * factor / 100.0;
    // Measures from the centre. With pw = 200 and factor 4 the width is 8 inches, and edge 50 lies
    // at 4 - 2 = 2 inches. For an odd pw the centre is rounded up and edge 0 falls just below
    // zero, hence the limits below. pw and ph must not be 0.
    auto across = [&](int e) { return wi / 2 + (e - (pw + 1) / 2) * wi / pw; };
    auto down = [&](int e) { return hi / 2 + (e - (ph + 1) / 2) * hi / ph; };
    InchFrame frame;
    frame.left = std::max(0.0, across(crop.left));
    frame.top = std::max(0.0, down(crop.top));
    frame.right = std::min(wi, across(crop.right));
    frame.bottom = std::min(hi, down(crop.bottom));
    return frame;
}

int GrabbedEdges(const RECT& c, POINT p, const RECT& client) {
    const int shorter = std::min(c.right - c.left, c.bottom - c.top) / 4 * 4;
    // Zones shrink with the rectangle: a shorter side of 40 reaches 8 pixels each way, one of 20
    // only 5, and one under 4 none.
    const int g = shorter > 28 ? 8 : shorter / 4;
    int edges = 0;
    if (Inside(Clipped({c.left - g, c.top - g, c.left + g, c.bottom + g}, client), p)) edges |= 1;
    if (Inside(Clipped({c.left - g, c.top - g, c.right + g, c.top + g}, client), p)) edges |= 2;
    if (Inside(Clipped({c.right - g, c.top - g, c.right + g, c.bottom + g}, client), p)) edges |= 4;
    if (Inside(Clipped({c.left - g, c.bottom - g, c.right + g, c.bottom + g}, client), p)) edges |= 8;
    return edges;
}

}  // namespace lyr
