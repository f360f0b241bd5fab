// The page driver's order, progress, memory and the ways a page ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>

#include "recognition/localizer/LocExc.h"
#include "recognition/localizer/Localizer.h"
#include "recognition/RecognitionSteps.h"
#include "recognition/localizer/PageDriver.h"
#include "recognition/localizer/PageMemory.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/recognition/localizer/PageDriverFixture.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// A text driver that fails the way a recogniser may.
template <class Failure>
struct FailingText : RecognitionHooks {
    // The exception's type decides the outcome: the two memory failures below end the page, while
    // CLocExc_NoTakenStem costs only the step it is thrown in.
    void RecognizePageText(ScoreData, int, const RlePageImage&) override { throw Failure(); }
};

class PageDriverTest : public PageDriverFixture {};

TEST_F(PageDriverTest, APageRunsEveryStepInOrderAndLeavesNothing) {
    MakePage({2, 3});
    // Counted after MakePage, so that blocks the store holds for the score itself are not taken
    // for leftovers of the run.
    const std::size_t liveBefore = MemLiveBlockCount();
    LocStartPage();
    // The same box as staff 0's second barline in the table, put into the localizer before the
    // driver runs.
    LocAddSortedResult(0, CShortRect{800, 200, 803, 241}, 0);

    EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);

    // Steps() drops every event with a digit in it, so the calls made per staff do not disturb the
    // comparison.
    EXPECT_EQ(Steps(), kPageDriverSteps);
    EXPECT_EQ(m_progress.m_calls, (std::vector<std::string>{"DeltaPos 10", "SetPos 550", "SetPos 950"}));
    for (int s = 0; s < 5; ++s) {
        EXPECT_TRUE(Traced("FindStartClef " + std::to_string(s))) << s;
        EXPECT_TRUE(Traced("LocFindStaffStems " + std::to_string(s))) << s;
    }
    // Staves are numbered through the whole page: systems of 2 and 3 staves hold staves 0 to 1 and
    // 2 to 4. Zones are set up once per system, under the number of its first staff, hence 0 and 2
    // but not 1.
    EXPECT_TRUE(Traced("SetupStaffZones 0"));
    EXPECT_TRUE(Traced("SetupStaffZones 2"));
    EXPECT_FALSE(Traced("SetupStaffZones 1"));
    EXPECT_TRUE(Traced("RunFirstStaffPass 0"));
    EXPECT_FALSE(Traced("RunFirstStaffPass 1"));

    EXPECT_EQ(TheLocalizer().CountStaves(), 0);
    EXPECT_EQ(TheLocalizer().Barlines().GetCount(), 0);
    EXPECT_EQ(MemLiveBlockCount(), liveBefore);
}

TEST_F(PageDriverTest, TheBarlineRowsAreMarkedForTheMeasurePasses) {
    MakePage({2});
    ASSERT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    const BarlineSlot& row = m_barlines.m_aSlots[0];
    EXPECT_EQ(row.m_aHeader[3], 2);  // the opening line lies at the staff's left end
    // The last record, one less than the count of 5 that MakePage leaves in m_aHeader[0].
    EXPECT_EQ(row.m_aHeader[4], 4);
    // Without signatures the music starts at the staff's first sample.
    EXPECT_EQ(row.Record(1).m_nRight, 150);
}

TEST_F(PageDriverTest, ALastBarlineCloseToTheStaffEndGetsNoSignatureTest) {
    // Compares whole events, so the call must be given with its staff number.
    const auto count = [this](const std::string& call) {
        return std::count(m_trace.m_events.begin(), m_trace.m_events.end(), call);
    };
    MakePage({2});
    const auto fresh = std::make_unique<BarlineTable>(m_barlines);  // the driver changes the rows
    // Barlines 1 to 4 on both staves; the last lies 3 pixels before the end (h/4 = 10).
    ASSERT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    EXPECT_EQ(count("RecognizeMeasureSignatures 0"), 2);  // at barlines 2 and 3
    // Measures 2 to 4: the first ends at the opening line, where the start
    // signatures end; the last, before the barline at the end, is searched
    // for a clef too.
    EXPECT_EQ(count("FindClefChanges 0"), 3);

    // The counts run over the whole trace, so the first run's events have to go.
    m_trace.m_events.clear();
    m_barlines = *fresh;
    // Now 100 pixels before the staff's end at 2300, well over h/4 = 10. Staff 0 keeps its barline
    // at 2297 and must still count 2.
    m_barlines.m_aSlots[1].Record(4).m_nLeft = 2200;
    m_barlines.m_aSlots[1].Record(4).m_nRight = 2203;
    ASSERT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    EXPECT_EQ(count("RecognizeMeasureSignatures 0"), 2);
    EXPECT_EQ(count("RecognizeMeasureSignatures 1"), 3);  // and once more up to the staff's end
}

TEST_F(PageDriverTest, AStaffWithoutBarlinesGetsAMeasureUpToItsEnd) {
    MakePage({1});
    BarlineSlot& row = m_barlines.m_aSlots[0];
    // The count is one more than the records in use. Records 2 to 4 still hold MakePage's
    // barlines, so the closing measure has to overwrite record 2: 800 to 803 becomes 2292 to 2300.
    row.m_aHeader[0] = 2;  // the opening line alone
    ASSERT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    EXPECT_EQ(row.m_aHeader[4], 2);
    EXPECT_EQ(row.Record(2).m_nLeft, 2300 - 2 * 4);
    EXPECT_EQ(row.Record(2).m_nRight, 2300);
}

