// The measure grid and ruler drawn into an offscreen image and probed: bar
// lines at measure starts, beat lines only where a beat is wider than 7
// pixels, the current time, numbered boxes with their items, and the play
// range's markers.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <memory>
#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/drawing/ImageColours.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr::test {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBar = RgbOf(0x0000A0);
const QRgb kBeat = RgbOf(0xE08080);
const QRgb kTime = RgbOf(0x0000FF);
const QRgb kMarker = RgbOf(0x6464FF);

// Items an object drops leave their view, as the MIDI document has them.
class ReleasingHooks : public RecordingMidiHooks {
public:
    void ReleaseViewItem(MidiViewItem* item) override { ReleaseItemFromView(item); }
};

// Eight 4/4 measures of 384 ticks; 4 ticks a pixel from tick 0 (a beat is
// 24 pixels), logical y 100 at the top and growing upward a pixel a unit.
class MeasureGridTest : public ::testing::Test {
protected:
    MeasureGridTest() {
        table.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        table.ExtendToCount(8);
        view.WindXExt = 4;
        view.ViewXExt = 1;
        view.WindYOrg = 100;
        view.WindYExt = 1;
        view.ViewYExt = -1;
    }
    void Zoom(std::int32_t ticksPerPixel) { view.WindXExt = ticksPerPixel; }
    void DrawGrid(std::int32_t currentTime = 2147483647) {
        view.m_image.fill(Qt::white);
        table.DrawGrid(view, *view.GetViewDC(), kExtent, kExtent, currentTime);
    }
    void DrawRuler(const RECT& clip = kExtent) {
        view.m_image.fill(Qt::white);
        table.DrawRuler(view, *view.GetViewDC(), &view.m_items, clip, kExtent, kRuler);
    }
    QRgb At(int x, int y) const { return view.m_image.pixel(x, y); }
    int Count(QRgb colour) const {
        int count = 0;
        for (int y = 0; y < view.m_image.height(); ++y) {
            for (int x = 0; x < view.m_image.width(); ++x) count += At(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    std::vector<CMidItem*> ItemList() const {
        std::vector<CMidItem*> items;
        for (CMidItem* item = view.m_items.Head(); item; item = item->m_listNext) items.push_back(item);
        return items;
    }
    // The mean x of the dark pixels inside a box (its border left out).
    double InkCentre(int left, int right, int top, int bottom) const {
        double sum = 0;
        int count = 0;
        for (int x = left + 1; x < right - 1; ++x) {
            for (int y = top + 1; y < bottom - 1; ++y) {
                if (qGray(At(x, y)) < 128) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count ? sum / count : -1;
    }

    static constexpr RECT kExtent{0, 100, 3200, 0};
    // The top 20 pixels.
    static constexpr RECT kRuler{0, 100, 3200, 80};

    ReleasingHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMeasureTable table;
    FakeMidiView view{800, 100};
};

TEST_F(MeasureGridTest, BarLinesAtMeasureStartsAndBeatLinesOnlyWhereTheyHaveRoom) {
    DrawGrid();
    for (const int x : {0, 96, 192, 672}) EXPECT_EQ(At(x, 50), kBar) << x;
    for (const int x : {24, 48, 72, 120}) EXPECT_EQ(At(x, 50), kBeat) << x;
    EXPECT_EQ(At(12, 50), kWhite);
    EXPECT_EQ(At(96, 0), kBar);
    EXPECT_EQ(At(96, 99), kBar);

    // 8 pixels a beat still has beat lines; 6 has none.
    Zoom(12);
    DrawGrid();
    EXPECT_EQ(At(32, 50), kBar);
    EXPECT_EQ(At(8, 50), kBeat);
    Zoom(16);
    DrawGrid();
    EXPECT_EQ(At(24, 50), kBar);
    EXPECT_EQ(At(6, 50), kWhite);
}

TEST_F(MeasureGridTest, TheCurrentTimeLineAndNothingWhileDrawingIsSuspended) {
    DrawGrid(1000);
    EXPECT_EQ(At(250, 50), kTime);
    EXPECT_EQ(Count(kTime), 100);
    DrawGrid(5000);  // outside the clip
    EXPECT_EQ(Count(kTime), 0);

    view.m_drawingSuspended = true;
    DrawGrid(1000);
    EXPECT_EQ(At(96, 50), kWhite);
    EXPECT_EQ(At(250, 50), kWhite);
    DrawRuler();
    EXPECT_EQ(At(96, 10), kWhite);
    EXPECT_EQ(view.m_items.Count(), 0u);
}

TEST_F(MeasureGridTest, RulerBoxesAreNumberedFromOneAndCentred) {
    DrawRuler();
    EXPECT_EQ(At(96, 10), qRgb(0, 0, 0));  // the box edge between measures 1 and 2
    EXPECT_EQ(At(50, 25), kWhite);         // below the ruler
    for (int box = 0; box < 3; ++box) {
        const double centre = InkCentre(box * 96, box * 96 + 96, 0, 20);
        EXPECT_NEAR(centre, box * 96 + 48, 2.5) << box;
    }
}

TEST_F(MeasureGridTest, RulerItemsForTheWholeRulerAndEachBox) {
    DrawRuler();
    std::vector<CMidItem*> items = ItemList();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[0]->GetObject(), &table.Ruler());
    EXPECT_EQ(items[0]->m_rect, (RECT{0, 0, 800, 20}));
    EXPECT_EQ(items[0]->m_flags & kItemZoneBits, 16);
    EXPECT_EQ(items[0]->MinWidth(), 5);
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->GetObject(), table.MeasureAt(i - 1));
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->m_rect, (RECT{(i - 1) * 96, 0, i * 96, 20}));
        EXPECT_EQ(items[static_cast<std::size_t>(i)]->m_flags & kItemZoneBits, 8);
    }
    // Drawn again after a scroll, the items follow their boxes.
    view.WindXOrg = 384;
    DrawRuler();
    items = ItemList();
    ASSERT_EQ(items.size(), 9u);
    EXPECT_EQ(items[2]->m_rect, (RECT{0, 0, 96, 20}));

    // A clip below the ruler draws nothing there.
    view.m_items.RemoveAll();
    DrawRuler(RECT{0, 50, 3200, 0});
    EXPECT_EQ(view.m_items.Count(), 0u);
    EXPECT_EQ(At(0, 10), kWhite);
}

// A table that grows moves its records: their items leave the view instead
// of pointing at the old records.
TEST_F(MeasureGridTest, TheItemsOfMeasuresThatMoveLeaveTheView) {
    DrawRuler();
    ASSERT_EQ(view.m_items.Count(), 9u);
    table.ExtendToCount(300);
    EXPECT_EQ(view.m_items.Count(), 1u);  // the whole ruler's
    DrawRuler();
    EXPECT_EQ(view.m_items.Count(), 10u);  // measure 9 shows now
    table.Compact();
    EXPECT_EQ(view.m_items.Count(), 1u);
}

TEST_F(MeasureGridTest, MarkersAtThePlayRangesStartAndEnd) {
    hooks.m_nPlayStart = 384;
    hooks.m_nPlayEnd = 1152;
    DrawRuler();
    // Half the ruler's height wide, pointing into the range.
    EXPECT_EQ(At(98, 10), kMarker);
    EXPECT_EQ(At(108, 10), kWhite);
    EXPECT_EQ(At(286, 10), kMarker);
    EXPECT_EQ(At(276, 10), kWhite);
    EXPECT_NE(At(2, 10), kMarker);

    hooks.m_nPlayStart = hooks.m_nPlayEnd = 2147483647;
    DrawRuler();
    EXPECT_NE(At(98, 10), kMarker);
    EXPECT_NE(At(286, 10), kMarker);
}

}  // namespace
}  // namespace lyr::test
