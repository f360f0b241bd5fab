#pragma once
// A page frame as the Page Setup dialog edits it: paper type, orientation,
// size and margins in device units, and the rules that keep it a page:
// sizes and margins clamped to the page, orientation applied, margins
// re-centred on a new page size, the printable width kept, and the margin
// lines dragged on the page picture.

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/BlockLayouts.h"

namespace lyr {

struct PageFrame {
    // The record it came from: the words the fields below do not name are
    // carried through unchanged.
    std::array<std::uint8_t, layout::frame::kSize> record{};
    int type = 1;         // 1 Letter, 2 A4, 3 Legal, 4 custom
    int orientation = 1;  // 1 portrait, 2 landscape
    int resolution = 300;
    int width = 0, height = 0;
    int top = 0, bottom = 0, left = 0, right = 0;

    static PageFrame FromRecord(std::span<const std::uint8_t> record);
    std::array<std::uint8_t, layout::frame::kSize> ToRecord() const;
    int PrintableWidth() const { return width - left - right; }
    bool operator==(const PageFrame&) const = default;
};

inline constexpr int kMinPageSize = 128;
inline constexpr int kMaxPageSize = 16384;

// Width and height within 128..16384 device units, then each margin within
// what the page and the opposite margin leave.
void NormalizeFrame(PageFrame& frame);
// Portrait puts the smaller side into the width, landscape the larger.
void ApplyOrientation(PageFrame& frame);
// A new paper type: Letter, A4 and Legal take their size at the frame's
// resolution; then the orientation is applied.
void ApplyPaperType(PageFrame& frame, int type);
// After the page size changed: the margins move by half the change so that
// the printed area stays centred and as wide as in `original`.
void RecentreMargins(PageFrame& frame, const PageFrame& original);
// After the left margin moved: the right margin gives back what keeps the
// printable width of `original`.
void KeepPrintableWidth(PageFrame& frame, const PageFrame& original);

// Device units and the dialog's tenths of an inch (rounded to the nearest).
int UnitsToTenths(int units, int resolution);
int InchesToUnits(double inches, int resolution);

// The margin lines near a point of the page (device units), within an
// eighth of the page width: bits of the edges below.
inline constexpr int kEdgeBottom = 1;
inline constexpr int kEdgeRight = 2;
inline constexpr int kEdgeTop = 16;
inline constexpr int kEdgeLeft = 32;
int HotEdges(const PageFrame& frame, int x, int y);
// Moves the hot edges' margins to a point of the page and normalises.
void DragEdges(PageFrame& frame, int edges, int x, int y);

}  // namespace lyr
