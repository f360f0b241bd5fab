// The overview's items: a header's or the title box's edges resize the
// header column (in the chained views too), the lanes in whole pixels and
// the title lane; a header's click selects tracks and the time range, its
// right click and double click reach the document; a header whose track is
// gone does nothing.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/DoubleClick.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/OverviewItems.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

// The document's side of the items: what they asked of it.
class OverviewHooks : public test::SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    bool OpenTrackView(int track) override {
        calls.push_back("open " + std::to_string(track));
        return true;
    }
    void TitleFromScore() override { calls.push_back("title"); }
    bool ShowTrackProperties(int track) override {
        calls.push_back("properties " + std::to_string(track));
        return true;
    }
    bool ShowFileSettings() override {
        calls.push_back("file settings");
        return true;
    }
    std::vector<std::string> calls;
};

class OverviewItemsTest : public ::testing::Test {
protected:
    OverviewItemsTest() {
        for (int n = 0; n <= 5; ++n) test::AddSongTrack(song, n);
        // The song's one note: track 3, ticks 0 to 384.
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = 60;
        note.InsertNote(*song.GetTrack(3), true, false, kEndNode, 384, false, false);
        view.m_overview = true;
        view.m_chained = &chained;
        view.KeybWidth = 100;
        view.AxesWidth = 20;
    }
    ~OverviewItemsTest() override {
        view.m_items.RemoveAll();
        song.Clear();
    }

    // A header of the track at the device rectangle, in the view's list.
    COverTrackItem& Header(int track, RECT rect) {
        COverTrackItem* item = NewOverTrackItem(&view);
        item->m_trackNumber = track;
        item->m_rect = rect;
        view.m_items.Add(item, false);
        return *item;
    }
    COverTitleItem& Title(RECT rect) {
        COverTitleItem* item = NewOverTitleItem(&view);
        item->m_rect = rect;
        view.m_items.Add(item, false);
        return *item;
    }
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Window(), Qt::LeftButton, keys, from);
        QTest::mouseMove(Window(), QPoint((from.x() + to.x()) / 2, (from.y() + to.y()) / 2));
        QTest::mouseMove(Window(), to);
        QTest::mouseRelease(Window(), Qt::LeftButton, keys, to);
    }
    void Click(QPoint at, Qt::KeyboardModifiers keys = {}) {
        QTest::mousePress(Window(), Qt::LeftButton, keys, at);
        QTest::mouseRelease(Window(), Qt::LeftButton, keys, at);
    }
    QWidget* Window() { return view.m_host.viewport(); }
    CMidiEvent* Note() const {
        CMidiTrack& track = *song.GetTrack(3);
        return track.EventAt(track.m_objects.Head());
    }
    std::vector<int> SelectedTracks() const {
        std::vector<int> selected;
        for (int n = 0; n <= 5; ++n)
            if (song.GetTrack(n)->m_wFlags & CMidiTrack::kSelected) selected.push_back(n);
        return selected;
    }
    void Select(std::initializer_list<int> tracks) {
        for (int n : tracks) song.GetTrack(n)->m_wFlags |= CMidiTrack::kSelected;
    }

    CMidiSong song;
    OverviewHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    FakeMidiView view{400, 300};
    FakeMidiView chained{400, 300};
};

TEST_F(OverviewItemsTest, AHeadersRightEdgeSetsTheHeaderColumnOfTheChainedViews) {
    for (const int option : {0, 1}) {
        view.m_items.RemoveAll();
        view.m_calls.clear();
        view.m_viewOption = option;
        view.KeybWidth = chained.KeybWidth = 100;
        Select({2});
        Header(2, RECT{0, 20, 100, 40});
        Drag(QPoint(99, 30), QPoint(149, 30));
        EXPECT_EQ(view.KeybWidth, 150);
        EXPECT_EQ(view.ViewXOrg, 150);
        EXPECT_EQ(chained.KeybWidth, 150);
        EXPECT_EQ(chained.ViewXOrg, 150);
        std::vector<std::string> expected{"UpdateHScroll"};
        if (option) expected.push_back("SendXMapping(3)");
        expected.insert(expected.end(), {"Invalidate", "UpdateWindow"});
        EXPECT_EQ(view.m_calls, expected) << "view option " << option;
        // A resize changes no selection.
        EXPECT_EQ(SelectedTracks(), std::vector<int>{2});
        EXPECT_TRUE(hooks.m_hints.empty());
    }
}

// Lanes of 100 logical units, 5 to the pixel, start at device y 20 (the
// title lane's height). Dragging the first header's bottom from 40 to 50
// makes them 30 whole pixels high, and the first lane still starts at 20.
TEST_F(OverviewItemsTest, AHeadersBottomEdgeResizesTheLanesInWholePixels) {
    view.m_LogDY = 100;
    view.WindXExt = view.ViewXExt = 1;
    view.WindYOrg = -100;
    view.WindYExt = 500;
    view.ViewYExt = 100;
    Header(1, RECT{0, 20, 100, 40});
    Drag(QPoint(50, 39), QPoint(50, 49));
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    EXPECT_EQ(map->LPtoDPHeight(100), 30);
    EXPECT_EQ(map->MapY(0), 20);
    EXPECT_EQ(view.WindYExt, 100 * 100 / 30);
    EXPECT_EQ(chained.WindYExt, view.WindYExt);
    EXPECT_EQ(chained.WindYOrg, view.WindYOrg);
    EXPECT_EQ(view.KeybWidth, 100);
    EXPECT_EQ(view.m_calls, (std::vector<std::string>{"UpdateVScroll", "Invalidate", "UpdateWindow"}));
}

