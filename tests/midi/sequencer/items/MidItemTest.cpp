// Items: hit zones, the dead zone before a drag, snapped moves, clamped and
// mirrored resizes, the XOR outline in the view's feedback layer only, group
// drags applied in one undo group, items leaving their views with their
// objects, and the list's dispatch and repaint removal.

#include <gtest/gtest.h>

#include <QTest>

#include <string>
#include <vector>

#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/MidiItemOwner.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

// An object that views draw (a stand-in for events, keys and measures).
class DrawnObject : public CMidiItemOwner {
public:
    MidiClassTag GetClassTag() const override { return MidiClassTag::None; }

protected:
    CMidiObject* NewCopy() const override { return new DrawnObject(*this); }
};

// An item with a move step, as note items of a grid have.
class SteppedItem : public CMidItem {
public:
    SteppedItem(MidiView* view, int moveStep) : CMidItem(view), m_step(moveStep) {}
    int HMoveStep() const override { return m_step; }

private:
    int m_step;
};

// An item that takes part in group drags the way note items do: it takes
// the mouse and, on release, applies its outline (recorded in `applied`).
class GroupItem : public CMidItem {
public:
    GroupItem(MidiView* view, std::string name, std::vector<std::string>* applied)
        : CMidItem(view), m_name(std::move(name)), m_applied(applied) {}
    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override {
        const int answer = CMidItem::OnLButtonDown(view, keys, x, y, hit);
        return answer == kItemHandled && (m_flags & kItemGroup) ? kItemTakesMouse : answer;
    }
    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override {
        const int answer = CMidItem::OnMouseMove(view, keys, x, y, hit);
        return answer == kItemHandled && (m_flags & kItemDragging) && (m_flags & kItemGroup) ? kItemTakesMouse
                                                                                          : answer;
    }
    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override {
        const bool dragged = (m_flags & kItemDragging) != 0;
        const int answer = CMidItem::OnLButtonUp(view, keys, x, y, hit);
        if (answer == kItemHandled && dragged) {
            m_applied->push_back(m_name + ":" + std::to_string(m_outline.left) + "-" + std::to_string(m_outline.right) +
                                 " after " + std::to_string(m_groupDepth ? *m_groupDepth : -1));
            return kItemTakesMouse;
        }
        return answer;
    }
    const int* m_groupDepth = nullptr;

private:
    std::string m_name;
    std::vector<std::string>* m_applied;
};

// The document's undo list; `asked` counts the groups' openings and closings.
class UndoGroupHooks : public MidiSequencerHooks {
public:
    CMidUndoList* DocumentUndoList() override {
        ++asked;
        return &list;
    }
    CMidUndoList list;
    int asked = 0;
};

CMidItem* AddItem(FakeMidiView& view, RECT rect, std::uint16_t flags, CMidItem* item = nullptr) {
    if (!item) item = new CMidItem(&view);
    item->Set(1, nullptr, &rect);
    item->SetFlags(flags);
    view.m_items.Add(item, false);
    return item;
}

constexpr std::uint16_t kBodyAndSides = 0x0B;  // body, left and right edges

TEST(MidItemTest, HitZonesDependOnTheItemsWidth) {
    struct Case {
        int width;
        int dx;  // from the left edge
        int code;
    };
    const Case cases[] = {
        {8, -1, kHitLeft},  {8, 2, kHitLeft},   {8, 3, kHitBody},   {8, -4, kHitNone},
        {10, -1, kHitNone}, {10, 0, kHitLeft},  {10, 3, kHitLeft},  {10, 4, kHitBody},
        {4, -3, kHitLeft},  {4, 0, kHitLeft},   {4, -4, kHitNone},  {4, 1, kHitBody},
        {8, 9, kHitRight},  {8, 5, kHitBody},   {30, 28, kHitRight}, {30, 30, kHitRight}, {30, 31, kHitNone},
    };
    FakeMidiView view;
    for (const Case& c : cases) {
        CMidItem item(&view);
        const RECT rect{100, 50, 100 + c.width, 80};
        item.Set(1, nullptr, &rect);
        item.SetFlags(kBodyAndSides);
        EXPECT_EQ(item.HitTest(100 + c.dx, 60), c.code) << c.width << " px wide, x = L + " << c.dx;
    }
    // Without enabled side edges the body reaches the edge itself; the edge
    // is still reported (the caller masks it).
    CMidItem plain(&view);
    const RECT rect{100, 50, 130, 80};
    plain.Set(1, nullptr, &rect);
    plain.SetFlags(1);
    EXPECT_EQ(plain.HitTest(101, 60), kHitBody);
    EXPECT_EQ(plain.HitTest(100, 60), kHitLeft);
    EXPECT_FALSE(plain.IsZoneEnabled(kHitLeft));
    EXPECT_EQ(plain.GetCursorFor(kHitLeft), kCursorArrow);
    EXPECT_EQ(plain.HitTest(115, 50), kHitTop);
    EXPECT_EQ(plain.HitTest(115, 84), kHitNone);
}

