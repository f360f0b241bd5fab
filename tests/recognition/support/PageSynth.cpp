/*
 * Draws notation shapes pixel by pixel into a bilevel image that the painter holds from
 * constructor to destructor. Shapes reach the bits through Set, directly or by way of helpers such
 * as FillRect, Ellipse and Stroke, and Set drops whatever falls off the page, so a shape may cross
 * an edge. Shapes only add black, so their order among themselves is free; Noise, PaintRows and
 * white fills change what is already there and depend on when they are called. Bits, MutableBits
 * and Header then present the same image to a recogniser.
 */
#include "tests/recognition/support/PageSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <stdexcept>

namespace lyr::test {

namespace {

// Floor division, so that rising lines step at the same places as falling ones.
int FloorDiv(int a, int b) {
    // Division rounds toward zero, so a quotient with a remainder and unlike signs is one too
    // high: -1 / 4 gives 0 and becomes -1, 5 / -4 gives -1 and becomes -2.
    const int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

PageSynth::PageSynth(int width, int height, int dpi) : m_nWidth(width), m_nHeight(height) {
    // ImgAlloc takes the height before the width. A throw here skips the destructor, since the
    // object was never fully built.
    if (ImgAlloc(&m_image, height, width, kImgBilevel) != 0) throw std::runtime_error("PageSynth: no image");
    ImgSetXDpi(&m_image, dpi);
    ImgSetYDpi(&m_image, dpi);
}

PageSynth::~PageSynth() { ImgFreeData(&m_image); }

void PageSynth::Set(int x, int y, bool black) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return;
    // The leftmost pixel is the high bit of its byte: x = 10 lies in byte 1 under mask 0x20.
    std::uint8_t& byte = ImgGetRow(&m_image, y)[x / 8];
    const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
    byte = static_cast<std::uint8_t>(black ? byte | mask : byte & ~mask);
}

bool PageSynth::Black(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return false;
    return (ImgGetRow(&m_image, y)[x / 8] >> (7 - x % 8) & 1) != 0;
}

void PageSynth::FillRect(int left, int top, int right, int bottom, bool black) {
    // Clipping the bounds first spares looping over pixels off the page; a reversed or empty
    // rectangle paints nothing.
    for (int y = std::max(top, 0); y < std::min(bottom, m_nHeight); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, m_nWidth); ++x) Set(x, y, black);
    }
}

// Steps at the same columns as a SkewedLine begun at staff.left, so marks placed by it meet the
// painted line. With dropEvery 100, x = left + 250 is 2 rows down; with -100, left + 1 to left +
// 100 are 1 row up.
int PageSynth::LineY(const StaffLayout& staff, int line, int x) {
    const int drop = staff.dropEvery == 0 ? 0 : FloorDiv(x - staff.left, staff.dropEvery);
    return staff.top + line * staff.spacing + drop;
}

// Steps count from this line's own left, so a piece begun partway along a skewed stave steps at
// the stave's columns only if it starts a multiple of dropEvery from the stave's left.
void PageSynth::SkewedLine(int left, int right, int y, int thickness, int dropEvery) {
    for (int x = left; x < right; ++x) {
        const int row = y + (dropEvery == 0 ? 0 : FloorDiv(x - left, dropEvery));
        for (int t = 0; t < thickness; ++t) Set(x, row + t);
    }
}

void PageSynth::Staff(const StaffLayout& staff) {
    for (int line = 0; line < 5; ++line) {
        SkewedLine(staff.left, staff.right, staff.top + line * staff.spacing, staff.thickness, staff.dropEvery);
    }
}

void PageSynth::Barline(int x, int top, int bottom, int thickness) { FillRect(x, top, x + thickness, bottom); }

