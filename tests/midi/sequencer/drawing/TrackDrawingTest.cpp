// A track drawn into a MIDI view, on the recording device context: the
// view's channel painted last, the walk that ends past the visible area,
// note bars with their items, tie chains as one bar, and the replay marks of
// score anchors.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/midi/sequencer/SequencerFixture.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr::test {
namespace {

// 4 ticks a pixel from tick 0; a key row of 128 units is 8 pixels, key 72's
// row base at the top.
class TrackDrawingTest : public SequencerTest {
protected:
    TrackDrawingTest() {
        view.WindXExt = 4;
        view.ViewXExt = 1;
        view.WindYOrg = 12 * 128;
        view.WindYExt = 16;
        view.ViewYExt = -1;
        view.SetDrawDC(&dc);
        map = view.GetViewDC();
        drawing.area = RECT{0, 12 * 128, 1600, -12 * 128};
    }

    // A note of velocity 64 (its bar 64 units high) inserted in time order.
    CNoteEvent* AddNote(std::int32_t on, std::int32_t off, std::uint8_t channel = 0, std::uint8_t pitch = 60) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = pitch;
        note.m_byVelocity = 64;
        note.m_byChannel = channel;
        note.m_nOffset = on;
        return dynamic_cast<CNoteEvent*>(
            track.EventAt(note.InsertNote(track, true, false, kEndNode, off - on, false, false)));
    }
    // A half added at the tail, as a file or the score rendering adds them.
    CNoteEvent* AddHalf(bool on, std::int32_t time, bool tied) {
        CNoteEvent note(on ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
        note.m_byVelocity = 64;
        note.m_nOffset = time;
        note.SetTied(tied);
        return dynamic_cast<CNoteEvent*>(track.EventAt(note.AddToTrack(track, false, kEndNode)));
    }
    CScoreAnchor* AddAnchor(std::int32_t tick, std::uint16_t marks, std::int32_t length) {
        CScoreAnchor prototype;
        prototype.m_nOffset = tick;
        prototype.SetKey(0, 0, 0, 0);
        prototype.SetMarkFlags(marks);
        prototype.m_nLength = length;
        return AsScoreAnchor(track.EventAt(prototype.InsertNearAnchor(track)));
    }

    bool Draw(bool withItems = false) {
        dc.ClearLog();
        return track.DrawObjects(view, *map, withItems ? &view.m_items : nullptr, drawing);
    }
    // Each bar drawn, in order, with the brush it was filled with.
    std::vector<std::string> Bars() const {
        std::vector<std::string> bars;
        std::string brush;
        for (const std::string& call : dc.Calls()) {
            if (call.rfind("SelectBrush(", 0) == 0) brush = call.substr(12, call.size() - 13);
            if (call.rfind("Rectangle(", 0) == 0) bars.push_back(call.substr(9) + " " + brush);
        }
        return bars;
    }
    std::vector<CMidItem*> ItemList() const {
        std::vector<CMidItem*> items;
        for (CMidItem* item = view.m_items.Head(); item; item = item->m_listNext) items.push_back(item);
        return items;
    }

    FakeMidiView view;
    RecordingDC dc{RECT{0, 0, 400, 300}};
    std::unique_ptr<CCoordMap> map;
    TrackDrawing drawing;
};

// Key 60 at velocity 64 spans logical 32 to 96: device rows 90 to 94.
TEST_F(TrackDrawingTest, TheViewsChannelIsPaintedLastThoughEarlierInTime) {
    AddNote(0, 100, 1);
    AddNote(200, 300, 0);
    view.m_channelSlot = 2;
    const PenDesc pen = dc.GetPen();
    const BrushDesc brush = dc.GetBrush();
    EXPECT_TRUE(Draw());
    EXPECT_EQ(Bars(), (std::vector<std::string>{"(0,90,25,94) solid,0x0000FF", "(50,90,75,94) solid,0x000000",
                                                "(0,90,25,94) solid,0x0000FF"}));
    // On the first channel the first note is painted once.
    view.m_channelSlot = 1;
    Draw();
    EXPECT_EQ(Bars(), (std::vector<std::string>{"(0,90,25,94) solid,0x0000FF", "(50,90,75,94) solid,0x000000",
                                                "(50,90,75,94) solid,0x000000"}));
    // The pen and brush the track found are put back, and the document's
    // drawing objects are released.
    EXPECT_EQ(dc.GetPen(), pen);
    EXPECT_EQ(dc.GetBrush(), brush);
    EXPECT_EQ(view.m_gdiUse, 0);
}

TEST_F(TrackDrawingTest, ANoteStartingPastTheAreaEndsTheFirstWalkOnly) {
    AddNote(0, 100, 0);
    AddNote(200, 300, 1);
    AddNote(2000, 2100, 0);  // past the right edge, no note open: the walk ends
    AddAnchor(2500, CScoreAnchor::kMarkReplay, -1);
    AddAnchor(2600, 0, 96);
    view.m_channelSlot = 2;
    Draw();
    EXPECT_EQ(Bars().size(), 3u);  // the first two, and the second again on top
    EXPECT_EQ(dc.CountCalls("TextOut"), 0);

    // A note open across the right edge keeps the walk going to its end.
    AddNote(100, 5000, 0, 62);
    Draw();
    EXPECT_EQ(dc.CountCalls("TextOut"), 1);
    EXPECT_EQ(Bars().size(), 4u);
}

TEST_F(TrackDrawingTest, ScoreAnchorsComeOnTopOnlyWithTheFirstChannel) {
    AddAnchor(0, CScoreAnchor::kMarkReplay, 384);
    AddAnchor(384, 0, 384);
    AddNote(400, 500, 0);
    AddNote(600, 700, 1);
    for (const auto& [slot, marks] : {std::pair{1, 2}, std::pair{2, 1}, std::pair{16, 1}}) {
        view.m_channelSlot = slot;
        Draw();
        EXPECT_EQ(dc.CountCalls("TextOut"), marks) << slot;
    }
}

TEST_F(TrackDrawingTest, TheReplayMarkIsTheMusicFontsRepeatSignOverTheNextPlace) {
    AddAnchor(0, CScoreAnchor::kMarkReplay, 384);
    AddAnchor(384, 0, 96);  // the place replayed: 96 ticks, 24 pixels
    AddAnchor(480, CScoreAnchor::kMarkReplay, 96);  // no next anchor: no mark
    view.m_channelSlot = 2;
    Draw();
    // The height: the smaller of the place's width and the key range's height.
    EXPECT_EQ(dc.CallsStartingWith("SelectFont"), (std::vector<std::string>{"SelectFont(\"Vireli05\",-24,400,0)",
                                                                            "SelectFont(\"\",0,400,0)"}));
    const std::vector<std::string> texts = dc.CallsStartingWith("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    // Centred on ticks 0 to 96 (pixels 0 to 24) and on the key range.
    SIZE extent{};
    dc.SelectFont(FontDesc{"Vireli05", -24, 400, false, 0}, nullptr);
    dc.GetTextExtent("\x8B", &extent);
    const int y = map->MapY((drawing.rangeTop + drawing.rangeBottom + 16 * extent.cy) / 2);
    EXPECT_EQ(texts[0], "TextOut(" + std::to_string((24 - extent.cx) / 2) + "," + std::to_string(y) + ",\"\\x8B\")");
    EXPECT_EQ(dc.CallsStartingWith("SetTextAlign").front(), "SetTextAlign(0)");
}

// A note of key 0 among a hundred is not drawn and the rest still are.
TEST_F(TrackDrawingTest, ANoteOfKeyZeroDoesNotEndTheTrack) {
    for (int i = 0; i < 100; ++i) AddNote(i * 16, i * 16 + 8, 0, i == 50 ? 0 : 60);
    EXPECT_TRUE(Draw());
    EXPECT_EQ(Bars().size(), 99u);
}

TEST_F(TrackDrawingTest, ATieChainIsOneBarWithOneItem) {
    AddHalf(true, 0, false);
    AddHalf(false, 160, true);
    AddHalf(true, 160, true);
    AddHalf(false, 320, true);
    AddHalf(true, 320, true);
    CNoteEvent* last = AddHalf(false, 480, false);
    Draw(true);
    EXPECT_EQ(Bars(), std::vector<std::string>{"(0,90,120,94) solid,0x000000"});
    const std::vector<CMidItem*> items = ItemList();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->GetObject(), last);
    EXPECT_EQ(items[1]->m_flags & kItemZoneBits, 0x4B | 0x14 | 0x2000);
}

TEST_F(TrackDrawingTest, BarsGetItemsInTheirLaneAfterTheNoteDrawingItem) {
    CNoteEvent* plain = AddNote(0, 100);
    CNoteEvent* chosen = AddNote(200, 300);
    chosen->SetSelected(true, false, nullptr);
    Draw(true);
    std::vector<CMidItem*> items = ItemList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->m_owner, 4u);
    EXPECT_EQ(items[0]->GetObject(), nullptr);
    const struct {
        CMidItem* item;
        CMidiEvent* noteOff;
        RECT rect;
        std::uint16_t flags;
    } expected[] = {{items[1], plain->GetNoteOff(), RECT{0, 90, 25, 94}, 0x4B | 0x14},
                    {items[2], chosen->GetNoteOff(), RECT{50, 90, 75, 94}, 0x4B | 0x14 | 0x100}};
    for (const auto& e : expected) {
        EXPECT_EQ(e.item->m_owner, 3u);
        EXPECT_EQ(e.item->GetObject(), e.noteOff);
        EXPECT_EQ(e.item->m_rect, e.rect);
        EXPECT_EQ(e.item->m_flags & kItemZoneBits, e.flags);
        EXPECT_EQ(e.item->m_view, &view);
    }
    // The selected bar is outlined with the selection pen, the other not.
    EXPECT_EQ(dc.CountCalls("SelectPen(solid,1,0xFFFFFF)"), 1);

