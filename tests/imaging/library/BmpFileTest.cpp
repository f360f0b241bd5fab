/*
 * Checks saving and loading of BMP files, and the conversion of packed DIBs into images, against
 * exact bytes and pixels. The first fixture writes a byte vector to a scratch file, loads it and
 * keeps the format code that the loader reported. The second keeps the memory blocks it hands to
 * the DIB converters and frees them after the test. Inputs for the loaders start as a BmpLayout,
 * which BuildBmp or BuildPackedDib turns into bytes, often with one field changed to reach a
 * particular case. Bilevel pictures are compared as text, top row first, with # for a black pixel.
 */
#include "imaging/library/BmpFile.h"

#include <climits>
#include <cstring>

#include "imaging/library/DibConversion.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResults.h"
#include "platform/core/ByteFields.h"
#include "tests/imaging/library/BmpTestFiles.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::BmpLayout;
using test::BuildBmp;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ShellGuard;

constexpr std::array<std::uint8_t, 3> kBlack{0, 0, 0};
constexpr std::array<std::uint8_t, 3> kWhite{255, 255, 255};

// The shell that Load answers belongs to the test, which wraps it in a ShellGuard or expects null.
class BmpFileTest : public test::ImagingTest {
protected:
    // Writes the bytes to a file and loads it; the format code is written into m_format.
    ImageShell* Load(const std::vector<std::uint8_t>& bytes, bool convert = false) {
        const auto path = Path("in.bmp");
        test::WriteBytes(path, bytes);
        // Cleared before the load, so a code seen afterwards was written by this load and is not
        // left over from an earlier one.
        m_format = 0;
        return convert ? ShellLoadBmpBilevel(path, &m_format) : ShellLoadBmp(path, &m_format);
    }

    // A 3 × 2 picture: top row "#.#", bottom row ".##", with the given palette.
    static BmpLayout OneBitLayout(std::array<std::uint8_t, 3> entry0, std::array<std::uint8_t, 3> entry1) {
        BmpLayout layout;
        layout.bits = 1;
        layout.width = 3;
        layout.height = 2;
        layout.palette = {entry0, entry1};
        // Index 1 marks the black pixels when entry 1 is black, the white ones otherwise.
        const bool oneIsBlack = entry1 == kBlack;
        // Bits run from the high end of the byte. The bottom row .## is 011 when index 1 is black,
        // so 0x60, and 100 when index 0 is black, so 0x80. The top row #.# gives 101 (0xA0) or 010
        // (0x40) in the same way. The five unused bits stay 0 in both forms.
        const std::uint8_t bottom = oneIsBlack ? 0x60 : 0x80;
        const std::uint8_t top = oneIsBlack ? 0xA0 : 0x40;
        // A positive height means bottom-up storage, so the bottom row comes first.
        layout.rows = {{bottom}, {top}};
        return layout;
    }

    std::uint16_t m_format = 0;
};

