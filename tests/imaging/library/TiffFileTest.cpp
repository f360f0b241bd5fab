/*
 * Saves and loads TIFF pages and checks them from three sides: round trips through the library,
 * tags read back with libtiff itself, and raw files built from RawPage for layouts the savers do
 * not write. Single images go through the Img functions, and lists of pages through an ImageShell.
 * Two rules run through the tests: a failed save leaves the previous file and no temporary one,
 * and a load gives the pages asked for in full or fails as a whole. The last test kills saves
 * midway to check the first rule.
 */
#include "imaging/library/TiffFiles.h"

#include <cstring>
#include <regex>

#include "imaging/library/BmpFile.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/Threshold.h"
#include "imaging/library/ThresholdAsker.h"
#include "imaging/library/TiffPage.h"
#include "imaging/library/TiffStream.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/imaging/library/TiffTestFiles.h"
#include "tests/support/KilledSaves.h"

namespace lyr {
namespace {

using test::BilevelRows;
using test::GrayPixels;
using test::ImageGuard;
using test::MakeBilevel;
using test::MakeGray;
using test::RawPage;
using test::ReportRecorder;
using test::ShellGuard;

// Test pages, comparisons and tag readers shared by the tests. The tag readers open the file with
// libtiff directly, so an error made the same way in the library's saver and loader cannot hide.
class TiffFileTest : public test::ImagingTest {
protected:
    static ImageObject Bilevel() {
        // A width of 45 ends inside the sixth byte of a row, and the unequal resolutions show up
        // an exchange of x and y.
        ImageObject image = MakeBilevel(test::NoiseRows(45, 7, 9));
        ImgSetXDpi(&image, 300);
        ImgSetYDpi(&image, 200);
        return image;
    }
    static ImageObject Gray() {
        // The largest value is 12 · 19 + 4 · 3 = 240, so the ramp does not wrap around within a
        // byte.
        ImageObject image = MakeGray(13, 5, [](int x, int y) { return x * 19 + y * 3; });
        ImgSetXDpi(&image, 150);
        ImgSetYDpi(&image, 150);
        return image;
    }
    // A shell holding copies of the images.
    static ImageShell* ShellOf(std::initializer_list<const ImageObject*> images) {
        ImageShell* shell = ShellNew();
        for (const ImageObject* image : images) {
            ImageObject copy;
            EXPECT_EQ(ImgCopy(&copy, image), kImgOk);
            EXPECT_EQ(PutInShell(shell, &copy), kImgOk);
        }
        return shell;
    }
    static void ExpectSameImage(const ImageObject& a, const ImageObject& b) {
        EXPECT_EQ(ImgGetType(&a), ImgGetType(&b));
        EXPECT_EQ(ImgGetXDpi(&a), ImgGetXDpi(&b));
        EXPECT_EQ(ImgGetYDpi(&a), ImgGetYDpi(&b));
        // The type of the first image chooses how both are read, so pixels are compared as rows of
        // characters for bilevel pages and as values otherwise.
        if (ImgGetType(&a) == kImgBilevel) {
            EXPECT_EQ(BilevelRows(a), BilevelRows(b));
        } else {
            EXPECT_EQ(GrayPixels(a), GrayPixels(b));
        }
    }
    // One tag of the first page of a file, through libtiff.
    template <typename T>
    std::optional<T> Tag(const std::filesystem::path& path, ttag_t tag) {
        // T must be the exact type libtiff uses for the tag, because TIFFGetField writes through
        // an untyped variable argument: 16 bits for Compression, 32 for RowsPerStrip, float for
        // the resolutions. An absent tag gives nullopt, since this call does not fill in defaults,
        // and so does a file that cannot be opened.
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (!tiff) return std::nullopt;
        T value{};
        const bool found = TIFFGetField(tiff, tag, &value) == 1;
        TIFFClose(tiff);
        return found ? std::optional<T>(value) : std::nullopt;
    }
    std::string TextTag(const std::filesystem::path& path, ttag_t tag) {
        TIFF* tiff = TIFFOpen(path.c_str(), "r");
        if (!tiff) return "<no file>";
        char* text = nullptr;
        // The text belongs to the open TIFF, so it is copied into a string before TIFFClose.
        std::string value = TIFFGetField(tiff, tag, &text) == 1 && text ? text : "<absent>";
        TIFFClose(tiff);
        return value;
    }
};

constexpr std::uint16_t kCompressions[] = {kTiffCompressionNone, kTiffCompressionG4, kTiffCompressionLzw,
                                           kTiffCompressionPackBits};

TEST_F(TiffFileTest, SinglePagesRoundTripInEveryCompression) {
    ImageGuard bilevel, gray;
    bilevel.image = Bilevel();
    gray.image = Gray();
    for (std::uint16_t compression : kCompressions) {
        for (ImageObject* image : {bilevel.get(), gray.get()}) {
            const auto path = Path("page.tif");
            const bool g4Gray = compression == kTiffCompressionG4 && image == gray.get();
            // Read again before each save. For the gray G4 attempt this holds the bilevel G4 page
            // saved one step earlier, which must survive the failure byte for byte.
            const std::vector<std::uint8_t> before = test::ReadBytes(path);
            const int saved = ImgSaveTiffFile(path, image, compression);
            if (g4Gray) {
                // CCITT coding is for one bit per pixel: the save fails and the file keeps the last page saved.
                EXPECT_EQ(saved, kImgTiffFailed);
                EXPECT_EQ(test::ReadBytes(path), before);
                // libtiff refuses the page, and that refusal must also have reached the error
                // trace.
                EXPECT_FALSE(ReportRecorder::AtLevel(kTraceError).empty());
                continue;
            }
            ASSERT_EQ(saved, kImgOk) << compression;
            EXPECT_EQ(Tag<std::uint16_t>(path, TIFFTAG_COMPRESSION), compression);
            ImageGuard back;
            ASSERT_EQ(ImgLoadTiffFile(path, back.get()), kImgOk) << compression;
            ExpectSameImage(back.image, *image);
        }
    }
    // All rounds write to the same name, so one entry is all the folder may hold.
    EXPECT_EQ(FolderEntries().size(), 1u) << "a temporary file was left behind";
}

TEST_F(TiffFileTest, PagesCarryTheTagsOfTheFormat) {
    ImageGuard bilevel, gray;
    bilevel.image = Bilevel();
    gray.image = Gray();
    ASSERT_EQ(ImgSaveTiffG4(Path("b.tif"), bilevel.get()), kImgOk);
    ASSERT_EQ(ImgSaveTiffPackBits(Path("g.tif"), gray.get()), kImgOk);
    EXPECT_EQ(Tag<std::uint16_t>(Path("b.tif"), TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISWHITE);
    EXPECT_EQ(Tag<std::uint16_t>(Path("g.tif"), TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(Tag<std::uint16_t>(Path("b.tif"), TIFFTAG_BITSPERSAMPLE), 1);
    EXPECT_EQ(Tag<std::uint16_t>(Path("g.tif"), TIFFTAG_BITSPERSAMPLE), 8);
    EXPECT_EQ(Tag<std::uint16_t>(Path("g.tif"), TIFFTAG_SAMPLESPERPIXEL), 1);
    EXPECT_EQ(Tag<std::uint16_t>(Path("g.tif"), TIFFTAG_PLANARCONFIG), PLANARCONFIG_CONTIG);
    // Seven is the height of the page: the whole page is written as one strip.
    EXPECT_EQ(Tag<std::uint32_t>(Path("b.tif"), TIFFTAG_ROWSPERSTRIP), 7u);
    EXPECT_EQ(Tag<float>(Path("b.tif"), TIFFTAG_XRESOLUTION), 300.0f);
    EXPECT_EQ(Tag<float>(Path("b.tif"), TIFFTAG_YRESOLUTION), 200.0f);
    // Tag gives nullopt for a tag that is not in the file, so this asserts that the unit is left
    // out.
    EXPECT_FALSE(Tag<std::uint16_t>(Path("b.tif"), TIFFTAG_RESOLUTIONUNIT));  // inches by default
    EXPECT_TRUE(std::regex_match(TextTag(Path("b.tif"), TIFFTAG_DATETIME),
                                 std::regex(R"(\d{4}:(0[1-9]|1[0-2]):\d{2} \d{2}:\d{2}:\d{2})")));
}

TEST_F(TiffFileTest, SoftwareTagCarriesTheSetText) {
    ImageGuard bilevel;
    bilevel.image = Bilevel();
    EXPECT_STREQ(TiffSoftwareText(), " TIFFCOMMENT ");
    ASSERT_EQ(ImgSaveTiffNone(Path("a.tif"), bilevel.get()), kImgOk);
    EXPECT_EQ(TextTag(Path("a.tif"), TIFFTAG_SOFTWARE), " TIFFCOMMENT ");

    SetTiffSoftwareText("RAZAR");
    ASSERT_EQ(ImgSaveTiffNone(Path("b.tif"), bilevel.get()), kImgOk);
    EXPECT_EQ(TextTag(Path("b.tif"), TIFFTAG_SOFTWARE), "RAZAR");

    // The text is cut to 256 characters, and a longer one is not refused.
    SetTiffSoftwareText(std::string(300, 'x'));
    EXPECT_EQ(std::string(TiffSoftwareText()), std::string(256, 'x'));
    // The text stays set for later saves in this process, so the default expected at the top of
    // the test is put back.
    SetTiffSoftwareText(" TIFFCOMMENT ");
}

// std::tm counts years from 1900 and months from 0, so month 2 must come out as 03. One-digit
// parts get a leading zero.
TEST_F(TiffFileTest, DateTimeText) {
    std::tm time{};
    time.tm_year = 2024 - 1900;
    time.tm_mon = 2;  // March
    time.tm_mday = 2;
    time.tm_hour = 14;
    time.tm_min = 5;
    time.tm_sec = 9;
    EXPECT_EQ(FormatTiffDateTime(time), "2024:03:02 14:05:09");
}

TEST_F(TiffFileTest, MultiPageFilesRoundTripInEveryCompression) {
    ImageGuard bilevel, gray;
    bilevel.image = Bilevel();
    gray.image = Gray();
    ImageGuard small;
    // Three columns by two rows, so the pages of one file differ in size as well as in type.
    small.image = MakeBilevel({"##.", ".#."});
    for (std::uint16_t compression : kCompressions) {
        const bool g4 = compression == kTiffCompressionG4;
        // G4 holds one bit per pixel, so its file has three bilevel pages where the others mix in
        // a gray one.
        ShellGuard pages(g4 ? ShellOf({bilevel.get(), small.get(), bilevel.get()})
                            : ShellOf({bilevel.get(), gray.get(), small.get()}));
        ASSERT_EQ(ShellSaveTiff(Path("pages.tif"), pages.shell, compression), kImgOk) << compression;

        std::uint16_t format = 0;
        ShellGuard back(ShellLoadImageFile(Path("pages.tif"), &format));
        ASSERT_NE(back.shell, nullptr) << compression;
        // For a TIFF file the loader reports the compression number as the format.
        EXPECT_EQ(format, compression);
        ASSERT_EQ(ShellCount(back.shell), 3);
        for (int i = 0; i < 3; ++i) ExpectSameImage(*ShellGet(back.shell, i), *ShellGet(pages.shell, i));
    }
}

TEST_F(TiffFileTest, NamedSaversUseTheirCompression) {
    ImageGuard bilevel;
    bilevel.image = Bilevel();
    ShellGuard pages(ShellOf({bilevel.get()}));
    // The numbers are written out as the TIFF values of the Compression tag, so the test also pins
    // the library's constants to the file format.
    const struct {
        int (*save)(const std::filesystem::path&, const ImageShell*);
        std::uint16_t compression;
    } savers[] = {{ShellSaveTiffG4, 4}, {ShellSaveTiffNone, 1}, {ShellSaveTiffLzw, 5}, {ShellSaveTiffPackBits, 32773}};
    for (const auto& s : savers) {
        ASSERT_EQ(s.save(Path("s.tif"), pages.shell), kImgOk);
        EXPECT_EQ(Tag<std::uint16_t>(Path("s.tif"), TIFFTAG_COMPRESSION), s.compression);
    }
}

TEST_F(TiffFileTest, AFailingPageFailsTheWholeSaveAndKeepsTheOldFile) {
    ImageGuard bilevel, color;
    bilevel.image = Bilevel();
    ASSERT_EQ(ImgAlloc(color.get(), 2, 2, kImgColor), kImgOk);
    // The colour page stands in the middle: one page has already been accepted when the save
    // fails, and the old file must be intact all the same.
    ShellGuard pages(ShellOf({bilevel.get(), color.get(), bilevel.get()}));
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    test::WriteBytes(Path("kept.tif"), old);

    EXPECT_EQ(ShellSaveTiffLzw(Path("kept.tif"), pages.shell), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("CompressTIFF", "Ne gere pas ce type d'image"));
    EXPECT_EQ(test::ReadBytes(Path("kept.tif")), old);
    EXPECT_EQ(ShellSaveTiffG4(Path("new.tif"), pages.shell), kImgUnsupported);
    EXPECT_FALSE(std::filesystem::exists(Path("new.tif")));
    EXPECT_EQ(FolderEntries().size(), 1u);

    ShellGuard empty(ShellNew());
    // A shell without pages is refused, because there would be nothing to write.
    EXPECT_EQ(ShellSaveTiffNone(Path("empty.tif"), empty.shell), kImgUnsupported);
    // The list still holds the colour page, yet the answer is not kImgUnsupported: the missing
    // folder is met before any page is looked at. The single-page saver reports the same situation
    // as kImgTiffFailed.
    EXPECT_EQ(ShellSaveTiffNone(Path("missing/x.tif"), pages.shell), kImgNoMemory);
    EXPECT_EQ(ImgSaveTiffNone(Path("missing/x.tif"), bilevel.get()), kImgTiffFailed);
}

TEST_F(TiffFileTest, ABadThirdPageFailsTheWholeLoad) {
    const RawPage bilevel = RawPage(8, 1, {{0xF0}}).Photometric(PHOTOMETRIC_MINISWHITE);
    // Two kinds the loaders refuse: three samples per pixel, and gray of four bits.
    const RawPage rgb = RawPage(1, 1, {{1, 2, 3}}).Bits(8).Samples(3).Photometric(PHOTOMETRIC_RGB);
    const RawPage fourBit = RawPage(2, 1, {{0x1F}}).Bits(4).Photometric(PHOTOMETRIC_MINISBLACK);
    for (const RawPage& bad : {rgb, fourBit}) {
        ASSERT_TRUE(test::WriteRawTiff(Path("bad.tif"), {bilevel, bilevel, bad}));
        // Clears the reports of the previous round, so the message checked below must come from
        // this file.
        ReportRecorder::Reports().clear();
        // The two good pages in front are not handed out on their own. One unreadable page makes
        // the whole result null.
        EXPECT_EQ(ShellLoadTiffFile(Path("bad.tif")), nullptr);
        EXPECT_EQ(ShellLoadTiffFileBilevel(Path("bad.tif"), false), nullptr);
        EXPECT_TRUE(ReportRecorder::Has("LoadTIFF", "Image N&B et 256 niveaux de gris seulement"));

        ASSERT_TRUE(test::WriteRawTiff(Path("one.tif"), {bad}));
        ImageObject image;
        EXPECT_EQ(ImgLoadTiffFile(Path("one.tif"), &image), kImgUnsupported);
        EXPECT_FALSE(image.m_hDib);
    }
}

TEST_F(TiffFileTest, LoadersDecodeOnlyTheSelectedPagesAndTellHowManyThereAre) {
    // Pages told apart by their height.
    const std::filesystem::path path = Path("pages.tif");
    {
        TIFF* out = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(out, nullptr);
        for (std::uint32_t height = 1; height <= 5; ++height) {
            TIFFSetField(out, TIFFTAG_IMAGEWIDTH, 8u);
            TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
            TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
            TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
            TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
            std::uint8_t row = 0;
            for (std::uint32_t y = 0; y < height; ++y) TIFFWriteScanline(out, &row, y, 0);
            // Ends the current page, and the tags set after it belong to the next one.
            TIFFWriteDirectory(out);
        }
        TIFFClose(out);
    }
    // A first page past the end, or a count of 0, gives an empty shell, not null. A count that
    // runs over the end is cut: from page 4, three pages asked for give just the last.
    const struct {
        int first, count;
        std::vector<int> heights;
    } cases[] = {
        {0, kEveryPage, {1, 2, 3, 4, 5}}, {1, 2, {2, 3}}, {4, 3, {5}}, {5, 1, {}}, {0, 0, {}}, {2, 1, {3}},
    };
    for (const auto& c : cases) {
        PageSelection selection;
        selection.first = c.first;
        selection.count = c.count;
        std::uint16_t format = 0;
        ShellGuard shell(ShellLoadImageFile(path, &format, &selection));
        ASSERT_NE(shell.shell, nullptr) << c.first << "+" << c.count;
        // The total counts the pages of the file whatever was selected, even when nothing was.
        EXPECT_EQ(selection.total, 5);
        EXPECT_FALSE(selection.capped);
        std::vector<int> heights;
        for (int i = 0; i < ShellCount(shell.shell); ++i) heights.push_back(ImgGetHeight(ShellGet(shell.shell, i)));
        EXPECT_EQ(heights, c.heights) << c.first << "+" << c.count;
    }
}

TEST_F(TiffFileTest, PagesThatDoNotFitTogetherAreNotLoadedWhole) {
    // Two white G4 pages of 32767 x 32767 (128 MB each) sharing one strip:
    // each row is one "vertical 0" code, a set bit.
    std::vector<std::uint8_t> strip((32767 + 24 + 7) / 8, 0xFF);
    strip[4095] = 0xFE;                      // the last row's bit, then the end of the page: 000000000001 x 2
    // The end mark starts in the last bit of byte 4095. That zero, eight here and two more at the
    // top of 0x20 make eleven before the first 1. The five low zeros of 0x20 and the six at the
    // top of 0x02 do the same for the second.
    strip[4096] = 0x00;
    strip[4097] = 0x20;
    strip[4098] = 0x02;
    const std::filesystem::path path = Path("large.tif");
    TIFF* out = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    for (int page = 0; page < 2; ++page) {
        TIFFSetField(out, TIFFTAG_IMAGEWIDTH, 32767u);
        TIFFSetField(out, TIFFTAG_IMAGELENGTH, 32767u);
        TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, 32767u);
        // Stores the bytes as they are, without encoding, so neither page has to exist as pixels
        // to build the file.
        TIFFWriteRawStrip(out, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
        TIFFWriteDirectory(out);
    }
    TIFFClose(out);
    std::uint16_t format = 0;
    // Either page is valid by itself, but together they exceed what a load may take. The result is
    // null, not a shell with the first page alone.
    EXPECT_EQ(ShellLoadTiffFile(path), nullptr);
    EXPECT_EQ(ShellLoadImageFileBilevel(path, &format, false), nullptr);
    // Asked for none of them, a loader tells how many there are.
    PageSelection second;
    second.first = 1;
    // A count of zero decodes nothing, so the total can be had even from a file too large to load
    // whole.
    second.count = 0;
    ShellGuard none(ShellLoadTiffFile(path, &second));
    ASSERT_NE(none.shell, nullptr);
    EXPECT_EQ(second.total, 2);
}

TEST_F(TiffFileTest, PhotometricAndOrientationPairsGiveTheSamePicture) {
    // The picture, top row first: "#...", "..##"; stored bytes per row below.
    const std::vector<std::uint8_t> top = {0x80}, bottom = {0x30};
    const std::vector<std::uint8_t> topInverted = {0x7F}, bottomInverted = {0xCF};
    const struct {
        const char* name;
        std::optional<std::uint16_t> photometric;
        std::optional<std::uint16_t> orientation;
        std::vector<std::vector<std::uint8_t>> scanlines;
    } cases[] = {
        {"MinIsWhite, top-left", PHOTOMETRIC_MINISWHITE, ORIENTATION_TOPLEFT, {top, bottom}},
        {"MinIsBlack, top-left", PHOTOMETRIC_MINISBLACK, ORIENTATION_TOPLEFT, {topInverted, bottomInverted}},
        {"MinIsWhite, bottom-left", PHOTOMETRIC_MINISWHITE, ORIENTATION_BOTLEFT, {bottom, top}},
        {"MinIsBlack, bottom-left", PHOTOMETRIC_MINISBLACK, ORIENTATION_BOTLEFT, {bottomInverted, topInverted}},
        {"MinIsWhite, no orientation", PHOTOMETRIC_MINISWHITE, std::nullopt, {top, bottom}},
        {"MinIsBlack, bottom-right (read as top-left)", PHOTOMETRIC_MINISBLACK, ORIENTATION_BOTRIGHT,
         {topInverted, bottomInverted}},
    };
    for (const auto& c : cases) {
        const RawPage page = RawPage(4, 2, c.scanlines).Photometric(c.photometric).Orientation(c.orientation);
        ASSERT_TRUE(test::WriteRawTiff(Path("p.tif"), {page})) << c.name;
        ImageGuard image;
        ASSERT_EQ(ImgLoadTiffFile(Path("p.tif"), image.get()), kImgOk) << c.name;
        EXPECT_EQ(BilevelRows(image.image), (std::vector<std::string>{"#...", "..##"})) << c.name;
    }
    // Bottom-right has the TIFF number 3. The page is still loaded, read as top-left, and the
    // report is the sign that its orientation was not applied.
    EXPECT_TRUE(ReportRecorder::Has("LoadTiff", "Orientation non geree: 3"));
}

TEST_F(TiffFileTest, GrayAndPalettePagesLoadAsPositives) {
    const std::vector<std::uint8_t> stored = {0, 100, 255};
    // A TIFF colour map holds all reds, then all greens, then all blues, 256 entries each.
    std::vector<std::uint16_t> colormap(3 * 256);
    for (int i = 0; i < 256; ++i) {
        // Index i shows gray 255 − i, in 16-bit entries.
        const auto v = static_cast<std::uint16_t>((255 - i) * 257);
        // The factor 257 spreads 8 bits over 16, since 255 · 257 = 65535. Equal red, green and
        // blue make a gray, and index 100 shows gray 155.
        colormap[i] = colormap[256 + i] = colormap[512 + i] = v;
    }
    const struct {
        const char* name;
        RawPage page;
        std::vector<int> expected;
    } cases[] = {
        {"MinIsBlack", RawPage(3, 1, {stored}).Bits(8).Photometric(PHOTOMETRIC_MINISBLACK), {0, 100, 255}},
        {"MinIsWhite", RawPage(3, 1, {stored}).Bits(8).Photometric(PHOTOMETRIC_MINISWHITE), {255, 155, 0}},
        {"palette", RawPage(3, 1, {stored}).Bits(8).Photometric(PHOTOMETRIC_PALETTE).ColorMap(colormap), {255, 155, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test::WriteRawTiff(Path("g.tif"), {c.page})) << c.name;
        ImageGuard image;
        ASSERT_EQ(ImgLoadTiffFile(Path("g.tif"), image.get()), kImgOk) << c.name;
        EXPECT_EQ(ImgGetType(image.get()), kImgGray) << c.name;
        EXPECT_EQ(GrayPixels(image.image), c.expected) << c.name;
    }

    // A bilevel palette page whose entry 0 is black loads with set bits black.
    const RawPage palette =
        RawPage(4, 1, {{0x70}}).Photometric(PHOTOMETRIC_PALETTE).ColorMap({0, 65535, 0, 65535, 0, 65535});
    ASSERT_TRUE(test::WriteRawTiff(Path("p.tif"), {palette}));
    ImageGuard image;
    ASSERT_EQ(ImgLoadTiffFile(Path("p.tif"), image.get()), kImgOk);
    // 0x70 is 0111 in its four pixels, so the first one alone has index 0, the black entry.
    EXPECT_EQ(BilevelRows(image.image), (std::vector<std::string>{"#..."}));
}

TEST_F(TiffFileTest, ResolutionUnitTable) {
    // Centimetre values are converted and rounded: 118.11 · 2.54 = 299.9994 gives 300. Without a
    // unit the two numbers are just a ratio, so 2 to 1 doubles x against y. A missing or zero
    // value falls back to 200 for its own axis, but a page marked as having no unit gets 425
    // instead.
    const struct {
        const char* name;
        std::optional<std::uint16_t> unit;
        std::optional<float> xres, yres;
        int xdpi, ydpi;
    } cases[] = {
        {"no unit, square", RESUNIT_NONE, 1.0f, 1.0f, 425, 425},
        {"no unit, twice as wide", RESUNIT_NONE, 2.0f, 1.0f, 850, 425},
        {"no unit, no resolution", RESUNIT_NONE, std::nullopt, std::nullopt, 425, 425},
        {"centimetres", RESUNIT_CENTIMETER, 118.11f, 47.244f, 300, 120},
        {"inches", RESUNIT_INCH, 300.0f, 600.0f, 300, 600},
        {"no unit tag", std::nullopt, 72.0f, 96.0f, 72, 96},
        {"no resolution at all", std::nullopt, std::nullopt, std::nullopt, 200, 200},
        {"zero resolution", RESUNIT_INCH, 0.0f, 300.0f, 200, 300},
    };
    for (const auto& c : cases) {
        // 1700 pixels of one bit need 212.5 bytes, hence 213.
        const RawPage page = RawPage(1700, 1, {std::vector<std::uint8_t>(213, 0)})
                                 .Photometric(PHOTOMETRIC_MINISWHITE)
                                 .Resolution(c.unit, c.xres, c.yres);
        ASSERT_TRUE(test::WriteRawTiff(Path("r.tif"), {page})) << c.name;
        ImageGuard image;
        ASSERT_EQ(ImgLoadTiffFile(Path("r.tif"), image.get()), kImgOk) << c.name;
        EXPECT_EQ(ImgGetXDpi(image.get()), c.xdpi) << c.name;
        EXPECT_EQ(ImgGetYDpi(image.get()), c.ydpi) << c.name;
    }
}

// The level last proposed to the asker; −1 means it has not been called.
int g_asked = -1;
// Records the proposal and answers 90 whatever it was, which splits the test pixels between 80 and
// 100.
int AnswerNinety(int proposed) {
    g_asked = proposed;
    return 90;
}

TEST_F(TiffFileTest, BilevelLoaderThresholdsGrayPagesAskingWhenConfirmed) {
    ImageGuard gray;
    gray.image = MakeGray(4, 1, [](int x, int) { return std::vector<int>{10, 80, 100, 240}[x]; });
    ShellGuard pages(ShellOf({gray.get()}));
    ASSERT_EQ(ShellSaveTiffLzw(Path("g.tif"), pages.shell), kImgOk);
    const int level = AutoThreshold(gray.get());
    // Works out the row from the automatic level instead of fixing it here. Pixels below the level
    // turn black, the level itself stays white.
    const std::string expected = [&] {
        std::string row;
        for (int v : GrayPixels(gray.image)) row += v < level ? '#' : '.';
        return row;
    }();

    ShellGuard automatic(ShellLoadTiffFileBilevel(Path("g.tif"), true));  // no asker installed: the level stands
    ASSERT_NE(automatic.shell, nullptr);
    EXPECT_EQ(BilevelRows(*ShellGet(automatic.shell, 0)), std::vector<std::string>{expected});

    // The asker is installed for the whole process. It is taken out again before any check that
    // could end the test early, so later tests do not meet it.
    const ThresholdAsker previous = SetThresholdAsker(AnswerNinety);
    ShellGuard asked(ShellLoadTiffFileBilevel(Path("g.tif"), true));
    // With false the installed asker is passed over and the automatic level is used, although the
    // file is the same.
    ShellGuard unasked(ShellLoadTiffFileBilevel(Path("g.tif"), false));
    std::uint16_t format = 0;
    ShellGuard viaImageFile(ShellLoadImageFileBilevel(Path("g.tif"), &format, true));
    SetThresholdAsker(previous);
    EXPECT_EQ(g_asked, level);
    ASSERT_NE(asked.shell, nullptr);
    EXPECT_EQ(BilevelRows(*ShellGet(asked.shell, 0)), (std::vector<std::string>{"##.."}));
    EXPECT_EQ(BilevelRows(*ShellGet(unasked.shell, 0)), std::vector<std::string>{expected});
    EXPECT_EQ(BilevelRows(*ShellGet(viaImageFile.shell, 0)), (std::vector<std::string>{"##.."}));
    EXPECT_EQ(format, kTiffCompressionLzw);
}

TEST_F(TiffFileTest, ImageFilesOfUnknownKind) {
    ImageGuard bilevel;
    bilevel.image = Bilevel();
    ShellGuard pages(ShellOf({bilevel.get()}));
    ASSERT_EQ(ImgSaveBmp(Path("page.bmp"), pages.shell), kImgOk);
    std::uint16_t format = 0;
    // A file that is not TIFF is handed to the BMP reader, and the format says which reader gave
    // the pages.
    ShellGuard bmp(ShellLoadImageFile(Path("page.bmp"), &format));
    ASSERT_NE(bmp.shell, nullptr);
    EXPECT_EQ(format, kFormatBmp);

    test::WriteBytes(Path("text.txt"), {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(ShellLoadImageFile(Path("text.txt"), &format), nullptr);
    EXPECT_EQ(format, kFormatBmp);  // what the BMP reader said; libtiff could not open it either
    ImageObject image;
    EXPECT_EQ(ImgLoadTiffFile(Path("text.txt"), &image), kImgTiffFailed);
    EXPECT_EQ(ImgLoadTiffFile(Path("absent.tif"), &image), kImgTiffFailed);
    EXPECT_EQ(ShellLoadTiffFile(Path("absent.tif")), nullptr);
    // Both failed loads used this object, and neither may leave an image in it.
    EXPECT_FALSE(image.m_hDib);
}

TEST_F(TiffFileTest, CutOffFilesNeverLoadWrongPixels) {
    ImageGuard bilevel, gray;
    bilevel.image = Bilevel();
    gray.image = Gray();
    ShellGuard pages(ShellOf({bilevel.get(), gray.get()}));
    ASSERT_EQ(ShellSaveTiffLzw(Path("whole.tif"), pages.shell), kImgOk);
    const std::vector<std::uint8_t> whole = test::ReadBytes(Path("whole.tif"));
    // Steps of seven bytes put cuts in the header, the pixel data and the page directories. A
    // length of 0 gives an empty file.
    for (std::size_t length = 0; length < whole.size(); length += 7) {
        test::WriteBytes(Path("cut.tif"), std::vector<std::uint8_t>(whole.begin(), whole.begin() + length));
        // The shell is null when the cut file does not load, so the loop below relies on
        // ShellCount finding no pages in it, and the end on ShellDelete accepting it.
        ImageShell* shell = ShellLoadTiffFile(Path("cut.tif"));
        // libtiff takes a directory whose link to the next one is cut off as the
        // last, and skips tags whose values are cut off: what loads has the pixels as written.
        for (int i = 0; i < ShellCount(shell); ++i) {
            const ImageObject* page = ShellGet(shell, i);
            const ImageObject* written = ShellGet(pages.shell, i);
            // Type and pixels are compared, but not the resolutions: their values may be among
            // those cut off.
            ASSERT_EQ(ImgGetType(page), ImgGetType(written)) << length;
            if (ImgGetType(page) == kImgBilevel) {
                EXPECT_EQ(BilevelRows(*page), BilevelRows(*written)) << length;
            } else {
                EXPECT_EQ(GrayPixels(*page), GrayPixels(*written)) << length;
            }
        }
        ShellDelete(shell);
    }
}

TEST_F(TiffFileTest, StreamsRefuseTheWrongDirection) {
    TiffStream* writer = TiffStreamOpenWrite(Path("w.tif"));
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(NextTIFFImage(writer), kImgUnsupported);
    EXPECT_TRUE(ReportRecorder::Has("NextTIFFImage", "fichier TIFF pas en lecture"));
    ImageObject image;
    EXPECT_EQ(TiffStreamReadImage(writer, &image), kImgUnsupported);
    // Closing is where the missing page comes to light: the stream reports the failure and leaves
    // no file, not even an empty one.
    EXPECT_EQ(TiffStreamClose(writer), kImgUnsupported);  // no page written: no file
    EXPECT_TRUE(FolderEntries().empty());

    ImageGuard bilevel;
    bilevel.image = Bilevel();
    ASSERT_EQ(ImgSaveTiffNone(Path("r.tif"), bilevel.get()), kImgOk);
    TiffStream* reader = TiffStreamOpenRead(Path("r.tif"));
    ASSERT_NE(reader, nullptr);
    // The refused write must not spoil the reader, which still answers and closes without an
    // error.
    EXPECT_EQ(TiffStreamWriteNone(reader, bilevel.get()), kImgUnsupported);
    EXPECT_EQ(NextTIFFImage(reader), 0);
    EXPECT_EQ(TiffStreamClose(reader), kImgOk);
}

// A multi-page save killed at any moment, or at any step of putting the
// file in place, leaves the old file or the whole new one, and nothing else
// once the next start has cleaned up.
TEST_F(TiffFileTest, AKilledSaveLeavesOneWholeFileAndNothingAfterTheNextStart) {
    const std::filesystem::path scratch = test::MakeScratchFolder("lyr-tiff-kill");
    ASSERT_FALSE(scratch.empty());
    // Keeps the state folder inside the scratch folder for the length of the test, so the final
    // remove_all takes it away too.
    const test::ScopedStateFolder state(scratch / "state");
    std::filesystem::create_directory(scratch / "pages");
    const std::filesystem::path target = scratch / "pages" / "pages.tif";
    ShellGuard pages(ShellNew());
    for (int n = 0; n < 3; ++n) {
        ImageObject page;
        // 2400 rows of 200 bytes make 480,000 bytes a page and about 1.4 MB uncompressed for the
        // file, which gives a save many moments at which it can be stopped.
        ASSERT_EQ(ImgAlloc(&page, 2400, 1600, kImgBilevel), kImgOk);
        for (int y = 0; y < 2400; ++y)
            std::memset(ImgGetRow(&page, y), (y * 37 + n) & 0xFF, static_cast<std::size_t>(ImgGetBytesPerLine(&page)));
        ASSERT_EQ(PutInShell(pages.shell, &page), kImgOk);
    }
    // The pages' DateTime tag is the time of the save: a whole new file is
    // one that has every page.
    const auto whole = [&](const test::FileBytes& bytes) {
        // The copy is written beside the pages folder, not in it, so it cannot be taken for
        // something a killed save left next to the target.
        const std::filesystem::path copy = scratch / "copy.tif";
        test::WriteFileBytes(copy, bytes);
        ShellGuard back(ShellLoadTiffFile(copy));
        std::filesystem::remove(copy);
        // A file cut short can still load with fewer pages, so the count is checked as well as the
        // pointer.
        if (!back.shell || ShellCount(back.shell) != 3) return false;
        for (int n = 0; n < 3; ++n) {
            const ImageObject* read = ShellGet(back.shell, n);
            const ImageObject* saved = ShellGet(pages.shell, n);
            if (ImgGetWidth(read) != 1600 || ImgGetHeight(read) != 2400) return false;
            for (int y = 0; y < 2400; ++y) {
                // 1600 pixels are 200 bytes. The fill pattern differs between pages in each row,
                // so pages in the wrong order fail here too.
                if (std::memcmp(ImgGetRow(read, y), ImgGetRow(saved, y), 200) != 0) return false;
            }
        }
        return true;
    };
    // The old contents are 64 equal bytes, which are no TIFF file, so the check for a whole new
    // file cannot accept them by mistake.
    test::CheckKilledSaves(target, test::FileBytes(64, 1), [&] { return ShellSaveTiffNone(target, pages.shell) == kImgOk; },
                           whole);
    std::filesystem::remove_all(scratch);
}

}  // namespace
}  // namespace lyr
