// File > Scan Music in the running program, with a scripted scanner, the
// scanning questions answered by a script, and a recognition job that only
// counts the pages it is given.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

#include "app/AppMessageBox.h"
#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/program/BarLayouts.h"
#include "app/program/DocumentCommands.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanCommands.h"
#include "app/program/ScanDialogs.h"
#include "app/program/ScanPages.h"
#include "document/DocumentShell.h"
#include "document/ScoreCommandIds.h"
#include "document/recognition/RecognitionDialogs.h"
#include "imaging/interface/ImageHandle.h"
#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ScanChoiceDlgs.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "platform/core/Progress.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "recognition/ImageFileRecognition.h"
#include "tests/app/AppTestFolders.h"
#include "tests/app/ProgramRun.h"
#include "tests/imaging/scan/FakeScanDevice.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

// Runs the scanning and recognition commands against fakes that answer from scripts and record
// what they were asked. ScanningProgram owns the fakes and connects them when the program starts.
// A test queues pages and answers, does its work in the body given to Run, and then compares the
// counters and lists left in the fakes. Scripted answers are used up from the front, and an empty
// queue answers Cancel or No, so a script that runs out ends the scan.
class ScriptedScanDialogs : public ScanDialogs {
public:
    int RunScanDialog(std::vector<ImageHandle>& pages) override {
        ++scanDialogs;
        // The handles are passed on once and then forgotten here, so a second scan dialog in the
        // same test does not hand out the same pages again.
        for (ImageHandle page : scanDialogPages) pages.push_back(page);
        scanDialogPages.clear();
        return scanDialogAnswer;
    }
    int ChooseForPages(bool nextPage) override {
        // The question is recorded before an answer is looked up, so questions answered by the
        // empty-queue Cancel are counted too. The stored flag tells whether a next page could be
        // chosen.
        choicesAsked.push_back(nextPage);
        if (choices.empty()) return IDCANCEL;
        const int choice = choices.front();
        choices.pop_front();
        return choice;
    }
    bool AskRescanAt(int advisedDpi) override {
        advised.push_back(advisedDpi);
        // False stands for Ignore, which keeps the page as scanned, and true for Reset, which
        // scans it again.
        if (rescans.empty()) return false;
        const bool rescan = rescans.front();
        rescans.pop_front();
        return rescan;
    }
    bool AskCloseScores() override {
        ++closeScoresAsked;
        return closeScores;
    }
    void ReportScanError(int code) override { reports.push_back(code); }

    // Cancel is the default, so a test that wants the dialog's pages to be used has to set IDOK.
    int scanDialogAnswer = IDCANCEL;
    std::vector<ImageHandle> scanDialogPages;
    std::deque<int> choices;
    std::deque<bool> rescans;
    bool closeScores = true;

    int scanDialogs = 0;
    std::vector<bool> choicesAsked;
    std::vector<int> advised;
    int closeScoresAsked = 0;
    std::vector<int> reports;
};

// The scanner's own interface, confirmed at once.
class ConfirmingSourceUi : public ScanSourceUi {
public:
    std::string ChosenSource() override { return {}; }
    bool SelectSource(const std::vector<ScanDeviceInfo>&, const std::string&) override { return false; }
    bool ShowSourceInterface(ScanDevice&) override {
        // Counts every showing, which lets a test compare it with the number of scans started.
        ++shown;
        return true;
    }
    int shown = 0;
};

// The recognition dialogs: Recognition Options confirmed; Begin Recognition
// lists the first page of `listed`, when there is one, in a group of its own.
class ListingDialogs : public RecognitionDialogs {
public:
    bool RecognitionOptions() override { return true; }
    bool BeginRecognition(RecognitionPageList& list) override {
        ++begun;
        // Without a listed file the dialog counts as cancelled. It has still been counted in
        // `begun`, so a test can tell a cancelled dialog from one that was not shown.
        if (listed.empty()) return false;
        list.AddGroup("listed");
        list.AddPage(listed, 1);
        return true;
    }

    int begun = 0;
    std::string listed;
};