// Distances run to whole pixel positions, not pixel centres, so a radius of 3 reaches from cx - 3
// to cx + 3, 7 columns.
void PageSynth::Ellipse(int cx, int cy, double rx, double ry, double innerRx, double innerRy) {
    for (int y = cy - static_cast<int>(ry) - 1; y <= cy + static_cast<int>(ry) + 1; ++y) {
        for (int x = cx - static_cast<int>(rx) - 1; x <= cx + static_cast<int>(rx) + 1; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            if ((dx * dx) / (rx * rx) + (dy * dy) / (ry * ry) > 1.0) continue;
            // An innerRx of 0 means no hole; testing it first also avoids a division by zero.
            if (innerRx > 0 && (dx * dx) / (innerRx * innerRx) + (dy * dy) / (innerRy * innerRy) < 1.0) continue;
            Set(x, y);
        }
    }
}

void PageSynth::FilledHead(int cx, int cy, int spacing) { Ellipse(cx, cy, spacing * 0.65, spacing * 0.5, 0, 0); }

void PageSynth::HollowHead(int cx, int cy, int spacing) {
    // For a spacing of 20 the outer radii are 13 and 10 and the hole's 9 and 5.
    Ellipse(cx, cy, spacing * 0.65, spacing * 0.5, spacing * 0.45, spacing * 0.25);
}

void PageSynth::Beam(int x1, int y1, int x2, int y2, int thickness) {
    for (int x = x1; x <= x2; ++x) {
        // A beam of one column would divide by zero, hence the separate case. From (0, 0) to (10,
        // 5), x = 3 gives 1.5, which rounds to row 2.
        const int y = x2 == x1 ? y1 : y1 + static_cast<int>(std::lround(double(y2 - y1) * (x - x1) / (x2 - x1)));
        for (int t = 0; t < thickness; ++t) Set(x, y + t);
    }
}

void PageSynth::BeamStack(int x1, int y1, int x2, int y2, int thickness, int count, int gap) {
    // The sign of the gap picks the direction: thickness 8 with gap 4 gives a pitch of 12, with
    // gap -4 a pitch of -12.
    const int pitch = gap >= 0 ? thickness + gap : -(thickness - gap);
    for (int i = 0; i < count; ++i) Beam(x1, y1 + i * pitch, x2, y2 + i * pitch, thickness);
}

void PageSynth::LedgerLine(int cx, int y, int width, int thickness) {
    // Adding the full width to the left edge keeps odd widths whole: 5 at cx = 10 covers columns 8
    // to 12.
    FillRect(cx - width / 2, y, cx - width / 2 + width, y + thickness);
}

// Turns the offset from the head's centre into u along the rx axis and v along the ry axis. The
// exponent 2.4 leaves the outline at rx and ry on the axes and swells it only between them.
bool PageSynth::InHeadOutline(double dx, double dy, double rx, double ry, double radians) {
    // Page y runs down: turning counter-clockwise on the page turns clockwise in (dx, dy).
    const double u = dx * std::cos(radians) - dy * std::sin(radians);
    const double v = dx * std::sin(radians) + dy * std::cos(radians);
    // A little fuller than an ellipse, as engraved heads are.
    return std::pow(std::abs(u / rx), 2.4) + std::pow(std::abs(v / ry), 2.4) <= 1.0;
}

void PageSynth::Head(int cx, int cy, int width, int height, double tilt, bool hollow) {
    // The turned ellipse whose bounding box is width × height.
    const double turn = tilt * std::acos(-1.0) / 180.0;
    const double c2 = std::cos(turn) * std::cos(turn), s2 = std::sin(turn) * std::sin(turn);
    const double x2 = width * width / 4.0, y2 = height * height / 4.0;
    // The half box squared is x2 = a²·c2 + b²·s2 and y2 = a²·s2 + b²·c2, solved here for a and b.
    // A 26 × 20 box at 20 degrees gives about 13.4 and 9.5. The divisor is cos(2·turn), so the
    // tilt must stay clear of 45 degrees; the floor of 1 keeps the root real for boxes too flat
    // for their tilt.
    const double a = std::sqrt(std::max((x2 * c2 - y2 * s2) / (c2 - s2), 1.0));
    const double b = std::sqrt(std::max((y2 * c2 - x2 * s2) / (c2 - s2), 1.0));
    const double holeTurn = turn + 20.0 * std::acos(-1.0) / 180.0;
    // Searches twice the half size each way, because a tilted outline fuller than an ellipse can
    // reach slightly past the box.
    for (int y = cy - height; y <= cy + height; ++y) {
        for (int x = cx - width; x <= cx + width; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (!InHeadOutline(dx, dy, a, b, turn)) continue;
            if (hollow && InHeadOutline(dx, dy, a * 0.75, b * 0.45, holeTurn)) continue;
            Set(x, y);
        }
    }
}

