// The image document's files and clipboard: opening TIFF, BMP and PDF
// files, the save formats and their messages, and page images on the
// clipboard.

#include <tiffio.h>

#include <cstring>
#include <fstream>

#include "imaging/library/DibHeader.h"
#include "imaging/library/GhostscriptLibrary.h"
#include "imaging/library/PdfToTiff.h"
#include "imaging/library/TiffFiles.h"
#include "imaging/ui/ImageClipboard.h"
#include "platform/core/Progress.h"
#include "tests/support/RecordingProgress.h"
#include "platform/ui/FileDialog.h"
#include "tests/imaging/interface/InterfaceTestSupport.h"
#include "tests/imaging/ui/ImageDocFixture.h"

namespace lyr::test {
namespace {

// Messages are compared as whole strings, so a change to the program's wording must be made here
// too.
constexpr const char* kGrayG4 = "Cannot save grey image as a TIFF CCITT G4 file. Please select other file format.";
constexpr const char* kMultiBmp = "Cannot save multi-page image as a bitmap file. Please select other file format.";

class ImageDocFilesTest : public ImageDocFixture {
protected:
    // Answers the Save As dialogs in turn (a filter index, or 0 to cancel) and records what they offered.
    ScopedFileChooser Answer(std::vector<int> filters, const std::string& name) {
        // Replaces the file dialog while the returned object lives. The position in the list comes
        // from the size of m_requests, so a test that calls Answer again must clear that vector
        // first. The filters and name are captured by value because the lambda outlives this call.
        return ScopedFileChooser([this, filters, name](const FileDialogRequest& request) {
            m_requests.push_back(request);
            FileDialogAnswer answer;
            const std::size_t turn = m_requests.size() - 1;
            // A dialog beyond the end of the list is cancelled, so a save that keeps asking comes
            // to an end and shows up in the request count.
            if (turn >= filters.size() || filters[turn] == 0) return answer;
            answer.bAccepted = true;
            answer.nFilterIndex = filters[turn];
            answer.paths = {Path(name).string()};
            return answer;
        });
    }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const Message& message : m_messages.Messages()) texts.push_back(message.text);
        return texts;
    }
    // Loads the file afresh from disk, so the count tells what was written and not what the
    // document holds in memory.
    int PagesIn(const std::filesystem::path& path) {
        ShellGuard shell(ShellLoadTiffFile(path));
        return ShellCount(shell.shell);
    }

    std::vector<FileDialogRequest> m_requests;
};

TEST_F(ImageDocFilesTest, GrayPagesAsG4AndSeveralPagesAsBmpAreRefusedAndAskedAgain) {
    auto gray = [] { return MakeGray(8, 8, [](int x, int) { return x * 20; }); };
    CImageDoc* doc = NewDocument({gray(), gray(), gray()});
    ASSERT_NE(doc, nullptr);
    {
        // A new document: several pages preselect G4, which gray pages refuse; then uncompressed.
        auto chooser = Answer({3, 1}, "pages.tif");
        RecordingProgress progress;
        ScopedHook<ProgressSink> showProgress(ProgressSinkSlot(), &progress);
        EXPECT_TRUE(doc->DoSave({}, true));
        // The name takes the filter's upper-case extension. A single entry means that the refused
        // G4 attempt reported no progress.
        EXPECT_EQ(progress.texts, (std::vector<std::string>{"Saving pages.TIF"}));
        ASSERT_EQ(m_requests.size(), 2u);
        EXPECT_EQ(m_requests[0].nFilterIndex, 3);
        // After the refusal the dialog opens on G4 again; the second answer, filter 1, is what
        // leads to an uncompressed TIFF.
        EXPECT_EQ(m_requests[1].nFilterIndex, 3);
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kGrayG4}));
        EXPECT_EQ(doc->GetSaveFormat(), kSaveTiffNone);
        EXPECT_EQ(doc->GetPathName(), Path("pages.TIF").string());
        EXPECT_EQ(PagesIn(doc->GetPathName()), 3);
        EXPECT_FALSE(doc->IsModified());
    }
    // With the two old requests still recorded, the next dialog would count as turn 2, past the
    // end of a two-entry list, and be cancelled without trying the bitmap.
    m_requests.clear();
    m_messages.Clear();
    // Two of the three pages remain, still too many for a bitmap.
    doc->OnDeletePage();
    {
        // Filter 4 is the bitmap, which is refused; the 0 then cancels the second dialog, so
        // DoSave returns false.
        auto chooser = Answer({4, 0}, "pages.bmp");
        EXPECT_FALSE(doc->DoSave({}, true));
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{kMultiBmp}));
        EXPECT_EQ(m_requests.size(), 2u);
    }
}

