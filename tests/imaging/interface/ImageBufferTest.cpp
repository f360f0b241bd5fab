// The image holder: loading into it, saving from it (round trips, appends,
// failed writes), zoom and fitting, drawing through a recording device context.

#include "imaging/interface/ImageBuffer.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/ImageResultCodes.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/library/TiffStream.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/support/KilledSaves.h"

namespace lyr::test {
namespace {

// Exercises the image holder through files in a scratch folder and through a device context that
// records its calls as text. Source pages are written by the library in its own polarity, where a
// set bit is black. The holder loads them into the layer's polarity, where a set bit is white, so
// pixel checks must know which side they read. Saving tests go back to the file, comparing pixels,
// page counts or raw bytes, to see what a save wrote or left alone. Drawing tests compare the
// recorded calls with hand-computed coordinates.
class ImageBufferTest : public ImagingTest {
protected:
    // A page of the library with a pattern that no format can lose.
    void WritePatternPage(const std::string& name, int pages = 1) {
        ImageGuard page;
        page.image = MakeBilevel(NoiseRows(37, 11, 5));
        // The same image pointer is repeated, so the pages of one file are identical and tests
        // tell them apart by count alone.
        std::vector<const ImageObject*> list(static_cast<std::size_t>(pages), page.get());
        // A fatal assertion in a helper ends just the helper; the calling test runs on and fails
        // at its first use of the file.
        ASSERT_EQ(ImgSaveImagesFile(Path(name), list.data(), pages, kFormatTiffNone), 0);
    }
};

TEST_F(ImageBufferTest, LoadingAMissingPageLeavesTheHolderEmpty) {
    WritePatternPage("two.tif", 2);
    ImageBuffer holder;
    // The holder starts with an image, so the null checks below prove that a failed load discards
    // the old one.
    ASSERT_EQ(holder.CreateBlank(10, 10, 1), 0);
    // Page numbers start at 1: in a file of two pages, 3 is past the end and 0 lies before the
    // beginning.
    for (int page : {3, 0}) {
        EXPECT_EQ(holder.LoadFromFile(Path("two.tif"), page, false), kImageResultPageOutOfRange) << page;
        EXPECT_EQ(holder.Status(), kImageResultPageOutOfRange);
        EXPECT_EQ(holder.Image(), nullptr);
    }
    EXPECT_EQ(holder.LoadFromFile(Path("missing.tif"), 1, false), kImageResultFailure);
    WriteBytes(Path("text.txt"), {'x', 'y', 'z'});
    EXPECT_EQ(holder.LoadFromFile(Path("text.txt"), 1, false), kImageResultUnknownFormat);
    // The same holder is used after its failures: an earlier error code must not block a later
    // good load.
    ASSERT_EQ(holder.LoadFromFile(Path("two.tif"), 2, false), 0);
    RECT rect{};
    ASSERT_EQ(holder.GetImageRect(&rect), 0);
    EXPECT_EQ(rect, (RECT{0, 0, 37, 11}));
    EXPECT_TRUE(holder.IsBilevel());
}

TEST_F(ImageBufferTest, BlankImagesAreBilevelOnlyAndWhite) {
    ImageBuffer holder;
    // The third argument is the bit depth. A depth of 8 is refused and no image comes into being.
    EXPECT_EQ(holder.CreateBlank(16, 4, 8), -1);
    EXPECT_EQ(holder.Image(), nullptr);
    ASSERT_EQ(holder.CreateBlank(16, 4, 1), 0);
    EXPECT_TRUE(BitAt(holder.Image(), 3, 2));  // set: white in the layer
    SIZE size{};
    // Success is 1 here, unlike the 0 that CreateBlank and Free answer.
    EXPECT_EQ(holder.GetSize(&size), 1);
    EXPECT_EQ(size, (SIZE{16, 4}));
    EXPECT_EQ(holder.Free(), 0);
    EXPECT_EQ(holder.GetInfo(nullptr, nullptr, nullptr), -1);
}

TEST_F(ImageBufferTest, EveryFormatCodeGivesThePixelsBack) {
    WritePatternPage("source.tif");
    ImageBuffer original;
    ASSERT_EQ(original.LoadFromFile(Path("source.tif"), 1, false), 0);
    // Taken before the first save. Saving has to turn the polarity for the file, and comparing
    // with these rows afterwards shows whether the held image was left inverted.
    const std::vector<std::string> pixels = BilevelRows(*original.Image());
    // A braced list in a range-for needs one element type, so the BMP code is converted to the
    // type of the TIFF codes.
    for (std::int32_t format : {kFormatTiffNone, kFormatTiffG4, kFormatTiffPackBits, std::int32_t{kFormatBmp}}) {
        // The name has no extension, so the load below cannot pick the format by one.
        const auto path = Path("saved" + std::to_string(format));
        ASSERT_EQ(original.SaveToFile(path, format, false), 0) << format;
        EXPECT_EQ(BilevelRows(*original.Image()), pixels) << "the held image is unchanged";
        ImageBuffer again;
        ASSERT_EQ(again.LoadFromFile(path, 1, false), 0) << format;
        EXPECT_EQ(BilevelRows(*again.Image()), pixels) << format;
        // The file itself is in the library's polarity: the page as written.
        ImageGuard page;
        if (format != kFormatBmp) {
            ASSERT_EQ(ImgLoadTiffFile(path, page.get()), 0);
            EXPECT_EQ(BilevelRows(page.image), NoiseRows(37, 11, 5)) << format;
            // Written with the compression the code names.
            TiffStream* stream = TiffStreamOpenRead(path);
            ASSERT_NE(stream, nullptr);
            std::uint16_t compression = 0;
            EXPECT_EQ(TiffStreamGetCompression(stream, &compression), 0);
            // The TIFF format codes equal the values of the file's compression tag, so the two
            // compare directly. The tag is read unsigned because PackBits is 32773, beyond a
            // signed 16-bit number.
            EXPECT_EQ(compression, format) << format;
            TiffStreamClose(stream);
        } else {
            EXPECT_EQ(ReadBytes(path).at(0), 'B');
        }
    }
    // 5 is none of the four codes saved above. The refusal must come without leaving a file at the
    // path.
    EXPECT_EQ(original.SaveToFile(Path("odd.tif"), 5, false), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("odd.tif")));
}

TEST_F(ImageBufferTest, AGrayImageIsNotSavedAsG4) {
    ImageBuffer holder;
    ImageObject* gray = ImgNew();
    *gray = MakeGray(8, 2, [](int x, int) { return x * 30; });
    // The holder takes the object over; the test does not delete it afterwards.
    holder.Adopt(gray);
    // G4 codes one-bit pixels, so a gray image is refused, not converted silently. The
    // uncompressed save to the same path then shows that the refusal did not harm the held image.
    EXPECT_EQ(holder.SaveToFile(Path("g.tif"), kFormatTiffG4, false), -1);
    EXPECT_FALSE(std::filesystem::exists(Path("g.tif")));
    EXPECT_EQ(holder.SaveToFile(Path("g.tif"), kFormatTiffNone, false), 0);
}

TEST_F(ImageBufferTest, AppendingWritesANewFileOrAddsALastPageKeepingGrayPages) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(24, 6, 1), 0);
    ASSERT_EQ(holder.SaveToFile(Path("new.tif"), kFormatTiffG4, true), 0);
    int count = 0;
    ASSERT_EQ(GetImageFilePageCount(Path("new.tif"), &count), 0);
    EXPECT_EQ(count, 1);

    ImageGuard bilevel;
    bilevel.image = MakeBilevel(NoiseRows(16, 4, 2));
    ImageGuard gray;
    gray.image = MakeGray(12, 3, [](int x, int y) { return x * 20 + y; });
    // The existing pages differ in depth and size, so an append that brought them all to the new
    // page's form would show.
    ASSERT_EQ(WritePages(Path("mixed.tif"), {bilevel.get(), gray.get()}), 0);
    ASSERT_EQ(holder.SaveToFile(Path("mixed.tif"), kFormatTiffNone, true), 0);
    EXPECT_TRUE(holder.IsBilevel()) << "the holder keeps its image";
    // A blank page is white, a set bit in the layer. A clear bit here would mean the save left its
    // inversion behind.
    EXPECT_TRUE(BitAt(holder.Image(), 0, 0));

    ShellGuard pages(ShellLoadTiffFile(Path("mixed.tif")));
    ASSERT_NE(pages.shell, nullptr);
    // Two old pages and the appended one. The check is fatal because the indexes below, counted
    // from 0, need all three.
    ASSERT_EQ(ShellCount(pages.shell), 3);
    EXPECT_EQ(ImgGetType(ShellGet(pages.shell, 1)), kImgGray);
    EXPECT_EQ(GrayPixels(*ShellGet(pages.shell, 1)), GrayPixels(gray.image));
    EXPECT_EQ(BilevelRows(*ShellGet(pages.shell, 0)), BilevelRows(bilevel.image));
    // The dots are clear bits: the holder's white, set in the layer, arrives in the file as the
    // library's white.
    EXPECT_EQ(BilevelRows(*ShellGet(pages.shell, 2)), std::vector<std::string>(6, std::string(24, '.')));
}

