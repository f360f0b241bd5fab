// Recognition into a score: the page list made for a handed-over file, the
// page requests the job gets, the new score the real job leaves from a page
// of engraved music, and the System Report after it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <cstring>
#include <filesystem>

#include "document/GreyThreshold.h"
#include "document/MidiLinkHooks.h"
#include "document/RecognisedTempo.h"
#include "document/ScoreFormatCommands.h"
#include "document/SetupCommands.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/LaneAssignment.h"
#include "imaging/library/TiffFiles.h"
#include "document/RecognitionPaper.h"
#include "document/ScoreAppFlags.h"
#include "imaging/ui/ImageDoc.h"
#include "recognition/RecognitionInstall.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/document/ScoreDocFixture.h"
#include "tests/document/ScoreSourceFakes.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/TestPaths.h"

namespace lyr {
namespace {

using namespace layout;

// These tests run score recognition through the document class, with recording or scripted fakes
// hooked into the slots for dialogs, progress, shell, playback and MIDI link. A page list comes
// either from a handed-over file or from the scripted dialog, SetUpRecognition turns it into a
// job, and NextRecognitionPage hands out its entries. OnNewDocument and RecognizeIntoScore run the
// whole job on real page images. The derived fixture then calls the System Report on a score built
// by hand and reads what the fakes recorded. Settings, view and the handed-over file name are
// shared by the whole program, so they are saved or cleared around every test.
class ScoreRecognitionTest : public test::ScoreDocFixture {
protected:
    void SetUp() override {
        ScoreDocFixture::SetUp();
        QtApp();
        // The tests overwrite these program-wide settings freely, so they are copied here and
        // written back in TearDown.
        m_savedFlags = AppSettingsFlags();
        m_savedView = ViewSettings();
        // A name left here would be taken by the next SetUpRecognition in place of the scripted
        // dialog's pages.
        ImageFileToRecognize().clear();
    }
    void TearDown() override {
        // The settings go back before the base fixture is torn down, which mirrors the order in
        // SetUp.
        SetAppSettingsFlags(m_savedFlags);
        ViewSettings() = m_savedView;
        ImageFileToRecognize().clear();
        ScoreDocFixture::TearDown();
    }

    // A new document from recognition.
    CEMFDoc& Recognize(bool expected = true) {
        // The flag sends OnNewDocument down the recognition path. The document resets it to 0
        // after success, failure and cancel alike, so it has to be set again for every call.
        app.m_nAppFlags = appflag::kFromRecognition;
        CEMFDoc& doc = NewDoc();
        EXPECT_EQ(doc.OnNewDocument(), expected);
        return doc;
    }

    // A page of one staff of engraved music (200 dpi) that the job
    // recognises, copied to `name` in the test's folder.
    std::filesystem::path MusicPage(const std::string& name) {
        // Working on a copy keeps the checked-in page untouched, and its name decides the name of
        // the score part when the file is handed over.
        const auto page = folder / name;
        std::filesystem::copy_file(test::SourcePath("tests/data/recognition/single_staff-200.tif"), page,
                                   std::filesystem::copy_options::overwrite_existing);
        return page;
    }
    // The job's pages of one score part: `name`, then one page of music.
    std::function<void(RecognitionPageList&)> MusicPart(const std::string& name) {
        // The page is copied once, when MusicPart is called. The returned function holds the name
        // and path by value, so it can fill a fresh list for every recognition in a loop.
        const std::string page = MusicPage(name + ".tif").string();
        return [name, page](RecognitionPageList& list) {
            list.AddGroup(name);
            list.AddPage(page, 1);
        };
    }

