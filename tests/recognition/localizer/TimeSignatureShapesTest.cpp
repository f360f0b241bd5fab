// Time-signature shapes on a painted stave: the key reading's veto for a
// thin upright stroke (cut time), the digit classifier on a block that is
// no digit and on a plain 7, and the hole tracer of the loop digits.

#include <gtest/gtest.h>

#include <span>

#include "recognition/notes/TimeDigitTests.h"
#include "recognition/notes/TimeSignatureSearch.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class TimeSignatureShapesTest : public ZoneFixture {
protected:
    static constexpr int kTop = 200;  // the top line; spacing 20, so h = 80, u = 4

    void SetUp() override {
        ZoneFixture::SetUp();
        m_savedTable = AnalysisStaveTable();
        AnalysisStaveTable().m_nStaves = 1;
        AnalysisStaveTable().m_nCurrent = 0;
        AnalysisStaveTable().m_aEntries[0] = Stave(100, 1100, kTop);
        m_page.Staff(StaffLayout{100, 1100, kTop, 20, 2});
    }
    void TearDown() override {
        AnalysisStaveTable() = m_savedTable;
        ZoneFixture::TearDown();
    }
    std::span<std::int16_t> Buffer() {
        return {reinterpret_cast<std::int16_t*>(m_buffers[4]), 4 * static_cast<std::size_t>(kWidth)};
    }
    static CShortRect Box(int left, int top, int right, int bottom) {
        CShortRect box{};
        box.Set(left, top, right, bottom);
        return box;
    }

    PageStaveTable m_savedTable;
};

TEST_F(TimeSignatureShapesTest, AThinStrokeAsHighAsTheStaffIsCutTimeButTwoAreNot) {
    m_page.FillRect(400, kTop - 20, 403, kTop + 100);  // one stroke over band S
    m_page.FillRect(700, kTop - 20, 703, kTop + 100);  // two thin strokes of full height
    m_page.FillRect(710, kTop - 20, 713, kTop + 100);
    Publish();
    CShortRect one = Box(400, 0, 420, 0);
    EXPECT_EQ(TimeSignatureAt(AnalysisStaveTable(), Runs(), one, Buffer()), kCutTime);
    EXPECT_EQ(one.top, kTop + 1);  // the box spans the staff inside its outer lines
    EXPECT_EQ(one.bottom, kTop + 79);
    CShortRect two = Box(700, 0, 720, 0);
    EXPECT_EQ(TimeSignatureAt(AnalysisStaveTable(), Runs(), two, Buffer()),
              0);  // the strokes of step 5 do not differ by u
    CShortRect empty = Box(900, 0, 920, 0);
    EXPECT_EQ(TimeSignatureAt(AnalysisStaveTable(), Runs(), empty, Buffer()), 0);
}

// A flat's stem is as tall as cut time's stroke; its bowl, right of the stem
// below the middle line only, tells it from the stroke of a C.
TEST_F(TimeSignatureShapesTest, AStemWithABowlBelowItsMiddleIsNoCutTime) {
    m_page.FillRect(400, kTop - 20, 403, kTop + 70);  // the stem
    m_page.FillRect(403, kTop + 46, 412, kTop + 50);  // the bowl's top, its right side and its foot
    m_page.FillRect(409, kTop + 50, 412, kTop + 62);
    for (int y = kTop + 62; y < kTop + 70; ++y) m_page.FillRect(403, y, 412 - (y - kTop - 62), y + 1);
    Publish();
    CShortRect flat = Box(400, 0, 420, 0);
    EXPECT_EQ(TimeSignatureAt(AnalysisStaveTable(), Runs(), flat, Buffer()), 0);
}

// The search measures the current stave of the table it is given, whatever
// the table in use holds.
TEST_F(TimeSignatureShapesTest, ReadsTheStaveOfTheTableItIsGiven) {
    m_page.FillRect(400, kTop - 20, 403, kTop + 100);
    Publish();
    const PageStaveTable given = AnalysisStaveTable();
    AnalysisStaveTable().m_nCurrent = -1;
    CShortRect stroke = Box(400, 0, 420, 0);
    EXPECT_EQ(TimeSignatureAt(given, Runs(), stroke, Buffer()), kCutTime);
    EXPECT_EQ(stroke.top, kTop + 1);
    EXPECT_EQ(stroke.bottom, kTop + 79);
    EXPECT_EQ(CurrentStaffHeight(given), 80);
    EXPECT_EQ(CurrentLinesAt(given, 500).y[4], kTop + 80);
}

TEST_F(TimeSignatureShapesTest, AFilledBlockIsNoDigitAndABarWithAStrokeFallingLeftIsASeven) {
    m_page.FillRect(300, 150, 316, 190);  // a filled block, narrower than high (above the staff)
    // A 7: a bar at the top and a stroke down to the lower left.
    m_page.FillRect(500, 150, 524, 155);
    for (int y = 155; y < 190; ++y) m_page.FillRect(520 - (y - 155) / 3, y, 525 - (y - 155) / 3, y + 1);
    Publish();
    const CShortRect block = Box(300, 150, 316, 190);
    DigitSize size{16, 40, 20};
    std::vector<std::int16_t> columns(64);
    EXPECT_FALSE(LoopColumnsTest(ColumnProfileOf(Runs(), block, columns), size));
    bool doubtful = false;
    EXPECT_EQ(ClassifyLoopDigit(Runs(), block, doubtful), 0);
    EXPECT_EQ(ClassifyTimeDigit(Runs(), block, Buffer(), 150, 170, 190), 0);
    EXPECT_EQ(ClassifyTimeDigit(Runs(), Box(500, 150, 525, 190), Buffer(), 150, 170, 190), 7);
}

TEST_F(TimeSignatureShapesTest, TheHoleTracerTellsClosedFromOpenLoops) {
    struct Ring {
        int left;
        int openSide;  // 0 closed, 1 open to the right, -1 open to the left
        int code;
    };
    const Ring rings[] = {{300, 0, 0}, {400, 1, 3}, {500, -1, 0x300}};
    for (const Ring& r : rings) {
        m_page.FillRect(r.left, 100, r.left + 24, 130);
        m_page.FillRect(r.left + 4, 104, r.left + 20, 126, false);
        if (r.openSide > 0) m_page.FillRect(r.left + 20, 110, r.left + 24, 118, false);
        if (r.openSide < 0) m_page.FillRect(r.left, 110, r.left + 4, 118, false);
    }
    m_page.FillRect(600, 100, 624, 130);  // solid: no hole
    Publish();
    for (const Ring& r : rings)
        EXPECT_EQ(LoopTrace(Runs(), Box(r.left, 100, r.left + 24, 130), 129, 0), r.code) << r.left;
    EXPECT_EQ(LoopTrace(Runs(), Box(600, 100, 624, 130), 129, 0), kTraceFailed);
}

}  // namespace
}  // namespace lyr::test