TEST(MidItemTest, SymmetricFlagsEnableBothEdges) {
    FakeMidiView view;
    CMidItem item(&view);
    item.SetFlags(kItemSymmetricX | 1);
    EXPECT_TRUE(item.IsZoneEnabled(kHitLeft));
    EXPECT_TRUE(item.IsZoneEnabled(kHitRight));
    EXPECT_FALSE(item.IsZoneEnabled(kHitTop));
    item.SetFlags(kItemSymmetricY);
    EXPECT_TRUE(item.IsZoneEnabled(kHitTop));
    EXPECT_TRUE(item.IsZoneEnabled(kHitBottom));
    EXPECT_FALSE(item.IsZoneEnabled(kHitLeft));
    EXPECT_EQ(item.GetCursorFor(kHitBottom), kCursorSizeNS);
}

TEST(MidItemTest, ADragStartsBeyondOnePixel) {
    FakeMidiView view;
    CMidItem* item = AddItem(view, RECT{100, 50, 140, 70}, kBodyAndSides);
    ASSERT_TRUE(view.m_items.OnLButtonDown(view, kKeyLButton, 120, 60));
    EXPECT_EQ(item->m_flags & (kItemArmed | kItemDragging), kItemArmed);
    EXPECT_EQ(ItemDragStart(), (POINT{120, 60}));
    EXPECT_EQ(view.m_captures, 1);
    view.m_items.OnMouseMove(view, kKeyLButton, 121, 61);  // 1 pixel each way
    EXPECT_EQ(item->m_flags & (kItemArmed | kItemDragging), kItemArmed);
    view.m_items.OnMouseMove(view, kKeyLButton, 120, 62);  // 2 pixels down
    EXPECT_EQ(item->m_flags & (kItemArmed | kItemDragging), kItemDragging);
    EXPECT_EQ(item->m_outline, (RECT{100, 52, 140, 72}));
    EXPECT_EQ(view.m_cursor, kCursorMove);
    ASSERT_TRUE(view.m_items.OnLButtonUp(view, 0, 120, 62));
    EXPECT_EQ(item->m_flags & (kItemArmed | kItemDragging), 0);
    EXPECT_EQ(view.m_cursor, kCursorArrow);
    EXPECT_EQ(view.m_releases, 1);
}

TEST(MidItemTest, MovesSnapToTheMoveStep) {
    struct Case {
        int dx;
        int moved;
    };
    for (const Case& c : {Case{47, 0}, Case{48, 96}, Case{-48, -96}, Case{-47, 0}, Case{150, 192}}) {
        FakeMidiView view;
        CMidItem* item = AddItem(view, RECT{200, 50, 260, 70}, kBodyAndSides, new SteppedItem(&view, 96));
        view.m_items.OnLButtonDown(view, kKeyLButton, 230, 60);
        view.m_items.OnMouseMove(view, kKeyLButton, 230 + c.dx, 60);
        EXPECT_EQ(item->m_outline.left, 200 + c.moved) << "dx " << c.dx;
        EXPECT_EQ(item->m_outline.right, 260 + c.moved) << "dx " << c.dx;
    }
    EXPECT_EQ(SnapToStep(1, 47), 47);
    EXPECT_EQ(SnapToStep(96, 0), 0);
}