    CWinApp app;
    // Each fake is declared before the guard that installs it. Members are destroyed in reverse
    // order, so the guard lets go of the slot while its fake still exists; keep that order when
    // adding a pair.
    test::ScriptedRecognitionDialogs dialogs;
    ScopedHook<RecognitionDialogs> dialogsGuard{RecognitionDialogsSlot(), &dialogs};
    // The job recognises the symbols of its pages too, and shows every page it starts.
    ScopedHook<SymbolLocalizerHooks> symbolsGuard{SymbolLocalizerSlot(), &SymbolRecognitionHooks()};
    test::RecordingProgress progress;
    ScopedHook<ProgressSink> progressGuard{ProgressSinkSlot(), &progress};
    test::RecordingShell shell;
    ScopedHook<DocumentShell> shellGuard{DocumentShellSlot(), &shell};
    test::RendererFlags renderer;
    ScopedHook<ScoreMidiHooks> rendererGuard{ScoreMidiSlot(), &renderer};
    test::RecordingStructure structure;
    ScopedHook<StructureDialogs> structureGuard{StructureDialogsSlot(), &structure};
    test::RecordingTools tools;
    ScopedHook<ScoreToolDialogs> toolsGuard{ScoreToolDialogsSlot(), &tools};
    test::RecordingMidiLink link;
    ScopedHook<MidiLinkHooks> linkGuard{MidiLinkSlot(), &link};

private:
    // Copies taken in SetUp, valid until TearDown writes them back.
    std::uint32_t m_savedFlags = 0;
    ViewSettingsBlock m_savedView;
};

TEST_F(ScoreRecognitionTest, AHandedOverFileIsOneScorePartOfItsPagesNamedAfterTheFile) {
    const auto song = folder / "song.tif";
    // Three pages of 850 by 1100 pixels at 100 dpi, so the largest page comes out as 850 / 100 =
    // 8.5 by 1100 / 100 = 11 inches.
    test::WritePages(song, 3, 850, 1100, 100);
    ImageFileToRecognize() = song.string();
    CEMFDoc& doc = NewDoc();
    ASSERT_TRUE(doc.SetUpRecognition());
    const RecognitionPageList& list = *doc.GetRecognitionJob();
    // One entry for the score part and three for its pages.
    ASSERT_EQ(list.Size(), 4U);
    EXPECT_TRUE(list.At(0).IsGroup());
    EXPECT_EQ(list.At(0).path, "song");
    // The score part takes index 0, so a page's index in the list equals its number in the file.
    for (int page = 1; page <= 3; ++page) {
        EXPECT_EQ(list.At(static_cast<std::size_t>(page)).path, song.string());
        EXPECT_EQ(list.At(static_cast<std::size_t>(page)).page, page);
    }
    EXPECT_NEAR(list.largestWidth, 8.5, 1e-9);
    EXPECT_NEAR(list.largestHeight, 11.0, 1e-9);
    // With a file handed over, the first dialog has nothing to ask and is skipped; the options
    // dialog still appears.
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_EQ(dialogs.beginShown, 0);
    EXPECT_TRUE(ImageFileToRecognize().empty()) << "the handed-over file is taken";
}

TEST_F(ScoreRecognitionTest, TheScorePartNameIsTheFileNameWithoutItsExtension) {
    // The second case has a dot in the folder name but none in the file name: cutting at the last
    // dot of the whole path would give "/a" or "a" instead of "song".
    const struct {
        std::string handed, name;
    } cases[] = {{"song", "song"}, {"/a.b/song", "song"}, {"/x/y/waltz.tiff", "waltz"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handed);
        ImageFileToRecognize() = c.handed;
        CEMFDoc& doc = NewDoc();
        ASSERT_TRUE(doc.SetUpRecognition());
        // None of these files exists, so the list keeps the score part entry alone. The name is
        // therefore settled without reading the file.
        ASSERT_EQ(doc.GetRecognitionJob()->Size(), 1U) << "no pages: the file cannot be read";
        EXPECT_EQ(doc.GetRecognitionJob()->At(0).path, c.name);
    }
}

TEST_F(ScoreRecognitionTest, CancelInEitherDialogLeavesNoDocumentAndClearsTheSources) {
    for (const bool handedOver : {false, true}) {
        SCOPED_TRACE(handedOver);
        // Both answers are set to cancel, and the source decides which dialog meets the cancel:
        // the begin dialog in the first pass, the options dialog in the second.
        dialogs.beginOk = dialogs.optionsOk = false;
        if (handedOver) ImageFileToRecognize() = "song.tif";
        CEMFDoc& doc = Recognize(false);
        EXPECT_EQ(doc.GetScore(), nullptr);
        EXPECT_EQ(doc.GetRecognitionJob(), nullptr);
        EXPECT_EQ(app.m_nAppFlags, 0U);
    }
    // One showing of each dialog over two passes: cancelling the begin dialog keeps the options
    // dialog from opening, and a handed-over file goes past the begin dialog.
    EXPECT_EQ(dialogs.beginShown, 1);
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_TRUE(progress.changes.empty()) << "nothing recognised";
}

TEST_F(ScoreRecognitionTest, TheLargestPageGivesThePaperCodeAndOrientation) {
    const struct {
        double width, height;
        int code, orientation;
    } cases[] = {{8.5, 11.0, 1, 1}, {8.27, 11.69, 2, 1}, {8.5, 14.0, 3, 1}, {11.0, 17.0, 4, 1}, {11.0, 8.5, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        RecognitionPageList list;
        list.largestWidth = c.width;
        list.largestHeight = c.height;
        RecognitionJob request;
        FillLargestPaper(request, list);
        EXPECT_EQ(request.paperClass, c.code);
        EXPECT_EQ(request.orientation, c.orientation);
        // The request keeps the measured size as it was, not turned to portrait or rounded to the
        // paper found.
        EXPECT_EQ(request.paperWidth, c.width);
        EXPECT_EQ(request.paperHeight, c.height);
    }
}

TEST_F(ScoreRecognitionTest, OnlyResolutionsOutside100To1200AskForACorrection) {
    // 100 and 1200 are the ends of the accepted range and count as inside it; 96 lies just below
    // and brings up the correction.
    for (const int dpi : {96, 100, 1200}) {
        SCOPED_TRACE(dpi);
        shell.corrections.clear();
        const auto file = folder / ("p" + std::to_string(dpi) + ".tif");
        test::WritePages(file, 1, 300, 400, dpi);
        CEMFDoc& doc = NewDoc();
        // The function refers to this pass's local file path, so it is set anew in every pass and
        // must not be called after the pass ends.
        dialogs.fill = [&](RecognitionPageList& list) {
            list.AddGroup("part");
            list.AddPage(file.string(), 1);
        };
        ASSERT_TRUE(doc.SetUpRecognition());
        RecognitionJob request;
        // The first request gives the score part entry, whose name arrives in imagePath. Stepping
        // on gives the page with its pixels, and stepping once more gives the end.
        EXPECT_EQ(doc.NextRecognitionPage(request, 0, 0), kPageSourceScorePart);
        EXPECT_EQ(request.imagePath, "part");
        EXPECT_EQ(doc.NextRecognitionPage(request, kSeekNext, 0), kPageSourcePage);
        EXPECT_EQ(request.pageNumber, 1);
        EXPECT_FALSE(request.pageDib.empty());
        EXPECT_EQ(request.retryAllowed, 1);
        // The list is walked past its one page a single time, so 96 dpi asks once, not once per
        // request.
        EXPECT_EQ(shell.corrections.size(), dpi == 96 ? 1U : 0U);
        EXPECT_EQ(doc.NextRecognitionPage(request, kSeekNext, 0), kPageSourceEnd);
    }
}

TEST_F(ScoreRecognitionTest, ARotatedPageReplacesThePageOfTheImageDocumentShowingIt) {
    const auto file = folder / "page.tif";
    test::WritePages(file, 1, 300, 400, 300);
    CImageDoc shown;
    // The document starts with a 10 by 10 page, a size the file's page cannot be confused with.
    ImageBuffer small;
    ASSERT_EQ(small.CreateBlank(10, 10, 1), 0);
    ImageObject* first = small.Detach();
    ASSERT_TRUE(shown.AppendPage(&first));
    CEMFDoc& doc = NewDoc();
    dialogs.fill = [&](RecognitionPageList& list) { list.AddPage(file.string(), 1); };
    ASSERT_TRUE(doc.SetUpRecognition());
    RecognitionJob request;
    // Turning needs a current page. Before the first fetch there is none, and the request answers
    // with the end instead of a page.
    EXPECT_EQ(doc.NextRecognitionPage(request, 1, 1), kPageSourceEnd) << "nothing fetched yet";
    ASSERT_EQ(doc.NextRecognitionPage(request, 0, 0), kPageSourcePage);
    // This ties the request to the open image document, so the next request puts its result there
    // as well.
    request.pageSource = &shown;
    ASSERT_EQ(doc.NextRecognitionPage(request, 20, 1), kPageSourcePage);
    // The 10 by 10 placeholder is gone: page 0 now has the 300 by 400 pixels of the fetched page.
    EXPECT_EQ(ImgGetWidth(shown.GetPage(0)), 300);
    EXPECT_EQ(ImgGetHeight(shown.GetPage(0)), 400);
}

// The slot takes a plain function, which cannot capture a local variable, so the level travels
// through this static variable.
static int g_greyLevel = 128;
static int TestGreyLevel() { return g_greyLevel; }

TEST_F(ScoreRecognitionTest, AGrayPageIsMadeBlackAndWhiteAtTheScannerSettingsLevel) {
    // Left half gray 100, right half 200 (0 is black).
    const auto file = folder / "gray.tif";
    ImageObject gray{};
    // The size is given as rows, then columns: 4 rows of 16 pixels, one byte per pixel, which the
    // loop below fills in two halves of 8.
    ASSERT_EQ(ImgAlloc(&gray, 4, 16, kImgGray), 0);
    ImgSetXDpi(&gray, 300);
    ImgSetYDpi(&gray, 300);
    for (int y = 0; y < 4; ++y) {
        std::memset(ImgGetRow(&gray, y), 100, 8);
        std::memset(ImgGetRow(&gray, y) + 8, 200, 8);
    }
    ASSERT_EQ(ImgSaveTiffNone(file, &gray), 0);
    // The pixels are on disk by now; the document under test reads them back from the file.
    ImgFreeData(&gray);
    ScopedHook<GreyThresholdFunction> level(GreyThresholdSlot(), &TestGreyLevel);
    // The layer keeps bilevel pages with white as set bits.
    for (const auto& [threshold, leftByte] : {std::pair{150, 0x00}, std::pair{50, 0xFF}}) {
        SCOPED_TRACE(threshold);
        // At level 150 the left gray of 100 is below the level and turns black (0x00), while 200
        // stays white (0xFF). At level 50 both grays are above it, so both halves come out white.
        g_greyLevel = threshold;
        CEMFDoc& doc = NewDoc();
        dialogs.fill = [&](RecognitionPageList& list) { list.AddPage(file.string(), 1); };
        ASSERT_TRUE(doc.SetUpRecognition());
        RecognitionJob request;
        ASSERT_EQ(doc.NextRecognitionPage(request, 0, 0), kPageSourcePage);
        const ImageObject* page = doc.m_pRecognitionJob->Current()->image.Image();
        ASSERT_EQ(ImgGetBitCount(page), 1);
        // At one bit per pixel the 16 columns fit in two bytes: byte 0 is the left half, byte 1
        // the right half.
        EXPECT_EQ(ImgGetRow(page, 0)[0], leftByte);
        EXPECT_EQ(ImgGetRow(page, 0)[1], 0xFF);
    }
}

// Dropped third and fourth voices (playback reports them after every run):
// whether the user is asked, and whether the score is recognised again
// without a voice limit.
TEST_F(ScoreRecognitionTest, DroppedVoicesAreAskedAboutByTheOptionsAndTheAnswer) {
    // The first four columns are the settings and the scripted reply; tick is the box in the
    // question that stops it from being asked again. The last two are what must follow. Answer 0
    // is Continue, answer 1 is Re-Recognize.
    const struct {
        int maxVoices;
        bool ask, remembered;
        int answer;
        bool tick;
        bool asked, rerun;
    } cases[] = {
        {4, true, false, 1, false, false, false},  // no limit: never asked
        {2, false, true, 1, false, false, false},  // remembered Continue
        {2, false, false, 0, false, false, true},  // remembered Re-Recognize
        {2, true, false, 0, false, true, false},   // asked: Continue
        {2, true, true, 1, true, true, true},      // asked: Re-Recognize, not asked again
    };
    dialogs.fill = MusicPart("part");
    // The fake reports dropped voices after the second run too. The run without a limit must still
    // end the matter, or the document would ask again or go on recognising.
    renderer.dropsVoices = true;
    for (const auto& c : cases) {
        // A label unlike the others for every row: 411, 201, 200, 210 and 211.
        SCOPED_TRACE(c.maxVoices * 100 + c.ask * 10 + c.answer);
        // Byte 40 holds the voice limit. A rerun leaves 4 in it, so each case has to write its own
        // value first.
        DocumentSettings().SetByte(40, static_cast<std::uint8_t>(c.maxVoices));
        SetAppSettingsFlags((c.ask ? appsetting::kAskDroppedVoices : 0) |
                            (c.remembered ? appsetting::kContinueDroppedVoices : 0));
        shell.asked.clear();
        shell.answer = c.answer;
        shell.tick = c.tick;
        // The music has one page, so the number of recorded changes equals the number of runs,
        // provided the list starts empty.
        progress.changes.clear();
        CEMFDoc& doc = Recognize();
        ASSERT_NE(doc.GetScore(), nullptr);
        EXPECT_EQ(shell.asked.size(), c.asked ? 1U : 0U);
        EXPECT_EQ(progress.changes.size(), c.rerun ? 2U : 1U) << "the page recognised once a run";
        EXPECT_EQ(DocumentSettings().Byte(40), c.rerun ? 4 : c.maxVoices) << "again without a limit";
        const std::uint32_t flags = AppSettingsFlags();
        if (c.asked) {
            // The answer is remembered either way: Continue sets the bit, and in the last row
            // Re-Recognize clears the bit that was set beforehand.
            EXPECT_EQ((flags & appsetting::kContinueDroppedVoices) != 0, c.answer == 0);
            EXPECT_EQ((flags & appsetting::kAskDroppedVoices) != 0, !c.tick);
        }
        // If the first run's result were kept, the rerun would add its part to it and the count
        // would be 2.
        EXPECT_EQ(EmfPartCount(doc.GetScore()->GetData(), 0), 1) << "the second run starts from an empty score";
    }
}

// With the program's score playback the mark is the lane assignment's
// notice: one left from before the recognition is cleared, one raised while
// it runs makes the document ask.
TEST_F(ScoreRecognitionTest, TheLaneConflictNoticeOfTheRunIsAskedAbout) {
    // Raises the notice as the run's first page starts, when asked to.
    class NoticeOnPage : public test::RecordingProgress {
    public:
        // The notice is raised from the progress text because that comes while the job is running,
        // after the document has cleared the old notice.
        bool SetText(std::string_view text) override {
            if (raise) ScoreMidi_SetLaneConflict();
            return RecordingProgress::SetText(text);
        }
        bool raise = false;
    } pages;
    // This guard takes the progress slot over from the fixture's own fake until the test ends.
    ScopedHook<ProgressSink> pagesGuard{ProgressSinkSlot(), &pages};
    ScopedHook<ScoreMidiHooks> playback{ScoreMidiSlot(), &ProgramScoreMidi()};
    dialogs.fill = MusicPart("part");
    DocumentSettings().SetByte(40, 2);
    for (const bool during : {false, true}) {
        SCOPED_TRACE(during);
        SetAppSettingsFlags(appsetting::kAskDroppedVoices | appsetting::kContinueDroppedVoices);
        shell.asked.clear();
        shell.answer = 0;  // Continue
        // The stale notice is set in both passes. With during false nothing raises it again, so a
        // question in that pass would mean the old notice had survived the start of the run.
        ScoreMidi_SetLaneConflict();
        pages.raise = during;
        CEMFDoc& doc = Recognize();
        ASSERT_NE(doc.GetScore(), nullptr);
        EXPECT_EQ(shell.asked.size(), during ? 1U : 0U);
    }
    // The notice belongs to the program, not to a document, so it is taken down before other tests
    // run.
    ScoreMidi_ClearLaneConflict();
}

TEST_F(ScoreRecognitionTest, ARecognisedScoreIsUntitledNamedAfterItsFirstPartAndHasItsMarksCleared) {
    ImageFileToRecognize() = MusicPage("song.tif").string();
    // A limit of 4 rules out the dropped voices question and a second run, which would disturb the
    // counter and the logs checked below.
    DocumentSettings().SetByte(40, 4);
    // Word 4 counts recognitions across documents, so the test compares with the value before the
    // run rather than with a fixed number.
    const int recognitions = DocumentSettings().Word(4);
    CEMFDoc& doc = Recognize();
    ASSERT_NE(doc.GetScore(), nullptr);
    EXPECT_EQ(doc.GetPathName(), "") << "no file is written until the user names one";
    EXPECT_EQ(doc.GetTitle(), "song");
    EXPECT_TRUE(doc.IsModified()) << "closing the unsaved recognition asks to save it";
    EXPECT_GT(doc.m_nRecognizedSpacing, 0) << "the job's measure of the page is kept";
    EXPECT_EQ(DocumentSettings().Word(4), recognitions + 1);
    EXPECT_EQ(app.m_nAppFlags, 0U);
    // The order matters as well as the content: the commands are delivered in the order posted, so
    // the unify question comes before the System Report.
    EXPECT_EQ(shell.posted, (std::vector<UINT>{cmd::kUnifyAfterRecognition, postcmd::kSystemReport,
                                               postcmd::kZoom25}));
    // The old mark goes first, then rendering is off while the job writes its records, and it
    // comes back on as the last step.
    EXPECT_EQ(renderer.log.front(), "ClearDroppedVoices");
    EXPECT_EQ(renderer.log[1], "Rendering off");
    EXPECT_EQ(renderer.log.back(), "Rendering on");
    const ScoreData data = doc.GetScore()->GetData();
    // Cursor 3 is reset and moved to the first part before its bytes are read, since LevelBytes
    // gives the part the cursor stands on.
    EmfResetCursor(data, 3);
    ASSERT_TRUE(EmfSeekPart(data, 3, 0));
    const auto part = CursorRow(data, 3).LevelBytes(kLevelPart);
    EXPECT_EQ(part[part::kLimit], 0x04) << "asks for its layout";
    EXPECT_EQ(part[part::kMode] & 0x80, 0) << "the recognition's mark is cleared";
}

TEST_F(ScoreRecognitionTest, AGroupDrawnOnARecognisedScoreTakesAnIdNoRecognisedRecordHas) {
    // The job numbers the ties, slurs and hairpins it writes from 1; a
    // hairpin or line the user then draws must not take one of those ids,
    // or its end would find the start of a recognised one.
    const std::uint16_t saved = EmfCurrentId();
    // Starting from 0 means that any value above 0 after the run was given out by the job itself.
    EmfSetCurrentId(0);
    // A page of slurs and ties.
    const auto page = folder / "ids.tif";
    std::filesystem::copy_file(test::SourcePath("tests/data/recognition/articulations-200.tif"), page,
                               std::filesystem::copy_options::overwrite_existing);
    ImageFileToRecognize() = page.string();
    CEMFDoc& doc = Recognize();
    ASSERT_NE(doc.GetScore(), nullptr);
    const std::uint16_t given = EmfCurrentId();
    ASSERT_GT(given, 0) << "the page's music links records";
    // The group id must come from above the job's ids, and the following record id from above the
    // group id, so the two kinds of id never meet.
    const std::uint16_t drawn = doc.GetScore()->NextGroupId();
    EXPECT_GT(drawn, given);
    EXPECT_GT(EmfNextId(), drawn) << "and the next record id goes above the group's";
    // The counter is put back to the higher of the two values. Lowering it could give out ids that
    // records made earlier already carry.
    EmfSetCurrentId(std::max<std::uint16_t>(saved, EmfCurrentId()));
}

TEST_F(ScoreRecognitionTest, AFourTwoScoreGetsHalfItsTempo) {
    for (const int denominator : {2, 4}) {
        SCOPED_TRACE(denominator);
        CEMFDoc& doc = NewScoreDoc();
        const ScoreData data = doc.GetScore()->GetData();
        // The odd value shows the rounding: -121 / 2 is -60.5, which is cut toward zero to -60.
        // The sign survives, and a 4/4 score keeps -121.
        fld::SetI16(data.Bytes(), data::kTempo, -121);
        const auto record = test::PutRecord(data, kTypeTmsg);
        ASSERT_FALSE(record.empty());
        SetField(record, rec::tmsg::kNumerator, 4);
        SetField(record, rec::tmsg::kDenominator, denominator);
        HalveTempoOfFourTwo(*doc.GetScore());
        EXPECT_EQ(fld::I16(data.Bytes(), data::kTempo), denominator == 2 ? -60 : -121);
    }
}

TEST_F(ScoreRecognitionTest, AFailedRecognitionSaysSoAndMakesNoDocument) {
    // A score part without pages: nothing to recognise.
    dialogs.fill = [](RecognitionPageList& list) { list.AddGroup("part"); };
    // With both flags set, beginShown staying 0 shows that recognition was not reached, and both
    // flags are cleared together so that nothing is left for the next new document.
    app.m_nAppFlags = appflag::kFromRecognition | appflag::kFromMidi;
    // MIDI conversion comes first when both are asked for.
    CEMFDoc& both = NewDoc();
    EXPECT_FALSE(both.OnNewDocument());
    EXPECT_EQ(dialogs.beginShown, 0);
    EXPECT_EQ(app.m_nAppFlags, 0U);
    // Messages from the MIDI attempt are dropped, so that the one counted below belongs to the
    // recognition.
    sink.Clear();
    CEMFDoc& doc = Recognize(false);
    EXPECT_EQ(dialogs.beginShown, 1);
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, "Recognition failed or canceled");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(doc.GetRecognitionJob(), nullptr);
    EXPECT_EQ(app.m_nAppFlags, 0U);
    // Rendering is turned on again after a failure too; otherwise later documents would stay
    // without it.
    EXPECT_EQ(renderer.log.back(), "Rendering on");
}

TEST_F(ScoreRecognitionTest, RecognisingIntoAScoreMarksItModifiedWithPageImages) {
    CEMFDoc& doc = NewScoreDoc();
    // The same data handle is used before and after the recognitions, which add to this score
    // instead of replacing it.
    const ScoreData data = doc.GetScore()->GetData();
    dialogs.fill = MusicPart("more");
    EXPECT_TRUE(doc.RecognizeIntoScore());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.m_bHasPageImages);
    EXPECT_EQ(doc.GetRecognitionJob(), nullptr);
    // A new score has one part, and the recognised one is added behind it, at index 1.
    ASSERT_EQ(EmfPartCount(data, 0), 2);
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 1));
    EXPECT_EQ(EmfPageCount(data, 0), 1) << "the recognised page";
    // A part without pages makes the recognition fail, yet its entry has already been added to the
    // score: the count goes from 2 to 3 and the earlier parts keep their pages.
    dialogs.fill = [](RecognitionPageList& list) { list.AddGroup("none"); };
    EXPECT_FALSE(doc.RecognizeIntoScore());
    EXPECT_EQ(EmfPartCount(data, 0), 3);
    EmfResetCursor(data, 0);
    for (const int part : {0, 1}) {
        ASSERT_TRUE(EmfSeekPart(data, 0, part));
        EXPECT_GE(EmfPageCount(data, 0), 1) << "what was there stays: part " << part;
    }
}