// Runs one image of each type through save and load and compares type, size, resolution and raw
// pixel bytes. The two resolutions differ, so swapped axes would show.
TEST_F(BmpFileTest, SaveAndLoadKeepEveryKindOfImage) {
    ImageGuard bilevel, gray, gray4, color;
    bilevel.image = MakeBilevel(test::NoiseRows(37, 5, 1));
    gray.image = MakeGray(7, 3, [](int x, int y) { return 30 * x + y; });
    ASSERT_EQ(ImgAlloc(gray4.get(), 2, 5, kImgGray4), kImgOk);
    // Two pixels share a byte at 4 bits. Five pixels need 20 bits, so the fifth one sits in the
    // high half of byte 2, which the next line sets to 0xA.
    ImgGetRow(gray4.get(), 0)[0] = 0x1F;
    ImgGetRow(gray4.get(), 1)[2] = 0xA0;
    ASSERT_EQ(ImgAlloc(color.get(), 2, 3, kImgColor), kImgOk);
    // Three pixels of 3 bytes each fill the 9 bytes written here. The values 0 to 160 all differ,
    // so a changed byte order would be noticed.
    for (int i = 0; i < 9; ++i) ImgGetRow(color.get(), 1)[i] = static_cast<std::uint8_t>(i * 20);

    for (ImageObject* image : {bilevel.get(), gray.get(), gray4.get(), color.get()}) {
        ImgSetXDpi(image, 300);
        ImgSetYDpi(image, 600);
        ShellGuard out(ShellNew());
        // The shell gets a copy, so the original stays with its guard and can be compared with
        // what comes back.
        ImageObject copy;
        ASSERT_EQ(ImgCopy(&copy, image), kImgOk);
        ASSERT_EQ(PutInShell(out.shell, &copy), kImgOk);
        ASSERT_EQ(ImgSaveBmp(Path("page.bmp"), out.shell), kImgOk);

        ShellGuard in(ShellLoadBmp(Path("page.bmp"), &m_format));
        ASSERT_NE(in.shell, nullptr);
        EXPECT_EQ(m_format, kFormatBmp);
        ASSERT_EQ(ShellCount(in.shell), 1);
        const ImageObject* back = ShellGet(in.shell, 0);
        EXPECT_EQ(ImgGetType(back), ImgGetType(image));
        EXPECT_EQ(ImgGetWidth(back), ImgGetWidth(image));
        EXPECT_EQ(ImgGetHeight(back), ImgGetHeight(image));
        EXPECT_EQ(ImgGetXDpi(back), 300);
        EXPECT_EQ(ImgGetYDpi(back), 600);
        // Compares whole stored rows, so the padding bytes at the end of each row have to survive
        // as well.
        const std::size_t bytes = static_cast<std::size_t>(image->m_nBytesPerLine) * ImgGetHeight(image);
        EXPECT_EQ(std::memcmp(back->m_pBits, image->m_pBits, bytes), 0) << ImgGetType(image);
    }
    // All four passes save to page.bmp, so exactly one entry may remain in the folder.
    EXPECT_EQ(FolderEntries().size(), 1u) << "a temporary file was left behind";
}

TEST_F(BmpFileTest, SavedFileLayout) {
    ImageGuard page;
    // The height comes before the width: 3 rows of 1000 pixels.
    ASSERT_EQ(ImgAlloc(page.get(), 3, 1000, kImgBilevel), kImgOk);
    ShellGuard shell(ShellNew());
    ImageObject copy;
    ASSERT_EQ(ImgCopy(&copy, page.get()), kImgOk);
    ASSERT_EQ(PutInShell(shell.shell, &copy), kImgOk);
    ASSERT_EQ(ImgSaveBmp(Path("wide.bmp"), shell.shell), kImgOk);

    const std::vector<std::uint8_t> bytes = test::ReadBytes(Path("wide.bmp"));
    // 62 is the 14-byte file header, the 40-byte info header and two 4-byte palette entries. A row
    // of 1000 bits takes 125 bytes, padded to 128.
    ASSERT_EQ(bytes.size(), 62u + 3u * 128u);
    // The letters BM, read as a little-endian number.
    EXPECT_EQ(ReadLE<std::uint16_t>(bytes, 0), 0x4D42);
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 2), bytes.size());
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 6), 0u);
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 10), 62u);
    // The image's own header and palette follow unchanged.
    const std::span<const std::uint8_t> dib = ImgGetDib(page.get()).Bytes();
    // 48 bytes cover the info header and the two palette entries; in the file they start right
    // after the 14-byte file header.
    EXPECT_TRUE(std::equal(dib.begin(), dib.begin() + 48, bytes.begin() + 14));
}

// The two failures have different codes: a shell without pages is unsupported, while a page that
// cannot be written because its folder does not exist is a write failure.
TEST_F(BmpFileTest, SaveRefusesAnEmptyShellAndReportsAFolderThatCannotTakeTheFile) {
    ShellGuard empty(ShellNew());
    EXPECT_EQ(ImgSaveBmp(Path("none.bmp"), empty.shell), kImgUnsupported);
    ShellGuard shell(ShellNew());
    ImageObject page = MakeBilevel({"#"});
    ASSERT_EQ(PutInShell(shell.shell, &page), kImgOk);
    EXPECT_EQ(ImgSaveBmp(Path("missing/x.bmp"), shell.shell), kImgBmpWriteFailed);
}