TEST_F(ImageBufferTest, AppendingToAFileWhosePagesCannotBeReadLeavesIt) {
    // Its pages would be lost: the file is left as it is and the save fails.
    const std::vector<std::uint8_t> damaged = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0, 1, 4, 0};
    WriteBytes(Path("damaged.tif"), damaged);
    WritePatternPage("cut.tif", 3);
    std::vector<std::uint8_t> cut = ReadBytes(Path("cut.tif"));
    // Half of a valid three-page file: it was written properly, but its later bytes are gone.
    cut.resize(cut.size() / 2);
    WriteBytes(Path("cut.tif"), cut);
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(24, 6, 1), 0);
    for (const auto& [name, bytes] : {std::pair{"damaged.tif", damaged}, std::pair{"cut.tif", cut}}) {
        EXPECT_EQ(holder.SaveToFile(Path(name), kFormatTiffG4, true), -1) << name;
        // The return code alone would not reveal a file rewritten before the failure, so the bytes
        // are compared.
        EXPECT_EQ(ReadBytes(Path(name)), bytes) << name;
    }
    // A temporary file left by a refused save would be a third entry.
    EXPECT_EQ(FolderEntries().size(), 2u) << "nothing left beside them";
}

TEST_F(ImageBufferTest, AFailedSaveLeavesTheOldFile) {
    WritePatternPage("keep.tif", 2);
    const std::vector<std::uint8_t> before = ReadBytes(Path("keep.tif"));
    ImageBuffer holder;
    // At one bit per pixel a row takes at least 250 bytes, so 2000 rows make about 500 000 bytes
    // uncompressed, a save with some work in it for the kill below.
    ASSERT_EQ(holder.CreateBlank(2000, 2000, 1), 0);
    MemFailNextAllocations(1);
    EXPECT_EQ(holder.SaveToFile(Path("keep.tif"), kFormatTiffG4, true), -1);
    // Clears the request for a failing allocation, so that none can hit the rest of the test.
    MemFailNextAllocations(0);
    EXPECT_EQ(ReadBytes(Path("keep.tif")), before);
    // A save killed at any moment leaves either file whole, and nothing else
    // once the next start has cleaned up.
    std::filesystem::create_directory(Path("state"));
    // Set before the fork, so the child that saves and the parent that cleans up work with the
    // same folder.
    const test::ScopedStateFolder state(Path("state"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        holder.SaveToFile(Path("keep.tif"), kFormatTiffNone, true);
        // The child must not return into the test runner: it would run the remaining checks and
        // the fixture's teardown a second time on the parent's files.
        _exit(0);
    }
    // The delay fixes no particular moment. The child may not have begun, may be in the middle or
    // may be done, which is why both page counts are accepted below.
    usleep(2000);
    kill(child, SIGKILL);
    int status = 0;
    // Waiting makes sure the child is gone before the file is read. If it had already exited, its
    // process number stays reserved until this call, so the signal cannot reach another process.
    waitpid(child, &status, 0);
    int count = 0;
    ASSERT_EQ(GetImageFilePageCount(Path("keep.tif"), &count), 0);
    EXPECT_TRUE(count == 2 || count == 3) << count;
    if (count == 2) {
        EXPECT_EQ(ReadBytes(Path("keep.tif")), before);
    }
    // Must precede the listing, since a killed save may have left its working file in the folder.
    RemoveAbandonedSaveFiles();
    EXPECT_EQ(test::FolderNames(m_folder), (std::vector<std::string>{"keep.tif", "state"}));
}

TEST_F(ImageBufferTest, ZoomAndFitting) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(1000, 2000, 1), 0);
    RECT display{};
    int zoom = 0;
    // Width allows 500/1000 = 0.5, height 500/2000 = 0.25; the smaller wins. The page becomes 250
    // × 500 and is centred, with (500 − 250) / 2 = 125 on the left.
    ASSERT_EQ(holder.FitToWindow(RECT{0, 0, 500, 500}, &display, &zoom), 0);
    EXPECT_EQ(display, (RECT{125, 0, 375, 500}));
    EXPECT_EQ(zoom, 25);
    const ImageObject* reduced = holder.ReducedCopy();
    ASSERT_NE(reduced, nullptr);
    EXPECT_EQ(ImgGetWidth(reduced), 250);
    EXPECT_EQ(ImgGetHeight(reduced), 500);
    // The same zoom again rebuilds nothing.
    EXPECT_EQ(holder.SetZoom(25), 0);
    // The same pointer, not just an equal picture: the copy was kept. A pointer held across a real
    // zoom change must be fetched again.
    EXPECT_EQ(holder.ReducedCopy(), reduced);
    ASSERT_EQ(holder.SetZoom(50), 0);
    EXPECT_NE(holder.ReducedCopy(), nullptr);
    EXPECT_EQ(ImgGetWidth(holder.ReducedCopy()), 500);
    ASSERT_EQ(holder.SetZoom(100), 0);
    // At full size no reduced copy exists, so callers have to expect null.
    EXPECT_EQ(holder.ReducedCopy(), nullptr);

    // A scale just short of the next percent counts as it: 300 / 1000 × 2000 …
    ImageBuffer wide;
    ASSERT_EQ(wide.CreateBlank(3000, 1000, 1), 0);
    // Width is the limit here, 1000/3000, as the height would allow 1.0. The rectangle may be null
    // when just the zoom is wanted.
    ASSERT_EQ(wide.FitToWindow(RECT{0, 0, 1000, 1000}, nullptr, &zoom), 0);
    EXPECT_EQ(zoom, 33);  // scale 0.3333: 333 mod 10 is 3
    ASSERT_EQ(wide.FitToWindow(RECT{0, 0, 1999, 1000}, nullptr, &zoom), 0);
    EXPECT_EQ(zoom, 67);  // scale 0.6663: 666 mod 10 is 6
    EXPECT_EQ(ImageBuffer().FitToWindow(RECT{0, 0, 10, 10}, nullptr, nullptr), -1);

    RECT moved{0, 0, 500, 1000};
    // The zoom follows from the rectangle, 500/1000 = 50 percent, and the offsets 10 and 20 are
    // added to its edges.
    ASSERT_EQ(holder.SetDisplayRect(&moved, 10, 20), 0);
    EXPECT_EQ(holder.Zoom(), 50);
    ASSERT_EQ(holder.GetDisplayRect(&display), 0);
    EXPECT_EQ(display, (RECT{10, 20, 510, 1020}));
    const RECT flat{0, 0, 500, 0};
    // A rectangle without height gives no usable scale and is refused.
    EXPECT_EQ(holder.SetDisplayRect(&flat, 0, 0), -1);
}

