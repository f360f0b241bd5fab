// Multi-page TIFF files that ask for gigabytes: the image document decodes
// only the pages it holds, no more together than one load may take, and
// says which pages it left out. Each file is opened in a child process
// whose peak resident memory is measured.

#include <tiffio.h>

#include <string>
#include <vector>

#include "tests/imaging/ui/ImageDocFixture.h"
#include "tests/support/ChildPeakMemory.h"

namespace lyr::test {
namespace {

// The tags of a white G4 page of `width` x `height` in one strip.
void SetWhitePageTags(TIFF* out, std::uint32_t width, std::uint32_t height) {
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, height);
}

// The G4 strip of a white page, as libtiff encodes it.
std::vector<std::uint8_t> WhiteG4Strip(const std::filesystem::path& scratch, std::uint32_t width,
                                       std::uint32_t height) {
    TIFF* out = TIFFOpen(scratch.c_str(), "w");
    if (out == nullptr) return {};
    SetWhitePageTags(out, width, height);
    std::vector<std::uint8_t> row((width + 7) / 8, 0);
    for (std::uint32_t y = 0; y < height; ++y) TIFFWriteScanline(out, row.data(), y, 0);
    TIFFClose(out);
    TIFF* in = TIFFOpen(scratch.c_str(), "r");
    if (in == nullptr) return {};
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(TIFFRawStripSize(in, 0)));
    TIFFReadRawStrip(in, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
    TIFFClose(in);
    return strip;
}

// `pages` white G4 pages of `width` x `height`: small files of many pixels.
void WriteWhitePages(const std::filesystem::path& path, std::uint32_t width, std::uint32_t height, int pages) {
    const std::filesystem::path scratch = path.string() + ".page";
    const std::vector<std::uint8_t> strip = WhiteG4Strip(scratch, width, height);
    std::filesystem::remove(scratch);
    ASSERT_FALSE(strip.empty());
    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (int page = 0; page < pages; ++page) {
        SetWhitePageTags(out, width, height);
        TIFFWriteRawStrip(out, 0, const_cast<std::uint8_t*>(strip.data()), static_cast<tmsize_t>(strip.size()));
        TIFFWriteDirectory(out);
    }
    TIFFClose(out);
}

class ImageDocMemoryTest : public ImageDocFixture {};

// In a child process: opens the file LYR_IMAGE_PROBE_FILE names as the
// program does, and expects LYR_IMAGE_PROBE_PAGES pages and the one message
// LYR_IMAGE_PROBE_MESSAGE.
TEST_F(ImageDocMemoryTest, DISABLED_OpenHostileFile) {
    const std::string path = ChildArgument("LYR_IMAGE_PROBE_FILE");
    ASSERT_FALSE(path.empty());
    auto* doc = dynamic_cast<CImageDoc*>(m_kind->OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(doc->GetPageCount(), std::stoi(ChildArgument("LYR_IMAGE_PROBE_PAGES")));
    EXPECT_EQ(doc->GetPathName(), "") << "Save would write fewer pages over the file";
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, ChildArgument("LYR_IMAGE_PROBE_MESSAGE"));
}

TEST_F(ImageDocMemoryTest, HostileTiffFilesOpenTheirFirstPagesWithinBoundedMemory) {
    const struct {
        const char* what;
        std::uint32_t side[2];
        int pages;
        int opened;
        std::string left;  // the message's end, after "<file> has <pages> pages. "
    } cases[] = {
        // 5.9 KB asking for 2.1 GB: the pages together pass what one load may take.
        {"sixteen white G4 pages of 32767 x 32767", {32767, 32767}, 16, 1,
         "Only the first page is opened: with the next one they would take more than 192 MB of memory; save them "
         "under another name."},
        // Every page was decoded before the first 32 were kept.
        {"1000 pages of 2000 x 3000", {2000, 3000}, 1000, kMaxImagePages,
         "Only the first 32 are opened; save them under another name."},
    };
    for (const auto& c : cases) {
        const std::filesystem::path path = Path("hostile.tif");
        WriteWhitePages(path, c.side[0], c.side[1], c.pages);
        const ChildRun run = RunTestInChild(
            "ImageDocMemoryTest.DISABLED_OpenHostileFile",
            {{"LYR_IMAGE_PROBE_FILE", path.string()},
             {"LYR_IMAGE_PROBE_PAGES", std::to_string(c.opened)},
             {"LYR_IMAGE_PROBE_MESSAGE", path.string() + " has " + std::to_string(c.pages) + " pages. " + c.left}});
        EXPECT_TRUE(run.exited && run.code == 0) << c.what << ": exit " << run.code << "\n" << run.output;
        EXPECT_LT(run.peakKb, kBoundedPeakKb) << c.what;
        std::filesystem::remove(path);
    }
}

}  // namespace
}  // namespace lyr::test
