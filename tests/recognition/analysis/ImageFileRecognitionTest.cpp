// The recognition job over a page list: score parts and their pages, the
// progress texts, failed and skewed pages, and the ways a job stops. The
// page entry follows a script here; the last tests run the real page entry
// on engraved pages.

#include "recognition/ImageFileRecognition.h"

#include <gtest/gtest.h>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImageObject.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/RecognitionInstall.h"
#include "store/parts/VoiceLayout.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "tests/recognition/analysis/RecognitionJobFixture.h"
#include "tests/recognition/support/RecognitionHarness.h"
#include "tests/support/TestPaths.h"

namespace lyr::test {
namespace {

using Script = PageScript;

TEST(ImageFileRecognitionTest, ProgressTextNamesTheFileAndPagesAfterTheFirst) {
    EXPECT_EQ(PageProgressText("/scans/x.tif", 1), "Recognition of file: \nx.tif\nPlease wait...");
    EXPECT_EQ(PageProgressText("/scans/x.tif", 2), "Recognition of file: \nx.tif, p.2\nPlease wait...");
}

TEST_F(RecognitionJobTest, OneGroupOfThreePagesBecomesOnePartOfThreePages) {
    ScriptedPageSource source({{"Violin"}, {"/s/x.tif", 1}, {"/s/x.tif", 2}, {"/s/x.tif", 3}});
    EXPECT_EQ(Run(source), 3);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{3}));
    ASSERT_EQ(m_progress.texts.size(), 3u);
    EXPECT_EQ(m_progress.texts[0].find(", p."), std::string::npos);
    EXPECT_NE(m_progress.texts[1].find("x.tif, p.2\n"), std::string::npos);
    EXPECT_EQ(m_progress.calls.front(), "Begin Recognition process, please wait...");
    EXPECT_EQ(source.kept, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(m_entry.retryAllowed, (std::vector<int>{1, 1, 1}));
    ExpectSyncRestored();
    EXPECT_TRUE(m_messages.Messages().empty());
    // Row 0 and row 1 stand on the first staff of the score; the part is named after its group.
    EXPECT_EQ(EmfCurStaff(data, 1), 0);
    EXPECT_EQ(EmfCurPage(data, 1), 0);
    EXPECT_EQ(fld::U8(CursorRow(data, 0).LevelBytes(layout::kLevelPart), layout::part::kFlags) & 0x0F, 8);
}

TEST_F(RecognitionJobTest, TwoGroupsBecomeTwoParts) {
    ScriptedPageSource source({{"A"}, {"/s/a.tif", 1}, {"B"}, {"/s/b.tif", 1}, {"/s/b.tif", 2}});
    EXPECT_EQ(Run(source), 3);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{1, 2}));
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, AFailedPageAsksAndOkGoesOn) {
    m_entry.script = {Script{}, Script{Script::Failed}, Script{}};
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}, {"/s/b.tif", 1}, {"/s/c.tif", 1}});
    EXPECT_EQ(Run(source), 2);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, kPageFailedText);
    EXPECT_EQ(m_messages.Messages()[0].caption, kCaptionWarning);
    EXPECT_EQ(m_messages.Messages()[0].buttons, MsgButtons::OkCancel);
    // The failed page leaves nothing in the part.
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{2}));
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, CancelAfterAFailedPageStopsAndKeepsWhatWasRecognised) {
    m_entry.script = {Script{}, Script{Script::Failed}, Script{}};
    m_messages.Answer(MsgAnswer::Cancel);
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}, {"/s/b.tif", 1}, {"/s/c.tif", 1}, {"Q"}, {"/s/d.tif", 1}});
    EXPECT_EQ(Run(source), 1);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{1}));
    EXPECT_EQ(m_entry.pages, (std::vector<std::string>{"/s/a.tif 1", "/s/b.tif 1"}));
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, ASkewedPageIsRecognisedTwiceTheSecondTimeWithoutRetry) {
    m_entry.script = {Script{Script::Skewed, 1, 40}, Script{}, Script{}};
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}, {"/s/b.tif", 1}});
    EXPECT_EQ(Run(source), 2);
    EXPECT_EQ(m_entry.retryAllowed, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(source.calls, (std::vector<std::string>{"first", "next", "rotate 40", "next", "next"}));
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{2}));
    EXPECT_TRUE(m_messages.Messages().empty());
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, ATurnedPageThatCannotBeHadCountsAsFailedAndTheJobGoesOn) {
    m_entry.script = {Script{Script::Skewed, 1, 40}, Script{}};
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}, {"/s/b.tif", 1}});
    source.rotateWorks = false;
    EXPECT_EQ(Run(source), 1);
    ASSERT_EQ(m_messages.Messages().size(), 1u);
    EXPECT_EQ(m_messages.Messages()[0].text, kPageFailedText);
    EXPECT_EQ(m_entry.pages, (std::vector<std::string>{"/s/a.tif 1", "/s/b.tif 1"}));
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{1}));
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, AnOnlyPartWithoutPagesRecognisesNothing) {
    m_entry.script = {Script{Script::Failed}};
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}});
    EXPECT_EQ(Run(source), -1);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{0}));
    ExpectSyncRestored();

    ScriptedPageSource nothing({});
    m_sync.switches.clear();
    EXPECT_EQ(Run(nothing), -1);
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, CancelInTheProgressDialogStopsAndKeepsTheEarlierPages) {
    m_progress.cancelWhen = [](const std::string& text) { return text.find("b.tif") != std::string::npos; };
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}, {"/s/b.tif", 1}, {"/s/c.tif", 1}});
    EXPECT_EQ(Run(source), 1);
    EXPECT_EQ(m_entry.pages, (std::vector<std::string>{"/s/a.tif 1"}));
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{1}));
    ExpectSyncRestored();

    // Cancelled before any page was recognised: nothing.
    m_sync.switches.clear();
    m_progress.cancelled = false;
    m_progress.cancelWhen = [](const std::string&) { return true; };
    ScriptedPageSource again({{"P"}, {"/s/a.tif", 1}});
    EXPECT_EQ(Run(again), -1);
    ExpectSyncRestored();
}

