// The ruler's items: widening a measure's box zooms the view with the tick
// at the box's left edge kept on its pixel (in the chained view too), the
// ruler's bottom edge sets its height, and a double click on a box asks for
// that measure's settings.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/items/MeasureRulerItem.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

class RulerHooks : public test::RecordingMidiHooks {
public:
    bool EditMeasureSettings(int measure) override {
        edited.push_back(measure);
        return true;
    }
    std::vector<int> edited;
};

// Measures of 384 ticks, 40 pixels wide from x 50 (the keyboard column's
// edge); the ruler is device y 0 to 20, logical y the negated device y.
class MeasureRulerItemTest : public ::testing::Test {
protected:
    MeasureRulerItemTest() {
        table.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        table.ExtendToCount(8);
        hooks.m_pMeasures = &table;
        view.m_chained = &chained;
        view.KeybWidth = 50;
        view.AxesWidth = 20;
        view.WindXExt = 3840;
        view.ViewXExt = 400;
        view.ViewXOrg = 50;
        view.WindYExt = 300;
        view.ViewYExt = -300;
        DrawRuler();
    }
    ~MeasureRulerItemTest() override {
        view.m_items.RemoveAll();
        table.Free();
    }
    // The ruler drawn anew at 40 pixels a measure.
    void DrawRuler() {
        view.m_items.RemoveAll();
        view.WindXExt = chained.WindXExt = 3840;
        view.WindXOrg = chained.WindXOrg = 0;
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        const RECT ruler{0, 0, 8 * 384, -20};
        table.DrawRuler(view, *map, &view.m_items, ruler, ruler, ruler);
    }
    void Drag(QPoint from, QPoint to) {
        CMidItemList& items = view.m_items;
        items.OnLButtonDown(view, kKeyLButton, from.x(), from.y());
        items.OnMouseMove(view, kKeyLButton, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
        items.OnMouseMove(view, kKeyLButton, to.x(), to.y());
        items.OnLButtonUp(view, 0, to.x(), to.y());
    }

    CMeasureTable table;
    RulerHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    FakeMidiView view{400, 300};
    FakeMidiView chained{400, 300};
};

TEST_F(MeasureRulerItemTest, WideningAMeasuresBoxZoomsWithItsLeftEdgeKept) {
    for (const int option : {0, 1}) {
        SCOPED_TRACE(option);
        view.m_viewOption = option;
        view.m_calls.clear();
        DrawRuler();
        // The second measure's box, x 90 to 130, its right edge to 150.
        Drag(QPoint(129, 10), QPoint(149, 10));
        EXPECT_EQ(view.WindXExt, 3840 * 40 / 60);
        EXPECT_EQ(chained.WindXExt, view.WindXExt);
        EXPECT_EQ(chained.WindXOrg, view.WindXOrg);
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        EXPECT_EQ(map->MapX(384), 90);
        EXPECT_EQ(map->MapX(768), 150);
        EXPECT_EQ(view.AxesWidth, 20);
        std::vector<std::string> expected{"UpdateHScroll"};
        if (option) expected.push_back("SendXMapping(3)");
        expected.insert(expected.end(), {"Invalidate", "UpdateWindow"});
        EXPECT_EQ(view.m_calls, expected);
    }
}

// A far zoomed-out view: the extent times the box's width does not fit 32
// bits, and still scales by 40 / 60.
TEST_F(MeasureRulerItemTest, AFarZoomedOutViewScalesWithoutOverflow) {
    view.WindXExt = 200000000;
    CMeasureRulerItem item(&view);
    item.m_rect = RECT{90, 0, 130, 20};
    item.m_outline = RECT{90, 0, 150, 20};
    EXPECT_EQ(item.ApplyResize(kItemHandled, kItemDragging, view), kItemHandled);
    EXPECT_EQ(view.WindXExt, 133333333);
}

TEST_F(MeasureRulerItemTest, TheRulersBottomEdgeSetsItsHeight) {
    Drag(QPoint(200, 19), QPoint(200, 29));
    EXPECT_EQ(view.AxesWidth, 30);
    EXPECT_EQ(view.WindXExt, 3840);
    EXPECT_EQ(view.m_calls,
              (std::vector<std::string>{"UpdateVScroll", "PlaceCornerPanel", "Invalidate", "UpdateWindow"}));
}

TEST_F(MeasureRulerItemTest, NothingWhileTheViewSuspendsDrawing) {
    view.m_drawingSuspended = true;
    Drag(QPoint(129, 10), QPoint(149, 10));
    view.m_items.OnLButtonDblClk(view, kKeyLButton, 150, 10);
    EXPECT_EQ(view.WindXExt, 3840);
    EXPECT_TRUE(view.m_calls.empty());
    EXPECT_TRUE(hooks.edited.empty());
}

TEST_F(MeasureRulerItemTest, ADoubleClickOnABoxEditsItsMeasure) {
    view.m_items.OnLButtonDblClk(view, kKeyLButton, 150, 10);  // the third box
    EXPECT_EQ(hooks.edited, std::vector<int>{2});
}

}  // namespace
}  // namespace lyr