void PageSynth::WholeNote(int cx, int cy, int spacing) {
    const double rx = spacing * 0.85, ry = spacing * 0.52;
    const double turn = 30.0 * std::acos(-1.0) / 180.0;
    for (int y = cy - spacing; y <= cy + spacing; ++y) {
        for (int x = cx - spacing; x <= cx + spacing; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (!InHeadOutline(dx, dy, rx, ry, 0.0)) continue;
            // The hole's longer radius is the upright one, so the 30 degree turn leans its top to
            // the left.
            if (InHeadOutline(dx, dy, spacing * 0.24, spacing * 0.4, turn)) continue;
            Set(x, y);
        }
    }
}

void PageSynth::Dot(int cx, int cy, int diameter) {
    const double r = diameter / 2.0;
    Ellipse(cx, cy, r, r, 0, 0);
}

void PageSynth::Stroke(int x1, int y1, int x2, int y2, int stroke) {
    const double r = stroke / 2.0;
    // At least one step, so equal end points give a round dot instead of a division by zero;
    // otherwise the disc moves less than half a pixel per step along the longer axis and leaves no
    // gaps.
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1)) * 2 + 1;
    for (int k = 0; k <= steps; ++k) {
        const double x = x1 + (x2 - x1) * static_cast<double>(k) / steps;
        const double y = y1 + (y2 - y1) * static_cast<double>(k) / steps;
        for (int yy = static_cast<int>(std::floor(y - r)); yy <= static_cast<int>(std::ceil(y + r)); ++yy)
            for (int xx = static_cast<int>(std::floor(x - r)); xx <= static_cast<int>(std::ceil(x + r)); ++xx)
                if ((xx + 0.5 - x) * (xx + 0.5 - x) + (yy + 0.5 - y) * (yy + 0.5 - y) <= r * r) Set(xx, yy);
    }
}

void PageSynth::TenutoBar(int cx, int cy, int width, int thickness) {
    FillRect(cx - width / 2, cy - thickness / 2, cx - width / 2 + width, cy - thickness / 2 + thickness);
}

void PageSynth::AccentWedge(int left, int top, int width, int height, int stroke) {
    // Insetting by half the stroke keeps the round ends about inside the box: width 20, height 10
    // and stroke 3 run from (1, 1) to (19, 5) and back to (1, 9), relative to its corner.
    const int r = stroke / 2;
    Stroke(left + r, top + r, left + width - r, top + height / 2, stroke);
    Stroke(left + width - r, top + height / 2, left + r, top + height - r, stroke);
}

void PageSynth::VWedge(int cx, int tipY, int width, int height, int stroke, bool tipAtBottom) {
    // The open ends and the tip are both drawn in by r: tipY 50, height 12, stroke 2 and the tip
    // at the bottom give far = 39 and tip = 49.
    const int r = stroke / 2, far = tipAtBottom ? tipY - height + r : tipY + height - r;
    const int tip = tipAtBottom ? tipY - r : tipY + r;
    Stroke(cx, tip, cx - width / 2 + r, far, stroke);
    Stroke(cx, tip, cx + width / 2 - r, far, stroke);
}

void PageSynth::FermataArc(int cx, int baseY, int radius, int stroke, int dot, bool archUp) {
    const double outer = radius, inner = radius - stroke;
    for (int y = baseY - radius; y <= baseY + radius; ++y) {
        const double dy = y + 0.5 - baseY;
        // Row centres lie at half pixels, so row baseY belongs to the downward arch and baseY - 1
        // is the last row of the upward one.
        if (archUp ? dy > 0 : dy < 0) continue;
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const double dx = x + 0.5 - cx;
            const double d2 = dx * dx + dy * dy;
            if (d2 <= outer * outer && d2 >= inner * inner)
                Set(x, y);
        }
    }
    Dot(cx, archUp ? baseY - radius / 3 : baseY + radius / 3, dot);
}