TEST_F(ImageBufferTest, DrawingBelowFullSizeSendsOnlyTheClipBoxOfTheReducedCopy) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(1000, 2000, 1), 0);
    ASSERT_EQ(holder.SetZoom(25), 0);  // display (0, 0, 250, 500)
    RecordingDC dc(RECT{0, 0, 800, 800});
    dc.IntersectClipRect(RECT{100, 400, 300, 520});
    const RECT client{0, 0, 800, 800};

    struct Case {
        bool clamp;
        // Arguments in the order of the call: destination x, y, width, height, source x, y, first
        // scan line, line count, followed by the copy's 250 × 500 size. Clamping pulls the source
        // inside the copy: 200 columns from 100 would end at 300, so x becomes 250 − 200 = 50, and
        // y rises from −20 to 0.
        const char* blit;
    };
    // The clip box (100, 400)–(300, 520) meets the client area; in the
    // 250 × 500 copy its source rows start at 500 − 120 − 400 = −20.
    const Case cases[] = {
        {false, "SetDIBitsToDevice(100,400,200,120,100,-20,0,500,250,500,1)"},
        {true, "SetDIBitsToDevice(100,400,200,120,50,0,0,500,250,500,1)"},
    };
    for (const Case& c : cases) {
        // The log accumulates over draws; without this the second case would count the calls of
        // the first.
        dc.ClearLog();
        ASSERT_EQ(holder.Draw(dc, -1, c.clamp, &client), 0);
        const auto blits = dc.CallsStartingWith("SetDIBitsToDevice");
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_EQ(blits[0], c.blit) << c.clamp;
        EXPECT_EQ(dc.CountCalls("StretchDIBits"), 0);
        // Scrolled to its corner, the page gets black edges left and above.
        EXPECT_EQ(dc.CountCalls("FillRect"), 2);
    }

    // A memory DC or printer (no window) takes the whole image at the scale.
    RecordingDC memory(RECT{0, 0, 100, 100});
    ASSERT_EQ(holder.Draw(memory, -1, true, nullptr), 0);
    ASSERT_EQ(memory.CountCalls("SetDIBitsToDevice"), 1);
    // The full 250 × 500 is sent although the context measures 100 × 100: with no client area
    // given, the clip box does not limit the blit.
    EXPECT_EQ(memory.CallsStartingWith("SetDIBitsToDevice")[0], "SetDIBitsToDevice(0,0,250,500,0,0,0,500,250,500,1)");

    // At full size the whole image is stretched from the clip box.
    ASSERT_EQ(holder.SetZoom(100), 0);
    dc.ClearLog();
    ASSERT_EQ(holder.Draw(dc, -1, false, &client), 0);
    ASSERT_EQ(dc.CountCalls("StretchDIBits"), 1);
    // Searching backwards from position 0 tests for a prefix, leaving the remaining arguments
    // open. Source rows count from the bottom: 2000 − 120 − 400 = 1480.
    EXPECT_EQ(dc.CallsStartingWith("StretchDIBits")[0].rfind("StretchDIBits(100,400,200,120,100,1480,200,120,", 0), 0u)
        << dc.CallsStartingWith("StretchDIBits")[0];
    EXPECT_EQ(ImageBuffer().Draw(dc, -1, false, &client), -1);
}