TEST_F(RecognitionJobTest, AScoreWithoutActiveDataAnswersZero) {
    ScriptedPageSource source({{"P"}, {"/s/a.tif", 1}});
    EXPECT_EQ(RecognizeImageFiles(ScoreHeader{}, source, std::ref(m_entry)), 0);
    EXPECT_TRUE(m_sync.switches.empty());
}

// The real page entry and page driver on two engraved pages.
class EngravedJobTest : public RecognitionJobTest {
protected:
    void SetUp() override {
        RecognitionJobTest::SetUp();
        m_previousLocalizer = InstallRecognition();
        m_page = LoadEngravedPage("piano_score.tif");
        ASSERT_NE(m_page.m_hDib.Size(), 0u);
        const auto dib = ImgGetDib(&m_page).Bytes();
        m_dib.assign(dib.begin(), dib.end());
    }
    void TearDown() override {
        ImgFreeData(&m_page);
        SymbolLocalizerSlot().Set(m_previousLocalizer);
        RecognitionJobTest::TearDown();
    }
    int RunReal(ScriptedPageSource& source) { return RecognizeImageFiles(header, source); }
    // Reads `file`, one page of two systems, and checks the time signatures
    // on each system's top staff.
    void ExpectSystemTimes(const char* file, const std::vector<std::pair<int, int>> (&expected)[2]) {
        ImageObject page = LoadEngravedPage(file);
        ASSERT_NE(page.m_hDib.Size(), 0u);
        const auto dib = ImgGetDib(&page).Bytes();
        const std::vector<std::uint8_t> bytes(dib.begin(), dib.end());
        ImgFreeData(&page);
        ScriptedPageSource source({{"Ballad"}, {"/s/ballad.tif", 1, bytes}});
        ASSERT_EQ(RunReal(source), 1);
        for (int system = 0; system < 2; ++system) {
            ASSERT_EQ(SeekTo(0, 0, 0, system, 0), layout::kDepthStaff) << "system " << system;
            const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
            std::vector<std::pair<int, int>> times;
            for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                if (view.TypeAt(at) != kTypeTmsg) continue;
                const auto record = view.Stream().subspan(static_cast<std::size_t>(at));
                times.emplace_back(GetField(record, rec::tmsg::kNumerator), GetField(record, rec::tmsg::kDenominator));
            }
            EXPECT_EQ(times, expected[system]) << "system " << system;
        }
    }
    // Reads `file` as the part's pages, `pages` times over, and answers the
    // kind of every staff's start clef, page by page and system by system.
    std::vector<std::vector<std::vector<int>>> StartClefs(const char* file, int pages) {
        ImageObject page = LoadEngravedPage(file);
        const auto dib = ImgGetDib(&page).Bytes();
        const std::vector<std::uint8_t> bytes(dib.begin(), dib.end());
        ImgFreeData(&page);
        std::vector<ListedPage> list{{"Part"}};
        for (int p = 1; p <= pages; ++p) list.push_back({"/s/part.tif", p, bytes});
        ScriptedPageSource source(list);
        std::vector<std::vector<std::vector<int>>> kinds;
        if (bytes.empty() || RunReal(source) != pages) return kinds;
        for (int p = 0; p < pages; ++p) {
            kinds.emplace_back();
            for (int system = 0; SeekTo(0, 0, p, system, 0) == layout::kDepthStaff; ++system) {
                kinds.back().emplace_back();
                for (int staff = 0; SeekTo(0, 0, p, system, staff) == layout::kDepthStaff; ++staff) {
                    const StaffStreamView view(EmfCurrentStaffBlock(data, 0));
                    int kind = 0;
                    for (int at = 0; at >= 0 && kind == 0; at = view.NextRecord(at)) {
                        if (view.TypeAt(at) != kTypeClef) continue;
                        kind = GetField(view.Stream().subspan(static_cast<std::size_t>(at)), rec::clef::kKind) &
                               rec::clef::kKindMask;
                    }
                    kinds.back().back().push_back(kind);
                }
            }
        }
        return kinds;
    }

    ImageObject m_page;
    std::vector<std::uint8_t> m_dib;
    SymbolLocalizerHooks* m_previousLocalizer = nullptr;
};

