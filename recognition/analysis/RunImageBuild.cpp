/*
 * Turns a 1-bit bitmap into run records, once per pixel row and once per pixel column, in a block
 * that grows while it is written. Each builder first empties the image, checks the header against
 * the bits, then adopts the caller's block and appends its records after the index. Growing may
 * move the block, so room for the worst case is made before a row or strip is written, and the
 * block pointer is fetched again afterwards. Page header, word count and line offsets are set only
 * after the last record, so an image whose build failed holds no page.
 */
#include "recognition/analysis/RunImageBuild.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/core/MessageSink.h"
#include "recognition/analysis/AnalysisPage.h"

namespace lyr {

namespace {

// The largest signed 16-bit value, so that a page coordinate fits the std::int16_t the run queries
// take.
constexpr int kMaxSide = 32767;

// A stored line is padded to whole 32-bit units: width 33 gives (33 + 31) >> 3 = 8 bytes, width 32
// gives 7, masked to 4. The column builder relies on this when it reads two bytes at a time.
bool PageFits(const PageHeader& page, std::span<const std::uint8_t> bits) {
    if (page.width == 0 || page.height == 0 || page.width > kMaxSide || page.height > kMaxSide) return false;
    if (page.bytesPerLine != (((page.width + 31) >> 3) & 0xFFFC)) return false;
    return bits.size() >= std::size_t{page.bytesPerLine} * page.height;
}

void ReportNoMemory(std::string_view text) { EngineMessageBox(text, kCaptionError, MsgIcon::Stop); }

// Takes the caller's block as it is: the capacity never counts more than the block holds.
void AdoptBlock(RlePageImage& image) {
    if (!image.m_hImage.IsValid()) {
        image.m_hImage = MemBlock{};
        image.m_pImage = nullptr;
        image.m_nCapacity = 0;
        return;
    }
    if (!image.m_pImage) image.m_pImage = image.m_hImage.Lock();
    image.m_nCapacity = std::min(image.m_nCapacity, image.m_hImage.Size());
}

bool Regrow(RlePageImage& image, std::size_t capacity) {
    if (image.m_hImage.IsNull()) {
        const MemBlock block = MemBlock::Alloc(capacity);
        if (!block) return false;
        image.m_hImage = block;
        image.m_pImage = block.Lock();
        image.m_nCapacity = capacity;
        return true;
    }
    // Resizing can move the memory, so the block is unlocked first and the pointer taken anew,
    // even after a failed resize; the capacity then keeps its old value.
    image.m_hImage.Unlock();
    const bool grown = image.m_hImage.Resize(capacity);
    image.m_pImage = image.m_hImage.Lock();
    if (grown) image.m_nCapacity = capacity;
    return grown && image.m_pImage;
}

// Grows the block in steps until `needWords` are free after `usedWords`.
bool EnsureRoom(RlePageImage& image, std::size_t usedWords, std::size_t needWords, std::size_t stepBytes) {
    // The capacity counts bytes, the other two count words of two bytes.
    while (image.m_nCapacity / 2 < usedWords + needWords) {
        if (!Regrow(image, image.m_nCapacity + stepBytes)) {
            ReportNoMemory(kRunImageNoMemoryText);
            return false;
        }
    }
    return true;
}

// The low half goes first: offset 70,000 (0x11170) is stored as the words 0x1170 and 1.
void SetIndexSlot(std::uint8_t* words, std::size_t slot, std::size_t offset) {
    StoreRunWord(words, 2 * slot, static_cast<int>(offset & 0xFFFF));
    StoreRunWord(words, 2 * slot + 1, static_cast<int>(offset >> 16));
}

// Copying avoids an unaligned 64-bit read. Byte order does not matter, because the result is only
// compared with all zeros or all ones.
std::uint64_t LoadEightBytes(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void ClearHeader(std::uint8_t* words, std::size_t record) {
    std::memset(words + 2 * record, 0, 2 * kRunHeaderWords);
}

// The 16 scratch records of a column strip; frees what it obtained.
class ColumnScratch {
public:
    ~ColumnScratch() {
        for (const MemBlock& block : m_aBlocks) block.Free();
    }
    bool Obtain(std::size_t bytes) {
        for (std::size_t i = 0; i < m_aBlocks.size(); ++i) {
            m_aBlocks[i] = MemBlock::Alloc(bytes);
            m_aWords[i] = m_aBlocks[i] ? m_aBlocks[i].Lock() : nullptr;
            // Blocks obtained before the failure stay in m_aBlocks, so the destructor frees them
            // too.
            if (!m_aWords[i]) return false;
        }
        return true;
    }
    std::uint8_t* Words(int column) const { return m_aWords[static_cast<std::size_t>(column)]; }

private:
    std::array<MemBlock, 16> m_aBlocks{};
    std::array<std::uint8_t*, 16> m_aWords{};
};

// Also called before a build starts, so that an early return leaves no old page behind. The block
// and its capacity are kept for the next build.
std::size_t Failed(RlePageImage& image) {
    image.m_nUsedWords = 0;
    image.m_page = PageHeader{};
    image.m_lineOffsets.clear();
    return 0;
}

}  // namespace

std::size_t BuildRowRuns(const PageHeader& page, std::span<const std::uint8_t> bits, RlePageImage& image) {
    Failed(image);
    if (!PageFits(page, bits)) return 0;
    AdoptBlock(image);

    const int bytesPerLine = page.bytesPerLine;
    const int lineLength = RowLineLength(page);
    const bool invert = page.flag == kSetBitBlack;
    // A row of alternating pixels needs 10 + L words; the fixed margin covers
    // that only up to L = 39,990.
    const std::size_t needWords = std::max(kRowImageMarginWords, std::size_t(10 + lineLength));
    const std::size_t indexWords = RowIndexWords(page);
    std::size_t used = indexWords;
    int previousLength = 0;
    std::vector<std::uint32_t> offsets(page.height);

    for (int y = 0; y < page.height; ++y) {
        // This reserves a worst-case row, so the stores below need no bounds check of their own.
        if (!EnsureRoom(image, used, needWords, kRowImageGrowBytes)) return Failed(image);
        std::uint8_t* words = image.m_pImage;
        if (y == 0) std::memset(words, 0, 2 * indexWords);
        if ((y & 15) == 0) SetIndexSlot(words, static_cast<std::size_t>(y >> 4), used);

        const std::uint8_t* line = bits.data() + std::size_t(page.height - 1 - y) * bytesPerLine;
        const std::size_t record = used;
        offsets[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(record);
        std::size_t w = record + kRunHeaderWords;
        ClearHeader(words, record);
        StoreRunWord(words, record + 1, previousLength);

        // Set bits are white from here on; every change of colour writes its position.
        bool black = false;
        int runStart = 0;
        int blackCount = 0;
        // The eight-byte skip compares raw bytes, before any inversion: in a white run it looks
        // for all ones normally and for all zeros when set bits are black.
        for (int i = 0; i < bytesPerLine; ++i) {
            // Eight bytes of the colour the row is in change nothing: most of a page is white.
            const std::uint64_t same = black == invert ? ~std::uint64_t{0} : 0;
            while (i + 8 <= bytesPerLine && LoadEightBytes(line + i) == same) i += 8;
            // The skip can end exactly at the line's end, where line[i] would already belong to
            // other data.
            if (i == bytesPerLine) break;
            const int byte = invert ? (~line[i] & 0xFF) : line[i];
            if (byte == 0xFF || byte == 0x00) {
                const bool allBlack = byte == 0x00;
                // A byte of one colour can change the row's colour only at its left edge.
                if (allBlack != black) {
                    const int pos = 8 * i;
                    StoreRunWord(words, w++, pos);
                    if (black) blackCount += pos - runStart;
                    runStart = pos;
                    black = allBlack;
                }
                continue;
            }
            // Example: byte 11000111 at i = 2 in a white run turns black at bit 5, position 16 + 7
            // - 5 = 18, and white at bit 2, position 21, which adds 3 to blackCount.
            for (int bit = 7; bit >= 0; --bit) {
                const bool pixelBlack = ((byte >> bit) & 1) == 0;
                if (pixelBlack == black) continue;
                const int pos = 8 * i + 7 - bit;
                StoreRunWord(words, w++, pos);
                if (black) blackCount += pos - runStart;
                runStart = pos;
                black = pixelBlack;
            }
        }
        // In a black run this word is its end; in white it starts the empty closing pair, which
        // needs a second word. Either way the boundaries stay paired, and a blank row takes 8 + 2
        // = 10 words.
        StoreRunWord(words, w++, lineLength);
        if (black) {
            blackCount += lineLength - runStart;
        } else {
            StoreRunWord(words, w++, lineLength);
        }
        const auto length = static_cast<int>(w - record);
        StoreRunWord(words, record, length);
        StoreRunWord(words, record + 2, blackCount);
        previousLength = length;
        used = w;
    }
    image.m_nUsedWords = used;
    image.m_page = page;
    image.m_lineOffsets = std::move(offsets);
    return used;
}

std::size_t BuildColumnRuns(const PageHeader& page, std::span<const std::uint8_t> bits, RlePageImage& image) {
    Failed(image);
    if (!PageFits(page, bits)) return 0;
    AdoptBlock(image);

    const int height = page.height;
    const int bytesPerLine = page.bytesPerLine;
    const bool invert = page.flag == kSetBitBlack;
    // Eight header words, at most one colour change per row, and up to two closing words.
    const std::size_t recordBound = 10 + std::size_t(height);

    ColumnScratch scratch;
    if (!scratch.Obtain(2 * recordBound)) {
        ReportNoMemory(kColumnScratchNoMemoryText);
        return 0;
    }

    // A strip needs 16 × (10 + height) words; the fixed margin covers that
    // only up to 9,990 rows.
    const std::size_t needWords = std::max(kColumnImageMarginWords, 16 * recordBound);
    const std::size_t indexWords = ColumnIndexWords(page);
    std::size_t used = indexWords;
    int previousLength = 0;
    // Padding columns get offsets too, since the strips run over all stored bytes.
    std::vector<std::uint32_t> offsets(8 * std::size_t(bytesPerLine));

    for (int strip = 0; 2 * strip < bytesPerLine; ++strip) {
        if (!EnsureRoom(image, used, needWords, kColumnImageGrowBytes)) return Failed(image);
        std::uint8_t* words = image.m_pImage;
        if (strip == 0) std::memset(words, 0, 2 * indexWords);
        // A strip is 16 columns, so its first column is the line its slot stands for.
        SetIndexSlot(words, static_cast<std::size_t>(strip), used);

        // Bit 15 of a strip word is its leftmost column; a set bit is white.
        unsigned colours = 0xFFFF;
        // An entry of runStart counts only while that column's bit in `colours` is 0, that is,
        // black.
        std::array<int, 16> runStart{};
        std::array<int, 16> blackCount{};
        std::array<std::size_t, 16> w;
        w.fill(kRunHeaderWords);

        const std::uint8_t* byte = bits.data() + std::size_t(height - 1) * bytesPerLine + 2 * strip;
        for (int y = 0; y < height; ++y, byte -= bytesPerLine) {
            unsigned value = (unsigned{byte[0]} << 8) | byte[1];
            if (invert) value = ~value & 0xFFFF;
            // Only columns that differ from the row above are visited, so a strip row equal to its
            // predecessor costs one comparison.
            unsigned changed = value ^ colours;
            while (changed != 0) {
                // The cast makes the count run over 16 bits: 0x2000 gives column 2, and 0x8000 >>
                // 2 is its mask again.
                const int column = std::countl_zero(static_cast<std::uint16_t>(changed));
                const unsigned mask = 0x8000u >> column;
                changed &= ~mask;
                StoreRunWord(scratch.Words(column), w[column]++, y);
                // `colours` still holds the row above here, so a clear bit means a black run ends
                // at y.
                if ((colours & mask) == 0) blackCount[column] += y - runStart[column];
                runStart[column] = y;
            }
            colours = value;
        }

        // The 16 columns were traced together but their records must lie back to back, so they are
        // closed and copied out one after another, left to right.
        for (int column = 0; column < 16; ++column) {
            std::uint8_t* record = scratch.Words(column);
            StoreRunWord(record, w[column]++, height);
            if ((colours & (0x8000u >> column)) == 0) {
                blackCount[column] += height - runStart[column];
            } else {
                StoreRunWord(record, w[column]++, height);
            }
            // The scratch buffers are reused by the next strip, and the header can be filled only
            // now that the length is known.
            ClearHeader(record, 0);
            StoreRunWord(record, 0, static_cast<int>(w[column]));
            StoreRunWord(record, 1, previousLength);
            StoreRunWord(record, 2, blackCount[column]);
            std::memcpy(words + 2 * used, record, 2 * w[column]);
            offsets[16 * std::size_t(strip) + std::size_t(column)] = static_cast<std::uint32_t>(used);
            used += w[column];
            previousLength = static_cast<int>(w[column]);
        }
    }
    image.m_nUsedWords = used;
    image.m_page = page;
    image.m_lineOffsets = std::move(offsets);
    return used;
}

// A successful build answers at least the size of its index, so 0 can only mean failure.
int RebuildRunImages(const PageHeader& page, std::span<const std::uint8_t> bits, AnalysisPage& runs) {
    // Both run, so that neither image is left describing another page.
    const bool rows = BuildRowRuns(page, bits, runs.rowRuns) != 0;
    const bool columns = BuildColumnRuns(page, bits, runs.columnRuns) != 0;
    return rows && columns ? 1 : 0;
}

}  // namespace lyr