TEST_F(PageDriverTest, TheSystemsStaffTablesAreNumbered) {
    MakePage({3});
    // The system's own table as the store pass of page analysis leaves it.
    ASSERT_GT(SeekTo(0, 0, 0, 0), 0);
    EmfReleaseStaff(data, 0);
    std::span<std::uint8_t> table = EmfLevelStaffTable(data, 0);
    ASSERT_FALSE(table.empty());
    table[layout::stafftable::kCount] = 3;
    // A number that no staff of a system of three can have, so the 0, 1 and 2 found afterwards
    // must come from the driver.
    for (int i = 0; i < 3; ++i) table[layout::stafftable::Entry(i) + layout::stafftable::kEntryNumber] = 9;
    // Back to the position MakePage leaves, from which the driver is started in the other tests.
    ASSERT_GT(SeekTo(0, 0, 0), 0);

    ASSERT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    ASSERT_GT(SeekTo(0, 0, 0, 0), 0);
    EmfReleaseStaff(data, 0);
    table = EmfLevelStaffTable(data, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(table[layout::stafftable::Entry(i) + layout::stafftable::kEntryNumber], i) << i;
}

TEST_F(PageDriverTest, RunningOutOfMemoryFreesEverythingAndSaysWhere) {
    MakePage({2, 3});
    // The signature block first, then the ten work buffers in order.
    for (int pass = 0; pass <= kWorkBuffers; ++pass) {
        // A new sink for each pass, so that exactly one message is expected every time.
        RecordingMessageSink messages;
        m_trace.m_events.clear();
        const std::size_t liveBefore = MemLiveBlockCount();
        MemFailNextAllocations(1, pass);
        EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 0) << pass;
        // Disarms the failure before the checks, which allocate strings and vectors themselves.
        MemFailNextAllocations(0);
        ASSERT_EQ(messages.Messages().size(), 1u) << pass;
        EXPECT_EQ(messages.Messages()[0].text,
                  pass == 0 ? "RecognizeSigns: Not enough memory." : "RecognizeChords: Not enough memory.");
        EXPECT_EQ(messages.Messages()[0].caption, "ERROR");
        EXPECT_EQ(messages.Messages()[0].icon, MsgIcon::Stop);
        // "End" is traced even though no stage ran: the failed page goes through the same closing
        // step as a finished one.
        EXPECT_EQ(Steps(), (std::vector<std::string>{"Count", "Memory", "End"})) << pass;
        EXPECT_EQ(MemLiveBlockCount(), liveBefore) << pass;
    }
}

TEST_F(PageDriverTest, ExhaustedMemoryInsideAStageEndsThePageCleanly) {
    MakePage({2});
    FailingText<std::bad_alloc> noMemory;
    FailingText<CLocLostLocalizerAllocateError> lostBuffers;
    // The two hooks are different instantiations of the template, so both are cast to their common
    // base to share one list.
    for (RecognitionHooks* hooks : {static_cast<RecognitionHooks*>(&noMemory), static_cast<RecognitionHooks*>(&lostBuffers)}) {
        ScopedHook<RecognitionHooks> install(RecognitionSlot(), hooks);
        RecordingMessageSink messages;
        const std::size_t liveBefore = MemLiveBlockCount();
        EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 0);
        ASSERT_EQ(messages.Messages().size(), 1u);
        // The same message as for a missing work buffer, although here the allocations succeeded
        // and the failure came out of a stage.
        EXPECT_EQ(messages.Messages()[0].text, "RecognizeChords: Not enough memory.");
        EXPECT_EQ(TheLocalizer().CountStaves(), 0);
        EXPECT_EQ(MemLiveBlockCount(), liveBefore);
    }
}

TEST_F(PageDriverTest, ALocExcEndsOnlyItsStep) {
    MakePage({2});
    m_staves.m_aEntries[1].m_nSamples = 1;  // its parameters take a level staff
    FailingText<CLocExc_NoTakenStem> slipped;
    ScopedHook<RecognitionHooks> install(RecognitionSlot(), &slipped);
    EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    // The text step throws, yet the full list of steps is traced and the stems of both staves are
    // still looked for.
    EXPECT_EQ(Steps(), kPageDriverSteps);
    EXPECT_TRUE(Traced("LocFindStaffStems 0"));
    EXPECT_TRUE(Traced("LocFindStaffStems 1"));
}

TEST_F(PageDriverTest, CancelAtTheProgressPointWritesNothingMore) {
    MakePage({2, 3});
    // Set before the run, but it takes effect only when the driver first reports progress.
    m_progress.m_bCancel = true;
    const std::size_t liveBefore = MemLiveBlockCount();
    EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 0);
    // The first twelve steps come before the progress point. After the cancel only "End" follows,
    // and the later SetPos 550 and 950 are never sent.
    std::vector<std::string> steps(kPageDriverSteps.begin(), kPageDriverSteps.begin() + 12);
    steps.push_back("End");
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(m_progress.m_calls, std::vector<std::string>{"DeltaPos 10"});
    EXPECT_EQ(TheLocalizer().CountStaves(), 0);
    EXPECT_EQ(MemLiveBlockCount(), liveBefore);
}

TEST_F(PageDriverTest, WithoutAProgressDialogThePageIsNotCancelled) {
    MakePage({1});
    // Takes out the sink that SetUp installed; TearDown puts back the earlier one whatever is set
    // here.
    SetProgressSink(nullptr);
    EXPECT_EQ(RecognizePage(data, m_staves, m_barlines, m_page), 1);
    EXPECT_EQ(Steps(), kPageDriverSteps);
}

}  // namespace
}  // namespace lyr::test