TEST_F(ImageBufferTest, TheBackgroundIsFilledAroundTheDisplayRectangle) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(100, 100, 1), 0);
    RECT display{20, 10, 120, 110};
    ASSERT_EQ(holder.SetDisplayRect(&display, 0, 0), 0);
    RecordingDC dc(RECT{0, 0, 300, 300});
    const RECT client{0, 0, 300, 300};
    EXPECT_EQ(holder.FillBackground(dc, BrushDesc{}, &client), 1);
    // The rectangle touches no edge of the client area, so four strips remain: 20 wide on the
    // left, 10 high on top, 180 on the right and 190 below.
    EXPECT_EQ(dc.CountCalls("FillRect"), 4);
    EXPECT_EQ(holder.FillBackground(dc, BrushDesc{}, nullptr), 0);
}

TEST_F(ImageBufferTest, RotationKeepsThePaletteAndCopiesCarryTheRectangles) {
    ImageBuffer holder;
    ASSERT_EQ(holder.CreateBlank(30, 10, 1), 0);
    // The colour value holds blue in its third byte, so 0x00FF0000 reads back as blue 255, green
    // 0, red 0.
    holder.SetPaletteEntry(1, 0x00FF0000);
    ASSERT_EQ(holder.Rotate(90.0, true), 0);
    RECT rect{};
    ASSERT_EQ(holder.GetImageRect(&rect), 0);
    EXPECT_EQ(rect, (RECT{0, 0, 10, 30}));
    EXPECT_EQ(PaletteEntry(holder.Image(), 1), (std::array<int, 3>{255, 0, 0}));

    ImageBuffer copy;
    ASSERT_EQ(copy.CopyFrom(holder), 0);
    // Two separate images, so changing or freeing one holder leaves the other's pixels alone.
    EXPECT_NE(copy.Image(), holder.Image());
    EXPECT_EQ(PaletteEntry(copy.Image(), 1), (std::array<int, 3>{255, 0, 0}));
    ASSERT_EQ(copy.GetImageRect(&rect), 0);
    EXPECT_EQ(rect, (RECT{0, 0, 10, 30}));

    ImageBuffer stamp;
    stamp.Adopt(ImgCreateBilevel(2, 8));  // all bits clear: black in the layer
    // The stamp is 8 wide and 2 high, as the creating call takes the height first. Column 0 turns
    // black in row 3 although both offsets are above 0, so the paste also covers pixels left of
    // the given position; row 5 lies below it.
    ASSERT_EQ(copy.PasteImage(stamp, 2, 3), 0);
    EXPECT_FALSE(BitAt(copy.Image(), 0, 3));
    EXPECT_TRUE(BitAt(copy.Image(), 0, 5));
}