TEST_F(ImageDocFilesTest, ANewScanPreselectsPackBitsForOnePageAndG4ForSeveral) {
    struct Case {
        int pages;
        int filter;
        const char* extension;
    };
    for (const Case& c : {Case{1, 2, "tif"}, Case{2, 3, "tif"}}) {
        std::vector<ImageObject> pages;
        for (int i = 0; i < c.pages; ++i) pages.push_back(MakeBilevel(BlankRows(8, 8)));
        CImageDoc* doc = NewDocument(std::move(pages));
        ASSERT_NE(doc, nullptr);
        // Cleared on each pass, so that the single answer belongs to this document's first dialog
        // and the count below starts from zero.
        m_requests.clear();
        auto chooser = Answer({0}, "scan");
        EXPECT_FALSE(doc->DoFileSave());
        ASSERT_EQ(m_requests.size(), 1u);
        EXPECT_EQ(m_requests[0].nFilterIndex, c.filter) << c.pages;
        EXPECT_EQ(m_requests[0].defaultExt, "TIF");
        ASSERT_EQ(m_requests[0].filters.size(), 4u);
        EXPECT_EQ(m_requests[0].filters[3].name, "Bitmap (*.bmp)");
        doc->OnCloseDocument();
    }
}

TEST_F(ImageDocFilesTest, ATiffOfMoreThanThirtyTwoPagesOpensItsFirstAndSaveAsksANewName) {
    ImageGuard page;
    page.image = MakeBilevel(BlankRows(8, 8));
    // Forty pointers to one page: the file gets 40 pages while the guard still has just one image
    // to free.
    std::vector<const ImageObject*> pages(40, page.get());
    const auto path = Path("long.tif");
    ASSERT_EQ(ImgSaveImagesFile(path, pages.data(), 40, kFormatTiffG4), 0);
    auto* doc = dynamic_cast<CImageDoc*>(m_kind->OpenDocumentFile(path.string()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPageCount(), 32);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_NE(m_messages.Messages()[0].text.find("40 pages"), std::string::npos);
    // The document holds only 32 of the 40 pages. With no path it cannot be saved straight over
    // the longer file: DoFileSave has to ask for a name, and after the cancel the file still has
    // its 40 pages.
    EXPECT_EQ(doc->GetPathName(), "");
    EXPECT_EQ(m_frameHooks.kinds.front(), 32);
    auto chooser = Answer({0}, "long.tif");
    EXPECT_FALSE(doc->DoFileSave());
    EXPECT_EQ(m_requests.size(), 1u);
    EXPECT_EQ(PagesIn(path), 40);
}

// A colour page as libtiff writes it: three samples a pixel.
void WriteColourTiff(const std::filesystem::path& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    // Samples are interleaved, so one scanline carries whole pixels: 4 pixels of 3 bytes fill the
    // 12-byte row.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    std::uint8_t row[12] = {};
    for (std::uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(tiff, row, y, 0);
    TIFFClose(tiff);
}

TEST_F(ImageDocFilesTest, AFileThatCannotOpenSaysWhichAndWhyAndMakesNoDocument) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // file is opened.
    std::ofstream(Path("notes.tif")) << "not an image, only text";
    WriteColourTiff(Path("colour.tif"));
    {
        ImageGuard page;
        page.image = MakeBilevel(BlankRows(64, 64));
        ASSERT_EQ(ImgSaveTiffNone(Path("whole.tif"), page.get()), 0);
        std::ifstream whole(Path("whole.tif"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        // The first 40 bytes keep the TIFF signature but not the 512 bytes that 64 rows of 8 bytes
        // need, so the file is recognised and then found damaged.
        std::ofstream(Path("cut.tif"), std::ios::binary) << bytes.substr(0, 40);
    }
    // A bitmap whose info header says RLE compression.
    std::string bmp(54, '\0');
    // The 54 bytes are a 14-byte file header and a 40-byte info header. Offset 14 holds the info
    // header's size, 28 the bits per pixel and 30 the compression, where 1 is 8-bit RLE. The
    // values fit in the low byte of their little-endian fields, and the rest stays zero.
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[14] = 40;
    bmp[28] = 8;
    bmp[30] = 1;
    std::ofstream(Path("packed.bmp"), std::ios::binary) << bmp;
    const struct {
        const char* file;
        const char* cause;
    } cases[] = {
        {"notes.tif", "the file is not a TIFF or BMP image."},
        {"colour.tif", "it is a colour image. Note, that only black & white or greyscale images can be opened."},
        {"cut.tif", "the image file is damaged: its pages cannot be read."},
        {"packed.bmp", "Lyrandelle does not support compressed bitmap files."},
        {"missing.tif", "the file cannot be read (No such file or directory)."},
    };
    for (const auto& c : cases) {
        // Cleared for each file, since the comparison below expects exactly one message.
        m_messages.Clear();
        const auto path = Path(c.file);
        EXPECT_EQ(m_kind->OpenDocumentFile(path.string()), nullptr) << c.file;
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Cannot open " + path.string() + ":\n" + c.cause});
        EXPECT_EQ(m_kind->GetDocumentCount(), 0) << c.file;
    }
}

TEST_F(ImageDocFilesTest, ASaveThatCannotWriteSaysWhichFileAndWhy) {
    ImageGuard page;
    page.image = MakeBilevel(BlankRows(8, 8));
    ASSERT_EQ(ImgSaveTiffNone(Path("page.tif"), page.get()), 0);
    auto* doc = dynamic_cast<CImageDoc*>(m_kind->OpenDocumentFile(Path("page.tif").string()));
    ASSERT_NE(doc, nullptr);
    m_messages.Clear();
    // The folder is never created, so the save has to fail on the missing folder and name it in
    // the message.
    const auto target = Path("gone") / "page.tif";
    EXPECT_FALSE(doc->DoSave(target.string(), true));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Warning: File save failed\nCannot save " + target.string() +
                                                       ": the folder " + Path("gone").string() + " does not exist."});
    doc->OnCloseDocument();
}

TEST_F(ImageDocFilesTest, APdfOpensAsATiffBesideItWithoutTouchingAnExistingOne) {
    const GhostscriptApi* api = LoadGhostscript(nullptr);
    ASSERT_NE(api, nullptr) << "libgs is one of the program's dependencies";
    const auto ps = Path("score.ps");
    // Two pages of 72 by 72 points, one inch square. The first has its top left quarter filled,
    // the second its bottom right.
    std::ofstream(ps) << "%!PS\n<< /PageSize [72 72] >> setpagedevice\n0 36 36 36 rectfill showpage\n"
                         "36 0 36 36 rectfill showpage\n";
    const auto pdf = Path("score.pdf");
    // The first argument stands in the place of a program name, which Ghostscript does not read as
    // an option.
    ASSERT_EQ(RunGhostscript(api, {"ps2pdf", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                   "-sOutputFile=" + pdf.string(), ps.string()}),
              0);
    // Takes the name the converted file would otherwise get, so the conversion must move on to
    // score-2.tif and leave these bytes alone.
    std::ofstream(Path("score.tif")) << "keep me";
    // Null here does not mean failure: no document is made for the PDF itself, and the converted
    // TIFF is found through the document list.
    EXPECT_EQ(m_kind->OpenDocumentFile(pdf.string()), nullptr);
    // The TIFF was opened as a document of its own.
    ASSERT_EQ(m_kind->GetDocumentCount(), 1);
    auto* doc = dynamic_cast<CImageDoc*>(m_kind->GetDocuments().front());
    EXPECT_EQ(doc->GetPathName(), Path("score-2.tif").string());
    EXPECT_EQ(doc->GetPageCount(), 2);
    EXPECT_EQ(ReadBytes(Path("score.tif")), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

TEST_F(ImageDocFilesTest, CopiedSelectionsCarryTheirPaletteAndPasteBackUnchanged) {
    const std::vector<std::string> rows = NoiseRows(24, 12, 5);
    CImageDoc* bilevel = NewDocument({MakeBilevel(rows)});
    CImageDoc* gray = NewDocument({MakeGray(12, 6, [](int x, int y) { return x * 20 + y; })});
    ASSERT_NE(bilevel, nullptr);
    ASSERT_NE(gray, nullptr);
    // Reads the number of colours used from the info header at the start of the packed DIB, or
    // gives -1 when there is no DIB or it is too short for a header. The bytes are copied out with
    // memcpy, which needs no alignment.
    const auto paletteEntries = [] {
        const auto dib = PackedDibOnClipboard();
        if (!dib || dib->size() < BitmapInfoHeader::kSize) return -1;
        std::uint32_t used = 0;
        std::memcpy(&used, dib->data() + BitmapInfoHeader::kOffClrUsed, 4);
        return static_cast<int>(used);
    };
    // Right and bottom are exclusive: 16 pixels from column 3, rows 2 to 9. Column 3 lies inside a
    // byte, so the copied bits have to be shifted and not just moved as bytes.
    ASSERT_TRUE(bilevel->CopyToClipboard(3, 2, 19, 10));
    EXPECT_EQ(paletteEntries(), 2);
    ASSERT_TRUE(bilevel->PasteFromClipboard());
    std::vector<std::string> part;
    for (int y = 2; y < 10; ++y) part.push_back(rows[static_cast<std::size_t>(y)].substr(3, 16));
    EXPECT_EQ(BilevelRows(*bilevel->GetFloating()), part);

    // Covers the whole 12 by 6 page, so the pasted pixels can be compared with the page itself.
    ASSERT_TRUE(gray->CopyToClipboard(0, 0, 12, 6));
    EXPECT_EQ(paletteEntries(), 256);
    ASSERT_TRUE(gray->PasteFromClipboard());
    EXPECT_EQ(GrayPixels(*gray->GetFloating()), GrayPixels(*gray->GetCurrentPage()));
    // Left equals right, so the selection has no width and the copy is refused.
    EXPECT_FALSE(gray->CopyToClipboard(2, 2, 2, 5));
}

TEST_F(ImageDocFilesTest, FreeSiblingNamesSkipFilesThatExist) {
    EXPECT_EQ(FreeSiblingPath(Path("a.pdf").string(), "tif"), Path("a.tif").string());
    std::ofstream(Path("a.tif")) << "x";
    std::ofstream(Path("a-2.tif")) << "x";
    // Numbering starts at 2: a.tif and a-2.tif are both taken, which leaves a-3.tif.
    EXPECT_EQ(FreeSiblingPath(Path("a.pdf").string(), "tif"), Path("a-3.tif").string());
}

}  // namespace
}  // namespace lyr::test
