/*
 * Turns a stored page record into editable fields and back, and adjusts size and margins when the
 * paper, orientation or margin lines change. The rules alter a frame in place; those that keep the
 * printed area also take the frame as it was before the edit and read the old measures from it.
 * Only dragging ends by normalising, so after the other rules clamping is left to the caller.
 */
#include "tools/setup/PageFrame.h"

#include <algorithm>
#include <cmath>

#include "model/setup/PaperSizes.h"
#include "store/blocks/BlockFields.h"

namespace lyr {

namespace {

using namespace layout;

constexpr int kFirstTablePaper = 1, kLastTablePaper = 3;

}  // namespace

// A record shorter than the frame fills only the first bytes. The rest stay zero, so fields read
// from there become 0, not their declared defaults.
PageFrame PageFrame::FromRecord(std::span<const std::uint8_t> record) {
    PageFrame frame;
    std::copy_n(record.begin(), std::min(record.size(), frame.record.size()), frame.record.begin());
    const auto& r = frame.record;
    frame.type = fld::I16(r, frame::kKind);
    frame.orientation = fld::I16(r, frame::kOrientation);
    frame.resolution = fld::I16(r, frame::kResolution);
    frame.width = fld::I16(r, frame::kWidth);
    frame.height = fld::I16(r, frame::kHeight);
    frame.top = fld::I16(r, frame::kMarginTop);
    frame.bottom = fld::I16(r, frame::kMarginBottom);
    frame.left = fld::I16(r, frame::kMarginLeft);
    frame.right = fld::I16(r, frame::kMarginRight);
    return frame;
}

std::array<std::uint8_t, frame::kSize> PageFrame::ToRecord() const {
    auto out = record;
    // Values are cut to 16 bits; the sizes and margins of a normalised frame fit, since none
    // exceeds 16384.
    const auto set = [&out](std::size_t at, int value) { fld::SetI16(out, at, static_cast<std::int16_t>(value)); };
    set(frame::kKind, type);
    set(frame::kOrientation, orientation);
    set(frame::kResolution, resolution);
    set(frame::kWidth, width);
    set(frame::kHeight, height);
    set(frame::kMarginTop, top);
    set(frame::kMarginBottom, bottom);
    set(frame::kMarginLeft, left);
    set(frame::kMarginRight, right);
    return out;
}

void NormalizeFrame(PageFrame& frame) {
    // 16384 and up become 16384: the upper bound is inclusive.
    frame.width = std::clamp(frame.width, kMinPageSize, kMaxPageSize);
    frame.height = std::clamp(frame.height, kMinPageSize, kMaxPageSize);
    // Margins are bounded by the sizes, so those are clamped first. Left goes before right and
    // therefore wins: width 1000, left 700, right 500 ends with right 300.
    frame.left = std::clamp(frame.left, 0, frame.width);
    frame.right = std::clamp(frame.right, 0, frame.width - frame.left);
    frame.top = std::clamp(frame.top, 0, frame.height);
    frame.bottom = std::clamp(frame.bottom, 0, frame.height - frame.top);
}

void ApplyOrientation(PageFrame& frame) {
    const int small = std::min(frame.width, frame.height), large = std::max(frame.width, frame.height);
    const bool landscape = frame.orientation == 2;
    frame.width = landscape ? large : small;
    frame.height = landscape ? small : large;
}

void ApplyPaperType(PageFrame& frame, int type) {
    frame.type = type;
    // Custom paper keeps its size, though the orientation step can still swap its sides.
    if (type >= kFirstTablePaper && type <= kLastTablePaper) {
        frame.width = PageSizeWidth(type, frame.resolution);
        frame.height = PageSizeHeight(type, frame.resolution);
    }
    ApplyOrientation(frame);
}

namespace {

// The left margin and the printable width decide the right one; a page too
// narrow for that width loses the right margin first, then the left.
void FitPrintableWidth(PageFrame& frame, int printable) {
    frame.right = frame.width - frame.left - printable;
    if (frame.right < 0) {
        frame.right = 0;
        frame.left = std::max(0, frame.width - printable);
    }
}

}  // namespace

void RecentreMargins(PageFrame& frame, const PageFrame& original) {
    // A page widened from 2550 to 3450 with both side margins at 150 gets left 450 + 150 = 600;
    // the printable 2250 then leaves 600 on the right.
    frame.left = std::max(0, (frame.width - original.width) / 2 + original.left);
    const int top = original.top + (frame.height - original.height) / 2;
    // A top that would turn negative is dropped and the present one kept, whereas left is cut to
    // 0.
    if (top >= 0) frame.top = top;
    FitPrintableWidth(frame, original.PrintableWidth());
}

void KeepPrintableWidth(PageFrame& frame, const PageFrame& original) {
    FitPrintableWidth(frame, original.PrintableWidth());
}

int UnitsToTenths(int units, int resolution) {
    if (resolution <= 0) return 0;
    return static_cast<int>(static_cast<double>(units) / resolution * 10.0 + 0.5);
}

int InchesToUnits(double inches, int resolution) {
    const double units = inches * resolution;
    // Not-a-number fails the comparison and gives 0, as negative infinity does.
    if (!std::isfinite(units)) return units > 0 ? kMaxPageSize : 0;
    // Clamping precedes the cast because converting a double beyond int's range is undefined. The
    // result may still exceed a page.
    return static_cast<int>(std::clamp(units, -1.0e6, 1.0e6));
}

int HotEdges(const PageFrame& frame, int x, int y) {
    const int tolerance = frame.width / 8;
    const auto near = [tolerance](int value, int line) { return value >= line - tolerance && value <= line + tolerance; };
    int edges = 0;
    // A margin line counts only along its own stretch, widened by the tolerance. Near a corner two
    // bits combine, as in 32 + 16 = 48; where opposite lines are both near, left and top win.
    const bool inHeight = y >= frame.top - tolerance && y <= frame.height - frame.bottom + tolerance;
    if (inHeight && near(x, frame.left)) {
        edges |= kEdgeLeft;
    } else if (inHeight && near(x, frame.width - frame.right)) {
        edges |= kEdgeRight;
    }
    const bool inWidth = x >= frame.left - tolerance && x <= frame.width - frame.right + tolerance;
    if (inWidth && near(y, frame.top)) {
        edges |= kEdgeTop;
    } else if (inWidth && near(y, frame.height - frame.bottom)) {
        edges |= kEdgeBottom;
    }
    return edges;
}

void DragEdges(PageFrame& frame, int edges, int x, int y) {
    if ((edges & kEdgeTop) != 0) frame.top = y;
    if ((edges & kEdgeBottom) != 0) frame.bottom = frame.height - y;
    if ((edges & kEdgeLeft) != 0) frame.left = x;
    if ((edges & kEdgeRight) != 0) frame.right = frame.width - x;
    // Left dragged to 1800 on a width of 2000 pushes a right margin of 500 down to 200, but right
    // dragged past left stops at the left line.
    NormalizeFrame(frame);
}

}  // namespace lyr
