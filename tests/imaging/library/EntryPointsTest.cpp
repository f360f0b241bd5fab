/*
 * Exercises the calls that save, load, query and normalise images as an application would use
 * them. Saved files are reopened with libtiff, or with the library's own loaders, to see which
 * compression, page count and pixels were really written. The fixture saves the process-wide
 * Software text before each test and puts it back afterwards. The last tests cover fax pages,
 * whose uneven resolutions are evened out by doubling rows or columns.
 */
#include "imaging/library/ImagingEntryPoints.h"

#include <tiffio.h>

#include <string>

#include "imaging/library/FaxNormalization.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffErrors.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffPage.h"
#include "tests/imaging/library/ImagingTestSupport.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::ShellGuard;

class EntryPointsTest : public test::ImagingTest {
protected:
    // The savers change the process-wide Software text; other tests expect theirs.
    void SetUp() override {
        test::ImagingTest::SetUp();
        m_software = TiffSoftwareText();
    }
    void TearDown() override {
        SetTiffSoftwareText(m_software);
        test::ImagingTest::TearDown();
    }

    // The values stay 0 and empty when the file cannot be opened or has no such tag.
    struct FileFacts {
        int pages = 0;
        int compression = 0;
        std::string software;
    };
    static FileFacts Facts(const std::filesystem::path& path) {
        const TiffRecovery recovery;
        FileFacts facts;
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (!tiff) return facts;
        facts.pages = TIFFNumberOfDirectories(tiff);
        // libtiff writes this tag through a 16-bit pointer, so the int field cannot be passed
        // directly.
        std::uint16_t compression = 0;
        if (TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression) == 1) facts.compression = compression;
        char* text = nullptr;
        // The text belongs to the open file, so it is copied into the string before TIFFClose.
        if (TIFFGetField(tiff, TIFFTAG_SOFTWARE, &text) == 1 && text) facts.software = text;
        TIFFClose(tiff);
        return facts;
    }

    std::string m_software;
};

// The caller owns the shell and must delete it, here through a ShellGuard.
ImageShell* TwoPages() {
    ImageShell* shell = ShellNew();
    ImageObject a = MakeBilevel(test::NoiseRows(20, 6, 1));
    ImageObject b = MakeBilevel(test::NoiseRows(9, 4, 2));
    PutInShell(shell, &a);
    PutInShell(shell, &b);
    return shell;
}

// Codes 1, 4 and 32773 equal libtiff's own compression numbers. In the larger codes the low 16
// bits are 40 (0x28) and the high part selects the compression: 0 gives none, 1 PackBits and 4
// Group 4.
TEST_F(EntryPointsTest, ShellSavesFollowTheFormatCode) {
    const struct {
        std::int32_t format;
        int result;
        int compression;  // 0: no TIFF written
    } cases[] = {
        {1, kImgOk, COMPRESSION_NONE},
        {4, kImgOk, COMPRESSION_CCITTFAX4},
        {5, kImgUnsupported, 0},
        {32773, kImgOk, COMPRESSION_PACKBITS},
        {40, kImgOk, COMPRESSION_NONE},
        {0x40028, kImgOk, COMPRESSION_CCITTFAX4},
        {0x10028, kImgOk, COMPRESSION_PACKBITS},
        {1025, kImgUnsupported, 0},
        {7, kImgUnsupported, 0},
    };
    const ShellGuard shell(TwoPages());
    for (const auto& c : cases) {
        // Each code has its own file name, so the check that no file exists cannot be misled by an
        // earlier case.
        const auto path = Path("pages" + std::to_string(c.format) + ".tif");
        EXPECT_EQ(ImgSaveShellFile(path, shell.shell, c.format), c.result) << c.format;
        if (c.compression == 0) {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.format;
            continue;
        }
        const FileFacts facts = Facts(path);
        EXPECT_EQ(facts.pages, 2) << c.format;
        EXPECT_EQ(facts.compression, c.compression) << c.format;
        EXPECT_EQ(facts.software, "RAZAR") << c.format;
    }

    std::uint16_t format = 0;
    // Code 1024 writes a BMP, which holds a single picture: of the two pages only the first comes
    // back.
    ASSERT_EQ(ImgSaveShellFile(Path("first.bmp"), shell.shell, 1024), kImgOk);
    const ShellGuard loaded(ShellLoadImageFile(Path("first.bmp"), &format));
    EXPECT_EQ(format, kFormatBmp);
    ASSERT_EQ(ShellCount(loaded.shell), 1);
    EXPECT_EQ(BilevelRows(*ShellGet(loaded.shell, 0)), test::NoiseRows(20, 6, 1));
}