// Adds a score with known system and staff counts, so that the report can be checked without
// running a recognition.
class SystemReportTest : public ScoreRecognitionTest {
protected:
    // Two score parts: pages of 3 + 2 staves, then pages of 4 + 2 staves.
    CEMFDoc& TwoParts() {
        CEMFDoc& doc = NewScoreDoc();
        const ScoreHeader header = doc.GetHeader();
        const ScoreData data = doc.GetScore()->GetData();
        SetCurrentScore(header);
        // The new score's own part is removed first, because its staves would be counted in the
        // report.
        EmfFreeAllParts(header, data);
        test::AppendPart(header, data, "a", 2, {3, 2});
        test::AppendPart(header, data, "b", 2, {2, 4});
        // Making the score may post commands or mark it modified; both are reset so that the tests
        // see the report's effects alone.
        shell.posted.clear();
        doc.SetModifiedFlag(false);
        return doc;
    }
};

TEST_F(SystemReportTest, WithoutTheReportTheScoreIsModifiedAndSaveAsPosted) {
    CEMFDoc& doc = TwoParts();
    // With the setting off, the command goes straight to what follows the report: the score is
    // marked modified and Save As is posted.
    SetAppSettingsFlags(0);
    doc.OnSystemReport();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shell.posted, std::vector<UINT>{ID_FILE_SAVE_AS});
    EXPECT_TRUE(tools.reports.empty());
}