    // Drawn again, the items are reused and follow the bars; a bar that is
    // deselected leaves the group.
    chosen->SetSelected(false, false, nullptr);
    view.WindXOrg = -40;
    map = view.GetViewDC();
    Draw(true);
    items = ItemList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2]->m_rect, (RECT{60, 90, 85, 94}));
    EXPECT_EQ(items[2]->m_flags & kItemGroup, 0);
}

// A bar running into or out of the painted area is drawn whole, so that its
// outline is where a repaint of the whole window puts it; only a bar reaching
// far past the area (more than the area's own width) is cut.
TEST_F(TrackDrawingTest, BarsAreCutOnlyFarOutsideTheAreaAndNothingIsDrawnWithoutAContext) {
    drawing.area.left = 400;
    AddNote(100, 200, 0, 64);   // before the area
    AddNote(200, 600);          // into it
    AddNote(800, 900, 0, 90);   // above it
    AddNote(1500, 1800, 0, 62);
    AddNote(1000, 9000, 0, 60);  // far past its right edge
    Draw(true);
    EXPECT_EQ(Bars(), (std::vector<std::string>{"(50,90,150,94) solid,0x000000", "(375,74,450,78) solid,0x000000",
                                                "(250,90,700,94) solid,0x000000"}));
    EXPECT_EQ(ItemList().size(), 4u);

    CCoordMap detached;
    dc.ClearLog();
    EXPECT_TRUE(track.DrawObjects(view, detached, nullptr, drawing));
    EXPECT_TRUE(dc.Calls().empty());
}

}  // namespace
}  // namespace lyr::test
