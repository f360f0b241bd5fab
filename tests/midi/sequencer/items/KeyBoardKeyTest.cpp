// Keyboard keys: their rectangles, names in the naming rows, drawing with
// names, previews of pressed keys and of keys passed while dragging (on the
// route of the view's channel slot, an unknown slot counting as slot 1), and
// the keyboard resized by a key's right or bottom edge.

#include <gtest/gtest.h>

#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiPlayerHost.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/KeyBoardKey.h"
#include "midi/sequencer/items/KeyBoardSeam.h"
#include "midi/sequencer/items/KeyItem.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

// The naming rows of the instrument and drum names as the program has them
// (drum sets 7 to 9 name keys 35 to 81 from string 22301, row 10 numbers
// every key, row 11 holds custom drum names for keys 36 to 45), and the
// song's tracks.
class NamingRowsHooks : public MidiSequencerHooks {
public:
    MidiNamingSystem GetNamingSystem(int row) override {
        MidiNamingSystem system;
        if (row >= 7 && row <= 9) {
            system.drumNameCount = 47;
            system.drumFirstKey = 35;
            system.drumNameBase = 22301;
        } else if (row == kCustomNamingRow) {
            system.drumNameCount = 10;
            system.drumFirstKey = 36;
        }
        system.blankUnnamed = row != 10;
        return system;
    }
    int GetDrumNameText(std::string& text, int, int row, int key) override {
        text.clear();
        const MidiNamingSystem system = GetNamingSystem(row);
        if (row == kCustomNamingRow) {
            if (auto found = custom.find(key); found != custom.end()) text = found->second;
        } else if (key >= system.drumFirstKey && key < system.drumFirstKey + system.drumNameCount) {
            text = "string " + std::to_string(system.drumNameBase - system.drumFirstKey + key);
        }
        return static_cast<int>(text.size());
    }
    CMidiTrack* GetTrack(int index) override { return index == 0 ? &track : nullptr; }

    std::map<int, std::string> custom{{40, "Custom Snare"}};
    CMidiTrack track;
};

class NoPlayerHost : public MidiPlayerHost {
public:
    std::int32_t CurTime() override { return kNotSet; }
    void SetCurTime(std::int32_t) override {}
    std::int32_t RangeStart() override { return kNotSet; }
    std::int32_t RangeEnd() override { return kNotSet; }
    CMeasureTable* Measures() override { return &measures; }
    std::uint16_t SyncTempoAndMeter(std::int32_t) override { return 192; }
    CMeasureTable measures;
};

// Rows of 10 pixels, key 60's row from device y 500 up.
void TenPixelRows(CCoordMap& map) {
    map.SetMapWindowExt(1, 1280);
    map.SetMapViewportOrg(0, 500);
    map.SetMapViewportExt(1, -100);
}

TEST(KeyBoardKeyTest, KeysSpanTheirRowsAndBlackKeysThreeQuartersOfTheLane) {
    struct Case {
        int key;
        bool black;
        RECT extent;  // lane 0 to 80: x device, y logical (top above bottom)
    };
    const Case cases[] = {
        {60, false, {0, 192, 80, 0}},    {61, true, {0, 256, 60, 128}},    {62, false, {0, 448, 80, 192}},
        {64, false, {0, 640, 80, 448}},  {65, false, {0, 832, 80, 640}},   {71, false, {0, 1536, 80, 1344}},
        {30, true, {0, -3712, 60, -3840}}, {127, false, {0, 8768, 80, 8512}},
    };
    for (const Case& c : cases) {
        CKeyBoardKey key(c.key);
        EXPECT_EQ(key.m_black != 0, c.black) << c.key;
        EXPECT_EQ(key.ExtentInLane(0, 80), c.extent) << c.key;
    }
    CKeyBoardKey key;
    EXPECT_EQ(key.m_key, 60);
    EXPECT_TRUE(key.SetKey(70));
    EXPECT_EQ(key.m_pitchClass, 10);
    EXPECT_EQ(key.m_octave, 5);
    EXPECT_EQ(key.m_rowY, 1280);
    FakeMidiView view;
    view.KeybWidth = 40;
    EXPECT_EQ(CKeyBoardKey(61).GetExtentRect(&view), (RECT{0, 256, 30, 128}));
}

