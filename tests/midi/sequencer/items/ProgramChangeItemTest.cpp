// A Program Change's marker in the piano roll's top band: drawn on its tick
// with its item, dragged in time onto the snap grid (Ctrl: a copy), clicked
// into the selection, and edited in the Program Change dialog; undo takes a
// move back; a marker whose event or track is gone does nothing.

#include <gtest/gtest.h>

#include <QTest>

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/DoubleClick.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/ProgramChangeItem.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

// The document: a snap grid of 24 and a scripted Program Change dialog.
class MarkerHooks : public test::SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    std::int32_t SnapGrid() override { return 24; }
    bool RunProgramChangeDialog(int track, ProgramChangeFields& fields) override {
        shown.push_back(fields);
        dialogTrack = track;
        if (!answer) return false;
        fields = *answer;
        return true;
    }
    std::vector<ProgramChangeFields> shown;
    int dialogTrack = -1;
    std::optional<ProgramChangeFields> answer;
};

// One pixel a tick, tick 800 at device x 50 (the keyboard column's edge);
// logical y is the negated device y, the band device y 0 to 20.
class ProgramChangeItemTest : public ::testing::Test {
protected:
    ProgramChangeItemTest() {
        test::AddSongTrack(song, 0);
        CMidiTrack& track = test::AddSongTrack(song, 1);
        track.InsertProgramChange(2, 1000, 5);
        track.InsertProgramChange(2, 1020, 6);
        track.InsertProgramChange(2, 960, 40);
        song.UnselectAll(nullptr);
        hooks.m_hints.clear();
        hooks.m_bRecording = true;
        view.KeybWidth = 50;
        view.AxesWidth = 20;
        view.WindXOrg = 800;
        view.WindXExt = view.ViewXExt = 400;
        view.ViewXOrg = 50;
        view.WindYOrg = 0;
        view.WindYExt = 300;
        view.ViewYOrg = 0;
        view.ViewYExt = -300;
        view.m_track = 1;
    }
    ~ProgramChangeItemTest() override {
        view.m_items.RemoveAll();
        song.Clear();
    }

    CMidiTrack& Track() const { return *song.GetTrack(1); }
    // The track's program changes in list order, as (tick, program).
    std::vector<std::pair<int, int>> Programs() const {
        std::vector<std::pair<int, int>> programs;
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true))
            if (auto* change = dynamic_cast<CProgramChangeEvent*>(event))
                programs.emplace_back(change->GetAbsTime(), change->Program());
        return programs;
    }
    CProgramChangeEvent* At(int tick) const {
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true))
            if (auto* change = dynamic_cast<CProgramChangeEvent*>(event); change && change->GetAbsTime() == tick)
                return change;
        return nullptr;
    }
    // Draws the band's markers (into `dc` when given); the marker of 960.
    CMidItem* DrawBand(DeviceContext* dc = nullptr) {
        view.SetDrawDC(dc);
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        TrackDrawing drawing;
        map->DPtoLPRect(RECT{view.KeybWidth, 0, 400, view.AxesWidth}, &drawing.area);
        drawing.kinds = 1u << 5;
        Track().DrawObjects(view, *map, &view.m_items, drawing);
        view.SetDrawDC(nullptr);
        return FindViewItem(*At(960), &view);
    }
    // A left-button drag through the view's item list (`keys`: kKeyCtrl...).
    void Drag(QPoint from, QPoint to, unsigned keys = 0) {
        CMidItemList& items = view.m_items;
        items.OnLButtonDown(view, kKeyLButton | keys, from.x(), from.y());
        items.OnMouseMove(view, kKeyLButton | keys, (from.x() + to.x()) / 2, from.y());
        items.OnMouseMove(view, kKeyLButton | keys, to.x(), to.y());
        items.OnLButtonUp(view, keys, to.x(), to.y());
    }
    QWidget* Window() { return view.m_host.viewport(); }

    CMidiSong song;
    MarkerHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    FakeMidiView view{400, 300};
};