// The same picture is stored with opposite bits and opposite palettes, so a loader that ignored
// the palette would get one of the two inverted.
TEST_F(BmpFileTest, BothBilevelPalettesGiveTheSamePicture) {
    for (const auto& layout : {OneBitLayout(kWhite, kBlack), OneBitLayout(kBlack, kWhite)}) {
        ShellGuard shell(Load(BuildBmp(layout)));
        ASSERT_NE(shell.shell, nullptr);
        const ImageObject* image = ShellGet(shell.shell, 0);
        EXPECT_EQ(BilevelRows(*image), (std::vector<std::string>{"#.#", ".##"}));
        EXPECT_EQ(ImgGetType(image), kImgBilevel);
        // The layout's default of 11811 pixels per metre times 0.0254 is 299.9994, which has to be
        // reported as 300.
        EXPECT_EQ(ImgGetXDpi(image), 300);
    }
}

TEST_F(BmpFileTest, TopDownRowsLoadLikeBottomUpOnes) {
    BmpLayout layout = OneBitLayout(kWhite, kBlack);
    // The swap puts the top row first, matching the negative height below. Changing only one of
    // the two would turn the picture upside down.
    std::swap(layout.rows[0], layout.rows[1]);
    layout.height = -2;
    ShellGuard shell(Load(BuildBmp(layout)));
    ASSERT_NE(shell.shell, nullptr);
    EXPECT_EQ(BilevelRows(*ShellGet(shell.shell, 0)), (std::vector<std::string>{"#.#", ".##"}));
    // The sign only describes the row order in the file; the loaded image has a positive height.
    EXPECT_GT(ImgGetHeight(ShellGet(shell.shell, 0)), 0);
}

// The reversed ramp maps index i to 255 - i, so the stored 0, 100, 255 must load as 255, 155, 0.
// With the rising ramp the indexes already are the gray values.
TEST_F(BmpFileTest, EightBitPagesReadTheirIndexesThroughTheRampDirection) {
    for (bool reversed : {false, true}) {
        BmpLayout layout;
        layout.bits = 8;
        layout.width = 3;
        layout.height = 1;
        layout.palette = test::GrayRamp(reversed);
        layout.rows = {{0, 100, 255}};
        ShellGuard shell(Load(BuildBmp(layout)));
        ASSERT_NE(shell.shell, nullptr);
        const ImageObject* image = ShellGet(shell.shell, 0);
        EXPECT_EQ(ImgGetType(image), kImgGray);
        const std::vector<int> expected = reversed ? std::vector<int>{255, 155, 0} : std::vector<int>{0, 100, 255};
        EXPECT_EQ(GrayPixels(*image), expected);
    }
}

// The dark value 10 becomes black and the light value 240 white. The colour page is refused, yet
// its format code still says that the file was recognised as a BMP.
TEST_F(BmpFileTest, ConvertingLoaderMakesGrayPagesBilevelAndRefusesColour) {
    BmpLayout gray;
    gray.bits = 8;
    gray.width = 4;
    gray.height = 1;
    gray.palette = test::GrayRamp(false);
    gray.rows = {{10, 240, 10, 240}};
    ShellGuard shell(Load(BuildBmp(gray), true));
    ASSERT_NE(shell.shell, nullptr);
    EXPECT_EQ(BilevelRows(*ShellGet(shell.shell, 0)), (std::vector<std::string>{"#.#."}));

    BmpLayout color;
    color.bits = 24;
    color.width = 1;
    color.height = 1;
    color.rows = {{1, 2, 3}};
    EXPECT_EQ(Load(BuildBmp(color), true), nullptr);
    EXPECT_EQ(m_format, kFormatBmp);
}