// The progress the program shows: how often a recognition job ran, and the
// text of every page it started (its file and page number, PageProgressText).
class StartedPages : public ProgressSink {
public:
    // Other work may report progress to the same sink, so a run is counted just when the text is
    // that of recognition.
    void Begin(std::string_view text) override { runs += text == kRecognitionProgressText ? 1 : 0; }
    void SetRange(int, int) override {}
    void SetStep(int) override {}
    bool StepIt() override { return true; }
    bool SetPos(int) override { return true; }
    bool SetText(std::string_view text) override {
        // Texts are kept whatever job sent them. Comparing the whole list therefore also shows
        // that no unexpected text was set.
        pages.emplace_back(text);
        return true;
    }
    void End() override {}

    int runs = 0;
    std::vector<std::string> pages;
};

// The program with the fakes in front of its own hooks; `body` runs once the
// main window is shown, which closes after it.
struct ScanningProgram {
    // Members are destroyed in reverse order, so the folders, declared first, outlast the fakes
    // declared after them.
    ScopedXdgFolders folders;
    RecordingMessageSink messages;
    InstalledFakeScanner scanner;
    ConfirmingSourceUi sourceUi;
    ListingDialogs recognitionDialogs;
    StartedPages job;
    ScriptedScanDialogs dialogs;
    std::vector<FileDialogRequest> fileDialogs;
    std::string scanFile;  // the save dialog's answer; empty: Cancel
    // Filters are counted from 1, so 2 picks the second one, CCITT G4.
    int scanFilter = 2;

    void Run(const std::function<void(CWinApp&, CMainFrame&)>& body) {
        // The chooser stays installed until Run returns. It reads scanFile and scanFilter when a
        // dialog is asked for, so it uses their values at that moment.
        ScopedFileChooser chooser([this](const FileDialogRequest& request) {
            fileDialogs.push_back(request);
            FileDialogAnswer answer;
            answer.bAccepted = !scanFile.empty();
            if (answer.bAccepted) answer.paths = {scanFile};
            answer.nFilterIndex = scanFilter;
            return answer;
        });
        // Scanned pages leave modified documents: closed unasked.
        RunProgram(body, [this] {
            // The hooks are given the addresses of members, so this object has to stay alive and
            // in place while the program runs.
            SetMessageSink(&messages);
            ScanSourceUiSlot().Set(&sourceUi);
            RecognitionDialogsSlot().Set(&recognitionDialogs);
            ProgressSinkSlot().Set(&job);
        });
    }
    // Changes the one flag and keeps the other bits of the settings word. The tests call it inside
    // the body of Run, once the program has started.
    void UseScannerInterface(bool own) {
        const std::uint16_t flags = ScannerSettings().Word(scannerblock::kFlags);
        ScannerSettings().SetWord(scannerblock::kFlags,
                                  static_cast<std::uint16_t>(own ? flags | kScannerOwnInterface : flags & ~kScannerOwnInterface));
    }
    bool Asked(std::string_view part) const {
        // Looks for a part of the text in all messages recorded so far, so a test need not repeat
        // a whole message. Clear the sink first when just later messages should count.
        for (const Message& message : messages.Messages()) {
            if (message.text.find(part) != std::string::npos) return true;
        }
        return false;
    }
};

// A blank bilevel page at 300 dpi (black: a clear bit is black in the image interface).
ImageHandle BlankScannedPage() {
    ImageHandle page = nullptr;
    // Success is reported as 0, and the handle comes back through the last argument. The empty
    // byte list leaves the page without pixel data of its own.
    EXPECT_EQ(NewImageFromDib(64, 32, {}, &page), 0);
    SetImageResolution(page, 300, 1, 300, 1, kResolutionUnitDpi);
    return page;
}