TEST(KeyBoardKeyTest, NamesComeFromTheRowAndOnlyCKeysAndNamedDrumsShowThem) {
    NamingRowsHooks names;
    ScopedMidiSequencerHooks install(&names);
    struct Case {
        int row, key;
        const char* name;
        bool drawn;
    };
    const Case cases[] = {
        {7, 36, "string 22302", true},  // "General Midi Drums": a drum name
        {7, 30, "F#-2", false},         // not a drum key of the set, not a C
        {7, 34, "A#-2", false},
        {10, 48, " 48", true},          // "Numeric": numbers, shown on C keys
        {10, 49, " 49", false},
        {0, 60, "C-5", true},           // "General Midi": note names on C keys
        {0, 61, "C#-5", false},
        {11, 40, "Custom Snare", true},
        {11, 41, "", false},            // a custom drum key without a name
        {11, 60, "", false},            // outside the custom range: the custom row still asks
    };
    for (const Case& c : cases) {
        CKeyBoardKey key(c.key);
        EXPECT_EQ(key.GetNameText(c.row), c.name) << c.row << "/" << c.key;
        RecordingDC dc;
        CCoordMap map(&dc);
        TenPixelRows(map);
        FakeMidiView view;
        key.Draw(view, map, nullptr, FontDesc{"Arial", -9, 600}, RECT{0, 0, 1000, 1000}, 0, 80, c.row);
        const std::vector<std::string> texts = dc.CallsStartingWith("TextOut");
        if (c.drawn) {
            ASSERT_EQ(texts.size(), 1u) << c.row << "/" << c.key;
            EXPECT_NE(texts[0].find(std::string("\"") + c.name + "\""), std::string::npos) << texts[0];
        } else {
            EXPECT_TRUE(texts.empty()) << c.row << "/" << c.key;
        }
        EXPECT_EQ(dc.CountCalls("Rectangle"), 1);
    }
    // Without the naming tables (nothing installed) a C key shows its note name.
    ScopedMidiSequencerHooks none(nullptr);
    EXPECT_EQ(CKeyBoardKey(72).GetNameText(7), "C-6");
}

TEST(KeyBoardKeyTest, NamesAreRightAlignedOnTheirBaselineInTheKeysColour) {
    NamingRowsHooks names;
    ScopedMidiSequencerHooks install(&names);
    RecordingDC dc;
    CCoordMap map(&dc);
    TenPixelRows(map);
    FakeMidiView view;
    CKeyBoardKey(37).Draw(view, map, nullptr, FontDesc{"Arial", -9, 600}, RECT{0, 0, 1000, 1000}, 10, 130, 7);
    // Key 37 (row y -2944) is black: 3/4 of the lane wide, its name 2 pixels
    // left of its right edge at y -2944 + 42.
    EXPECT_EQ(dc.CallsStartingWith("TextOut"), (std::vector<std::string>{"TextOut(98,727,\"string 22303\")"}));
    EXPECT_EQ(dc.CountCalls("SetTextAlign(26)"), 1);
    EXPECT_EQ(dc.CountCalls("SetBkMode(1)"), 1);
    EXPECT_EQ(dc.CallsStartingWith("SetTextColor").front(), "SetTextColor(0xFAFAFA)");
    EXPECT_EQ(dc.GetBkMode(), gdi::OPAQUE);  // put back
}

