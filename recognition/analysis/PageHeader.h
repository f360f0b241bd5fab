#pragma once
// The page under analysis: its header and its resolution values.
//
// Both are the process-wide values of the store (store/blocks/PageScale.h),
// which the record edits read as well: the page image descriptor is the page
// header (width, height, bytes per line, size, polarity) and the page scale
// holds the resolution with u = resolution / 64 and s = resolution / 6.

#include <cstddef>
#include <cstdint>
#include <span>

#include "store/blocks/PageScale.h"

namespace lyr {

using PageHeader = PageImageDescriptor;

// Polarity of the page bits: 1 when a set bit is white (as page analysis
// keeps its pages), 0 when a set bit is black (as the imaging library does).
inline constexpr std::uint16_t kSetBitWhite = 1;
inline constexpr std::uint16_t kSetBitBlack = 0;

// A header for a 1-bit page: bytes per line ((width + 31) >> 3) & 0xFFFC,
// size bytes per line × height.
PageHeader MakePageHeader(std::uint16_t width, std::uint16_t height, std::uint16_t polarity);

// Which bit value of a 1-bit DIB is white: the brighter of the two colour
// table entries after its info header (`infoSize` bytes), kSetBitWhite on a
// tie or when the table does not fit.
std::uint16_t DibPolarity(std::span<const std::uint8_t> dib, std::size_t infoSize);

// The stored line length of a row in pixels (padding bits included).
inline int RowLineLength(const PageHeader& page) { return page.bytesPerLine * 8; }

// The resolution of a page from its bitmap's horizontal pixels per metre:
// (low 31 bits) × 0.0254023, truncated; 300 when that gives 0.
int PageResolutionFromPelsPerMeter(std::int32_t pelsPerMeter);

// Sets the process-wide resolution values for a page bitmap.
void SetAnalysisResolution(std::int32_t pelsPerMeter);

// The process-wide header of the page under analysis.
inline PageHeader& AnalysisPageHeader() { return EmfPageImage(); }

}  // namespace lyr
