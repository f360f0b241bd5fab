#pragma once
// The run-length page image: the page's black pixels as runs, once by pixel
// rows (the row image) and once by pixel columns (the column image).
//
// An image is one movable block of 16-bit words: an index of 32-bit slots
// (slot k: the word offset of the record of line 16k), then one run record per
// line (RunRecord.h), back to back. The row image has a record for every row;
// the column image one for every stored bit column, the padding columns beyond
// the page width included. Beside the block, the build keeps the word offset
// of every line's record, so that finding a line does not step through the
// records after its slot (recognition asks for millions of lines a page).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/MemBlock.h"
#include "recognition/analysis/PageHeader.h"
#include "recognition/analysis/RunRecord.h"

namespace lyr {

struct RlePageImage {
    MemBlock m_hImage;                // owned; null until the first build
    std::uint8_t* m_pImage = nullptr; // the block, locked while it is held
    std::size_t m_nCapacity = 0;      // bytes
    std::size_t m_nUsedWords = 0;     // index and records of the last build, 0 after a failed one
    PageHeader m_page;                // the page the records describe (zero after a failed build)
    std::vector<std::uint32_t> m_lineOffsets;  // word offset of each line's record; empty after a failed build
};

// The images of the page under analysis (those of the page in use, AnalysisPage.h).
RlePageImage& RowRunImage();
RlePageImage& ColumnRunImage();

// Frees the block and empties the record.
void FreeRunImage(RlePageImage& image);

// Word count of the index before the first record.
inline std::size_t RowIndexWords(const PageHeader& page) { return 2 * std::size_t{page.height / 16u} + 4; }
inline std::size_t ColumnIndexWords(const PageHeader& page) { return 2 * std::size_t{page.width / 16u} + 8; }

// The record of row y (column x): found from index slot n >> 4 and n & 15
// steps by word 0. Null when the line lies outside the page (y < 0 or
// y >= height; x < 0 or x >= width) or the image holds no page.
RunRecord RleRowRuns(std::int16_t y, const RlePageImage& rowImage);
RunRecord RleColumnRuns(std::int16_t x, const RlePageImage& columnImage);

}  // namespace lyr