// Each case breaks one property of a small valid file. Both loaders must answer null, and the
// plain one must still report a format code: kFormatBmpCompressed for the two compressed cases,
// kFormatBmp for the rest, even for an empty file.
TEST_F(BmpFileTest, RefusedFilesAnswerNullWithTheirFormatCode) {
    const BmpLayout good = OneBitLayout(kWhite, kBlack);
    const std::vector<std::uint8_t> base = BuildBmp(good);
    // Overwrites a field in a copy of the valid file, low byte first, and leaves the fields that
    // depend on it as they were. The signature takes 2 bytes, the other fields 4.
    auto patched = [&](std::size_t offset, std::uint32_t value, int bytes = 4) {
        std::vector<std::uint8_t> out = base;
        for (int i = 0; i < bytes; ++i) out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        return out;
    };
    auto resized = [&](std::size_t size) {
        std::vector<std::uint8_t> out = base;
        out.resize(size);
        return out;
    };
    // Changes the layout before the bytes are built, so row padding, pixel offset and file length
    // follow the changed field and do not disagree by accident.
    auto withLayout = [](auto change) {
        BmpLayout layout;
        layout.bits = 1;
        layout.width = 3;
        layout.height = 2;
        layout.palette = {kWhite, kBlack};
        layout.rows = {{0}, {0}};
        change(layout);
        return BuildBmp(layout);
    };
    // The base file has 70 bytes: 14 of file header, 40 of info header, 8 of palette and two
    // 4-byte rows. A pixel offset of 70 therefore leaves no pixels, 20 falls inside the info
    // header and 3 inside the file header. The width of 40000 comes with two full rows of 5,000
    // bytes, so a shortage of pixels is not what refuses it. The lowest height has no positive
    // counterpart in 32 bits, so it cannot simply be negated.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::uint16_t format;
    } cases[] = {
        {"not BM", patched(0, 0x4D43, 2), kFormatBmp},
        {"bfSize one byte short of the length", patched(2, static_cast<std::uint32_t>(base.size() - 1)), kFormatBmp},
        {"bfSize past the end", patched(2, 0xFFFFFFFF), kFormatBmp},
        {"shorter than a header", resized(17), kFormatBmp},
        {"empty", {}, kFormatBmp},
        {"pixels at the end", patched(10, static_cast<std::uint32_t>(base.size())), kFormatBmp},
        {"pixels inside the header", patched(10, 20), kFormatBmp},
        {"pixels before the file header ends", patched(10, 3), kFormatBmp},
        {"core header", patched(14, 12), kFormatBmp},
        {"info header past the pixels", patched(14, 0x7FFFFFFF), kFormatBmp},
        {"RLE8", withLayout([](BmpLayout& s) { s.compression = 1; }), kFormatBmpCompressed},
        {"bit fields", withLayout([](BmpLayout& s) { s.compression = 3; }), kFormatBmpCompressed},
        {"16 bits", withLayout([](BmpLayout& s) { s.bits = 16; }), kFormatBmp},
        {"32 bits", withLayout([](BmpLayout& s) { s.bits = 32; }), kFormatBmp},
        {"width 0", withLayout([](BmpLayout& s) { s.width = 0; }), kFormatBmp},
        {"negative width", withLayout([](BmpLayout& s) { s.width = -3; }), kFormatBmp},
        {"width past the limit", withLayout([](BmpLayout& s) { s.width = 40000; }), kFormatBmp},
        {"height 0", withLayout([](BmpLayout& s) { s.height = 0; }), kFormatBmp},
        {"lowest height", withLayout([](BmpLayout& s) { s.height = INT32_MIN; }), kFormatBmp},
        {"more rows than bytes", withLayout([](BmpLayout& s) { s.height = 3; }), kFormatBmp},
        {"pixels one byte short", resized(base.size() - 1), kFormatBmp},
        {"largest sides in colour", withLayout([](BmpLayout& s) {
             // A row takes 98,304 bytes, so 32,767 rows need 3,221,127,168, which is more than a
             // signed 32-bit number holds. The file has only two such rows, and a size that
             // wrapped round could hide that.
             s.bits = 24;
             s.width = 32767;
             s.height = 32767;
         }), kFormatBmp},
    };
    for (const auto& c : cases) {
        // The case names steer this step: a name containing "bfSize" or "short" keeps its size
        // field untouched. Renaming a case can therefore change its input.
        std::vector<std::uint8_t> bytes = c.bytes;
        // Keep bfSize equal to the length unless the case is about bfSize or the length.
        if (bytes.size() >= 6 && std::string(c.name).find("bfSize") == std::string::npos &&
            std::string(c.name).find("short") == std::string::npos) {
            for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<std::uint8_t>(bytes.size() >> (8 * i));
        }
        EXPECT_EQ(Load(bytes), nullptr) << c.name;
        EXPECT_EQ(m_format, c.format) << c.name;
        // The converting loader must refuse the same bytes; its format code is not compared here.
        EXPECT_EQ(Load(bytes, true), nullptr) << c.name;
    }
}

