/*
 * Runs whole conversions from PDF to TIFF with the real Ghostscript library and checks the pages,
 * the messages to the user and the files left on disk. The fixture makes its sample PDFs with the
 * same interpreter, and the tests load the resulting TIFF back to look for ink in the right
 * quarters. The question about an existing TIFF and the library names are process-wide settings,
 * so tests change them through setters and the fixture puts them back. Failure cases check that
 * one message appears and that no partial output is left behind.
 */
#include "imaging/library/PdfToTiff.h"

#include <string>
#include <vector>

#include "imaging/library/GhostscriptLibrary.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/TiffFiles.h"
#include "platform/core/Progress.h"
#include "tests/imaging/library/ImagingTestSupport.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/RecordingProgress.h"

namespace lyr {
namespace {

using test::RecordingProgress;
using test::ShellGuard;

// Two one-inch pages: a square of ink at the top left of the first, at the
// bottom right of the second (PostScript counts y upwards).
constexpr const char* kTwoPages =
    "%!PS\n"
    "<< /PageSize [72 72] >> setpagedevice\n"
    "0 36 36 36 rectfill showpage\n"
    "36 0 36 36 rectfill showpage\n";

class PdfToTiffTest : public test::ImagingTest {
protected:
    void SetUp() override {
        test::ImagingTest::SetUp();
        // With no asker installed a test gets no question about an existing TIFF. The setter
        // returns the one it replaces, which TearDown needs.
        m_previousAsker = SetPdfTiffExistsAsker(nullptr);
    }
    void TearDown() override {
        SetPdfTiffExistsAsker(m_previousAsker);
        // An empty list brings back the usual library names. Without this, a test that named a
        // missing library would leave the following ones without an interpreter.
        SetGhostscriptLibraryNames({});
        test::ImagingTest::TearDown();
    }

    // A PDF made from the PostScript by the same interpreter.
    std::filesystem::path MakePdf(const std::string& name, const std::string& postscript = kTwoPages) {
        const auto ps = Path(name + ".ps");
        WriteText(ps, postscript);
        const GhostscriptApi* api = LoadGhostscript(nullptr);
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // path, so the check is followed by an explicit return of an empty one.
        EXPECT_NE(api, nullptr) << "libgs is one of the program's dependencies";
        if (!api) return {};
        const auto pdf = Path(name + ".pdf");
        // The first entry takes the place of the program name, as in an argv; the switches start
        // after it.
        const int code = RunGhostscript(api, {"ps2pdf", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                                              "-sOutputFile=" + pdf.string(), ps.string()});
        // Ghostscript may report a normal end as a quit code instead of 0, so both count as
        // success.
        EXPECT_TRUE(code == 0 || code == kGhostscriptQuit) << code;
        return pdf;
    }

    static void WriteText(const std::filesystem::path& path, const std::string& text) {
        test::WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // The right and bottom bounds are exclusive, and one black pixel is enough for an answer of
    // true.
    static bool HasInk(const ImageObject& page, int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (test::BlackAt(page, x, y)) return true;
            }
        }
        return false;
    }

    // The TIFF holds two 350 dpi G4 pages of one inch with the ink where it was drawn.
    static void ExpectTwoPages(const std::filesystem::path& tiff) {
        std::uint16_t format = 0;
        const ShellGuard pages(ShellLoadImageFile(tiff, &format));
        // An ASSERT that fails here leaves only this helper; the calling test goes on, already
        // marked as failed.
        ASSERT_NE(pages.shell, nullptr);
        EXPECT_EQ(format, kTiffCompressionG4);
        ASSERT_EQ(ShellCount(pages.shell), 2);
        for (int i = 0; i < 2; ++i) {
            const ImageObject* page = ShellGet(pages.shell, i);
            EXPECT_EQ(ImgGetType(page), kImgBilevel);
            EXPECT_EQ(ImgGetWidth(page), 350);
            EXPECT_EQ(ImgGetHeight(page), 350);
            EXPECT_EQ(ImgGetXDpi(page), 350);
            EXPECT_EQ(ImgGetYDpi(page), 350);
        }
        const ImageObject& first = *ShellGet(pages.shell, 0);
        const ImageObject& second = *ShellGet(pages.shell, 1);
        // Half an inch is 175 pixels at 350 dpi. The areas stop 10 pixels short of that middle on
        // either side, so rounding at the edge of a square cannot change the result.
        EXPECT_TRUE(HasInk(first, 10, 10, 165, 165));
        EXPECT_FALSE(HasInk(first, 185, 185, 350, 350));
        EXPECT_TRUE(HasInk(second, 185, 185, 340, 340));
        EXPECT_FALSE(HasInk(second, 0, 0, 165, 165));
    }