// Code 1 means uncompressed for a whole shell but Group 4 here, and 1024 gives a TIFF, not a BMP.
// Of the codes tried, only 40 leaves the page uncompressed.
TEST_F(EntryPointsTest, SingleImageSavesAreGroupFourUnlessUncompressedIsAsked) {
    ImageGuard page;
    page.image = MakeBilevel(test::NoiseRows(17, 5, 3));
    const struct {
        std::int32_t format;
        int compression;
    } cases[] = {{1, COMPRESSION_CCITTFAX4}, {5, COMPRESSION_CCITTFAX4}, {1024, COMPRESSION_CCITTFAX4},
                 {40, COMPRESSION_NONE}};
    for (const auto& c : cases) {
        const auto path = Path("page" + std::to_string(c.format) + ".tif");
        ASSERT_EQ(ImgSaveFile(path, page.get(), c.format), kImgOk) << c.format;
        EXPECT_EQ(Facts(path).compression, c.compression) << c.format;
        EXPECT_EQ(Facts(path).software, "RAZAR");
    }
}

TEST_F(EntryPointsTest, ImageArraysAreSavedThroughACopy) {
    ImageGuard a, b;
    a.image = MakeBilevel(test::NoiseRows(12, 3, 4));
    b.image = MakeBilevel(test::NoiseRows(30, 7, 5));
    // The array only borrows the images; their guards still free them after the save.
    const ImageObject* images[] = {a.get(), b.get()};
    ASSERT_EQ(ImgSaveImagesFile(Path("two.tif"), images, 2, 4), kImgOk);
    const ShellGuard loaded(ShellLoadTiffFile(Path("two.tif")));
    ASSERT_EQ(ShellCount(loaded.shell), 2);
    EXPECT_EQ(BilevelRows(*ShellGet(loaded.shell, 1)), test::NoiseRows(30, 7, 5));

    EXPECT_EQ(ImgSaveImagesFile("", images, 2, 4), kImgUnsupported);
    EXPECT_EQ(ImgSaveImagesFile(Path("none.tif"), nullptr, 2, 4), kImgUnsupported);
    // The next allocation fails, so the save runs out of memory. The result is kept in a variable
    // so that the failure is switched off before any check runs, and no file may remain.
    MemFailNextAllocations(1);
    const int failed = ImgSaveImagesFile(Path("fail.tif"), images, 2, 4);
    MemFailNextAllocations(0);
    EXPECT_EQ(failed, kImgNoMemory);
    EXPECT_FALSE(std::filesystem::exists(Path("fail.tif")));
}