TEST_F(SystemReportTest, TheCommandPostedAfterARecognitionReachesTheReport) {
    CEMFDoc& doc = TwoParts();
    SetAppSettingsFlags(appsetting::kShowSystemReport);
    // Sent through the command routing rather than called directly, so the test fails if the
    // command is not connected to its handler.
    EXPECT_TRUE(doc.OnCmdMsg(postcmd::kSystemReport, CmdCode::Command, nullptr));
    EXPECT_EQ(tools.reports.size(), 1U);
}

TEST_F(SystemReportTest, TheReportWaitsUntilTheQuestionOpenBeforeItIsAnswered) {
    // The unify question runs its own modal loop, where the report posted
    // after it is delivered: the report must not open over the question.
    CEMFDoc& doc = TwoParts();
    SetAppSettingsFlags(appsetting::kShowSystemReport);
    QDialog question;
    question.setModal(true);
    question.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &question);
    doc.OnSystemReport();
    EXPECT_TRUE(tools.reports.empty());
    QElapsedTimer waited;
    // The command is posted again from the event loop, not at once. The wait ends after 2000 ms,
    // so a missing post fails the check below instead of hanging the test.
    waited.start();
    while (shell.posted.empty() && waited.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(shell.posted, std::vector<UINT>{postcmd::kSystemReport}) << "posted again to look later";
    EXPECT_TRUE(tools.reports.empty());
    question.hide();
    // The test calls the handler itself in place of the posted command, now that no modal window
    // is open.
    doc.OnSystemReport();
    EXPECT_EQ(tools.reports.size(), 1U) << "once the question is answered";
}