// A keyboard of keys 55 to 70 in a view whose rows are 10 pixels high (key
// 60's row from device y 200 up to 190), white keys under black ones.
class KeyboardFixture : public ::testing::Test {
protected:
    KeyboardFixture() {
        names.track.m_nNumber = 0;
        for (int slot = 0; slot < 16; ++slot)
            names.track.m_awRoutes[static_cast<std::size_t>(slot)] = static_cast<std::uint16_t>(15 - slot);
        module.SetOutputs({output});
        InstallTimerModule(&module);
        view.m_track = 0;
        view.m_player = &player;
        view.WindYExt = 1280;
        view.ViewYOrg = 200;
        view.ViewYExt = -100;
        view.WindXExt = view.ViewXExt = 1;
        view.KeybWidth = 80;
        Draw();
    }
    ~KeyboardFixture() override {
        view.m_items.RemoveAll();
        InstallTimerModule(nullptr);
    }
    void Draw() {
        view.m_items.RemoveAll();
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        for (const bool black : {false, true}) {
            for (CKeyBoardKey& key : keys)
                if ((key.m_black != 0) == black)
                    key.Draw(view, *map, &view.m_items, FontDesc{"Arial", -8, 600}, RECT{0, 0, 400, 300}, 0,
                             view.KeybWidth, 0);
        }
    }
    // The keys that began to sound, in order.
    std::vector<int> Sounded() const {
        std::vector<int> started;
        for (const RecordingOutput::Sent& sent : output->Messages())
            if ((sent.word & 0xF0) == 0x90 && (sent.word >> 16 & 0x7F) != 0) started.push_back(sent.word >> 8 & 0x7F);
        return started;
    }
    QWidget* Window() { return view.m_host.viewport(); }

    NamingRowsHooks names;
    ScopedMidiSequencerHooks install{&names};
    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> output = std::make_shared<RecordingOutput>();
    NoPlayerHost host;
    CMidiPlayer player{host, nullptr};
    std::vector<CKeyBoardKey> keys = [] {
        std::vector<CKeyBoardKey> made;
        for (int key = 55; key <= 70; ++key) made.emplace_back(key);
        return made;
    }();
    FakeMidiView view{400, 300};
};

TEST_F(KeyboardFixture, APressSoundsTheKeyOnTheRouteOfTheChannelSlot) {
    struct Case {
        int slot;
        int routeSlot;  // the route used, 1 to 16
    };
    for (const Case& c : {Case{2, 2}, Case{16, 16}, Case{1, 1}, Case{0, 1}, Case{17, 1}, Case{-3, 1}}) {
        view.m_channelSlot = c.slot;
        QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(70, 195));
        const std::uint32_t channel = 15u - static_cast<std::uint32_t>(c.routeSlot - 1);
        EXPECT_EQ(player.m_dwPreviewNote, channel | 60u << 8 | 127u << 16) << "slot " << c.slot;
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(70, 195));
        EXPECT_EQ(player.m_dwPreviewNote, 0u) << "the release ends it";
    }
    EXPECT_EQ(Sounded(), std::vector<int>(6, 60));
}

TEST_F(KeyboardFixture, DraggingOverTheKeysSoundsEachKeyOnce) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(30, 195));
    for (const int y : {194, 192, 187, 185, 183, 176, 174, 172, 165, 162, 156, 154, 152, 152, 151})
        QTest::mouseMove(Window(), QPoint(30, y));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(30, 151));
    EXPECT_EQ(Sounded(), (std::vector<int>{60, 61, 62, 63, 64}));
    EXPECT_EQ(player.m_dwPreviewNote, 0u);
    // No key was dragged: the mapping is as it was.
    EXPECT_EQ(view.WindYExt, 1280);
    EXPECT_EQ(view.KeybWidth, 80);
}

TEST_F(KeyboardFixture, TheBottomEdgeResizesRowsKeepingTheKeysTopOnItsPixel) {
    // Key 60 covers device y 185 to 200; its bottom edge is dragged 7 pixels down.
    QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(40, 199));
    QTest::mouseMove(Window(), QPoint(40, 203));
    QTest::mouseMove(Window(), QPoint(40, 206));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(40, 206));
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    EXPECT_EQ(map->MapY(192), 185);  // the key's top stays
    // A row is 15 whole pixels: the window extent is the viewport's for rows of 15.
    EXPECT_EQ(map->LPtoDPHeight(kKeyRowHeight), -15);
    EXPECT_EQ(view.WindYExt, -100 * kKeyRowHeight / -15);
    EXPECT_EQ(view.WindYOrg, 64);
    EXPECT_EQ(view.KeybWidth, 80);
    EXPECT_EQ(view.m_calls, (std::vector<std::string>{"UpdateVScroll", "Invalidate", "UpdateWindow"}));
}