TEST_F(BmpFileTest, AMissingFileLeavesTheFormatCodeAlone) {
    // Any value that the loader would not write by itself serves here. The loader is called
    // directly because Load would create the file and clear m_format.
    m_format = 7;
    EXPECT_EQ(ShellLoadBmp(Path("nothing.bmp"), &m_format), nullptr);
    EXPECT_EQ(m_format, 7);
}

TEST_F(BmpFileTest, ImgFromDibKeepsThePelsPerMeterUnchanged) {
    BmpLayout layout = OneBitLayout(kWhite, kBlack);
    // 11700 pixels per metre is 297.18 dpi. Going through a whole 297 dpi would give back 11693,
    // so finding 11700 shows that the value was carried over without conversion.
    layout.pelsPerMeter = 11700;
    const std::vector<std::uint8_t> dib = test::BuildPackedDib(layout);
    const std::optional<BitmapInfoHeader> header = ReadInfoHeader(dib);
    ASSERT_TRUE(header);
    // The palette's two entries occupy bytes 40 to 47 and the two 4-byte rows start at 48.
    // Starting at 49 below leaves 7 bytes where 8 are needed.
    ImageObject* image = ImgFromDib(*header, std::span(dib).subspan(40, 8), std::span(dib).subspan(48));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ReadInfoHeader(ImgGetDib(image).Bytes())->biXPelsPerMeter, 11700);
    EXPECT_EQ(BilevelRows(*image), (std::vector<std::string>{"#.#", ".##"}));
    ImgDelete(image);
    EXPECT_EQ(ImgFromDib(*header, {}, std::span(dib).subspan(49)), nullptr);  // one pixel byte short
}

// Supplies packed DIBs in memory blocks that stay the test's own, whatever the tested function
// answers.
class DibHandleTest : public test::ImagingTest {
protected:
    MemBlock Block(const std::vector<std::uint8_t>& bytes) {
        // The handle is copied, not the memory: the caller and m_blocks refer to the same block,
        // so a test must not free what it gets from here.
        const MemBlock block = MemBlock::Alloc(bytes.size());
        std::copy(bytes.begin(), bytes.end(), block.Bytes().begin());
        m_blocks.push_back(block);
        return block;
    }
    void TearDown() override {
        // The blocks go before the base class's TearDown, which checks that blocks were freed.
        for (MemBlock block : m_blocks) block.Free();
        ImagingTest::TearDown();
    }
    std::vector<MemBlock> m_blocks;
};

TEST_F(DibHandleTest, ScannerDibsConvertWithWholeDpi) {
    BmpLayout layout;
    layout.bits = 1;
    layout.width = 3;
    layout.height = 2;
    layout.palette = {kBlack, kWhite};  // 0 black: inverted into the library's polarity
    // The bottom row 100 and the top row 010 read as .## and #.# because 0 is black in this
    // palette.
    layout.rows = {{0x80}, {0x40}};
    ImageGuard image;
    ASSERT_EQ(ImgFromDibHandle(Block(test::BuildPackedDib(layout)), image.get()), kImgOk);
    EXPECT_EQ(BilevelRows(image.image), (std::vector<std::string>{"#.#", ".##"}));
    EXPECT_EQ(ImgGetXDpi(image.get()), 300);
    // 300 / 0.0254 is 11811.02, stored as 11811.
    EXPECT_EQ(ReadInfoHeader(ImgGetDib(image.get()).Bytes())->biXPelsPerMeter, 11811);

    // 8-bit scans keep their values whatever the palette says.
    BmpLayout gray;
    gray.bits = 8;
    gray.width = 2;
    gray.height = 1;
    gray.palette = test::GrayRamp(true);
    // Through the reversed ramp these would become 252 and 55, as the BMP loader would read them.
    // Here 3 and 200 have to come back as they are.
    gray.rows = {{3, 200}};
    ImageObject* scan = ImgNewFromDibHandle(Block(test::BuildPackedDib(gray)));
    ASSERT_NE(scan, nullptr);
    EXPECT_EQ(GrayPixels(*scan), (std::vector<int>{3, 200}));
    ImgDelete(scan);
}