TEST_F(SystemReportTest, WithoutTheReportsDialogTheScoreIsOfferedForSaving) {
    CEMFDoc& doc = TwoParts();
    SetAppSettingsFlags(appsetting::kShowSystemReport);
    // The plain base class stands in for a program without report dialogs. The result matches the
    // case with the setting off, but the setting itself is kept.
    ScoreToolDialogs withoutDialogs;
    ScopedHook<ScoreToolDialogs> guard(ScoreToolDialogsSlot(), &withoutDialogs);
    doc.OnSystemReport();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shell.posted, std::vector<UINT>{ID_FILE_SAVE_AS});
    EXPECT_NE(AppSettingsFlags() & appsetting::kShowSystemReport, 0U) << "the setting stays";
}

TEST_F(SystemReportTest, TheReportCountsTheStavesOfEverySystemAcrossScoreParts) {
    CEMFDoc& doc = TwoParts();
    SetAppSettingsFlags(appsetting::kShowSystemReport);
    // The tick takes effect although the report is cancelled: the setting is gone at the end while
    // the score stays unmodified.
    tools.dontShowAgain = true;
    doc.OnSystemReport();
    ASSERT_EQ(tools.reports.size(), 1U);
    const SystemReportValues& v = tools.reports[0];
    // Two parts of two pages with two systems each make 8 systems on 4 pages. Systems of 4 staves
    // occur once on each page of part b, so 2 of them, first on page 3. Systems of 2 staves occur
    // on all four pages, first on page 1.
    EXPECT_EQ(v.systems, 8);
    EXPECT_EQ(v.pages, 4);
    EXPECT_EQ(v.mostStaves, 4);
    EXPECT_EQ(v.mostSystems, 2);
    EXPECT_EQ(v.mostPage, 3);
    EXPECT_EQ(v.fewestStaves, 2);
    EXPECT_EQ(v.fewestSystems, 4);
    EXPECT_EQ(v.fewestPage, 1);
    EXPECT_FALSE(doc.IsModified()) << "Cancel";
    EXPECT_EQ(AppSettingsFlags() & appsetting::kShowSystemReport, 0U);
}

