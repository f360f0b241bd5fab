/*
 * Finds the run record of one row or column in a run-length page image and hands it out only after
 * checking that it lies inside the used words. Rows and columns share one lookup, with the page's
 * width and height swapping roles. The row and column images themselves belong to the current
 * analysis page.
 */
#include "recognition/analysis/RlePageImage.h"

#include "recognition/analysis/AnalysisPage.h"

namespace lyr {

namespace {

RunRecord RecordOfLine(const RlePageImage& image, int line, int lines, int limit) {
    if (line < 0 || line >= lines || !image.m_pImage) return {};
    const std::uint8_t* words = image.m_pImage;
    std::size_t offset = 0;
    if (static_cast<std::size_t>(line) < image.m_lineOffsets.size()) {
        offset = image.m_lineOffsets[static_cast<std::size_t>(line)];
    } else {
        // An image without the build's offsets: from the slot, record by record.
        const std::size_t slot = static_cast<std::size_t>(line >> 4);
        offset = static_cast<std::size_t>(LoadRunWord(words, 2 * slot)) |
                 static_cast<std::size_t>(LoadRunWord(words, 2 * slot + 1)) << 16;
        // A record's first word is its length in words, so adding it leads to the next record.
        for (int step = 0; step < (line & 15); ++step) {
            if (offset >= image.m_nUsedWords) return {};
            offset += static_cast<std::size_t>(LoadRunWord(words, offset));
        }
    }
    // Only a record that lies wholly inside the built image is handed out.
    if (offset + kRunHeaderWords + 2 > image.m_nUsedWords) return {};
    const auto length = static_cast<std::size_t>(LoadRunWord(words, offset));
    // The length word is checked as well, since a record may start inside the image and still run
    // past its end.
    if (length < kRunHeaderWords + 2 || offset + length > image.m_nUsedWords) return {};
    return RunRecord(image.m_pImage + 2 * offset, limit);
}

}  // namespace

RlePageImage& RowRunImage() { return CurrentAnalysisPage().rowRuns; }

RlePageImage& ColumnRunImage() { return CurrentAnalysisPage().columnRuns; }

void FreeRunImage(RlePageImage& image) {
    // The handle is freed before the reset below overwrites it.
    image.m_hImage.Free();
    image = RlePageImage{};
}

RunRecord RleRowRuns(std::int16_t y, const RlePageImage& rowImage) {
    return RecordOfLine(rowImage, y, rowImage.m_page.height, rowImage.m_page.width);
}

RunRecord RleColumnRuns(std::int16_t x, const RlePageImage& columnImage) {
    return RecordOfLine(columnImage, x, columnImage.m_page.width, columnImage.m_page.height);
}

}  // namespace lyr