// An 8-bit gray page, which no CCITT G4 file can hold.
ImageHandle GrayScannedPage() {
    constexpr int kWidth = 4;
    constexpr int kHeight = 2;
    // The block holds a 40-byte header, 256 palette entries of 4 bytes and 4 x 2 pixels, 1072
    // bytes in all. Rows in this format are padded to 4 bytes, and a width of 4 needs no padding.
    // The pixels stay 0 and so point to the first palette entry.
    std::vector<std::uint8_t> dib(40 + 256 * 4 + kWidth * kHeight, 0);
    // Writes the lowest byte first, as the header format requires. The value 256 becomes the bytes
    // 0, 1, 0, 0.
    const auto put32 = [&dib](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put32(0, 40);
    put32(4, kWidth);
    put32(8, kHeight);
    dib[12] = 1;  // planes
    dib[14] = 8;  // bits per pixel
    put32(32, 256);
    // Equal colour bytes make each entry a gray. Level 128, for example, lies at 40 + 128 * 4 =
    // 552. The fourth byte of an entry is reserved and stays 0.
    for (std::size_t level = 0; level < 256; ++level) {
        for (std::size_t channel = 0; channel < 3; ++channel) dib[40 + level * 4 + channel] = static_cast<std::uint8_t>(level);
    }
    ImageHandle page = nullptr;
    EXPECT_EQ(NewImageFromDib(kWidth, kHeight, dib, &page), 0);
    return page;
}

// The pixel function returns false everywhere, so the page carries no staves. It serves tests that
// care about the number of pages and where they go.
ScanPageBytes WhitePage() {
    return FakeScanDevice::LineartPage(160, 200, [](int, int) { return false; });
}

// Gives nullptr when no image document is open and also when there are several, so a non-null
// result proves that there is exactly one.
CImageDoc* OnlyImageDocument(CWinApp& app) {
    const std::vector<CDocument*> open = app.GetOpenDocuments(kMaskImage);
    return open.size() == 1 ? dynamic_cast<CImageDoc*>(open.front()) : nullptr;
}

// Searches each item and then its submenu before going on to the next item. An empty submenu ends
// the descent with false.
bool MenuHasCommand(const std::vector<MenuItem>& items, UINT nID) {
    for (const MenuItem& item : items) {
        if (item.nID == nID || MenuHasCommand(item.items, nID)) return true;
    }
    return false;
}

// An action can be attached to a toolbar as well as to a menu, so the attached objects are
// searched for the first menu. The tests emit that menu's aboutToShow to have its items brought up
// to date without opening it.
QMenu* MenuHolding(QAction* action) {
    for (QObject* object : action->associatedObjects()) {
        if (auto* menu = qobject_cast<QMenu*>(object)) return menu;
    }
    return nullptr;
}

// The advised values fit dpi * 23 / spacing, cut to a whole number and held between 150 and 600.
// 300 * 23 / 18 gives 383, 300 * 23 / 10 would be 690 and becomes 600, and 100 * 23 / 40 would be
// 57 and becomes 150. Spacings of 19 and 27 still need no advice and give 0, as does a spacing of
// 0, where nothing was measured.
TEST(ScanCommandsTest, AResolutionIsAdvisedOnlyForSpacingsFarFromTwentyThreePixels) {
    const struct {
        int dpi, spacing, advised;
    } cases[] = {{300, 18, 383}, {300, 28, 246}, {300, 19, 0}, {300, 27, 0}, {300, 23, 0},
                 {300, 10, 600}, {300, 40, 172}, {300, 0, 0},  {100, 40, 150}};
    for (const auto& c : cases) {
        EXPECT_EQ(AdvisedScanResolution(c.dpi, c.spacing), c.advised) << c.dpi << " dpi, " << c.spacing << " px";
    }
}

TEST(ScanCommandsTest, ThroughTheScannersInterfaceEachPageIsMeasuredAndResetScansItAgain) {
    ScanningProgram program;
    // Staves 10, 18, 19, 27, 28 and 40 pixels apart, each ignored; then one
    // at 10 pixels scanned again (Reset) and the next one kept.
    for (const int spacing : {10, 18, 19, 27, 28, 40, 10, 23}) {
        program.scanner.device.pages.push_back(FakeScanDevice::StavesPage(400, 1600, spacing));
    }
    // There is one answer for each page that brings advice: those with spacings 10, 18, 28, 40 and
    // the second 10. The pages at 19, 27 and 23 raise no question and use up no answer.
    program.dialogs.rescans = {false, false, false, false, true};
    // The first six pages are each followed by Next Page. The seventh is scanned again before a
    // choice is offered, so the last answer, Cancel, belongs to the eighth scan.
    program.dialogs.choices = {kScanChoiceNextPage, kScanChoiceNextPage, kScanChoiceNextPage, kScanChoiceNextPage,
                               kScanChoiceNextPage, kScanChoiceNextPage, IDCANCEL};
    program.Run([&](CWinApp& app, CMainFrame&) {
        program.UseScannerInterface(true);
        Acquire(app, program.dialogs);
    });
    EXPECT_EQ(program.dialogs.advised, (std::vector<int>{600, 383, 246, 172, 600}));
    EXPECT_EQ(program.scanner.device.starts, 8);
    // The scanner's interface comes up for each scan, including the repeated one: seven pages and
    // one repeat make eight.
    EXPECT_EQ(program.sourceUi.shown, 8);
    // The page scanned again was no page of the list: seven choices for seven pages.
    EXPECT_EQ(program.dialogs.choicesAsked, std::vector<bool>(7, true));
    EXPECT_EQ(program.dialogs.scanDialogs, 0);
    EXPECT_TRUE(program.dialogs.reports.empty());
}

TEST(ScanCommandsTest, NextPageFiveTimesThenOkSavesAndRecognisesAllSixPages) {
    ScanningProgram program;
    // The name is given with a different extension on purpose. The pages must end up in scan.tif,
    // and no scan.png may appear.
    const std::string file = program.folders.Root() + "/scan.png";
    program.scanFile = file;
    for (int i = 0; i < 6; ++i) program.scanner.device.pages.push_back(WhitePage());
    program.dialogs.choices = {kScanChoiceNextPage, kScanChoiceNextPage, kScanChoiceNextPage,
                               kScanChoiceNextPage, kScanChoiceNextPage, IDOK};
    program.Run([&](CWinApp& app, CMainFrame&) {
        program.UseScannerInterface(true);
        Acquire(app, program.dialogs);
        // By the time Acquire returns, no file name may be left waiting, or a later recognition
        // could pick it up again.
        EXPECT_TRUE(ImageFileToRecognize().empty());
    });
    const std::string saved = program.folders.Root() + "/scan.tif";
    std::vector<std::string> expected;
    // Pages are numbered from 1 in the progress text, and all six have to appear in the order they
    // were scanned.
    for (int page = 1; page <= 6; ++page) expected.push_back(PageProgressText(saved, page));
    EXPECT_EQ(program.job.runs, 1);
    EXPECT_EQ(program.job.pages, expected);
    int pages = 0;
    // Counts the pages in the written file itself, which shows that they were saved together and
    // not just passed to the job.
    EXPECT_EQ(GetImageFilePageCount(saved, &pages), 0);
    EXPECT_EQ(pages, 6);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(program.fileDialogs.size(), 1U);
    const FileDialogRequest& asked = program.fileDialogs.front();
    EXPECT_FALSE(asked.bOpen);
    EXPECT_EQ(asked.nFilterIndex, 2);
    ASSERT_EQ(asked.filters.size(), 2U);
    EXPECT_EQ(asked.filters[0].name, "Tiff Uncompressed (*.tif)");
    EXPECT_EQ(asked.filters[1].name, "Tiff CCITT G4 (*.tif)");
    EXPECT_EQ(program.dialogs.choicesAsked.size(), 6U);
}

TEST(ScanCommandsTest, AScannerErrorIsReportedAndDropsThePagesScannedBefore) {
    ScanningProgram program;
    program.scanner.device.pages.push_back(WhitePage());  // the second page finds no document
    // One choice is enough: the error comes while the second page is being scanned, before a
    // second choice could be asked for.
    program.dialogs.choices = {kScanChoiceNextPage};
    program.Run([&](CWinApp& app, CMainFrame&) {
        program.UseScannerInterface(true);
        Acquire(app, program.dialogs);
        // No document here and no save dialog below mean that the first page, though scanned
        // without trouble, was not used for anything.
        EXPECT_EQ(app.CountOpenDocuments(kMaskAll), 0);
    });
    EXPECT_EQ(program.dialogs.reports, std::vector<int>{-1});
    EXPECT_EQ(program.dialogs.choicesAsked.size(), 1U);
    EXPECT_TRUE(program.fileDialogs.empty());
}

TEST(ScanCommandsTest, TheScanDialogsPagesGoWhereTheChoiceSends) {
    // Opening in the editor gives one image document for both pages. OK leads to the save dialog,
    // which is cancelled here because no file name is set, so nothing opens. Cancel and Next Page
    // both end without a document or a file dialog.
    const struct {
        int choice;
        int images;
        int fileDialogs;
    } cases[] = {{kScanChoiceOpenInEditor, 1, 0}, {IDOK, 0, 1}, {IDCANCEL, 0, 0}, {kScanChoiceNextPage, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        ScanningProgram program;
        program.dialogs.scanDialogAnswer = IDOK;
        program.dialogs.choices = {c.choice};
        program.Run([&](CWinApp& app, CMainFrame&) {
            program.UseScannerInterface(false);
            program.dialogs.scanDialogPages = {BlankScannedPage(), BlankScannedPage()};
            Acquire(app, program.dialogs);
            EXPECT_EQ(app.CountOpenDocuments(kMaskImage), c.images);
        });
        EXPECT_EQ(program.dialogs.scanDialogs, 1);
        // After the program's own scan dialog the question is put without a next page to choose.
        // Through the scanner's interface the same flag is true.
        EXPECT_EQ(program.dialogs.choicesAsked, std::vector<bool>{false});
        EXPECT_EQ(static_cast<int>(program.fileDialogs.size()), c.fileDialogs);
        // The scripted dialog supplied the pages itself, so the device must not have been started.
        EXPECT_EQ(program.scanner.device.starts, 0);
    }
}

TEST(ScanCommandsTest, ThirtyThreePagesMakeAnImageDocumentOfThirtyTwoAndTheLastIsFreed) {
    ScanningProgram program;
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        PageList pages;
        for (int i = 0; i < 33; ++i) pages.slots.push_back(BlankScannedPage());
        EXPECT_EQ(OpenPagesAsImageDocument(app, pages), 1);
        // The list is emptied although one page did not fit. Its handles belong to the document or
        // have been freed, and the caller must not use them again.
        EXPECT_TRUE(pages.slots.empty());
        CImageDoc* doc = OnlyImageDocument(app);
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->GetPageCount(), kMaxImagePages);
        EXPECT_EQ(doc->GetCurrentIndex(), 0);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_EQ(doc->GetTool(), kToolSelection);
        EXPECT_EQ(frame.ToolbarMode(), kModeImage);
        EXPECT_EQ(OpenPagesAsImageDocument(app, pages), 0);  // nothing left to open
    });
}

