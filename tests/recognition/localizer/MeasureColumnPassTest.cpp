// The measure column pass on painted zones: thresholds from the zone's own
// mean, from a known box subtracted, and from the staff lines; and the word
// boxes of recognised text.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/HookSlot.h"
#include "recognition/analysis/BarlineTables.h"
#include "recognition/localizer/MeasureColumnPass.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/notes/MeasureZones.h"
#include "recognition/notes/ShortLists.h"
#include "store/records/Rect16.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class MeasureColumnPassTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(100, 1000, 300);  // D 20, L 10; measure 2's zone above: rows 140 … 299, x 107 … 995
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &Runs();
        m_row.Record(1) = BarlineRecord{100, 300, 103, 381, kBarThin};
        m_row.Record(2) = BarlineRecord{996, 300, 999, 381, kBarThin};
        m_row.m_aHeader[0] = 3;
        m_row.m_aHeader[2] = 1;
    }
    // Runs the pass over measure 2 (after the opening line) of the painted page.
    void Run() {
        Publish();
        StaveSample lines[2];
        ASSERT_EQ(SetupMeasureZone(2, m_context, lines, m_zones, m_row), 1);
        ASSERT_EQ(MeasureColumnPass(m_context, m_buffers, m_zones), 1);
    }
    // The (start, length, largest) of every segment of list i.
    std::vector<std::vector<int>> Segments(int i) {
        std::vector<std::vector<int>> out;
        const std::int16_t* w = ListWords(m_buffers[static_cast<std::size_t>(i)]);
        for (int at = 4; at < w[0]; at += 4) out.push_back({w[at], w[at + 1], w[at + 2]});
        return out;
    }
    PageStaveEntry m_stave;
    StaveContext m_context;
    BarlineSlot m_row;
};

TEST_F(MeasureColumnPassTest, WithoutKnownBoxesTheZonesOwnMeanCounts) {
    m_page.FillRect(107, 140, 996, 150);  // a dark band lifts the mean to 11: threshold 41
    m_page.FillRect(300, 150, 310, 190);  // 50 black per column
    m_page.FillRect(500, 150, 510, 178);  // 38: enough for D/2 + D alone, not with the mean
    Run();
    EXPECT_EQ(Segments(1), (std::vector<std::vector<int>>{{300, 10, 50}}));
    EXPECT_EQ(ListWords(m_buffers[1])[7], (140 + 300) / 2);
    EXPECT_GT(ListEntries(m_buffers[0]), 0);  // merged and cut into bands
}

TEST_F(MeasureColumnPassTest, AKnownBoxIsSubtractedOverItsColumnsWidenedByD) {
    m_page.FillRect(300, 200, 310, 250);  // 50 per column
    m_page.FillRect(405, 200, 415, 250);  // under the known box
    CShortRect known{};
    known.Set(400, 260, 420, 330);  // reaches only partly into the zone above
    InsertSortedRect(known, m_buffers[6], 1004);
    Run();
    // The box is subtracted over 380 … 439 from the zone's top; its mean of
    // 8 sets the threshold 38.
    EXPECT_EQ(Segments(1), (std::vector<std::vector<int>>{{300, 10, 50}}));
}

TEST_F(MeasureColumnPassTest, TheStaffZoneNeedsTheLineStrokeAndTwoSpacings) {
    m_page.FillRect(600, 300, 604, 340);  // 40 = D/2 + L + D
    m_page.FillRect(700, 300, 704, 339);
    Run();
    EXPECT_EQ(Segments(2), (std::vector<std::vector<int>>{{600, 4, 40}}));
}

TEST_F(MeasureColumnPassTest, ABandEndsAtTheFirstLightColumnAfterItsSegment) {
    m_page.FillRect(300, 150, 310, 200);  // 50 per column: a segment, merged as 298 ... 311
    m_page.FillRect(310, 150, 320, 180);  // 30: below the zone's threshold, at the cut's T = L + D
    Run();
    EXPECT_EQ(Segments(1), (std::vector<std::vector<int>>{{300, 10, 50}}));
    // Re-measured, the band reaches over the lighter columns up to column
    // 320, the first one below T; then its rows 150 ... 199 (middle 175).
    EXPECT_EQ(Segments(0), (std::vector<std::vector<int>>{{298, 22, 50}}));
    EXPECT_EQ(ListWords(m_buffers[0])[7], 175);
}

TEST_F(MeasureColumnPassTest, AnEmptyZoneAboveDoesNothing) {
    m_zones = MeasureZoneSet{};
    EXPECT_EQ(MeasureColumnPass(m_context, m_buffers, m_zones), 0);
    EXPECT_EQ(m_buffers[1][0], 4);
}

class RecognizedText : public RecognitionHooks {
public:
    std::vector<RecognizedChar> RecognizeTextInRect(const RECT& rect) override {
        asked = rect;
        return chars;
    }
    std::vector<RecognizedChar> chars;
    RECT asked{};
};

TEST_F(MeasureColumnPassTest, WordBoxesOfRecognisedText) {
    RecognizedText text;
    text.chars = {{'P', RECT{10, 5, 18, 20}, kWordStart}, {'n', RECT{19, 9, 25, 20}, 0},
                  {'.', RECT{26, 18, 28, 20}, 0},          {'o', RECT{29, 9, 35, 21}, kWordEnd},
                  {'2', RECT{50, 5, 56, 20}, kWordStart | kWordEnd}};
    ScopedHook<RecognitionHooks> install(RecognitionSlot(), &text);
    std::uint16_t list[64] = {4, 4};
    CShortRect area{};
    area.Set(0, 0, 100, 30);
    EXPECT_EQ(CollectWordBoxes(area, list, 64), 12);
    EXPECT_EQ(text.asked.right, 100);
    CShortRect word{};
    word.Set(10, 5, 35, 21);  // the dot is no letter: not in the box
    EXPECT_EQ(ListRect(list, 0), word);
    EXPECT_EQ(ListRect(list, 1).left, 50);
}

// The word marks count on stops and brackets too: a word ending on its stop
// keeps its box, one starting on a bracket does not grow the word before it.
TEST_F(MeasureColumnPassTest, WordMarksOnCharactersThatAreNoLetters) {
    RecognizedText text;
    text.chars = {{'D', RECT{10, 5, 18, 20}, kWordStart}, {'.', RECT{19, 18, 21, 20}, 0},
                  {'C', RECT{22, 5, 30, 20}, 0},          {'.', RECT{31, 18, 33, 20}, kWordEnd},
                  {'(', RECT{50, 4, 54, 22}, kWordStart}, {'a', RECT{55, 9, 61, 20}, kWordEnd},
                  {'-', RECT{70, 12, 76, 14}, kWordStart | kWordEnd}};
    ScopedHook<RecognitionHooks> install(RecognitionSlot(), &text);
    std::uint16_t list[64] = {4, 4};
    CShortRect area{};
    area.Set(0, 0, 100, 30);
    EXPECT_EQ(CollectWordBoxes(area, list, 64), 12) << "a dash alone is no word";
    EXPECT_EQ(ListRect(list, 0), MakeShortRect(10, 5, 30, 20));
    EXPECT_EQ(ListRect(list, 1), MakeShortRect(55, 9, 61, 20));
}

}  // namespace
}  // namespace lyr::test