    // Collects the messages meant for the user, so that tests can count them and compare their
    // text.
    test::RecordingMessageSink m_messages;
    PdfTiffExistsAsker m_previousAsker = nullptr;
};

PdfTiffExistsChoice g_choice = PdfTiffExistsChoice::ConvertAgain;
int g_questions = 0;
// Stands in for the user: it answers with whatever g_choice holds and counts how often it was
// asked. A test sets g_choice, and resets g_questions if it counts, before converting.
PdfTiffExistsChoice Answer(const std::filesystem::path&) {
    ++g_questions;
    return g_choice;
}

TEST_F(PdfToTiffTest, TwoPagePdfBecomesATwoPageGroupFourTiffAt350Dpi) {
    const auto pdf = MakePdf("score");
    const auto tiff = Path("score.tif");
    RecordingProgress progress;
    ProgressSink* previous = SetProgressSink(&progress);
    const bool converted = ConvertPdfToTiff(pdf, tiff);
    // The sink is a local object, so it is taken out before the first assertion that could end the
    // test and leave a pointer to it behind.
    SetProgressSink(previous);
    ASSERT_TRUE(converted);
    EXPECT_TRUE(m_messages.Messages().empty());
    ExpectTwoPages(tiff);
    ASSERT_EQ(progress.texts.size(), 1u);
    EXPECT_EQ(progress.texts[0], PdfToTiffNoticeText(pdf, tiff));
    EXPECT_EQ(progress.ends, 1);
    // The interpreter's chatter went to the trace, not to the terminal.
    EXPECT_FALSE(test::ReportRecorder::AtLevel(kTraceDetail).empty());
}

TEST_F(PdfToTiffTest, PercentSignsInPathsAreTakenLiterally) {
    // The sample is made under a plain name and copied, because Ghostscript reads a percent sign
    // in its output file name as a page number format.
    const auto made = MakePdf("plain");
    const auto folder = Path("100% sure %d");
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const auto pdf = folder / "scan %d of 5%.pdf";
    const auto tiff = folder / "scan %d of 5%.tif";
    std::filesystem::copy_file(made, pdf);
    ASSERT_TRUE(ConvertPdfToTiff(pdf, tiff)) << (m_messages.Messages().empty() ? "" : m_messages.Messages()[0].text);
    ExpectTwoPages(tiff);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison. The
    // exact list also shows that no file with an expanded name or a temporary one was left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"scan %d of 5%.pdf", "scan %d of 5%.tif"}));
}

TEST_F(PdfToTiffTest, AMissingInterpreterIsAFailureTheUserIsTold) {
    // A proper PDF head is enough here, since the conversion has to fail at loading the library.
    WriteText(Path("any.pdf"), "%PDF-1.4\n");
    SetGhostscriptLibraryNames({"libgs-not-installed.so.99"});
    EXPECT_FALSE(ConvertPdfToTiff(Path("any.pdf"), Path("any.tif")));
    EXPECT_FALSE(std::filesystem::exists(Path("any.tif")));
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    const Message& message = m_messages.Messages()[0];
    EXPECT_EQ(message.icon, MsgIcon::Stop);
    // Finding the text at position 0 with rfind tests for a prefix. The rest of the message must
    // name the library that was not found.
    EXPECT_EQ(message.text.rfind(kPdfToTiffFailedText, 0), 0u) << message.text;
    EXPECT_NE(message.text.find("libgs-not-installed.so.99"), std::string::npos) << message.text;
}

TEST_F(PdfToTiffTest, InputTheInterpreterCannotReadIsAFailure) {
    WriteText(Path("damaged.pdf"), "%PDF-1.4\nthis is no PDF and no PostScript {\n");
    // Its head passes for a PDF's, and the interpreter stops at its error.
    WriteText(Path("error.pdf"), "%!PS %PDF-1.4\n} this is no PDF {\n");
    WriteText(Path("text.pdf"), "this is no PDF and no PostScript {\n");
    // The interpreter would run it, and it never ends.
    WriteText(Path("loop.pdf"), "%!PS\n{ } loop\n");
    // Each input fails for its own reason, and the user sees that reason. The PostScript loop must
    // be turned away by its head alone, as running it would hang the test.
    const struct {
        const char* name;
        std::filesystem::path pdf;
        const char* cause;
    } cases[] = {{"damaged", Path("damaged.pdf"), "The PDF file is damaged or holds no page."},
                 {"error", Path("error.pdf"), "The PDF interpreter cannot read it: it is damaged or no PDF file."},
                 {"missing", Path("missing.pdf"), "The file does not exist."},
                 {"text", Path("text.pdf"), "It is no PDF file: it does not start as one."},
                 {"PostScript", Path("loop.pdf"), "It is no PDF file: it does not start as one."}};
    for (const auto& c : cases) {
        // Messages pile up over the loop, so they are cleared to make the count of one hold for
        // each case.
        m_messages.Clear();
        EXPECT_FALSE(ConvertPdfToTiff(c.pdf, Path("out.tif"))) << c.name;
        EXPECT_FALSE(std::filesystem::exists(Path("out.tif"))) << c.name;
        ASSERT_EQ(m_messages.Messages().size(), 1u) << c.name;
        EXPECT_EQ(m_messages.Messages()[0].text, std::string(kPdfToTiffFailedText) + "\n" + c.pdf.string() + ": " + c.cause);
    }
}

TEST_F(PdfToTiffTest, ATruncatedPdfIsAFailureAndLeavesNoFile) {
    // The interpreter answers success on these and writes nothing.
    const auto whole = test::ReadBytes(MakePdf("whole"));
    ASSERT_GT(whole.size(), 600u);
    // Both cuts keep the head of the file but lose the cross-reference table and trailer at its
    // end. As the interpreter reports success, the failure has to be recognised from the missing
    // output.
    for (const std::size_t kept : {std::size_t{120}, std::size_t{300}}) {
        m_messages.Clear();
        const auto pdf = Path("cut.pdf");
        test::WriteBytes(pdf, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept)));
        EXPECT_FALSE(ConvertPdfToTiff(pdf, Path("cut.tif"))) << kept;
        EXPECT_FALSE(std::filesystem::exists(Path("cut.tif"))) << kept;
        ASSERT_EQ(m_messages.Messages().size(), 1u) << kept;
        const Message& message = m_messages.Messages()[0];
        EXPECT_EQ(message.icon, MsgIcon::Stop);
        EXPECT_EQ(message.text,
                  std::string(kPdfToTiffFailedText) + "\n" + pdf.string() + ": The PDF file is damaged or holds no page.");
    }
}

