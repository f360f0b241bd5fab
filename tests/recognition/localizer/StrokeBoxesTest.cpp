// Stroke boxes cut from column segments on a painted page: wide segments
// split at the strokes they hold, bands joined across neighbouring boxes,
// the height rule for bands emitted before the last box, and the thin-core
// and closeness rules of the kept strokes.

#include <gtest/gtest.h>

#include <vector>

#include "recognition/localizer/StrokeBoxes.h"
#include "recognition/notes/ShortLists.h"
#include "tests/recognition/localizer/ZoneFixture.h"

namespace lyr::test {
namespace {

class StrokeBoxesTest : public ZoneFixture {
protected:
    void SetUp() override {
        ZoneFixture::SetUp();
        m_stave = Stave(50, 1150, 600);  // D 20, L 10; U is 4 at 300 dpi
        m_context.m_pCurrent = &m_stave;
        m_context.m_pRuns = &Runs();
    }
    static CShortRect R(int left, int top, int right, int bottom) {
        CShortRect r{};
        r.Set(left, top, right, bottom);
        return r;
    }
    void SetList(int i, const std::vector<CShortRect>& boxes) {
        std::uint16_t* list = m_buffers[static_cast<std::size_t>(i)];
        list[0] = 4;
        list[1] = 0;
        for (const CShortRect& b : boxes) {
            ListRect(list, ListEntries(list)) = b;
            list[0] = static_cast<std::uint16_t>(list[0] + 4);
        }
    }
    std::vector<CShortRect> List(int i) {
        std::vector<CShortRect> out;
        const std::uint16_t* list = m_buffers[static_cast<std::size_t>(i)];
        for (int k = 0; k < ListEntries(list); ++k) out.push_back(ListRect(list, k));
        return out;
    }
    PageStaveEntry m_stave;
    StaveContext m_context;
};

TEST_F(StrokeBoxesTest, WideSegmentIsCutAtItsStrokes) {
    m_page.FillRect(110, 160, 114, 240);  // a full-height stroke
    m_page.FillRect(140, 200, 144, 240);  // a lower one: its piece takes its own rows
    Publish();
    // One segment (start, length, largest, middle) over both.
    std::uint16_t* list = m_buffers[0];
    list[0] = 8;
    list[4] = 100, list[5] = 60, list[6] = 80, list[7] = 200;
    EXPECT_EQ(SplitWideBoxes(m_context, m_buffers), 1);
    EXPECT_EQ(List(0), (std::vector<CShortRect>{R(110, 160, 114, 240), R(140, 200, 144, 240)}));
}

TEST_F(StrokeBoxesTest, NarrowSegmentStaysOneBox) {
    m_page.FillRect(104, 160, 107, 240);
    Publish();
    std::uint16_t* list = m_buffers[0];
    list[0] = 8;
    list[4] = 100, list[5] = 10, list[6] = 80, list[7] = 200;
    SplitWideBoxes(m_context, m_buffers);
    EXPECT_EQ(List(0), (std::vector<CShortRect>{R(100, 160, 110, 240)}));
}

struct StrokeBandCase {
    const char* name;
    int secondTop;  // where the lower box and its stroke start
    std::vector<CShortRect> expected;
};

TEST_F(StrokeBoxesTest, BandsContinuingAcrossBoxesJoin) {
    // G = 3 + 5 = 8: a stroke resuming 5 rows below the upper box's band
    // continues it; one resuming 17 rows below does not. The kept boxes
    // narrow to the stroke's dense columns.
    const std::vector<StrokeBandCase> cases = {
        {"continues", 163, {R(104, 120, 107, 200)}},
        {"apart", 175, {R(104, 120, 107, 158), R(104, 175, 107, 200)}},
    };
    for (const StrokeBandCase& c : cases) {
        m_page.FillRect(0, 0, kWidth, kHeight, false);
        m_page.FillRect(104, 120, 107, 158);
        m_page.FillRect(104, c.secondTop, 107, 200);
        Publish();
        SetList(0, {R(100, 120, 110, 160), R(100, c.secondTop, 110, 200)});
        EXPECT_EQ(CutStrokeBoxes(m_context, m_buffers), 1);
        EXPECT_EQ(List(0), c.expected) << c.name;
    }
}

TEST_F(StrokeBoxesTest, ShortBandsAreKeptOnlyFromTheLastBox) {
    // L/2 + D = 25: bands of 20 rows fall short, except in the last box.
    m_page.FillRect(104, 100, 107, 120);
    m_page.FillRect(304, 300, 307, 320);
    Publish();
    SetList(0, {R(100, 100, 110, 120), R(300, 300, 310, 320)});
    CutStrokeBoxes(m_context, m_buffers);
    EXPECT_EQ(List(0), (std::vector<CShortRect>{R(304, 300, 307, 320)}));
}

TEST_F(StrokeBoxesTest, KeepsThinCoresAndTheShorterOfTwoCloseStrokes) {
    m_page.FillRect(200, 100, 212, 160);  // a blob: its core is wider than D/2
    m_page.FillRect(400, 100, 403, 160);  // a stem
    m_page.FillRect(600, 100, 603, 160);  // two stems 2 apart, the right one shorter
    m_page.FillRect(605, 110, 608, 150);
    Publish();
    SetList(1, {R(200, 100, 212, 160), R(400, 100, 403, 160), R(600, 100, 603, 160), R(605, 110, 608, 150)});
    EXPECT_EQ(KeepThinStrokes(Runs(), m_buffers[1], m_buffers[0], m_buffers[5], m_stave), 1);
    EXPECT_EQ(List(0), (std::vector<CShortRect>{R(400, 100, 403, 160), R(605, 110, 608, 150)}));
}

TEST_F(StrokeBoxesTest, TouchingPiecesOfOneStrokeAreJoined) {
    m_page.FillRect(400, 100, 403, 160);
    Publish();
    SetList(1, {R(400, 100, 402, 140), R(401, 110, 403, 160)});
    KeepThinStrokes(Runs(), m_buffers[1], m_buffers[0], m_buffers[5], m_stave);
    EXPECT_EQ(List(0), (std::vector<CShortRect>{R(400, 100, 403, 160)}));
}

TEST_F(StrokeBoxesTest, ListsStopAtTheirCapacity) {
    // 300 narrow strokes: list 0 takes at most 249 boxes and nothing overruns.
    for (int i = 0; i < 300; ++i) m_page.FillRect(20 + 3 * i, 100, 21 + 3 * i, 180);
    Publish();
    std::uint16_t* list = m_buffers[0];
    list[0] = 8;
    list[4] = 20, list[5] = 900, list[6] = 80, list[7] = 140;
    SplitWideBoxes(m_context, m_buffers);
    EXPECT_LE(list[0], kShortListWords);
    EXPECT_GT(ListEntries(list), 200);
}

}  // namespace
}  // namespace lyr::test