// The two sides store black in opposite ways. A blank scanned page has clear bits, 0x00 in each
// byte, and must arrive inverted. The first byte of a row, which covers eight pixels, is therefore
// expected to be 0xFF.
TEST(ScanCommandsTest, ScannedPagesKeepTheirBlackInTheImageDocument) {
    ScanningProgram program;
    program.Run([&](CWinApp& app, CMainFrame&) {
        PageList pages;
        pages.slots = {BlankScannedPage(), BlankScannedPage()};
        ASSERT_EQ(OpenPagesAsImageDocument(app, pages), 1);
        CImageDoc* doc = OnlyImageDocument(app);
        ASSERT_NE(doc, nullptr);
        ASSERT_EQ(doc->GetPageCount(), 2);
        // The document's pages are the imaging library's: a set bit is black.
        for (int index = 0; index < 2; ++index) EXPECT_EQ(ImgGetRow(doc->GetPage(index), 0)[0], 0xFF) << index;
    });
}

TEST(ScanCommandsTest, RecognitionClosesTheOpenScoresAfterAskingWhenAScoreIsActive) {
    const struct {
        const char* what;
        bool imageActive;
        bool closeAnswer;
        int asked;
        bool scoreStays;
    } cases[] = {{"score active, Yes", false, true, 1, false},
                 {"score active, No: recognised into it", false, false, 1, true},
                 {"image active: closed without asking", true, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScanningProgram program;
        // Recognition saves the pages before it starts, so a file name is needed. Without one the
        // save dialog would be cancelled and no case would get as far as the job.
        program.scanFile = program.folders.Root() + "/pages.tif";
        program.dialogs.closeScores = c.closeAnswer;
        program.Run([&](CWinApp& app, CMainFrame&) {
            app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
            ASSERT_EQ(app.CountOpenDocuments(kMaskScore), 1);
            CDocument* score = app.GetOpenDocuments(kMaskScore).front();
            if (c.imageActive) {
                PageList image;
                image.slots = {BlankScannedPage()};
                ASSERT_EQ(OpenPagesAsImageDocument(app, image), 1);
                // The third case depends on which document is active, so this is settled before
                // recognition is started.
                ASSERT_EQ(app.GetMainFrame()->GetActiveDocument(), OnlyImageDocument(app));
            }
            PageList pages;
            pages.slots = {BlankScannedPage(), BlankScannedPage()};
            EXPECT_EQ(RecognizeImages(app, pages, true, program.dialogs), 1);
            EXPECT_TRUE(pages.slots.empty());
            const std::vector<CDocument*> scores = app.GetOpenDocuments(kMaskScore);
            // The score may have been closed and destroyed by now. Its pointer is just compared
            // with those of the open documents and is not followed.
            EXPECT_EQ(std::find(scores.begin(), scores.end(), score) != scores.end(), c.scoreStays);
        });
        EXPECT_EQ(program.dialogs.closeScoresAsked, c.asked);
        // Both pages are recognised in all three cases. The answer decides what happens to the
        // open score, not whether the job runs.
        EXPECT_EQ(program.job.pages.size(), 2U);
    }
}

TEST(ScanCommandsTest, ACancelledSaveKeepsThePagesAndRecognisesNothing) {
    ScanningProgram program;
    program.Run([&](CWinApp& app, CMainFrame&) {
        PageList pages;
        pages.slots = {BlankScannedPage(), BlankScannedPage()};
        // No file name is set, so the save dialog answers Cancel. The result is 0 and the caller
        // still owns both pages, which the valid handle confirms.
        EXPECT_EQ(RecognizeImages(app, pages, true, program.dialogs), 0);
        EXPECT_EQ(pages.slots.size(), 2U);
        EXPECT_TRUE(IsImageHandleValid(pages.slots[0]));
        PageList none;
        // An empty list is turned away before a file name is asked for. That is why just one file
        // dialog is counted for the two calls.
        EXPECT_EQ(RecognizeImages(app, none, true, program.dialogs), 0);
    });
    EXPECT_EQ(program.fileDialogs.size(), 1U);
    EXPECT_EQ(program.job.runs, 0);
}

TEST(ScanCommandsTest, AFailedWriteIsReportedKeepsThePagesAndLeavesAnOlderFileAsItWas) {
    ScanningProgram program;
    const std::filesystem::path file = std::filesystem::path(program.folders.Root()) / "pages.tif";
    // The stream is a temporary, so the text is written out and the file closed at the end of this
    // statement, before the program touches it.
    std::ofstream(file) << "older";
    program.scanFile = file.string();
    program.scanFilter = 2;  // CCITT G4
    program.Run([&](CWinApp& app, CMainFrame&) {
        PageList pages;
        // The first page fits the chosen format and the second does not, so the failure comes
        // after writing could have begun. This is the case in which an older file might be lost or
        // half a file left behind.
        pages.slots = {BlankScannedPage(), GrayScannedPage()};
        EXPECT_EQ(RecognizeImages(app, pages, true, program.dialogs), 0);
        ASSERT_EQ(pages.slots.size(), 2U);
        EXPECT_TRUE(IsImageHandleValid(pages.slots[0]) && IsImageHandleValid(pages.slots[1]));
    });
    EXPECT_TRUE(program.Asked("The scanned pages could not be saved to"));
    std::ifstream kept(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "older");
    // The unfinished output under the .partial name must be gone as well, not just kept away from
    // the real file.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
    EXPECT_EQ(program.job.runs, 0);
}

TEST(ScanCommandsTest, AcquireAsksBeforeClosingScoresAndACancelEndsIt) {
    ScanningProgram program;
    program.Run([&](CWinApp& app, CMainFrame&) {
        // With the program's interface chosen, getting past the question shows up as a call of the
        // scripted scan dialog, which is counted below.
        program.UseScannerInterface(false);
        app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
        program.messages.Answer(MsgAnswer::Cancel);
        Acquire(app, program.dialogs);
        EXPECT_TRUE(program.Asked("This will close all VOV and MIDI document windows."));
        EXPECT_EQ(app.CountOpenDocuments(kMaskScore), 1);
        EXPECT_EQ(program.dialogs.scanDialogs, 0);

        program.messages.Answer(MsgAnswer::Ok);
        Acquire(app, program.dialogs);
        EXPECT_EQ(app.CountOpenDocuments(kMaskScore), 0);
        // The scan dialog's default answer is Cancel, so Acquire ends here with the score closed
        // and no pages to deal with.
        EXPECT_EQ(program.dialogs.scanDialogs, 1);
        // Image documents stay open.
        PageList image;
        image.slots = {BlankScannedPage()};
        OpenPagesAsImageDocument(app, image);
        // Forgets the two earlier questions, so an empty list after the next call proves that an
        // open image document causes no question.
        program.messages.Clear();
        Acquire(app, program.dialogs);
        EXPECT_TRUE(program.messages.Messages().empty());
        EXPECT_EQ(app.CountOpenDocuments(kMaskImage), 1);
    });
}

TEST(ScanCommandsTest, TheScanMusicMenuIsInEveryFileMenuAndFollowsTheScannerAndItsSettings) {
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        ScanningProgram program;
        program.scanner.device.initOk = installed;
        bool inScoreAndImageMenus = false;
        std::vector<bool> enabled;
        std::vector<bool> programsChecked;
        std::vector<bool> scannersChecked;
        std::vector<bool> ownInterface;
        program.Run([&](CWinApp& app, CMainFrame& frame) {
            inScoreAndImageMenus = MenuHasCommand(app.GetDocTemplate(kMaskScore)->GetMenu(), ID_SCAN_ACQUIRE) &&
                                   MenuHasCommand(app.GetDocTemplate(kMaskImage)->GetMenu(), ID_SCAN_SCANNER_INTERFACE);
            QAction* acquire = FindMenuAction(frame.menuBar(), ID_SCAN_ACQUIRE);
            QAction* select = FindMenuAction(frame.menuBar(), ID_SCAN_SELECT_SCANNER);
            QAction* programs = FindMenuAction(frame.menuBar(), ID_SCAN_PROGRAM_INTERFACE);
            QAction* scanners = FindMenuAction(frame.menuBar(), ID_SCAN_SCANNER_INTERFACE);
            ASSERT_TRUE(acquire && select && programs && scanners);
            // The items are brought up to date when their menu is about to show. Emitting the
            // signal does this without putting a menu on the screen.
            Q_EMIT MenuHolding(acquire)->aboutToShow();
            enabled = {acquire->isEnabled(), select->isEnabled()};
            // The scanner's interface is chosen first and the program's second, which gives the
            // order true, false in the lists below. The results are the same with and without a
            // scanner, so the choice does not depend on one being installed.
            for (QAction* choice : {scanners, programs}) {
                choice->trigger();
                ownInterface.push_back((ScannerSettings().Word(scannerblock::kFlags) & kScannerOwnInterface) != 0);
                // Check marks follow the setting when the menu shows, so the signal is sent again
                // after each choice and before the marks are read.
                Q_EMIT MenuHolding(programs)->aboutToShow();
                programsChecked.push_back(programs->isChecked());
                scannersChecked.push_back(scanners->isChecked());
            }
        });
        EXPECT_TRUE(inScoreAndImageMenus);
        EXPECT_EQ(enabled, (std::vector<bool>{installed, installed}));
        EXPECT_EQ(ownInterface, (std::vector<bool>{true, false}));
        EXPECT_EQ(scannersChecked, (std::vector<bool>{true, false}));
        EXPECT_EQ(programsChecked, (std::vector<bool>{false, true}));
    }
}