// The title box: its right edge sets the header column, its bottom edge the
// title lane (the view's y origin and AxesWidth).
TEST_F(OverviewItemsTest, TheTitleBoxResizesTheHeaderColumnAndTheTitleLane) {
    Title(RECT{0, 0, 100, 20});
    Drag(QPoint(99, 10), QPoint(119, 10));
    EXPECT_EQ(view.KeybWidth, 120);
    EXPECT_EQ(chained.KeybWidth, 120);
    view.m_calls.clear();
    view.m_items.RemoveAll();
    Title(RECT{0, 0, 120, 20});
    Drag(QPoint(60, 19), QPoint(60, 29));
    EXPECT_EQ(view.AxesWidth, 30);
    EXPECT_EQ(view.ViewYOrg, 30);
    EXPECT_EQ(chained.ViewYOrg, 30);
    EXPECT_EQ(view.m_calls, (std::vector<std::string>{"UpdateVScroll", "Invalidate", "UpdateWindow"}));
}

// Clicks on the header of track 3, 5 or 2 (keys, current track and time
// selection before) and the tracks selected, the current track and the
// time selection after.
TEST_F(OverviewItemsTest, ClicksOnHeadersSelectTracksAndTheTimeRange) {
    struct Case {
        const char* name;
        int track;
        Qt::KeyboardModifiers keys;
        std::vector<int> selectedBefore;
        int currentBefore;
        std::int32_t rangeStart, rangeEnd;
        std::vector<int> selected;
        int current;
        std::int32_t startAfter, endAfter;
    };
    const std::int32_t songEnd = 384;
    const Case cases[] = {
        {"plain", 3, {}, {1, 2}, 1, 0, 0, {3}, 3, 0, songEnd},
        {"plain, time selected", 3, {}, {1, 2}, 1, 96, 192, {3}, 3, 96, 192},
        {"shift", 5, Qt::ShiftModifier, {4}, 2, 0, 0, {2, 3, 4, 5}, 2, 0, songEnd},
        {"shift, no current", 5, Qt::ShiftModifier, {1}, 127, 0, 0, {5}, 127, 0, songEnd},
        {"ctrl adds", 2, Qt::ControlModifier, {4}, 4, 0, 0, {2, 4}, 2, 0, songEnd},
        {"ctrl on the only one", 2, Qt::ControlModifier, {2}, 2, 96, 192, {}, 127, 96, 96},
    };
    for (const Case& c : cases) {
        view.m_items.RemoveAll();
        for (int n = 0; n <= 5; ++n) song.GetTrack(n)->m_wFlags &= static_cast<std::uint16_t>(~CMidiTrack::kSelected);
        for (int n : c.selectedBefore) song.GetTrack(n)->m_wFlags |= CMidiTrack::kSelected;
        song.m_nCurrentTrack = static_cast<std::int8_t>(c.currentBefore);
        hooks.m_nRangeStart = c.rangeStart;
        hooks.m_nRangeEnd = c.rangeEnd;
        hooks.m_hints.clear();
        Header(c.track, RECT{0, 20 * c.track, 100, 20 * c.track + 20});
        Click(QPoint(50, 20 * c.track + 10), c.keys);
        EXPECT_EQ(SelectedTracks(), c.selected) << c.name;
        EXPECT_EQ(song.m_nCurrentTrack, c.current) << c.name;
        EXPECT_EQ(hooks.m_nRangeStart, c.startAfter) << c.name;
        EXPECT_EQ(hooks.m_nRangeEnd, c.endAfter) << c.name;
        // Track 3's note (0 to 384) is selected when its track is and the
        // time selection holds it whole.
        const bool noteInRange =
            std::count(c.selected.begin(), c.selected.end(), 3) && c.startAfter <= 0 && c.endAfter >= 384;
        EXPECT_EQ(Note()->IsSelected(), noteInRange) << c.name;
    }
}

// With a time selection the views of each selected track are told with the
// track's own hint.
TEST_F(OverviewItemsTest, ATimeSelectionTellsTheViewsOfEachSelectedTrack) {
    hooks.m_nRangeStart = 96;
    hooks.m_nRangeEnd = 192;
    song.m_nCurrentTrack = 1;
    Header(3, RECT{0, 60, 100, 80});
    Click(QPoint(50, 70), Qt::ShiftModifier);
    std::vector<int> tracks;
    for (const auto& call : hooks.m_hints)
        if (call.code == kHintSelectionRange) tracks.push_back(call.hint.track);
    EXPECT_EQ(tracks, (std::vector<int>{1, 2, 3}));
}

TEST_F(OverviewItemsTest, RightClicksAndDoubleClicksReachTheDocument) {
    Header(4, RECT{0, 80, 100, 100});
    Title(RECT{0, 0, 100, 20});
    QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(50, 90));
    test::DoubleClick(Window(), QPoint(50, 90));
    QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(50, 10));
    test::DoubleClick(Window(), QPoint(50, 10));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"properties 4", "open 4", "file settings", "title",
                                                      "file settings"}));
}

// A header that outlived its track (deleted, or past the table) does nothing.
TEST_F(OverviewItemsTest, AHeaderWhoseTrackIsGoneDoesNothing) {
    Select({1});
    song.m_nCurrentTrack = 1;
    Header(9, RECT{0, 80, 100, 100});
    Click(QPoint(50, 90));
    QTest::mouseClick(Window(), Qt::RightButton, {}, QPoint(50, 90));
    test::DoubleClick(Window(), QPoint(50, 90));
    EXPECT_EQ(SelectedTracks(), std::vector<int>{1});
    EXPECT_EQ(song.m_nCurrentTrack, 1);
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_TRUE(hooks.m_hints.empty());
}

}  // namespace
}  // namespace lyr