TEST_F(EngravedJobTest, TwoEngravedPagesBecomeOnePartOfTwoPages) {
    ScriptedPageSource source({{"Piano"}, {"/s/piano.tif", 1, m_dib}, {"/s/piano.tif", 2, m_dib}});
    EXPECT_EQ(RunReal(source), 2);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{2}));
    // The bar moves within each page, from 0 up to the end.
    int moves = 0;
    for (const std::string& call : m_progress.calls) moves += call.rfind("DeltaPos", 0) == 0 ? 1 : 0;
    EXPECT_GE(moves, 4);
    EXPECT_EQ(std::count(m_progress.calls.begin(), m_progress.calls.end(), "SetPos 1000"), 2);
    // Two staves a system: two parts of the piano score.
    SeekTo(0, 0);
    EXPECT_EQ(fld::U16(EmfCurrentStaffTable(data, 0), layout::stafftable::kCount), 2);
    ExpectSyncRestored();
}

TEST_F(EngravedJobTest, CancelDuringTheSecondPageStopsWithinItAndKeepsTheFirst) {
    ScriptedPageSource source({{"Piano"}, {"/s/piano.tif", 1, m_dib}, {"/s/piano.tif", 2, m_dib}});
    // The first move of the bar on the second page cancels.
    m_progress.cancelWhen = [this](const std::string& text) {
        if (text.find(", p.2") != std::string::npos) m_progress.cancelAfterMoves = 1;
        return false;
    };
    EXPECT_EQ(RunReal(source), 1);
    EXPECT_EQ(PagesPerPart(), (std::vector<int>{1}));
    EXPECT_TRUE(m_messages.Messages().empty());
    ExpectSyncRestored();
}

// The pages as the score document hands them over: loaded from the file
// through the image interface layer.
TEST_F(EngravedJobTest, PagesLoadedThroughTheImageLayerAreRecognised) {
    ImageBuffer image;
    ASSERT_EQ(image.LoadFromFile(SourcePath("tests/data/recognition") / "piano_score.tif", 1, false), 0);
    const auto dib = ImgGetDib(image.Image()).Bytes();
    const std::vector<std::uint8_t> bytes(dib.begin(), dib.end());
    image.Free();
    ScriptedPageSource source({{"Piano"}, {"/s/piano.tif", 1, bytes}});
    EXPECT_EQ(RunReal(source), 1);
    EXPECT_TRUE(m_messages.Messages().empty());
}

