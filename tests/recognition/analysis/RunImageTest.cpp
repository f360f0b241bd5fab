/*
 * Checks the row and column run images of a page bitmap, both by reading their stored words and by
 * asking the queries, with a plain scan of the bits as reference. A test paints a PageSynth page,
 * builds images from its header and bits, and compares records or answers with the expected
 * values. Many tests share the process-wide images, which a new build replaces, so a record must
 * be looked up again after a rebuild. The later tests make allocations fail or pass headers that
 * contradict the bits, and check what state the images are left in.
 */
#include <cstring>
#include <random>
#include <vector>

#include "recognition/analysis/AnalysisPage.h"
#include "recognition/analysis/RunQueries.h"
#include "tests/recognition/analysis/RunImageFixture.h"

namespace lyr {
namespace {

using test::Boundaries;
using test::PageSynth;
using test::RecordWords;
using test::RunImageTest;

// The stored bit of row y at x (x may lie in the padding), as black or white.
bool StoredBlack(std::span<const std::uint8_t> bits, const PageHeader& page, int x, int y) {
    // Lines lie bottom up, so row 0 is the last line in memory, and the leftmost pixel of a byte
    // is its top bit. On a page 4 rows high with 16 bytes a line, the pixel x = 10, y = 3 is in
    // byte 0 × 16 + 1, at bit 7 − 2 = 5.
    const std::uint8_t byte = bits[std::size_t(page.height - 1 - y) * page.bytesPerLine + x / 8];
    const bool set = (byte >> (7 - x % 8) & 1) != 0;
    return page.flag == kSetBitWhite ? !set : set;
}

// The pixels of a record, checking its pairs on the way: increasing, even in
// number, the last boundary L.
std::vector<bool> DecodeRecord(const RunRecord& record, int lineLength) {
    std::vector<bool> pixels(static_cast<std::size_t>(lineLength), false);
    EXPECT_EQ((record.Length() - kRunHeaderWords) % 2, 0);
    EXPECT_EQ(record.LastBoundary(), lineLength);
    int previous = 0;
    int black = 0;
    for (int pair = 0; pair < record.PairCount(); ++pair) {
        const int start = record.Start(pair);
        const int end = record.End(pair);
        EXPECT_LE(previous, start);
        EXPECT_LE(start, end);
        // An empty pair may stand only at the end, where (L, L) closes a line whose last pixel is
        // white: black at 10 … 19 with L = 128 is stored as 10, 20, 128, 128. A line that ends
        // black already has L as the end of its last run and gets no extra pair.
        if (pair + 1 < record.PairCount()) {
            EXPECT_LT(start, end) << "only the closing pair is empty";
        }
        // The EXPECT checks above do not leave the function, so p is also held below lineLength: a
        // boundary beyond the line then fails the test without a write past the vector.
        for (int p = start; p < end && p < lineLength; ++p) pixels[static_cast<std::size_t>(p)] = true;
        black += end - start;
        previous = end;
    }
    // The stored black count must equal the sum of the run lengths, and header words 3 … 7 must be
    // zero. The previous length in word 1 is left to the callers that walk the chain.
    EXPECT_EQ(record.BlackCount(), black);
    for (int w = 3; w < kRunHeaderWords; ++w) EXPECT_EQ(record.Word(w), 0);
    return pixels;
}

// Reads a 32-bit offset kept as two run words, low half first, so slot 2 is words 4 and 5. The
// offset counts words from the start of the image and must be doubled to address bytes.
std::uint32_t IndexSlot(const RlePageImage& image, int slot) {
    return static_cast<std::uint32_t>(LoadRunWord(image.m_pImage, 2 * slot)) |
           static_cast<std::uint32_t>(LoadRunWord(image.m_pImage, 2 * slot + 1)) << 16;
}

// The page bits with every byte complemented, under a header of polarity 1.
struct FlippedPage {
    std::vector<std::uint8_t> bits;
    PageHeader header;
    // Complementing the bytes and changing the flag cancel out, so both pages show the same
    // picture, padding included, and must give the same records.
    explicit FlippedPage(const PageSynth& page) : header(page.Header()) {
        for (const std::uint8_t b : page.Bits()) bits.push_back(static_cast<std::uint8_t>(~b));
        header.flag = kSetBitWhite;
    }
};

// ---- Records ----------------------------------------------------------------

// A page 100 pixels wide (16 bytes a line, L = 128): a white row, a white row
// with black padding, a row black throughout, and a row black at 10 … 19.
void PaintExamplePage(PageSynth& page) {
    page.SetPadding(1, true);
    page.FillRect(0, 2, 100, 3);
    page.SetPadding(2, true);
    page.FillRect(10, 3, 20, 4);
}

// Row 1 reads: 10 words long, 10 words in the record before it, 28 black pixels (128 − 100), then
// after the zero words the pair (100, 128). Row 0 has no record before it, hence its 0 in word 1,
// and a white line is the closing pair alone.
TEST_F(RunImageTest, RowRecordsOfTheExamplesInEitherPolarity) {
    PageSynth page(100, 4);
    PaintExamplePage(page);
    const FlippedPage flipped(page);
    const struct {
        const char* name;
        PageHeader header;
        std::span<const std::uint8_t> bits;
    } polarities[] = {{"set bit black", page.Header(), page.Bits()},
                      {"set bit white", flipped.header, flipped.bits}};
    for (const auto& p : polarities) {
        SCOPED_TRACE(p.name);
        ASSERT_EQ(p.header.bytesPerLine, 16);
        ASSERT_EQ(RebuildRunImages(p.header, p.bits, CurrentAnalysisPage()), 1);
        const RlePageImage& rows = RowRunImage();
        EXPECT_EQ(RecordWords(RleRowRuns(0, rows)), (std::vector<int>{10, 0, 0, 0, 0, 0, 0, 0, 128, 128}));
        EXPECT_EQ(RecordWords(RleRowRuns(1, rows)), (std::vector<int>{10, 10, 28, 0, 0, 0, 0, 0, 100, 128}));
        EXPECT_EQ(RecordWords(RleRowRuns(2, rows)), (std::vector<int>{10, 10, 128, 0, 0, 0, 0, 0, 0, 128}));
        EXPECT_EQ(RecordWords(RleRowRuns(3, rows)),
                  (std::vector<int>{12, 10, 10, 0, 0, 0, 0, 0, 10, 20, 128, 128}));
        // The first record starts right after the index of 2 × ⌊4 / 16⌋ + 4 words.
        EXPECT_EQ(IndexSlot(rows, 0), 4u);
        EXPECT_EQ(rows.m_nUsedWords, 4u + 10 + 10 + 10 + 12);
        EXPECT_TRUE(m_messages.Messages().empty());
    }
}

// x goes in as the position asked for and comes back as the start of the run; the result is 0 for
// black and 1 for white. The answer is cut at the width although the record goes on to 128: on row
// 3, x = 25 lies between the boundaries 20 and 128 and gives 20 … 100.
TEST_F(RunImageTest, GetRowRunAnswersTheRunHoldingAPointClampedToTheWidth) {
    PageSynth page(100, 4);
    PaintExamplePage(page);
    ASSERT_TRUE(Build(page));
    const struct {
        int y, x, start, end, result;
    } cases[] = {
        {2, 99, 0, 100, 0},    // black into the padding: the end is the width
        {3, 5, 0, 10, 1},      // white before the first run
        {3, 25, 20, 100, 1},   // white up to the closing pair at 128
        {3, 10, 10, 20, 0},    {3, 19, 10, 20, 0}, {3, 20, 20, 100, 1},
        {1, 99, 0, 100, 1},    // white up to the black padding
        {0, 0, 0, 100, 1},
        {-1, 5, 0, 0, 1},      {4, 5, 0, 0, 1},    // rows outside the page
        {3, -3, 0, 0, 1},      {3, 100, 100, 100, 1}, {3, 150, 100, 100, 1},
    };
    for (const auto& c : cases) {
        auto x = static_cast<std::int16_t>(c.x);
        // No case expects an end of −7, so an end the query left unwritten shows up as a mismatch.
        std::int16_t end = -7;
        EXPECT_EQ(GetRowRun(RowRunImage(), x, end, static_cast<std::int16_t>(c.y)), c.result) << c.y << " " << c.x;
        EXPECT_EQ(x, c.start) << c.y << " " << c.x;
        EXPECT_EQ(end, c.end) << c.y << " " << c.x;
    }
}

// With black at 10 … 19 on row 3, [15, 18) gives 3 and [18, 200) gives 2; an empty or reversed
// interval gives 0. Unlike GetRowRun, the count takes in the padding: on row 2, [27, 32767) gives
// 128 − 27 = 101.
TEST_F(RunImageTest, RunsBlackLengthCountsTheHalfOpenInterval) {
    PageSynth page(100, 4);
    PaintExamplePage(page);
    ASSERT_TRUE(Build(page));
    const RunRecord row3 = RleRowRuns(3, RowRunImage());
    const RunRecord row2 = RleRowRuns(2, RowRunImage());
    const struct {
        const RunRecord* record;
        int x1, x2, black;
    } cases[] = {
        {&row3, 15, 18, 3}, {&row3, 0, 10, 0},   {&row3, 18, 200, 2}, {&row3, -5, 12, 2},
        {&row3, 15, 15, 0}, {&row3, 18, 15, 0},  {&row3, 128, 300, 0}, {&row3, 0, 5, 0},
        {&row2, 0, 128, 128}, {&row2, 27, 32767, 101}, {&row2, 99, 100, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RunsBlackLength(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.x2), *c.record),
                  c.black)
            << c.x1 << " " << c.x2;
    }
    EXPECT_EQ(RunsBlackLength(0, 100, RunRecord{}), 0);
}

// The index has a slot for one row in sixteen. The rows between are reached by adding record
// lengths, since word 0 of a record is its length in words: row 37 is 2 × 16 + 5.
TEST_F(RunImageTest, RecordsAreFoundFromTheirIndexSlotAndOutsideLinesAreNull) {
    PageSynth page(100, 50);
    page.Noise(0.3, 7);
    ASSERT_TRUE(Build(page));
    const RlePageImage& rows = RowRunImage();
    // Row 37: slot 2 (row 32), then five records forward.
    std::size_t offset = IndexSlot(rows, 2);
    for (int step = 0; step < 5; ++step) offset += static_cast<std::size_t>(LoadRunWord(rows.m_pImage, offset));
    EXPECT_EQ(RleRowRuns(37, rows).Data(), rows.m_pImage + 2 * offset);
    // ⌊50 / 16⌋ + 2 slots, of which ⌈50 / 16⌉ are written.
    EXPECT_NE(IndexSlot(rows, 3), 0u);
    // Fifty rows give 3 + 2 = 5 slots but only 4 begun strips, so slot 4 stays zero and must not
    // be taken for an offset.
    EXPECT_EQ(IndexSlot(rows, 4), 0u);

    EXPECT_FALSE(RleRowRuns(-1, rows));
    EXPECT_FALSE(RleRowRuns(50, rows));
    EXPECT_TRUE(RleRowRuns(49, rows));
    EXPECT_FALSE(RleColumnRuns(-1, ColumnRunImage()));
    EXPECT_FALSE(RleColumnRuns(100, ColumnRunImage()));  // a padding column exists but is not handed out
    EXPECT_TRUE(RleColumnRuns(99, ColumnRunImage()));
    EXPECT_FALSE(RleRowRuns(0, RlePageImage{}));
}

TEST_F(RunImageTest, ColumnImageHoldsThePaddingColumnsAndChainsAcrossStrips) {
    PageSynth page(20, 21);  // 4 bytes a line: 32 stored columns in two strips
    page.Noise(0.4, 3);
    for (int y = 0; y < 21; y += 3) page.SetPadding(y, true);
    ASSERT_TRUE(Build(page));
    const RlePageImage& columns = ColumnRunImage();
    const PageHeader header = page.Header();
    EXPECT_EQ(IndexSlot(columns, 0), ColumnIndexWords(header));  // 2 × ⌊20 / 16⌋ + 8

    // The walk starts after the index, at word 2 × 1 + 8 = 10, and goes by record lengths alone,
    // because RleColumnRuns refuses the columns from 20 on.
    std::size_t offset = ColumnIndexWords(header);
    int previousLength = 0;
    for (int column = 0; column < 32; ++column) {
        SCOPED_TRACE(column);
        if (column % 16 == 0) {
            EXPECT_EQ(IndexSlot(columns, column / 16), offset);
        }
        const RunRecord record(columns.m_pImage + 2 * offset, header.height);
        EXPECT_EQ(record.PreviousLength(), previousLength);  // column 16 names column 15's length
        const std::vector<bool> pixels = DecodeRecord(record, header.height);
        for (int y = 0; y < header.height; ++y) {
            EXPECT_EQ(pixels[static_cast<std::size_t>(y)], StoredBlack(page.Bits(), header, column, y)) << y;
        }
        if (column < 20) {
            // Comparing addresses shows that the lookup found this very record, even where two
            // columns hold the same runs.
            EXPECT_EQ(RleColumnRuns(static_cast<std::int16_t>(column), columns).Data(), record.Data());
        }
        previousLength = record.Length();
        offset += static_cast<std::size_t>(record.Length());
    }
    // The last record must end exactly where the used words end.
    EXPECT_EQ(offset, columns.m_nUsedWords);
}

// ---- Round trips and queries against a scan of the pixels ----------------------

struct RandomPage {
    int width;
    int height;
    double density;
};

void Randomise(PageSynth& page, double density, unsigned seed) {
    std::mt19937 random(seed);
    std::bernoulli_distribution black(density);
    std::uniform_int_distribution<int> kind(0, 9);
    const std::span<std::uint8_t> bits = page.MutableBits();
    const std::size_t bytesPerLine = page.Header().bytesPerLine;
    for (std::size_t line = 0; line * bytesPerLine < bits.size(); ++line) {
        const int k = kind(random);  // some lines wholly white or black, some in long stretches
        for (std::size_t i = 0; i < bytesPerLine; ++i) {
            std::uint8_t byte = 0;
            // The eight draws are made even if the byte is replaced below, so the kind of a line
            // does not shift the random sequence for the lines after it.
            for (int bit = 0; bit < 8; ++bit) byte = static_cast<std::uint8_t>(byte << 1 | (black(random) ? 1 : 0));
            if (k == 0) byte = 0x00;
            if (k == 1) byte = 0xFF;
            // Bytes 0, 3, 6 … stay random and the others are solid: bytes 0 … 5 become random,
            // 0xFF, 0x00, random, 0x00, 0xFF.
            if (k == 2 && i % 3 != 0) byte = i % 2 ? 0xFF : 0x00;
            bits[line * bytesPerLine + i] = byte;
        }
    }
}

// The run of a stored line holding pos, by scanning: start, end (clamped to
// the limit) and whether it is black.
struct ScannedRun {
    int start, end, result;
};
// pos must lie inside the line, because black(pos) is read before any range test. The scan covers
// the whole stored line and cuts at the limit afterwards: for a black row of 128 pixels, a width
// of 100 and pos = 99 it gives start 0, end 100 and result 0.
template <typename Pixel>
ScannedRun ScanRun(int pos, int lineLength, int limit, Pixel black) {
    const bool colour = black(pos);
    int start = pos;
    while (start > 0 && black(start - 1) == colour) --start;
    int end = pos + 1;
    while (end < lineLength && black(end) == colour) ++end;
    return {std::min(start, limit), std::min(end, limit), colour ? 0 : 1};
}

class RunImageRoundTrip : public RunImageTest, public ::testing::WithParamInterface<RandomPage> {};

TEST_P(RunImageRoundTrip, DecodingGivesThePixelsBackAndQueriesMatchAScan) {
    const RandomPage p = GetParam();
    PageSynth page(p.width, p.height);
    Randomise(page, p.density, static_cast<unsigned>(p.width * 131 + p.height));
    const FlippedPage flipped(page);
    for (const bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "set bit white" : "set bit black");
        const PageHeader header = flip ? flipped.header : page.Header();
        const std::span<const std::uint8_t> bits = flip ? std::span<const std::uint8_t>(flipped.bits) : page.Bits();
        ASSERT_EQ(RebuildRunImages(header, bits, CurrentAnalysisPage()), 1);
        const int lineLength = RowLineLength(header);
        const int width = header.width;
        const int height = header.height;
        auto pixel = [&](int x, int y) { return StoredBlack(bits, header, x, y); };

        // Rows, padding included; the chain of lengths.
        int previous = 0;
        for (int y = 0; y < height; ++y) {
            const RunRecord record = RleRowRuns(static_cast<std::int16_t>(y), RowRunImage());
            // The record is decoded below, so a null one has to end the test here.
            ASSERT_TRUE(record);
            EXPECT_EQ(record.PreviousLength(), previous);
            previous = record.Length();
            const std::vector<bool> pixels = DecodeRecord(record, lineLength);
            for (int x = 0; x < lineLength; ++x) ASSERT_EQ(pixels[std::size_t(x)], pixel(x, y)) << x << "," << y;
        }
        for (int x = 0; x < width; ++x) {
            const std::vector<bool> pixels =
                DecodeRecord(RleColumnRuns(static_cast<std::int16_t>(x), ColumnRunImage()), height);
            for (int y = 0; y < height; ++y) ASSERT_EQ(pixels[std::size_t(y)], pixel(x, y)) << x << "," << y;
        }

        // Row runs and column runs at every point, and around the page.
        for (int y = -1; y <= height; ++y) {
            for (int x = -2; x < width + 2; ++x) {
                auto rx = static_cast<std::int16_t>(x);
                std::int16_t rEnd = 0;
                const int rowResult = GetRowRun(RowRunImage(), rx, rEnd, static_cast<std::int16_t>(y));
                auto cy = static_cast<std::int16_t>(y);
                std::int16_t cEnd = 0;
                const int columnResult = GetColumnRunAny(ColumnRunImage(), static_cast<std::int16_t>(x), cy, cEnd);
                // An empty white run at 0 is expected for a row or column that does not exist and
                // for a position before the line. A position past the end of an existing line
                // gives an empty white run at that end: x = 33 on a page 32 wide gives 32, 32, 1.
                ScannedRun row{0, 0, 1};
                ScannedRun column{0, 0, 1};
                if (y >= 0 && y < height && x >= width) row = {width, width, 1};
                if (x >= 0 && x < width && y >= height) column = {height, height, 1};
                if (y >= 0 && y < height && x >= 0 && x < width) {
                    // A row is scanned through its padding and then cut at the width; a column has
                    // no padding, so its line length and its limit are both the height.
                    row = ScanRun(x, lineLength, width, [&](int p) { return pixel(p, y); });
                    column = ScanRun(y, height, height, [&](int p) { return pixel(x, p); });
                }
                ASSERT_EQ((std::vector<int>{rowResult, rx, rEnd}), (std::vector<int>{row.result, row.start, row.end}))
                    << "row run at " << x << "," << y;
                ASSERT_EQ((std::vector<int>{columnResult, cy, cEnd}),
                          (std::vector<int>{column.result, column.start, column.end}))
                    << "column run at " << x << "," << y;
            }
        }

        // Black lengths over random intervals of rows and columns.
        std::mt19937 random(17);
        for (int i = 0; i < 400; ++i) {
            const int y = std::uniform_int_distribution<int>(0, height - 1)(random);
            const int x = std::uniform_int_distribution<int>(0, width - 1)(random);
            std::uniform_int_distribution<int> along(-3, lineLength + 3);
            std::uniform_int_distribution<int> down(-3, height + 3);
            const int x1 = along(random), x2 = along(random);
            const int y1 = down(random), y2 = down(random);
            int rowBlack = 0, columnBlack = 0;
            // The clamps are needed because pixel reads the bits without a range check. A reversed
            // interval runs the loop zero times, which makes 0 the expected answer.
            for (int p = std::max(x1, 0); p < std::min(x2, lineLength); ++p) rowBlack += pixel(p, y);
            for (int p = std::max(y1, 0); p < std::min(y2, height); ++p) columnBlack += pixel(x, p);
            ASSERT_EQ(RunsBlackLength(static_cast<std::int16_t>(x1), static_cast<std::int16_t>(x2),
                                      RleRowRuns(static_cast<std::int16_t>(y), RowRunImage())),
                      rowBlack)
                << "row " << y << " [" << x1 << ", " << x2 << ")";
            ASSERT_EQ(RunsBlackLength(static_cast<std::int16_t>(y1), static_cast<std::int16_t>(y2),
                                      RleColumnRuns(static_cast<std::int16_t>(x), ColumnRunImage())),
                      columnBlack)
                << "column " << x << " [" << y1 << ", " << y2 << ")";
        }
    }
}