TEST_F(ProgramChangeItemTest, AMarkerIsASquareOnItsTickInTheBandsLowerHalf) {
    RecordingDC dc(RECT{0, 0, 400, 300});
    CMidItem* item = DrawBand(&dc);
    ASSERT_NE(item, nullptr);
    // 10 pixels high (the band's lower half), as many wide, centred on x 210.
    EXPECT_EQ(item->m_rect.left, 205);
    EXPECT_EQ(item->m_rect.right, 215);
    EXPECT_EQ(item->m_rect.top, 10);
    EXPECT_EQ(item->m_rect.bottom, 20);
    EXPECT_EQ(item->m_owner, kProgramChangeOwner);
    EXPECT_EQ(dc.CountCalls("Polygon("), 3);
    // Every marker has its item, drawn again it keeps it.
    EXPECT_EQ(view.m_items.Count(), 4u);  // and the lane's note-drawing item
    EXPECT_EQ(DrawBand(), item);
    EXPECT_EQ(view.m_items.Count(), 4u);

    // Outside the band (the notes area) nothing is drawn and no item made.
    view.m_items.RemoveAll();
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    TrackDrawing notes;
    map->DPtoLPRect(RECT{view.KeybWidth, view.AxesWidth, 400, 300}, &notes.area);
    Track().DrawObjects(view, *map, &view.m_items, notes);
    EXPECT_EQ(FindViewItem(*At(960), &view), nullptr);
}

TEST_F(ProgramChangeItemTest, DraggingMovesTheEventOntoTheGridAndUndoTakesItBack) {
    CMidItem* item = DrawBand();
    ASSERT_NE(item, nullptr);
    // Released 40 ticks to the right (tick 1000): the grid point 1008, after
    // the change at 1000 in the track's order.
    Drag(QPoint(210, 15), QPoint(250, 15));
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{1000, 5}, {1008, 40}, {1020, 6}}));
    ASSERT_FALSE(hooks.m_hints.empty());
    const auto& hint = hooks.m_hints.back();
    EXPECT_EQ(hint.code, kHintEventMoved);
    EXPECT_EQ(hint.hint.track, 1);
    ASSERT_EQ(hint.hint.extents.size(), 2u);
    EXPECT_EQ(hint.hint.extents[1].left, 955);  // the old rectangle
    EXPECT_TRUE(At(1008)->IsSelected());

    // One undo group.
    song.m_undoList.UndoLastGroup(&song.m_redoList);
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1020, 6}}));
}

TEST_F(ProgramChangeItemTest, ACtrlDragCopiesTheEventToTheGridPoint) {
    ASSERT_NE(DrawBand(), nullptr);
    Drag(QPoint(210, 15), QPoint(250, 15), kKeyCtrl);
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1008, 40}, {1020, 6}}));
    ASSERT_FALSE(hooks.m_hints.empty());
    EXPECT_EQ(hooks.m_hints.back().code, kHintEventInserted);
    EXPECT_EQ(hooks.m_hints.back().hint.objects.size(), 2u);
    song.m_undoList.UndoLastGroup(&song.m_redoList);
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1020, 6}}));
}

TEST_F(ProgramChangeItemTest, MovesOverTheKeyboardColumnOrBelowTheBandAreNotTheMarkers) {
    CMidItem* item = DrawBand();
    ASSERT_NE(item, nullptr);
    struct Case {
        int x, y, answer;
    };
    const Case cases[] = {{210, 15, kItemHandled}, {50, 15, kItemNotHandled}, {210, 20, kItemNotHandled}};
    for (const Case& c : cases)
        EXPECT_EQ(item->OnMouseMove(view, 0, c.x, c.y, kHitNone), c.answer) << c.x << "," << c.y;
    view.m_busy = true;
    EXPECT_EQ(item->OnMouseMove(view, 0, 210, 15, kHitNone), kItemNotHandled);
}