TEST_F(ImageBufferTest, ImageInfoGoesToTheInstalledDialogWithTheSplitPath) {
    static ImageInfoRequest seen;
    static int calls = 0;
    // Statics outlive the test, so a repeated run in one process would otherwise start with the
    // old count.
    calls = 0;
    ScopedHook<ImageInfoShowFunction> hook(ImageInfoShowSlot(), [](ImageBuffer&, const ImageInfoRequest& request) {
        seen = request;
        ++calls;
    });
    ImageBuffer holder;
    // An empty holder answers 0 without calling the dialog; the count of 1 after the second call
    // confirms it.
    EXPECT_EQ(holder.ShowImageInfo("/scans/page.tif", 3), 0);
    ASSERT_EQ(holder.CreateBlank(8, 8, 1), 0);
    EXPECT_EQ(holder.ShowImageInfo("/scans/page.tif", 3), 1);
    ASSERT_EQ(calls, 1);
    EXPECT_EQ(seen.folder, "/scans");
    EXPECT_EQ(seen.title, "page");
    // The extension comes without its dot and in capitals.
    EXPECT_EQ(seen.extension, "TIF");
    EXPECT_EQ(seen.value, 3);

    struct Case {
        const char* path;
        const char* folder;
        const char* title;
        const char* extension;
    };
    // A bare name gets the folder text "Current". A leading dot belongs to the title, and a dot in
    // a folder name starts no extension.
    const Case cases[] = {
        {"page.tif", "Current", "page", "TIF"},
        {"/a/.hidden", "/a", ".hidden", ""},
        {"/a/b.c/noext", "/a/b.c", "noext", ""},
    };
    for (const Case& c : cases) {
        const ImageInfoRequest r = MakeImageInfoRequest(c.path, 0);
        EXPECT_EQ(r.folder, c.folder) << c.path;
        EXPECT_EQ(r.title, c.title) << c.path;
        EXPECT_EQ(r.extension, c.extension) << c.path;
    }
}

}  // namespace
}  // namespace lyr::test