TEST_F(KeyboardFixture, TheRightEdgeWidensTheKeyboardLane) {
    for (const int option : {0, 1}) {
        view.m_calls.clear();
        view.m_viewOption = option;
        view.KeybWidth = 80;
        Draw();
        QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(79, 194));
        QTest::mouseMove(Window(), QPoint(99, 194));
        QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(99, 194));
        EXPECT_EQ(view.KeybWidth, 100);
        EXPECT_EQ(view.ViewXOrg, 100);
        std::vector<std::string> expected{"UpdateHScroll"};
        if (option) expected.push_back("SendXMapping(3)");
        expected.insert(expected.end(), {"PlaceCornerPanel", "Invalidate", "UpdateWindow"});
        EXPECT_EQ(view.m_calls, expected) << "view option " << option;
    }
}

TEST_F(KeyboardFixture, NothingChangesWhileDrawingIsSuspended) {
    view.m_drawingSuspended = true;
    QTest::mousePress(Window(), Qt::LeftButton, {}, QPoint(40, 199));
    QTest::mouseMove(Window(), QPoint(40, 206));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, QPoint(40, 206));
    EXPECT_EQ(view.WindYExt, 1280);
    EXPECT_TRUE(view.m_calls.empty());
}

TEST_F(KeyboardFixture, KeysDrawnAgainReuseTheirItemsAndTakeThemAlongWhenDestroyed) {
    const std::size_t count = view.m_items.Count();
    EXPECT_EQ(count, keys.size());
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    keys[5].Draw(view, *map, &view.m_items, FontDesc{}, RECT{0, 0, 400, 300}, 0, 80, 0);
    EXPECT_EQ(view.m_items.Count(), count);
    EXPECT_EQ(view.m_items.Tail()->m_flags & kItemZoneBits, kKeyItemFlagsBlack);
    keys.pop_back();
    EXPECT_EQ(view.m_items.Count(), count - 1);
}

// Until the piano roll fills the seam, a plain keyboard is drawn: black
// keys over three quarters of the lane, white keys under them, C keys named,
// an item for every key in the clip.
TEST(KeyBoardKeyTest, ThePlainKeyboardDrawsTheKeysOfTheClip) {
    FakeMidiView view(120, 300);
    view.WindYExt = 1280;
    view.ViewYOrg = 200;
    view.ViewYExt = -100;  // rows of 10 pixels, key 60 from y 200 up to 190
    view.WindXExt = view.ViewXExt = 1;
    view.KeybWidth = 80;
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    const std::array<RECT, 4> extents{};
    EXPECT_EQ(KeyBoardCalls().DrawKeyboard(nullptr, view, *map, &view.m_items, RECT{0, 100, 120, 250}, extents, 0),
              1);
    map.reset();
    const QImage& image = view.m_image;
    EXPECT_EQ(image.pixel(30, 182), qRgb(0, 0, 0));           // key 61 (y 180 to 190)
    EXPECT_EQ(image.pixel(70, 182), qRgb(255, 255, 255));     // key 62 beside it
    EXPECT_EQ(image.pixel(100, 182), qRgb(255, 255, 255));    // right of the lane: untouched
    EXPECT_EQ(image.pixel(79, 150), qRgb(0, 0, 0));           // the lane's right border
    int dark = 0;  // the name "C-5" right of key 60's middle, above its baseline
    for (int y = 188; y < 197; ++y)
        for (int x = 60; x < 78; ++x) dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 5);
    // Keys 55 to 69 meet the clip (its rows and one more each side are drawn).
    EXPECT_EQ(view.m_items.Count(), 15u);
}

}  // namespace
}  // namespace lyr
