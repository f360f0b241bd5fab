#pragma once
// Building the row and column images of a 1-bit page.
//
// The page bits are stored bottom-up as a device-independent bitmap stores
// them (the last stored line is row 0, the top of the page), the most
// significant bit of a byte is the leftmost pixel, and the header's polarity
// tells which bit value is black. A builder grows its image's block as it goes
// and reports a block that cannot grow in a message box.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RlePageImage.h"

namespace lyr {

struct AnalysisPage;

inline constexpr std::string_view kRunImageNoMemoryText =
    "Not enought memory. Check whether you really process music notation sheet and "
    "whether staffline are horizaonally oriented";
inline constexpr std::string_view kColumnScratchNoMemoryText =
    "Not enough memory to build the column image of the page.";

// Free words a builder keeps ahead of its writing, and the bytes by which it
// grows a full block. A record (a strip of 16 column records) larger than the
// margin is made room for in full before it is written.
inline constexpr std::size_t kRowImageMarginWords = 40000;
inline constexpr std::size_t kRowImageGrowBytes = 640000;
inline constexpr std::size_t kColumnImageMarginWords = 160000;
inline constexpr std::size_t kColumnImageGrowBytes = 2560000;

// The row image (the column image) of the page into `image`, replacing what it
// held. Answers the words used (index and records), or 0 when the block could
// not grow, a scratch buffer could not be had, or the header does not describe
// a page of 1 … 32,767 pixels a side whose bits `bits` holds; the image then
// holds no page (its block stays allocated and owned by the caller).
std::size_t BuildRowRuns(const PageHeader& page, std::span<const std::uint8_t> bits, RlePageImage& image);
std::size_t BuildColumnRuns(const PageHeader& page, std::span<const std::uint8_t> bits, RlePageImage& image);

// Both builders over the page's run images: 1 when both succeeded, else 0.
int RebuildRunImages(const PageHeader& page, std::span<const std::uint8_t> bits, AnalysisPage& runs);

}  // namespace lyr