TEST(MidItemTest, ResizesKeepTheMinimumWidthAndMirrorWithSymmetry) {
    FakeMidiView view;
    // The left edge dragged past the right edge stops at the minimum width.
    CMidItem* item = AddItem(view, RECT{100, 50, 120, 70}, kBodyAndSides);
    view.m_items.OnLButtonDown(view, kKeyLButton, 101, 60);
    EXPECT_EQ(item->m_dragMode, kHitLeft);
    view.m_items.OnMouseMove(view, kKeyLButton, 151, 60);
    EXPECT_EQ(item->m_outline, (RECT{118, 50, 120, 70}));
    EXPECT_EQ(view.m_cursor, kCursorSizeWE);
    view.m_items.OnLButtonUp(view, 0, 151, 60);
    view.m_items.RemoveAll();

    // With symmetry the right edge moved by 10 moves the left edge by -10.
    item = AddItem(view, RECT{100, 50, 140, 70}, kItemSymmetricX | 1);
    view.m_items.OnLButtonDown(view, kKeyLButton, 139, 60);
    EXPECT_EQ(item->m_dragMode, kHitRight);
    view.m_items.OnMouseMove(view, kKeyLButton, 149, 60);
    EXPECT_EQ(item->m_outline, (RECT{90, 50, 150, 70}));
    view.m_items.OnLButtonUp(view, 0, 149, 60);

    // The bottom edge of a top-and-bottom item dragged up past its top is
    // clamped too, and the release leaves the outline in order.
    view.m_items.RemoveAll();
    item = AddItem(view, RECT{100, 50, 140, 70}, 1 | 0x10);
    view.m_items.OnLButtonDown(view, kKeyLButton, 120, 69);
    EXPECT_EQ(item->m_dragMode, kHitBottom);
    view.m_items.OnMouseMove(view, kKeyLButton, 120, 20);
    EXPECT_EQ(item->m_outline, (RECT{100, 50, 140, 52}));
}

TEST(MidItemTest, ACornerFromADisabledZoneFollowsTheFirstMove) {
    FakeMidiView view;
    CMidItem* item = AddItem(view, RECT{100, 50, 140, 70}, 1 | kItemCornerAnywhere);
    ASSERT_TRUE(view.m_items.OnLButtonDown(view, kKeyLButton, 120, 70));  // the bottom edge, not enabled
    EXPECT_TRUE(item->m_flags & kItemCornerPending);
    view.m_items.OnMouseMove(view, kKeyLButton, 126, 75);
    EXPECT_EQ(item->m_dragMode, kHitBottomRight);
    EXPECT_EQ(item->m_outline, (RECT{100, 50, 146, 75}));
    EXPECT_EQ(view.m_cursor, kCursorSizeNWSE);
    // Without the flag a press on a disabled zone does nothing.
    view.m_items.OnLButtonUp(view, 0, 126, 75);
    view.m_items.RemoveAll();
    item = AddItem(view, RECT{100, 50, 140, 70}, 1);
    EXPECT_FALSE(view.m_items.OnLButtonDown(view, kKeyLButton, 120, 70));
    EXPECT_EQ(item->m_flags & (kItemArmed | kItemCornerPending), 0);
}

TEST(MidItemTest, TheDragOutlineIsDrawnInTheFeedbackLayerOnly) {
    FakeMidiView view(200, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x) view.m_image.setPixel(x, y, qRgb(x, y * 2, 120));
    const QImage before = view.m_image.copy();
    CMidItem* item = AddItem(view, RECT{40, 30, 100, 60}, kBodyAndSides);
    QTest::mousePress(view.m_host.viewport(), Qt::LeftButton, {}, QPoint(70, 45));
    QTest::mouseMove(view.m_host.viewport(), QPoint(90, 50));
    ASSERT_TRUE(item->m_flags & kItemDragging);
    const QImage during = view.Screen();
    EXPECT_EQ(view.m_image, before);  // nothing drawn outside the feedback layer
    EXPECT_NE(during.pixel(60, 35), before.pixel(60, 35));  // the outline's top-left corner, moved by (20, 5)
    EXPECT_EQ(during.pixel(40, 30), before.pixel(40, 30));  // the item's own corner is not outlined
    QTest::mouseMove(view.m_host.viewport(), QPoint(95, 70));
    EXPECT_EQ(view.Screen().pixel(60, 35), before.pixel(60, 35));  // the last outline is gone
    QTest::mouseRelease(view.m_host.viewport(), Qt::LeftButton, {}, QPoint(95, 70));
    EXPECT_EQ(view.Screen(), before);  // drawn twice at each place: every pixel back
    EXPECT_EQ(view.m_image, before);
    EXPECT_EQ(item->m_outline, (RECT{65, 55, 125, 85}));
    EXPECT_EQ(view.m_status, "95,70");
}