// Two systems of a generated piece engraved by abcm2ps (fresh-corpus seed
// 1001, piece 251797747): the first in 3/8, the second starting in cut time
// behind its clef and key, with no announcement at the first system's end
// (abcm2ps prints none), and turning to common time at its second barline.
// The job keeps the change at the system's start where it was read.
TEST_F(EngravedJobTest, ATimeChangeAtASystemsStartIsKept) {
    ExpectSystemTimes("cut-time-system-start-abc.tif", {{{3, 8}}, {{0, 2}, {0, 4}}});
}

// Two systems of another abcm2ps piece (seed 2002, piece 486849647) in its
// 200-dpi copy: 6/8, then 3/4 at the second system's start, where the thick
// 3 stands nearly the staff's height on its right side like a 4's upright.
TEST_F(EngravedJobTest, AThickThreeAtASystemsStartIsNoFour) {
    ExpectSystemTimes("three-four-system-start-abc-200.tif", {{{6, 8}}, {{3, 4}}});
}

// A later system's start clef read beyond doubt is kept where the clef
// carried from the system before differs; a doubtful one gives way to it.
// Two systems of a generated piano piece (tuning seed 16200, piece
// 379078059) engraved by LilyPond at 200 dpi: the upper staff turns from the
// treble to the bass clef at the first system's end, where the small bass
// clef is missed, and the lower one to the alto clef inside its second
// measure; the second system starts in the bass and alto clefs. Read twice
// as two pages of one part, the second page's first system starts again in
// the treble and bass clefs against the bass and alto carried from the page
// before.
TEST_F(EngravedJobTest, AStartClefReadBeyondDoubtIsKeptAgainstTheCarriedClef) {
    using Kinds = std::vector<std::vector<int>>;
    const Kinds page{{rec::clef::kTreble, rec::clef::kBass}, {rec::clef::kBass, rec::clef::kAlto}};
    EXPECT_EQ(StartClefs("start-clef-bass-after-treble-lilypond-200.tif", 2), (std::vector<Kinds>{page, page}));
}

// The third and fourth systems of another generated piano piece (the same
// seed, piece 1564521434) in MuseScore's jazz-style font at 200 dpi: the
// second system's treble clef, with the key's five flats and a 9/8 close
// behind it, scores a little higher as a bass clef than as a treble clef,
// a near tie that gives way to the treble clef carried on.
TEST_F(EngravedJobTest, AStartClefReadInDoubtGivesWayToTheCarriedClef) {
    const auto kinds = StartClefs("start-clef-doubtful-musejazz-200.tif", 1);
    ASSERT_EQ(kinds.size(), 1u);
    ASSERT_EQ(kinds[0].size(), 2u);
    EXPECT_EQ(kinds[0][1][0], int{rec::clef::kTreble});
}

// Record ids link a slur, tie or hairpin to its end. A page read into a
// score without pages gets the same ids whatever the process read before;
// read into a score that has pages, they stay above the ids it holds. The
// process-wide counter goes on above every id given.
TEST_F(RecognitionJobTest, AJobIntoAScoreWithoutPagesNumbersItsRecordsFromOne) {
    std::vector<std::uint16_t> firstIds;
    const auto entryTakingIds = [&](ScoreHeader h, ScoreData d, RecognitionJob& job) {
        firstIds.push_back(EmfNextId());
        EmfNextId();
        return m_entry(h, d, job);
    };
    EmfSetCurrentId(500);
    ScriptedPageSource first({{"Part"}, {"/s/a.tif", 1}});
    EXPECT_EQ(RecognizeImageFiles(header, first, entryTakingIds), 1);
    EXPECT_EQ(EmfCurrentId(), 500);
    // The score now has a page: the next job's ids go on above the counter.
    ScriptedPageSource second({{"Part"}, {"/s/b.tif", 1}});
    EXPECT_EQ(RecognizeImageFiles(header, second, entryTakingIds), 1);
    EXPECT_EQ(firstIds, (std::vector<std::uint16_t>{1, 501}));
    EXPECT_EQ(EmfCurrentId(), 502);
}

}  // namespace
}  // namespace lyr::test