// Widths 31, 32 and 33 lie around the 4-byte step of a line (33 pixels take 8 bytes, so 64 stored
// columns), and heights 16, 17 and 33 around the 16-row strips of the index.
INSTANTIATE_TEST_SUITE_P(Pages, RunImageRoundTrip,
                         ::testing::Values(RandomPage{1, 1, 0.5}, RandomPage{7, 3, 0.5}, RandomPage{31, 5, 0.3},
                                           RandomPage{32, 17, 0.5}, RandomPage{33, 16, 0.7},
                                           RandomPage{64, 33, 0.1}, RandomPage{100, 50, 0.5},
                                           RandomPage{129, 20, 0.9}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// ---- Growth, failures, inputs -------------------------------------------------

TEST_F(RunImageTest, BuildersAllocateAndGrowTheBlockInTheirSteps) {
    PageSynth page(64, 40);
    page.Noise(0.5, 1);
    // Both images start without a block, so the builders make the first one themselves: one growth
    // step in size, and left locked once.
    RlePageImage rows, columns;
    const std::size_t rowWords = BuildRowRuns(page.Header(), page.Bits(), rows);
    const std::size_t columnWords = BuildColumnRuns(page.Header(), page.Bits(), columns);
    EXPECT_EQ(rowWords, rows.m_nUsedWords);
    EXPECT_EQ(columnWords, columns.m_nUsedWords);
    EXPECT_EQ(rows.m_nCapacity, kRowImageGrowBytes);
    EXPECT_EQ(columns.m_nCapacity, kColumnImageGrowBytes);
    EXPECT_EQ(rows.m_hImage.Size(), rows.m_nCapacity);
    EXPECT_EQ(rows.m_hImage.LockCount(), 1);

    // A block the page analysis made at half the bitmap size grows by one step.
    RlePageImage small;
    // The bitmap has 8 bytes by 40 lines, 320 in all, so the block offered has 160. The capacity
    // is set by hand along with it, because the builder goes by that field.
    small.m_hImage = MemBlock::Alloc(page.Header().imageSize / 2);
    small.m_nCapacity = page.Header().imageSize / 2;
    EXPECT_EQ(BuildRowRuns(page.Header(), page.Bits(), small), rowWords);
    EXPECT_EQ(small.m_nCapacity, page.Header().imageSize / 2 + kRowImageGrowBytes);
    EXPECT_EQ(std::memcmp(small.m_pImage, rows.m_pImage, 2 * rowWords), 0);

    // TearDown frees the process-wide images and then counts the live blocks, so these local
    // images are freed here.
    FreeRunImage(rows);
    FreeRunImage(columns);
    FreeRunImage(small);
    EXPECT_FALSE(rows.m_hImage);
}

TEST_F(RunImageTest, ABlockThatCannotGrowIsReportedAndLeavesNoPage) {
    PageSynth page(64, 40);
    page.Noise(0.5, 2);
    ASSERT_TRUE(Build(page));
    const std::size_t capacity = RowRunImage().m_nCapacity;

    // Too small for the margin: the builder must grow the block and cannot.
    RlePageImage& rows = RowRunImage();
    // The recorded capacity is lowered while the block keeps its size. The builder goes by the
    // field and asks for more memory, which the next line makes fail.
    rows.m_nCapacity = 1000;
    MemFailNextAllocations(1);
    EXPECT_EQ(BuildRowRuns(page.Header(), page.Bits(), rows), 0u);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    const Message& m = m_messages.Messages()[0];
    EXPECT_EQ(m.text, kRunImageNoMemoryText);
    EXPECT_EQ(m.caption, "ERROR");
    EXPECT_EQ(m.icon, MsgIcon::Stop);
    // The block stays with its owner; the image describes no page.
    EXPECT_TRUE(rows.m_hImage.IsValid());
    EXPECT_LE(rows.m_nCapacity, capacity);
    EXPECT_FALSE(RleRowRuns(0, rows));
    std::int16_t x = 5, end = 0;
    EXPECT_EQ(GetRowRun(RowRunImage(), x, end, 0), 1);
    EXPECT_EQ(end, 0);
}

TEST_F(RunImageTest, AColumnScratchBufferThatCannotBeHadIsReported) {
    PageSynth page(40, 30);
    page.Noise(0.5, 4);
    RlePageImage columns;
    // This image has no block yet either, so the message text tells which request failed: the
    // scratch buffer comes first, and the image gets no block at all.
    MemFailNextAllocations(1);
    EXPECT_EQ(BuildColumnRuns(page.Header(), page.Bits(), columns), 0u);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, kColumnScratchNoMemoryText);
    EXPECT_EQ(m_messages.Messages()[0].caption, "ERROR");
    EXPECT_FALSE(columns.m_hImage);
    // RebuildRunImages answers 0 when one builder fails; the other image is built.
    MemFailNextAllocations(0);
    RlePageImage& rows = RowRunImage();
    // With a full growth step in hand the row builder needs no allocation, so the single failure
    // set below falls to the column builder.
    rows.m_hImage = MemBlock::Alloc(kRowImageGrowBytes);
    rows.m_nCapacity = kRowImageGrowBytes;
    MemFailNextAllocations(1);  // the first scratch buffer of the column builder
    EXPECT_EQ(RebuildRunImages(page.Header(), page.Bits(), CurrentAnalysisPage()), 0);
    EXPECT_TRUE(RleRowRuns(0, RowRunImage()));
    EXPECT_FALSE(RleColumnRuns(0, ColumnRunImage()));
}

TEST_F(RunImageTest, APageTallerThanTenThousandRowsGetsRoomForAWholeStrip) {
    // Rows alternating black and white make every column record 10 + height
    // words, a strip 16 × 12,010 = 192,160 words: more than the fixed margin of
    // 160,000. The block offered has room for the margin but not for the strip.
    const int height = 12000;
    PageSynth page(32, height);
    // Black rows 0, 2 … 11998 give a column 6,000 pairs, and the white last row adds the closing
    // pair: 8 + 12,000 + 2 = 12,010 words.
    for (int y = 0; y < height; y += 2) page.FillRect(0, y, 32, y + 1);
    page.FillRect(5, 100, 6, 9000);  // one column with a long run: rows 100 … 9000 (an even row)
    const PageHeader header = page.Header();
    RlePageImage& columns = ColumnRunImage();
    const std::size_t offered = 2 * (ColumnIndexWords(header) + kColumnImageMarginWords + 10000);
    columns.m_hImage = MemBlock::Alloc(offered);
    columns.m_nCapacity = offered;
    // Column 5 lacks the 8,900 changes of colour at rows 101 … 9000.
    ASSERT_EQ(BuildColumnRuns(header, page.Bits(), columns), ColumnIndexWords(header) + 32u * (10 + height) - 8900);
    EXPECT_GT(columns.m_nCapacity, offered);
    EXPECT_LE(2 * columns.m_nUsedWords, columns.m_nCapacity);

    // Columns 0 and 31 are the outer ones, 5 has the long run, and 15 and 16 lie on either side of
    // the strip border.
    for (const int x : {0, 5, 15, 16, 31}) {
        const std::vector<bool> pixels = DecodeRecord(RleColumnRuns(static_cast<std::int16_t>(x), columns), height);
        for (int y = 0; y < height; ++y) ASSERT_EQ(pixels[std::size_t(y)], page.Black(x, y)) << x << "," << y;
    }
    std::int16_t y = 5000, end = 0;
    // The end is 9001 because row 9000 is one of the black rows and joins the rectangle that stops
    // just before it.
    EXPECT_EQ(GetColumnRun(ColumnRunImage(), 5, y, end), 0);
    EXPECT_EQ(y, 100);
    EXPECT_EQ(end, 9001);

    // The row image of the same page is built too, 11,999 rows down.
    ASSERT_NE(BuildRowRuns(header, page.Bits(), RowRunImage()), 0u);
    EXPECT_EQ(Boundaries(RleRowRuns(11998, RowRunImage())), (std::vector<int>{0, 32}));
    EXPECT_EQ(Boundaries(RleRowRuns(11999, RowRunImage())), (std::vector<int>{32, 32}));
}

TEST_F(RunImageTest, AHeaderThatDoesNotDescribeTheBitsBuildsNothing) {
    PageSynth page(100, 10);
    const PageHeader good = page.Header();
    struct Case {
        const char* name;
        PageHeader header;
        std::size_t bytes;
    };
    PageHeader wrongLine = good;
    // 100 pixels take 13 bytes, padded to 16, so 12 is a multiple of four but too short for the
    // width.
    wrongLine.bytesPerLine = 12;
    PageHeader noWidth = good;
    noWidth.width = 0;
    PageHeader noHeight = good;
    noHeight.height = 0;
    PageHeader tooTall = MakePageHeader(100, 40000, kSetBitBlack);
    const Case cases[] = {
        {"bits too short", good, page.Bits().size() - 1},
        {"bytes per line not the padded width", wrongLine, page.Bits().size()},
        {"no width", noWidth, page.Bits().size()},
        {"no height", noHeight, page.Bits().size()},
        {"taller than 32767", tooTall, page.Bits().size()},
    };
    // After each refusal the process-wide row image must describe no page. No message box is
    // expected here, in contrast to the memory failures above.
    for (const Case& c : cases) {
        EXPECT_EQ(RebuildRunImages(c.header, page.Bits().first(c.bytes), CurrentAnalysisPage()), 0) << c.name;
        EXPECT_FALSE(RleRowRuns(0, RowRunImage())) << c.name;
    }
    EXPECT_TRUE(m_messages.Messages().empty());
}

TEST_F(RunImageTest, ResolutionValuesFromThePixelsPerMetre) {
    const struct {
        std::int32_t pelsPerMeter;
        int dpi, u, s;
    } cases[] = {
        {11811, 300, 4, 50},  // 300.02
        {7874, 200, 3, 33},   // 200.02
        {47244, 1200, 18, 200},
        {0, 300, 4, 50},
        {30, 300, 4, 50},     // 0.76 truncates to 0
        {static_cast<std::int32_t>(0x80000000u | 11811u), 300, 4, 50},  // the sign bit is not read
    };
    // Each call overwrites the process-wide page scale, which TearDown puts back. The expected
    // numbers agree with dpi / 64 and dpi / 6 rounded down: 1200 gives 18 and 200.
    for (const auto& c : cases) {
        SetAnalysisResolution(c.pelsPerMeter);
        EXPECT_EQ(EmfPageScale().resolution, c.dpi) << c.pelsPerMeter;
        EXPECT_EQ(EmfPageScale().snapDistance, c.u) << c.pelsPerMeter;
        EXPECT_EQ(EmfPageScale().largeUnit, c.s) << c.pelsPerMeter;
    }
    // 2,480 pixels are 310 bytes, which padding to a multiple of four makes 312.
    const PageHeader header = MakePageHeader(2480, 3508, kSetBitWhite);
    EXPECT_EQ(header.bytesPerLine, 312);
    EXPECT_EQ(header.imageSize, 312u * 3508);
    EXPECT_EQ(header.flag, kSetBitWhite);
}

}  // namespace
}  // namespace lyr