TEST(MidItemTest, SelectedItemsFollowTheDragAndApplyInOneUndoGroup) {
    UndoGroupHooks hooks;
    ScopedMidiSequencerHooks install(&hooks);
    struct Case {
        const char* what;
        int pressX, releaseX;
        std::vector<std::string> applied;
    };
    const Case cases[] = {
        {"dragged right: topmost first", 35, 60,
         {"second:125-145 after 1", "first:25-45 after 1"}},
        {"dragged left: left to right", 115, 90,
         {"first:-25--5 after 1", "second:75-95 after 1"}},
    };
    for (const Case& c : cases) {
        FakeMidiView view;
        std::vector<std::string> applied;
        auto* first = new GroupItem(&view, "first", &applied);
        auto* second = new GroupItem(&view, "second", &applied);
        first->m_groupDepth = second->m_groupDepth = &hooks.asked;
        AddItem(view, RECT{0, 50, 20, 70}, kBodyAndSides | kItemGroup, first);
        AddItem(view, RECT{100, 50, 120, 70}, kBodyAndSides | kItemGroup, second);
        AddItem(view, RECT{200, 50, 220, 70}, kBodyAndSides);  // not selected: stays
        const int pressItemX = c.pressX < 50 ? 10 : 110;
        ASSERT_TRUE(view.m_items.OnLButtonDown(view, kKeyLButton, pressItemX, 60)) << c.what;
        EXPECT_EQ(first->m_dragMode, kHitBody) << c.what;
        EXPECT_EQ(second->m_dragMode, kHitBody) << c.what;
        EXPECT_FALSE(view.m_items.Tail()->m_flags & kItemArmed) << c.what;
        view.m_items.OnMouseMove(view, kKeyLButton, pressItemX + (c.releaseX - c.pressX), 60);
        hooks.asked = 0;
        ASSERT_TRUE(view.m_items.OnLButtonUp(view, 0, pressItemX + (c.releaseX - c.pressX), 60)) << c.what;
        // Both applied after the group opened (1), and the group closed after them (2).
        EXPECT_EQ(applied, c.applied) << c.what;
        EXPECT_EQ(hooks.asked, 2) << c.what;
        // A release that ends no drag opens no group (the redo list stays).
        hooks.asked = 0;
        view.m_items.OnLButtonDown(view, kKeyLButton, 500, 60);
        view.m_items.OnLButtonUp(view, 0, 500, 60);
        EXPECT_EQ(hooks.asked, 0) << c.what;
        EXPECT_EQ(view.m_items.Active(), nullptr) << c.what;
    }
}

TEST(MidItemTest, ItemsLeaveTheirViewsWithTheirObject) {
    FakeMidiView idle, busy;
    busy.m_busy = true;
    auto object = std::make_unique<DrawnObject>();
    for (FakeMidiView* view : {&idle, &busy}) {
        auto* item = new CMidItem(view);
        const RECT rect{0, 0, 10, 10};
        item->Set(7, object.get(), &rect);
        ChainItem(*object, item);
        view->m_items.Add(item, false);
    }
    ASSERT_EQ(FindViewItem(*object, &busy), busy.m_items.Head());
    RemoveObjectItems(*object);
    object.reset();
    EXPECT_EQ(idle.m_items.Count(), 0u);
    // The busy view keeps its item until it repaints, without the object.
    ASSERT_EQ(busy.m_items.Count(), 1u);
    EXPECT_EQ(busy.m_items.Head()->GetObject(), nullptr);
    busy.m_busy = false;
    busy.m_items.RemoveAll();  // detaching asks the object no more
    EXPECT_EQ(busy.m_items.Count(), 0u);
}