TEST_F(ProgramChangeItemTest, AClickSelectsTheMarkersEventAndCtrlClickTakesItAway) {
    CMidItem* item = DrawBand();
    ASSERT_NE(item, nullptr);
    At(1000)->SetSelected(true, false, nullptr);
    QTest::mouseClick(Window(), Qt::LeftButton, {}, QPoint(210, 15));
    EXPECT_TRUE(At(960)->IsSelected());
    EXPECT_FALSE(At(1000)->IsSelected());
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::ControlModifier, QPoint(210, 15));
    EXPECT_FALSE(At(960)->IsSelected());
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1020, 6}}));
}

TEST_F(ProgramChangeItemTest, TheDialogsResultChangesTheEventInOneUndoStep) {
    struct Case {
        const char* name;
        ProgramChangeFields answer;
        int hint;  // 0: none sent
        std::vector<std::pair<int, int>> programs;
    };
    const Case cases[] = {
        {"program only", {960, 2, 41, false}, kHintEventChanged, {{960, 41}, {1000, 5}, {1020, 6}}},
        {"time", {1010, 2, 40, false}, kHintEventMoved, {{1000, 5}, {1010, 40}, {1020, 6}}},
        {"unchanged", {960, 2, 40, false}, 0, {{960, 40}, {1000, 5}, {1020, 6}}},
    };
    for (const Case& c : cases) {
        CMidItem* item = DrawBand();
        ASSERT_NE(item, nullptr);
        hooks.m_hints.clear();
        hooks.answer = c.answer;
        test::DoubleClick(Window(), QPoint(210, 15));
        ASSERT_FALSE(hooks.shown.empty());
        EXPECT_EQ(hooks.shown.back().time, 960) << c.name;
        EXPECT_EQ(hooks.shown.back().program, 40) << c.name;
        EXPECT_EQ(hooks.shown.back().slot, 2) << c.name;
        EXPECT_FALSE(hooks.shown.back().channelMemory) << c.name;
        EXPECT_EQ(hooks.dialogTrack, 1) << c.name;
        EXPECT_EQ(Programs(), c.programs) << c.name;
        if (c.hint == 0) {
            EXPECT_TRUE(hooks.m_hints.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(hooks.m_hints.size(), 1u) << c.name;
        const auto& hint = hooks.m_hints.back();
        EXPECT_EQ(hint.code, c.hint) << c.name;
        // A new time repaints the marker's old place.
        EXPECT_EQ(hint.hint.extents.size(), c.hint == kHintEventMoved ? 1u : 0u) << c.name;
        if (!hint.hint.extents.empty()) {
            EXPECT_EQ(hint.hint.extents[0].left, 955) << c.name;
        }
        song.m_undoList.UndoLastGroup(&song.m_redoList);
        EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1020, 6}})) << c.name;
    }
    // Cancelled: nothing.
    hooks.answer.reset();
    hooks.m_hints.clear();
    DrawBand();
    test::DoubleClick(Window(), QPoint(210, 15));
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(ProgramChangeItemTest, AMarkerWhoseTrackIsGoneDoesNothing) {
    CMidItem* item = DrawBand();
    ASSERT_NE(item, nullptr);
    hooks.answer = ProgramChangeFields{1010, 2, 41, false};
    // The song no longer has the track the marker's event names.
    CMidiTrack* track = song.m_tracks[1];
    song.m_tracks[1] = nullptr;
    Drag(QPoint(210, 15), QPoint(250, 15));
    test::DoubleClick(Window(), QPoint(210, 15));
    song.m_tracks[1] = track;
    EXPECT_TRUE(hooks.shown.empty());
    EXPECT_EQ(hooks.HintCodes(), std::vector<int>{});
    EXPECT_EQ(Programs(), (std::vector<std::pair<int, int>>{{960, 40}, {1000, 5}, {1020, 6}}));
}

}  // namespace
}  // namespace lyr