// File > Recognize... from the menu bar: asks before closing the open score,
// leaves the image document open, and the new score's set-up shows the Begin
// Recognition dialog, whose pages the job then walks; a cancelled dialog
// recognises nothing.
TEST(ScanCommandsTest, FileRecognizeClosesTheScoresAndRecognisesTheListedPages) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed);
        ScanningProgram program;
        const std::filesystem::path page = SourcePath("tests/data/recognition/corpus/song-200.tif");
        // Left empty, the path makes the Begin Recognition dialog act as cancelled, which is the
        // second round of the loop.
        if (listed) program.recognitionDialogs.listed = page.string();
        bool inEveryFileMenu = false;
        program.Run([&](CWinApp& app, CMainFrame& frame) {
            inEveryFileMenu = MenuHasCommand(app.GetDocTemplate(kMaskScore)->GetMenu(), scorecmd::kRecognize) &&
                              MenuHasCommand(app.GetDocTemplate(kMaskImage)->GetMenu(), scorecmd::kRecognize);
            app.OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
            // The image document is opened after the score, so both kinds are open when the
            // command runs and it can be seen which of them it closes.
            PageList image;
            image.slots = {BlankScannedPage()};
            ASSERT_EQ(OpenPagesAsImageDocument(app, image), 1);
            QAction* recognize = FindMenuAction(frame.menuBar(), scorecmd::kRecognize);
            ASSERT_NE(recognize, nullptr);
            // The menu is refreshed first, because the enabled state is read from the action on
            // the next line.
            Q_EMIT MenuHolding(recognize)->aboutToShow();
            EXPECT_TRUE(recognize->isEnabled());
            program.messages.Answer(MsgAnswer::Ok);
            recognize->trigger();
            EXPECT_TRUE(program.Asked("This will close all VOV and MIDI document windows."));
            EXPECT_EQ(app.CountOpenDocuments(kMaskImage), 1);
            // The listed page of music is the new score.
            EXPECT_EQ(app.CountOpenDocuments(kMaskScore), listed ? 1 : 0);
        });
        EXPECT_TRUE(inEveryFileMenu);
        // The dialog is shown once in both rounds. Just the listed page makes the difference
        // between one job and none.
        EXPECT_EQ(program.recognitionDialogs.begun, 1);
        EXPECT_EQ(program.job.runs, listed ? 1 : 0);
        EXPECT_EQ(program.job.pages, listed ? std::vector<std::string>{PageProgressText(page.string(), 1)}
                                            : std::vector<std::string>{});
    }
}