// Besides the result code, each refusal must leave the image without a block, so there is nothing
// for the caller to free. A depth of 16 bits is answered with kImgNoMemory, unlike the other
// cases.
TEST_F(DibHandleTest, MalformedDibsAreRefused) {
    auto dib = [](auto change) {
        BmpLayout layout;
        layout.bits = 8;
        layout.width = 2;
        layout.height = 2;
        layout.palette = test::GrayRamp(false);
        layout.rows = {{1, 2}, {3, 4}};
        change(layout);
        return test::BuildPackedDib(layout);
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
    } cases[] = {
        {"16 bits", dib([](BmpLayout& s) { s.bits = 16; }), kImgNoMemory},
        {"more colours than the depth has", dib([](BmpLayout& s) { s.clrUsed = 300; }), kImgUnsupported},
        {"rows past the block", dib([](BmpLayout& s) { s.height = 9; }), kImgUnsupported},
        {"header past the block", [&] {
             std::vector<std::uint8_t> bytes = dib([](BmpLayout&) {});
             // The low byte stays 0x28, so the size reads 0x5028, far beyond the 1,072 bytes of
             // the block.
             bytes[1] = 0x50;  // biSize 20,520
             return bytes;
         }(), kImgUnsupported},
        {"compressed", dib([](BmpLayout& s) { s.compression = 1; }), kImgUnsupported},
        {"shorter than a header", std::vector<std::uint8_t>(20, 0), kImgUnsupported},
    };
    for (const auto& c : cases) {
        ImageObject image;
        EXPECT_EQ(ImgFromDibHandle(Block(c.bytes), &image), c.result) << c.name;
        EXPECT_FALSE(image.m_hDib) << c.name;
    }
    ShellGuard shell(ShellNew());
    // Index 2 is the case with rows past the block, so reordering the table changes what is tested
    // here. The refused DIB must not be counted, and the shell must still accept a good one
    // afterwards.
    EXPECT_EQ(ShellAddDibHandle(shell.shell, Block(cases[2].bytes)), kImgUnsupported);
    EXPECT_EQ(ShellAddDibHandle(shell.shell, Block(dib([](BmpLayout&) {}))), kImgOk);
    EXPECT_EQ(ShellCount(shell.shell), 1);
}

TEST_F(DibHandleTest, WrappedDibPointsIntoTheCallersBlock) {
    BmpLayout layout;
    layout.bits = 8;
    layout.width = 3;
    layout.height = 2;
    layout.palette = test::GrayRamp(false);
    layout.clrUsed = 256;
    layout.rows = {{1, 2, 3}, {4, 5, 6}};
    const MemBlock block = Block(test::BuildPackedDib(layout));
    ImageObject* image = ImgWrapDib(block);
    ASSERT_NE(image, nullptr);
    // The pixels follow the 40-byte header and 256 palette entries of 4 bytes. An equal address
    // proves that nothing was copied.
    EXPECT_EQ(image->m_pBits, block.Bytes().data() + 40 + 1024);
    // Rows are stored bottom first but read top first, so 4, 5, 6 comes out ahead.
    EXPECT_EQ(GrayPixels(*image), (std::vector<int>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(ImgGetType(image), kImgGray);
    // Only the record is released. The block must remain valid, because TearDown frees it.
    ImgDeleteRecord(image);
    EXPECT_TRUE(block.IsValid());

    // Top-down rows cannot be wrapped, whereas the BMP loader accepts them.
    layout.height = -2;
    EXPECT_EQ(ImgWrapDib(Block(test::BuildPackedDib(layout))), nullptr);
}

// ImgToGray takes over its source, so neither source is deleted here, not even after the null
// answer. Deleting one would free it twice.
TEST_F(DibHandleTest, ToGrayFreesTheColourSourceInEveryCase) {
    ImageObject* color = ImgNew();
    ASSERT_EQ(ImgAlloc(color, 1, 1, kImgColor), kImgOk);
    ImgGetRow(color, 0)[0] = 30;
    ImageObject* gray = ImgToGray(color);
    ASSERT_NE(gray, nullptr);
    // One colour byte is 30 and the expected result relies on the other two being 0: 30 / 3 = 10.
    EXPECT_EQ(GrayPixels(*gray), (std::vector<int>{10}));
    ImgDelete(gray);

    ImageObject* bilevel = ImgNew();
    ASSERT_EQ(ImgAlloc(bilevel, 1, 1, kImgBilevel), kImgOk);
    EXPECT_EQ(ImgToGray(bilevel), nullptr);  // the fixture checks its block was freed
}

}  // namespace
}  // namespace lyr
