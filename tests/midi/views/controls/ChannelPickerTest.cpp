// The channel picker: how an entry is drawn (number, swatch, the plug
// picture for none), the track it lists, and the step-record keys it
// passes to its view.

#include "midi/sequencer/MidiRecording.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/controls/ChanListBox.h"
#include "midi/views/controls/ChannelEntry.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/midi/views/fields/EditorFixture.h"

namespace lyr::test {
namespace {

// RecordingDC's model font: every character (em + 1) / 2 wide.
TEST(ChannelEntryTest, NumberRightAlignedThenTheSwatchOrTheNumberAloneOrThePlug) {
    FontDesc font;
    font.face = "Arial";
    font.height = 10;  // characters 5 wide
    struct Case {
        const char* name;
        RECT cell;
        int channel;
        const char* text;   // "" for none
        int rectangles;     // the cell, and the swatch when it fits
        int stretches;      // the plug picture
    };
    // The font's height of 10 makes a character (10 + 1) / 2 = 5 wide. The number is padded to two
    // characters, so it starts at x 5 and ends at 15 for " 1" as for "16". A 10-high line in a
    // 16-high cell starts at (16 - 10) / 2 = 3.
    const Case cases[] = {
        {"wide", {0, 0, 60, 16}, 1, "ExtTextOut(5,3,4,[0,0,15,16],\" 1\")", 2, 0},
        {"two digits", {0, 0, 60, 16}, 16, "ExtTextOut(5,3,4,[0,0,15,16],\"16\")", 2, 0},
        {"narrow", {0, 0, 19, 16}, 7, "ExtTextOut(5,3,4,[0,0,15,16],\" 7\")", 1, 0},
        {"no channel", {0, 0, 60, 16}, 0, "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDC dc;
        ChannelEntryLook look;
        look.channel = c.channel;
        look.colour = 0x0000FF;
        look.font = &font;
        DrawChannelEntry(dc, c.cell, look);
        const std::vector<std::string> texts = dc.CallsStartingWith("ExtTextOut");
        if (*c.text) {
            EXPECT_EQ(texts, std::vector<std::string>{c.text});
        } else {
            EXPECT_TRUE(texts.empty());
        }
        EXPECT_EQ(dc.CountCalls("Rectangle"), c.rectangles);
        EXPECT_EQ(dc.CountCalls("StretchBlt"), c.stretches);
        // The swatch is drawn after the cell, so it is the last rectangle recorded. It begins 5
        // past the number's right edge, 15 + 5 = 20, and keeps 2 clear above and below. The
        // 19-wide cell ends before that, hence its single rectangle.
        if (c.rectangles == 2) {
            EXPECT_EQ(dc.CallsStartingWith("Rectangle").back(), "Rectangle(20,2,30,14)");
        }
    }
}

TEST(ChannelEntryTest, AnOpenListsChosenEntryIsInverted) {
    RecordingDC dc;
    ChannelEntryLook look;
    look.channel = 3;
    look.inverted = true;
    DrawChannelEntry(dc, RECT{0, 0, 60, 16}, look);
    const std::vector<std::string> mixes = dc.CallsStartingWith("SetROP2");
    ASSERT_FALSE(mixes.empty());
    // Mix mode 4 is R2_NOTCOPYPEN, which draws with the inverse of the pen and brush colours. It
    // has to be the first mix set, before the cell is drawn.
    EXPECT_EQ(mixes.front(), "SetROP2(4)");
    EXPECT_EQ(dc.GetTextColor(), 0u);  // restored after the white text
}

// A list's chosen entry: white on pure blue, the cell not outlined.
TEST(ChannelEntryTest, AListsChosenEntryIsWhiteOnBlue) {
    RecordingDC dc;
    ChannelEntryLook look;
    look.channel = 3;
    look.chosen = true;
    look.outlined = false;
    DrawChannelEntry(dc, RECT{0, 0, 60, 16}, look);
    const std::vector<std::string> brushes = dc.CallsStartingWith("SelectBrush");
    ASSERT_FALSE(brushes.empty());
    // Colours are in COLORREF order, blue in the high byte, so 0xFF0000 is blue and not red.
    EXPECT_EQ(brushes.front(), "SelectBrush(solid,0xFF0000)");
    const std::vector<std::string> texts = dc.CallsStartingWith("SetTextColor");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "SetTextColor(0xFFFFFF)");
}

// A recorder in step time, or one that never records.
class StepRecorder : public MidiRecording {
public:
    // The flag is static because the recorder is built by the factory and the test holds no
    // pointer to it. It outlives the test, so TearDown has to clear it.
    bool IsRecording() const override { return g_recording; }
    bool IsStepMode() const override { return true; }
    static inline bool g_recording = false;
};
std::unique_ptr<MidiRecording> MakeStepRecorder(MidiPlayerHost&, CMidiPlayer&) {
    return std::make_unique<StepRecorder>();
}

class ChannelPickerTest : public EditorFixture {
protected:
    void SetUp() override {
        // The hook goes in before the base fixture is set up and comes out after it is torn down,
        // so a recorder requested during either step is made by this factory. The optional is what
        // lets the hook start here instead of at construction.
        recorders.emplace(MidiRecorderSlot(), &MakeStepRecorder);
        EditorFixture::SetUp();
    }
    void TearDown() override {
        EditorFixture::TearDown();
        recorders.reset();
        StepRecorder::g_recording = false;
    }
    std::optional<ScopedHook<MidiRecorderFactory>> recorders;
};

TEST_F(ChannelPickerTest, ATrackPastTheLastListsTheLastAndIsStoredSo) {
    CChanComboBox combo;
    // Track 40 is past the song's end. The combo replaces the number itself, not just the track it
    // shows, so a later reader of its track member gets a valid one.
    ASSERT_TRUE(combo.Create(Cell(0), host, note, 1, view, 40));
    const int last = doc->m_Song.GetLastTrack();
    EXPECT_EQ(combo.ListedTrack(), doc->m_Song.GetTrack(last));
    EXPECT_EQ(combo.track, last);
    EXPECT_EQ(combo.count(), 16);
    EXPECT_EQ(combo.EntryNumber(0), 1);
    EXPECT_EQ(combo.EntryNumber(15), 16);
    EXPECT_EQ(combo.ItemHeight(), 15);  // the cell 20 high, less 5
}

TEST_F(ChannelPickerTest, TheFieldLoadsTheEventsChannelAndAChoiceIsStored) {
    CChanComboBox combo;
    ASSERT_TRUE(combo.Create(Cell(0), host, note, 1, view, 1));
    EXPECT_EQ(combo.GetSelectedRow(), 1);  // before loading
    note->FillColumnEditor(1, combo);
    // Rows count from 0 and the numbers drawn from 1: the event's stored channel 0 selects row 0,
    // which shows 1. Row 9 is likewise stored as 9 and shows 10.
    EXPECT_EQ(combo.GetSelectedRow(), 0);
    combo.setCurrentIndex(9);
    // Qt emits activated for a user's choice, not for setCurrentIndex, so the test emits it to get
    // the value stored.
    Q_EMIT combo.activated(9);
    EXPECT_EQ(note->GetColumnValue(1), 9);
}

TEST_F(ChannelPickerTest, TheListListsATracksChannelsAndLoadsTheEventsChannel) {
    CChanListBox list;
    ASSERT_TRUE(list.Create(Cell(0), host, note, 1, view, 40));
    EXPECT_EQ(list.GetDlgCtrlID(), CChanListBox::kEditorId);
    EXPECT_EQ(list.ListedTrack(), doc->m_Song.GetTrack(doc->m_Song.GetLastTrack()));
    ASSERT_EQ(list.count(), 16);
    EXPECT_EQ(list.EntryNumber(0), 1);
    EXPECT_EQ(list.EntryNumber(15), 16);
    // A row past the end answers 0, the same value that stands for no channel when an entry is
    // drawn.
    EXPECT_EQ(list.EntryNumber(16), 0);
    EXPECT_EQ(list.GetSelectedRow(), 1);  // before loading
    note->FillColumnEditor(1, list);
    EXPECT_EQ(list.GetSelectedRow(), 0);

    // In a dialog: another document's track, no field.
    CChanListBox voices;
    voices.ListTrack(doc, 1);
    EXPECT_TRUE(voices.IsReady());
    EXPECT_EQ(voices.ListedTrack(), doc->m_Song.GetTrack(1));
    EXPECT_EQ(voices.count(), 16);
}

TEST_F(ChannelPickerTest, StepKeysGoToTheViewOnlyWhileStepRecording) {
    CChanComboBox combo;
    ASSERT_TRUE(combo.CreateInBar(host, view, 40, 20));
    EXPECT_EQ(combo.GetDlgCtrlID(), CChanComboBox::kBarId);
    EXPECT_EQ(combo.GetSelectedRow(), 0);
    std::vector<WPARAM> received;
    // The handler notes the keys the view receives, so the final comparison proves both their
    // order and that the refused presses never arrived.
    view->MapMessage(WM_KEYDOWN, [&received](WPARAM key, LPARAM) {
        received.push_back(key);
        return LRESULT{0};
    });
    const auto press = [&combo](UINT key) { return combo.PreTranslateMessage(KeyMsg{WM_KEYDOWN, key}); };
    // Step mode is on throughout, so the recording flag alone decides: the same key is refused
    // here and taken once the flag is set.
    EXPECT_FALSE(press(VK_NUMPAD0 + 4));
    StepRecorder::g_recording = true;
    EXPECT_TRUE(press(VK_NUMPAD0 + 4));
    EXPECT_TRUE(press(VK_LEFT));
    EXPECT_TRUE(press(VK_DELETE));
    // Up stays with the combo even while recording, unlike Left, which goes to the view.
    EXPECT_FALSE(press(VK_UP));
    EXPECT_EQ(received, (std::vector<WPARAM>{VK_NUMPAD0 + 4, VK_LEFT, VK_DELETE}));
}

}  // namespace
}  // namespace lyr::test