TEST_F(SystemReportTest, TheButtonsSaveOpenTheImagesOnceOrGoToTheSystemManager) {
    CEMFDoc& doc = TwoParts();
    const ScoreData data = doc.GetScore()->GetData();
    // Pages 1 and 2 of a.tif, then b.tif, then a.tif again.
    const char* const images[] = {"a.tif", "a.tif", "b.tif", "a.tif"};
    // Counts on across the parts, 0 to 3, while p starts again at 0 in each part.
    int page = 0;
    for (int part = 0; part < 2; ++part) {
        for (int p = 0; p < 2; ++p, ++page) {
            // The image path is stored with the page under the cursor, so the cursor is moved to
            // each page before writing.
            EmfResetCursor(data, 0);
            ASSERT_TRUE(EmfSeekPart(data, 0, part) && EmfSeekPage(data, 0, p));
            StoreFixedText(EmfPageImagePath(data, 0), (folder / images[page]).string());
        }
    }
    const struct {
        int button;
        std::vector<UINT> posted;
        std::vector<std::string> opened;
    } cases[] = {
        {kReportSave, {ID_FILE_SAVE_AS}, {}},
        {kReportImageEditor, {}, {"a.tif", "b.tif", "a.tif"}},
        {kReportSystemManager, {cmd::kSystemManager, ID_FILE_SAVE_AS}, {}},
    };
    for (const auto& c : cases) {
        // The image editor row expects a.tif, b.tif, a.tif from four pages: a page with the same
        // image as the one before it opens nothing, but a.tif is opened again after b.tif.
        SCOPED_TRACE(c.button);
        SetAppSettingsFlags(appsetting::kShowSystemReport);
        // Both are reset for every button, since each one leaves the score modified and most leave
        // a posted command.
        doc.SetModifiedFlag(false);
        shell.posted.clear();
        shell.opened.clear();
        tools.button = c.button;
        doc.OnSystemReport();
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(shell.posted, c.posted);
        std::vector<std::string> opened;
        // The stored paths lie in the test's own folder, so only the file names are compared.
        for (const auto& path : shell.opened) opened.push_back(std::filesystem::path(path).filename().string());
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(doc.m_bFromSystemReport, c.button == kReportSystemManager);
    }
}

}  // namespace
}  // namespace lyr