TEST(ScanCommandsTest, TheProgramsQuestionsAnswerByTheButtonPressed) {
    QtTestApp qt;
    struct Press {
        int button;  // position in the resolution box
        bool reset;
    };
    for (const Press press : {Press{0, true}, Press{1, false}}) {
        std::string caption;
        QString text;
        QString buttons;
        // The handler is set up before the question is asked, because the call does not return
        // until the box has been answered.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* box = dynamic_cast<CMessageBoxDlg*>(&modal);
            ASSERT_NE(box, nullptr);
            caption = box->m_strCaption;
            text = box->TextLabel()->text();
            buttons = box->Button(0)->text() + "/" + box->Button(1)->text();
            // The click comes last, since it closes the box. Its caption, text and button labels
            // have to be copied before that.
            box->Button(press.button)->click();
        });
        EXPECT_EQ(ScanDialogBoxes().AskRescanAt(600), press.reset);
        EXPECT_EQ(caption, "Improper Resolution");
        EXPECT_TRUE(text.startsWith("This music should be scanned at 600 dpi.\nPush RESET")) << text.toStdString();
        EXPECT_EQ(buttons, "Reset/Ignore");
    }
    // OK has to come back as true and No as false. Here the buttons are found by their command id,
    // not by position as in the resolution box.
    for (const int answer : {IDOK, IDNO}) {
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CCloseDocumentsDlg*>(&modal);
            ASSERT_NE(dialog, nullptr);
            dialog->Button(answer)->click();
        });
        EXPECT_EQ(ScanDialogBoxes().AskCloseScores(), answer == IDOK);
    }
}