TEST_F(EntryPointsTest, FirstPagesOfTiffFilesComeBilevel) {
    ImageGuard gray;
    // Five dark columns of 10 and five light ones of 240 must become black and white after
    // loading.
    gray.image = MakeGray(10, 4, [](int x, int) { return x < 5 ? 10 : 240; });
    ASSERT_EQ(ImgSaveTiffNone(Path("gray.tif"), gray.get()), kImgOk);
    ImageObject* page = ImgLoadTiffFirstPage(Path("gray.tif"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ImgGetType(page), kImgBilevel);
    EXPECT_EQ(BilevelRows(*page)[0], "#####.....");
    EXPECT_EQ(page->m_dX, 0.0);
    ImgDelete(page);
    EXPECT_EQ(ImgLoadTiffFirstPage(Path("missing.tif")), nullptr);
}

TEST_F(EntryPointsTest, RecordsAndQueries) {
    // The height comes first: 7 rows of 33 pixels.
    ImageObject* page = ImgCreateBilevel(7, 33);
    ASSERT_NE(page, nullptr);
    ImgSetXDpi(page, 300);
    ImgSetYDpi(page, 150);
    int width = 0;
    int height = 0;
    // The return value is the height, while the width comes through the pointer.
    EXPECT_EQ(ImgGetSize(page, &width, &height), 7);
    EXPECT_EQ(width, 33);
    int x = 0;
    int y = 0;
    // Here the return value is the vertical resolution.
    EXPECT_EQ(ImgGetDpi(page, &x, &y), 150);
    EXPECT_EQ(x, 300);
    // 33 bits need two 4-byte units, so a row takes 8 bytes and the 7 rows take 56.
    EXPECT_EQ(ImgGetDataSize(page), 7 * 8);
    EXPECT_EQ(ImgGetBitCount16(page), 1);
    EXPECT_EQ(ImgGetBitCount16(nullptr), 0);
    ImgDelete(page);
    EXPECT_EQ(ImgCreateBilevel(0, 5), nullptr);
}

// Each check answers 1 only for its own order of the two resolutions; equal resolutions match
// neither.
TEST_F(EntryPointsTest, FaxResolutions) {
    const struct {
        int x;
        int y;
        int fax200x100;
        int fax100x200;
    } cases[] = {{200, 100, 1, 0}, {100, 200, 0, 1}, {200, 200, 0, 0}, {100, 100, 0, 0}};
    for (const auto& c : cases) {
        ImageGuard page;
        ASSERT_EQ(ImgAlloc(page.get(), 1, 1, kImgBilevel), kImgOk);
        ImgSetXDpi(page.get(), c.x);
        ImgSetYDpi(page.get(), c.y);
        EXPECT_EQ(IsFax200x100(page.get()), c.fax200x100);
        EXPECT_EQ(IsFax100x200(page.get()), c.fax100x200);
    }
}

// Expected result for 200 × 100 dpi: each row appears twice, so the vertical resolution reaches
// 200.
std::vector<std::string> DoubleRows(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& row : rows) out.insert(out.end(), {row, row});
    return out;
}

// Expected result for 100 × 200 dpi: each character is written twice, so "#." becomes "##..".
std::vector<std::string> DoubleColumns(const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& row : rows) {
        std::string doubled;
        for (char c : row) doubled += std::string(2, c);
        out.push_back(doubled);
    }
    return out;
}

TEST_F(EntryPointsTest, FaxPagesReachRecognitionWithSquarePixels) {
    // The lone black pixel in the first row is the speck that despeckling must remove, while the 3
    // × 3 block must survive.
    const std::vector<std::string> rows = {"###......#.", "###........", "###........"};
    const std::vector<std::string> clean = {"###........", "###........", "###........"};  // without the speck
    const struct {
        int x;
        int y;
        std::vector<std::string> (*expected)(const std::vector<std::string>&);  // null: same size
    } cases[] = {{200, 100, DoubleRows}, {100, 200, DoubleColumns}, {300, 300, nullptr}};
    for (int despeckle : {0, 1}) {
        for (const auto& c : cases) {
            ImageGuard page, work;
            page.image = MakeBilevel(rows);
            ImgSetXDpi(page.get(), c.x);
            ImgSetYDpi(page.get(), c.y);
            // Leftovers of an earlier run, set so that the checks below can prove they are cleared
            // on the page.
            page->m_dX = 12;
            page->m_nStretched = 1;
            ASSERT_EQ(OcrNormalizePage(page.get(), despeckle, work.get()), kImgOk);
            EXPECT_EQ(page->m_dX, 0.0);
            EXPECT_EQ(page->m_nStretched, 0);
            const auto& source = despeckle ? clean : rows;
            // At 300 × 300 dpi nothing is stretched. Without despeckling, work stays empty and the
            // caller goes on with the page itself; with it, work holds the cleaned copy.
            if (!c.expected) {
                // The page itself is used, or its despeckled copy.
                EXPECT_EQ(work->m_hDib.IsNull(), despeckle == 0);
                if (despeckle) {
                    EXPECT_EQ(BilevelRows(work.image), clean);
                }
                continue;
            }
            // Despeckling comes before doubling, so the expected picture is built from the cleaned
            // rows.
            EXPECT_EQ(BilevelRows(work.image), c.expected(source)) << c.x << " × " << c.y << " " << despeckle;
            EXPECT_EQ(work->m_nStretched, 1);
            EXPECT_EQ(ImgGetXDpi(work.get()), 200);
            EXPECT_EQ(ImgGetYDpi(work.get()), 200);
        }
    }
}

}  // namespace
}  // namespace lyr