void PageSynth::Brace(int right, int top, int bottom, int width, int stroke) {
    const int rows = bottom - top;
    // A single row has no room for two tips and a point, and zero rows would divide by zero in s.
    if (rows <= 1) return;
    const double pi = std::acos(-1.0);
    // s runs from 0 at a tip to 1 at the point; the stroke's centre leaves
    // the tip and reaches the point steeply and is upright between them.
    const auto s = [&](double y) {
        const double t = std::clamp((y - top) / rows, 0.0, 1.0);
        return t < 0.5 ? 2 * t : 2 * (1 - t);
    };
    const auto centre = [&](double y) {
        const double d = s(y) - 0.5;
        // The cubic runs from -0.5 at a tip to 0.5 at the point, so the centre moves from right -
        // 0.5 to width columns further left, and is flat at d = 0, where the stroke stands
        // upright.
        return right - 0.5 - width * (0.5 + 4 * d * d * d);
    };
    for (int y = top; y < bottom; ++y) {
        const double half = (1 + stroke * std::sin(pi * s(y + 0.5))) / 2;
        const double a = centre(y);
        const double b = centre(y + 1);
        // Each row spans the centre's path from its upper to its lower edge, so rows stay joined
        // where the curve runs nearly sideways.
        const int from = static_cast<int>(std::lround(std::min(a, b) - half));
        const int to = static_cast<int>(std::lround(std::max(a, b) + half));
        for (int x = from; x < std::max(to, from + 1); ++x) Set(x, y);
    }
}

void PageSynth::Bracket(int x, int top, int bottom, int thickness) {
    FillRect(x, top, x + thickness, bottom);
    const int hook = 2 * thickness;
    for (int i = 0; i < hook; ++i) {
        // The hooks move one row outward every 3 columns: thickness 6 gives 12 columns with lifts
        // 0 to 3.
        const int lift = i / 3;
        FillRect(x + i, top - 3 - lift, x + i + 1, top - lift);
        FillRect(x + i, bottom + lift, x + i + 1, bottom + 3 + lift);
    }
}

void PageSynth::Noise(double probability, unsigned seed) {
    // One draw per pixel in row order, so the specks depend on the page's size as well as the
    // seed.
    std::mt19937 random(seed);
    std::bernoulli_distribution flip(probability);
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            if (flip(random)) Set(x, y, !Black(x, y));
        }
    }
}

std::span<const std::uint8_t> PageSynth::Bits() const {
    // Covers whole rows with their padding, in memory order; the view is valid only while the
    // painter lives.
    return {m_image.m_pBits, static_cast<std::size_t>(m_image.m_nBytesPerLine) * m_nHeight};
}

std::span<std::uint8_t> PageSynth::MutableBits() {
    return {m_image.m_pBits, static_cast<std::size_t>(m_image.m_nBytesPerLine) * m_nHeight};
}

PageHeader PageSynth::Header() const {
    // The header holds 16-bit sizes, so width and height must not exceed 65535.
    return MakePageHeader(static_cast<std::uint16_t>(m_nWidth), static_cast<std::uint16_t>(m_nHeight), kSetBitBlack);
}

void PageSynth::SetPadding(int y, bool black) {
    if (y < 0 || y >= m_nHeight) return;
    std::uint8_t* row = ImgGetRow(&m_image, y);
    // Set ignores x beyond the width, so the bits are written directly: a width of 100 in a
    // 128-bit row leaves x = 100 to 127.
    for (int x = m_nWidth; x < m_image.m_nBytesPerLine * 8; ++x) {
        const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
        row[x / 8] = static_cast<std::uint8_t>(black ? row[x / 8] | mask : row[x / 8] & ~mask);
    }
}

void PaintRows(PageSynth& page, const std::vector<const char*>& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        // Any character but '#' paints white, and pixels past a short row's end keep their colour.
        for (int x = 0; rows[y][x] != '\0'; ++x) page.Set(x, y, rows[y][x] == '#');
    }
}

}  // namespace lyr::test