TEST(ScanCommandsTest, AcquireFromTheMenuScansAndOpensThePageInTheImageEditor) {
    ScanningProgram program;
    program.scanner.device.pages.push_back(WhitePage());
    bool choiceShown = false;
    // Starting at -1 makes the checks fail if the body stops early or no single image document is
    // found, instead of passing on a chance 0.
    int images = -1;
    int pages = -1;
    program.Run([&](CWinApp& app, CMainFrame& frame) {
        program.UseScannerInterface(true);
        // The program's real choice dialog appears here, as the menu command does not go through
        // the scripted dialogs. The handler must be waiting before the action is triggered.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* choice = dynamic_cast<CScanNextChoiceDlg*>(&modal);
            choiceShown = choice != nullptr;
            // An unexpected dialog is rejected, so the command can return and the test fails on
            // choiceShown instead of hanging.
            if (choice != nullptr) choice->Button(kScanChoiceOpenInEditor)->click();
            else static_cast<QDialog&>(modal).reject();
        });
        QAction* acquire = FindMenuAction(frame.menuBar(), ID_SCAN_ACQUIRE);
        ASSERT_NE(acquire, nullptr);
        Q_EMIT MenuHolding(acquire)->aboutToShow();
        ASSERT_TRUE(acquire->isEnabled());
        acquire->trigger();
        images = app.CountOpenDocuments(kMaskImage);
        if (CImageDoc* doc = OnlyImageDocument(app)) pages = doc->GetPageCount();
    });
    EXPECT_TRUE(choiceShown);
    EXPECT_EQ(images, 1);
    EXPECT_EQ(pages, 1);
    // One showing for one page: opening the page in the editor ends the scan without asking the
    // scanner for another.
    EXPECT_EQ(program.sourceUi.shown, 1);
}

}  // namespace
}  // namespace lyr::test