TEST(MidItemTest, AnItemRemovedByItsOwnHandlerIsFreedAfterTheDispatch) {
    // A handler whose edit makes its object drop its items (an edited note
    // redrawn): the walk goes on safely and the item goes afterwards.
    class SelfRemoving : public CMidItem {
    public:
        using CMidItem::CMidItem;
        int OnLButtonDown(MidiView&, unsigned, int, int, int) override {
            RemoveObjectItems(*object);
            return kItemNotHandled;
        }
        DrawnObject* object = nullptr;
    };
    FakeMidiView view;
    DrawnObject object;
    AddItem(view, RECT{0, 0, 50, 50}, 1);
    auto* item = new SelfRemoving(&view);
    item->object = &object;
    const RECT rect{0, 0, 50, 50};
    item->Set(2, &object, &rect);
    ChainItem(object, item);
    view.m_items.Add(item, false);
    EXPECT_TRUE(view.m_items.OnLButtonDown(view, kKeyLButton, 25, 25));  // the item below took it
    EXPECT_EQ(view.m_items.Count(), 1u);
    EXPECT_EQ(object.m_pItems, nullptr);
}

TEST(MidItemTest, MovesWithoutAButtonShowTheCursorOfTheZone) {
    FakeMidiView view;
    AddItem(view, RECT{0, 50, 20, 70}, 1);
    AddItem(view, RECT{100, 50, 140, 70}, kBodyAndSides);
    struct Case {
        int x, y;
        int cursor;
        bool handled;
    };
    for (const Case& c : {Case{120, 60, kCursorMove, true}, Case{139, 60, kCursorSizeWE, true},
                          Case{10, 60, kCursorMove, true}, Case{20, 60, kCursorArrow, false},
                          Case{300, 60, kCursorArrow, false}}) {
        EXPECT_EQ(view.m_items.OnMouseMove(view, 0, c.x, c.y), c.handled) << c.x;
        EXPECT_EQ(view.m_cursor, c.cursor) << c.x;
    }
    // A busy view dispatches nothing.
    view.m_busy = true;
    EXPECT_FALSE(view.m_items.OnMouseMove(view, 0, 120, 60));
    EXPECT_FALSE(view.m_items.OnLButtonDown(view, kKeyLButton, 120, 60));
}

TEST(MidItemTest, RepaintsRemoveTheItemsTheyCoverAndScrollsMoveThem) {
    FakeMidiView view;
    RecordingDC dc(RECT{0, 0, 400, 300});
    CMidItem* left = AddItem(view, RECT{0, 0, 50, 50}, 1);
    CMidItem* touching = AddItem(view, RECT{100, 0, 150, 50}, 1);
    AddItem(view, RECT{60, 0, 90, 50}, 1);
    view.m_items.RemoveInRect(dc, RECT{50, 0, 100, 300}, RECT{0, 0, 400, 300});
    ASSERT_EQ(view.m_items.Count(), 2u);
    EXPECT_EQ(view.m_items.Head(), left);
    EXPECT_EQ(view.m_items.Tail(), touching);
    view.m_items.OffsetInRect(-30, 0, RECT{90, 0, 400, 300});
    EXPECT_EQ(touching->m_rect, (RECT{70, 0, 120, 50}));
    EXPECT_EQ(left->m_rect, (RECT{0, 0, 50, 50}));
    view.m_items.RemoveInRect(dc, RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300});
    EXPECT_EQ(view.m_items.Count(), 0u);
}

TEST(MidItemTest, TheRightButtonAndDoubleClickStopAtTheItemHit) {
    FakeMidiView view;
    AddItem(view, RECT{0, 0, 50, 50}, 1);
    EXPECT_TRUE(view.m_items.OnRButtonDown(view, kKeyRButton, 300, 300));  // always true
    CMidItem& item = *view.m_items.Head();
    EXPECT_EQ(item.OnRButtonDown(view, kKeyRButton, 25, 25, 0), kItemHandled);
    EXPECT_EQ(item.OnLButtonDblClk(view, kKeyLButton, 300, 300, 0), kItemNotHandled);
    std::uintptr_t owner = 0;
    RECT rect{};
    item.m_flags |= kItemOwnerFlag;
    EXPECT_TRUE(item.GetInfo(&owner, nullptr, &rect));
    EXPECT_EQ(owner, 1u);
    EXPECT_EQ(rect, (RECT{0, 0, 50, 50}));
}

}  // namespace
}  // namespace lyr