TEST_F(PdfToTiffTest, AnExistingTiffIsKeptReplacedOrLeftAsTheUserSays) {
    const auto pdf = MakePdf("score");
    const auto tiff = Path("score.tif");
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    SetPdfTiffExistsAsker(Answer);
    // Keeping it or cancelling needs no interpreter at all.
    SetGhostscriptLibraryNames({"libgs-not-installed.so.99"});
    // Using the existing file counts as success, since the caller has a TIFF to go on with;
    // cancelling returns false. In both cases the user is asked once and the old bytes stay.
    const struct {
        PdfTiffExistsChoice choice;
        bool result;
    } keep[] = {{PdfTiffExistsChoice::UseExisting, true}, {PdfTiffExistsChoice::Cancel, false}};
    for (const auto& c : keep) {
        test::WriteBytes(tiff, old);
        g_choice = c.choice;
        g_questions = 0;
        EXPECT_EQ(ConvertPdfToTiff(pdf, tiff), c.result);
        EXPECT_EQ(g_questions, 1);
        EXPECT_EQ(test::ReadBytes(tiff), old);
    }
    EXPECT_TRUE(m_messages.Messages().empty());

    // From here on a real conversion is needed, so the usual library names come back.
    SetGhostscriptLibraryNames({});
    g_choice = PdfTiffExistsChoice::ConvertAgain;
    ASSERT_TRUE(ConvertPdfToTiff(pdf, tiff));
    ExpectTwoPages(tiff);
    EXPECT_TRUE(ConvertPdfToTiffFileExists(tiff));
    EXPECT_FALSE(ConvertPdfToTiffFileExists(Path("nothing.tif")));
}


// Converting again over an existing TIFF replaces it only with a complete
// conversion: when the interpreter is missing or the PDF is damaged the
// user's file stays as it was.
TEST_F(PdfToTiffTest, AFailedConversionAgainLeavesTheExistingTiff) {
    const auto tiff = Path("kept.tif");
    const std::vector<std::uint8_t> old = {'o', 'l', 'd'};
    WriteText(Path("damaged.pdf"), "this is no PDF and no PostScript {\n");
    SetPdfTiffExistsAsker(Answer);
    g_choice = PdfTiffExistsChoice::ConvertAgain;
    const struct {
        const char* what;
        std::vector<std::string> libraries;
    } cases[] = {{"interpreter missing", {"libgs-not-installed.so.99"}}, {"damaged PDF", {}}};
    for (const auto& c : cases) {
        m_messages.Clear();
        // The old file is written anew for each case, so damage done in one cannot carry over into
        // the next.
        test::WriteBytes(tiff, old);
        SetGhostscriptLibraryNames(c.libraries);
        EXPECT_FALSE(ConvertPdfToTiff(Path("damaged.pdf"), tiff)) << c.what;
        EXPECT_EQ(test::ReadBytes(tiff), old) << c.what;
        EXPECT_EQ(m_messages.Messages().size(), 1u) << c.what;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(tiff.parent_path())) files += entry.is_regular_file();
        // The two files are the damaged PDF and the kept TIFF. A leftover temporary output in the
        // folder would raise the count.
        EXPECT_EQ(files, 2) << c.what << ": nothing left beside them";
    }
}

}  // namespace
}  // namespace lyr
