// The score view's mouse, keys, clipboard and option commands over the
// program's hooks: synthetic presses, moves and keys on a new score.

#include <gtest/gtest.h>

#include <QTest>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <optional>
#include <tuple>
#include <set>

#include "app/CompositionRoot.h"
#include "app/MainFrame.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/ImageObject.h"
#include "imaging/library/TiffFiles.h"
#include "model/clipboard/ClipPaste.h"
#include "model/elements/GuitarChordDialogHooks.h"
#include "store/blocks/LevelEdits.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/records/RowWalks.h"
#include "notation/edit/records/StemWalks.h"
#include "model/score/ScorePos.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/edits/Barlines.h"
#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "notation/edit/records/Selection.h"
#include "store/clipboard/SelectionMarks.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/ViewDialogs.h"
#include "document/MidiLinkHooks.h"
#include "document/view/PlaybackFollow.h"
#include "document/view/ControllerLanes.h"
#include "document/view/ScoreViewDrags.h"
#include "document/view/ViewDrags.h"
#include "document/view/ViewShellHooks.h"
#include <QAction>
#include <QMenu>
#include <QTimer>
#include "notation/layout/ScoreEditState.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/StaffWalk.h"
#include "tests/document/view/ScoreWindowFixture.h"
#include "tests/app/FirstPageStaff.h"

namespace lyr::test {
namespace {

// Keys the test holds (virtual-key codes; 0x100 + key: toggled on).
std::set<int>* g_held = nullptr;
// Answers for one key out of the set g_held points at: the plain code gives the down bit, the code
// plus 0x100 the toggled bit, and both can be set together. While the pointer is null, outside a
// running test, each key reads as up and untoggled.
int HeldKeys(int key) {
    if (g_held == nullptr) return 0;
    int state = g_held->count(key) != 0 ? kKeyDownBit : 0;
    if (g_held->count(0x100 + key) != 0) state |= kKeyToggledBit;
    return state;
}

// Base of the tests here. It opens a new score with the program's own hooks in place, answers the
// key state from held, and starts with the quarter note tool and mode 0x10. Tests call the view's
// handlers directly, so a test that needs a key or button to read as down sets held as well as the
// message flags.
class ScoreViewInputTest : public ScoreWindowFixture {
protected:
    // The order matters: the program's hooks go in before the base fixture is set up, and g_held
    // is pointed at the set before the key hook can ask for it. The ASSERT leaves only this
    // function, so a derived SetUp has to test HasFatalFailure before it uses view.
    void SetUp() override {
        hooks = InstallProgramHooks();
        ScoreWindowFixture::SetUp();
        g_held = &held;
        keys.emplace(KeyStateSlot(), &HeldKeys);
        view = OpenNewScore();
        ASSERT_NE(view, nullptr);
        doc = view->ScoreDocument();
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        PaletteManager().SelectTool(tool::kQuarterNote);
    }
    // Undoes SetUp from the inside out. The key hook goes before g_held is cleared, the tool bits
    // that tests changed are put back, and the program's hooks stay until the base fixture has
    // torn down, because they were there before it was set up.
    void TearDown() override {
        keys.reset();
        g_held = nullptr;
        PaletteManager().SetToolBits(0xFFFFFFFF, 0x10);
        ScoreWindowFixture::TearDown();
        hooks.reset();
    }

    CEMFEditScore& Score() const { return *doc->GetScore(); }
    RECT StaffRect(int staff) const { return test::FirstPageStaffRect(*doc, staff); }
    // Turns a point in page units into the client pixels the mouse handlers take: scaled by the
    // zoom first, then moved by the scroll position. The result holds for the present zoom and
    // scroll only, so it is worked out anew for each event instead of being kept.
    POINT Client(POINT page) const {
        const POINT scroll = view->GetPixelScrollPos();
        return POINT{view->Zoom().Scale(page.x) - scroll.x, view->Zoom().Scale(page.y) - scroll.y};
    }
    void Hover(POINT page) { view->OnMouseMove(0, Client(page)); }
    // The move comes first because the active staff follows the mouse: a press without it would
    // meet whatever staff was active before. The flags are extra modifier bits such as MK_CONTROL;
    // they do not change the key state that HeldKeys reports.
    void Click(POINT page, UINT flags = 0) {
        Hover(page);
        view->OnLButtonDown(MK_LBUTTON | flags, Client(page));
        view->OnLButtonUp(flags, Client(page));
    }
    // The records of a tag on the first system's staff.
    int Count(std::uint32_t tag, int staff = 0) const {
        int n = 0;
        // Returning true goes on to the next staff, false ends the walk once the wanted staff has
        // been counted. A staff that is not found leaves the count at 0.
        ForEachStaff(Score().GetData(), [&](const StaffPlace& place, MemBlock block) {
            if (place.system != 0 || place.staff != staff) return true;
            const StaffStreamView stream(block.Bytes());
            // Offset 0 is the first record, and a negative offset from NextRecord marks the end of
            // the stream.
            for (int at = 0; at >= 0; at = stream.NextRecord(at)) n += stream.TagAt(at) == tag ? 1 : 0;
            return false;
        });
        return n;
    }

    // The step of the first note of the first system's upper staff as the
    // editing cursor sees it (row 3 put there), -1 without one.
    int FirstNoteStep() const {
        // The rectangle is dropped; the call is made for where it leaves row 3, which the walk
        // below reads. Without it the walk would run over the staff that row was last left on.
        test::FirstPageStaffRect(*doc, 0);
        int step = -1;
        ForEachStaffRecord(Score(), 3, [&](int, const std::uint8_t* record) {
            // The callback cannot stop the walk, so the step < 0 test keeps the first note's value
            // while the remaining records pass by.
            if (step < 0 && RecordTag(record) == tag::kNote) step = record[rec::note::kStep.offset];
        });
        return step;
    }

    std::unique_ptr<ProgramHooks> hooks;
    // Tests assign the whole set, so an assignment also releases the keys it does not name.
    // {kVkShiftKey, kVkLButton} followed by {kVkShiftKey} lets go of the button and keeps Shift
    // down.
    std::set<int> held;
    std::optional<ScopedHook<KeyStateFunction>> keys;
    // Neither pointer is owned here: view comes from OpenNewScore and doc from the view, and
    // nothing in the fixture deletes them.
    CEMFView* view = nullptr;
    CEMFDoc* doc = nullptr;
};

// Packs four characters into a record tag with the first in the lowest byte, so "vrte" becomes
// 0x65747276. The array of five is the four characters and the closing zero; a literal of another
// length does not compile.
constexpr std::uint32_t Tag(const char (&s)[5]) {
    return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
           static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

// What the drag objects were asked.
class RecordingDrags : public ViewDragObjects {
public:
    // Takes note of the call and does nothing to the score, so a test can tell that the press
    // arrived without a symbol being changed. Only the last point is kept.
    void ClickSymbol(CEMFEditScore&, POINT point) override {
        ++clicks;
        clicked = point;
    }
    int clicks = 0;
    POINT clicked{};
};

// Palette windows that show and hide on request.
class ShownPalettes : public PaletteWindows {
public:
    bool IsVisible(int palette) override { return shown.count(palette) != 0; }
    void Show(int palette, bool show) override {
        ++shows;
        if (show) shown.insert(palette);
        else shown.erase(palette);
    }
    std::set<int> shown;
    // Counts the calls of Show, those that hide included, so an unchanged number means that the
    // view did not ask at all.
    int shows = 0;
};

// What the view asked of the shell.
class RecordingShell : public ViewShellHooks {
public:
    // Each call is appended with its arguments, so tests can check the order and the last value as
    // well as the number. A test that cares about one step clears the list just before it.
    void UpdateVoiceButtons(int voice, bool coloured) override { buttons.emplace_back(voice, coloured); }
    void RefreshAllControllers(int update) override { refreshes.push_back(update); }
    void RefreshAllTempoBuffers(int) override { ++tempoRefreshes; }
    void ShowControllerBar() override { ++barShown; }
    void SetThruTarget(int channel, int device) override { thru.emplace_back(channel, device); }
    std::vector<std::pair<int, bool>> buttons;
    std::vector<int> refreshes;
    int tempoRefreshes = 0;
    int barShown = 0;
    std::vector<std::pair<int, int>> thru;
};

TEST_F(ScoreViewInputTest, ClicksWithTheQuarterNoteToolPutNotes) {
    const RECT staff = StaffRect(0);
    const int mid = (staff.top + staff.bottom) / 2;
    // The points lie 150 units apart and rise by 10 each, at 300, 450, 600 and 750 from the
    // staff's left edge, so that each click lands on free paper and makes a chord of its own.
    for (int i = 0; i < 4; ++i) Click(POINT{staff.left + 300 + 150 * i, mid - 10 * i});
    EXPECT_EQ(Count(Tag("vrte")), 4);
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(ScoreViewInputTest, CtrlClickKeepsChangeAndOtherwiseSwitchesToInsertBeforeTheSymbolActs) {
    RecordingDrags drags;
    ScopedHook<ViewDragObjects> hook{ViewDragObjectsSlot(), &drags};
    const RECT staff = StaffRect(0);
    const POINT at{staff.left + 400, (staff.top + staff.bottom) / 2};
    const struct {
        // The mode before the click and the one expected after it: 0x20 is Change and stays, 0x40
        // and 0x80 fall back to Insert, 0x10, and Insert itself stays.
        std::uint32_t mode, after;
    } cases[] = {{0x20, 0x20}, {0x40, 0x10}, {0x80, 0x10}, {0x10, 0x10}};
    for (const auto& c : cases) {
        // State and expectation are compared under the mask 0x30BFF8 only, so other bits of the
        // tool state cannot disturb the result.
        PaletteManager().SetToolBits(0x30BFF8, c.mode);
        const int before = drags.clicks;
        view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, Client(at));
        view->OnLButtonUp(MK_CONTROL, Client(at));
        EXPECT_EQ(PaletteManager().State() & 0x30BFF8, c.after) << std::hex << c.mode;
        EXPECT_EQ(drags.clicks, before + 1) << "the score acts on the symbol under the point";
        // The point went through whole client pixels on its way and comes back in page units, so
        // it can only be near the one clicked.
        EXPECT_NEAR(drags.clicked.x, at.x, 20);
    }
    EXPECT_EQ(Count(Tag("vrte")), 0) << "a Ctrl+click inserts nothing";
}

TEST_F(ScoreViewInputTest, ACtrlRectangleUnderEightUnitsAddsALargerOneReplaces) {
    const RECT staff = StaffRect(0);
    const int mid = (staff.top + staff.bottom) / 2;
    const POINT first{staff.left + 300, mid}, second{staff.left + 700, mid};
    Click(first);
    Click(second);
    ASSERT_EQ(Count(Tag("vrte")), 2);
    // Both kinds of rectangle reach 40 units beyond the staff above and below, so their height is
    // far over eight units and the width decides. A half of 60 gives 120 units, a large one.
    const auto around = [&](POINT p, int half) { return RECT{p.x - half, staff.top - 40, p.x + half, staff.bottom + 40}; };
    RECT r = around(first, 60);
    view->SelectInRect(0, &r, 4);
    EXPECT_EQ(CountSelectedStems(Score()), 1);
    held = {kVkControlKey};
    // Three units to the left and four to the right make a width of 7, just under the limit of
    // eight. Ctrl stays held for the next rectangle too, so there the size alone makes the
    // difference.
    r = RECT{second.x - 3, staff.top - 40, second.x + 4, staff.bottom + 40};
    view->SelectInRect(0, &r, 4);
    EXPECT_EQ(CountSelectedStems(Score()), 2) << "a small Ctrl rectangle adds";
    r = around(second, 60);
    view->SelectInRect(0, &r, 4);
    EXPECT_EQ(CountSelectedStems(Score()), 1) << "a large Ctrl rectangle replaces";
}

TEST_F(ScoreViewInputTest, ZoomModeZoomsInWithTheLeftButtonAndOutWithTheRightCentredOnThePoint) {
    PaletteManager().SetToolBits(0x30BFF8, 0x800);
    const POINT at{1500, 1600};
    // The right button is held in the key state as well as sent as a message, so that both tell
    // the same story. The loop then zooms out to index 0, which makes the start the same whatever
    // zoom the view opened with.
    held = {kVkRButton};
    while (view->ZoomIndex() > 0) view->OnRButtonDown(MK_RBUTTON, Client(at));
    held.clear();
    const int start = view->ZoomIndex();
    // Client(at) is worked out again for each press, because a press changes both zoom and scroll.
    // With one fixed pixel position the later presses would aim at other places on the page.
    for (int i = 0; i < 8; ++i) view->OnLButtonDown(MK_LBUTTON, Client(at));
    EXPECT_EQ(view->ZoomIndex(), start + 8);
    // The point is now in the middle of the window.
    const RECT client = view->GetClientRect();
    const POINT now = Client(at);
    EXPECT_NEAR(now.x, client.right / 2, 2);
    EXPECT_NEAR(now.y, client.bottom / 2, 2);
    // One step out from start + 8 leaves start + 7, which shows that both buttons move by a single
    // index.
    held = {kVkRButton};
    view->OnRButtonDown(MK_RBUTTON, Client(at));
    EXPECT_EQ(view->ZoomIndex(), start + 7);
    EXPECT_EQ(Count(Tag("vrte")), 0) << "zooming inserts nothing";
}

TEST_F(ScoreViewInputTest, ASelectingFrameDraggedPastTheBottomScrollsByTheOvershootToTheLimit) {
    PaletteManager().SetToolBits(0x30BFF8, 0x800);
    held = {kVkRButton};
    while (view->ZoomIndex() > 0) view->OnRButtonDown(MK_RBUTTON, POINT{10, 10});
    held.clear();
    while (view->ZoomIndex() < 9) view->OnLButtonDown(MK_LBUTTON, POINT{10, 10});  // 100 %
    PaletteManager().SetToolBits(0x30BFF8, 0x100);
    // The scroll bars and the frame's bars settle at the new zoom: the view
    // keeps its size for a moment (a loaded machine lays out late).
    RECT client = view->GetClientRect();
    // Waits until two readings 50 ms apart agree, for at most 40 rounds or about two seconds. The
    // overshoots below are measured from client.bottom, so a size that still changed would spoil
    // their sums.
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(50);
        const RECT now = view->GetClientRect();
        if (now == client) break;
        client = now;
    }
    // Asks for a position far past the end and reads back where the view stopped, which gives the
    // limit without knowing the page size. The view then returns to the top.
    view->ScrollToPixel(0, 1 << 20);
    const POINT limit = view->GetPixelScrollPos();
    view->ScrollToPixel(0, 0);
    // Leaves room for the 55 pixels scrolled by the moves and for what the timer adds; on a
    // shorter range the clamping would hide the sums.
    ASSERT_GT(limit.y, 100);
    view->OnLButtonDown(MK_LBUTTON, POINT{100, 100});
    EXPECT_EQ(view->TrackState(), 0x3);
    // The pointer is 30 pixels below the window, so the view scrolls by 30. The next move, 25
    // below, adds to that and makes 55, although the pointer has come nearer.
    view->OnMouseMove(MK_LBUTTON, POINT{150, client.bottom + 30});
    EXPECT_EQ(view->GetPixelScrollPos().y, 30);
    view->OnMouseMove(MK_LBUTTON, POINT{150, client.bottom + 25});
    EXPECT_EQ(view->GetPixelScrollPos().y, 55) << "every move scrolls by its overshoot";
    // Timer 2 goes on scrolling while the mouse rests outside.
    EXPECT_TRUE(WaitFor([&] { return view->GetPixelScrollPos().y > 55; }));
    view->OnMouseMove(MK_LBUTTON, POINT{150, client.bottom - 20});
    // Read only after the move back inside, since the timer may have scrolled any distance until
    // then. Standing still is measured from here.
    const int inside = view->GetPixelScrollPos().y;
    QTest::qWait(50);
    EXPECT_EQ(view->GetPixelScrollPos().y, inside) << "back inside nothing scrolls";
    // Only 10 pixels are left to the limit while the next move overshoots by 40, so the scroll has
    // to be cut short at limit.y.
    view->ScrollToPixel(0, limit.y - 10);
    view->OnMouseMove(MK_LBUTTON, POINT{150, client.bottom + 40});
    EXPECT_EQ(view->GetPixelScrollPos().y, limit.y) << "not beyond the limit";
    view->OnLButtonUp(0, POINT{150, client.bottom - 20});
    EXPECT_EQ(view->TrackState(), 0);
    QTest::qWait(30);
    EXPECT_EQ(view->GetPixelScrollPos().y, limit.y) << "the release stops the timer";
}

TEST_F(ScoreViewInputTest, TheKeyTablesChooseToolsByModifier) {
    const struct {
        UINT key;
        std::set<int> keys;
        int checked;  // 0: the quarter note stays
    } cases[] = {
        {'3', {kVkShiftKey}, 16425},      // Rest 1/4
        {'3', {kVkControlKey}, 16416},    // Sharp
        {'7', {kVkShiftKey}, 0},          // nothing
        {VK_NUMPAD0 + 4, {}, 16404},      // Note 1/8
        {'9', {}, 16400},                 // Note 2/1
        {'R', {}, 16425},
    };
    // Tools and keys are set afresh for each row, so no row leans on the one before. Key '3' shows
    // the modifier at work: with Shift it chooses 16425, with Ctrl 16416. Shift with '7' has no
    // entry, and the quarter note must then still be checked.
    for (const auto& c : cases) {
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SelectTool(tool::kQuarterNote);
        held = c.keys;
        view->OnKeyDown(c.key, 1, 0);
        // Lets events that the key press queued run before the palette is looked at.
        QCoreApplication::processEvents();
        const int expected = c.checked != 0 ? c.checked : tool::kQuarterNote;
        EXPECT_TRUE(PaletteManager().IsChecked(expected)) << c.key << " -> " << expected;
        if (c.checked == 0) {
            EXPECT_EQ(PaletteManager().GetCurrentPaletteTool(), tool::kQuarterNote);
        }
    }
}

TEST_F(ScoreViewInputTest, F5ShowsPaletteFourOnlyWhenHidden) {
    ShownPalettes windows;
    PaletteManager().SetWindows(&windows);
    // VK_F1 + 4 is F5, and the distance from F1 is the palette's number, here 4.
    view->OnKeyDown(VK_F1 + 4, 1, 0);
    EXPECT_EQ(windows.shown, std::set<int>{4});
    const int shows = windows.shows;
    view->OnKeyDown(VK_F1 + 4, 1, 0);
    EXPECT_EQ(windows.shown, std::set<int>{4}) << "a shown palette stays";
    EXPECT_EQ(windows.shows, shows);
    // The palette manager outlives this test while windows is a local object, so its pointer has
    // to be taken back before the function ends. The checks above are EXPECTs, which do not leave
    // early and so cannot skip this line.
    PaletteManager().SetWindows(nullptr);
}

TEST_F(ScoreViewInputTest, ShiftHeldGivesChangeAndItsReleaseThePreviousToolUnlessARestWasChosen) {
    // Shift going down puts Change, 0x20, together with bit 0x08 in place of Insert and leaves no
    // tool chosen, hence the tool number 0. The earlier tool has to be remembered for the release.
    view->OnKeyDown(VK_SHIFT, 1, 0);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x28u);
    EXPECT_EQ(PaletteManager().GetCurrentPaletteTool(), 0);
    // 0xC000 sets the previous-state and transition bits that a key-up message carries on Windows.
    view->OnKeyUp(VK_SHIFT, 1, 0xC000);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u);
    EXPECT_TRUE(PaletteManager().IsChecked(tool::kQuarterNote));

    // Second round: a tool chosen while Shift is down takes the place of the remembered one. The
    // release still goes back to mode 0x10 but must not bring the quarter note back.
    view->OnKeyDown(VK_SHIFT, 1, 0);
    PaletteManager().SelectTool(16425);
    view->OnKeyUp(VK_SHIFT, 1, 0xC000);
    EXPECT_TRUE(PaletteManager().IsChecked(16425)) << "the rest chosen meanwhile stays";
    EXPECT_FALSE(PaletteManager().IsChecked(tool::kQuarterNote));
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u);
}

TEST_F(ScoreViewInputTest, CapsLockOrTabKeepTheActiveStaffStill) {
    const RECT lower = StaffRect(1);
    const RECT upper = StaffRect(0);
    const POINT onUpper{upper.left + 500, (upper.top + upper.bottom) / 2};
    const POINT onLower{lower.left + 500, (lower.top + lower.bottom) / 2};
    // Caps Lock counts by its toggled state, hence the added 0x100, while Tab counts as long as it
    // is held down. Each is tried alone, so one cannot cover for the other.
    for (const std::set<int>& keep : {std::set<int>{0x100 + static_cast<int>(VK_CAPITAL)}, std::set<int>{static_cast<int>(VK_TAB)}}) {
        held.clear();
        // With no key held the move makes the upper staff active, so both rounds begin at staff 0
        // and a change to 1 would show.
        Hover(onUpper);
        ASSERT_EQ(Score().GetCurStaff(0), 0);
        held = keep;
        Hover(onLower);
        EXPECT_EQ(Score().GetCurStaff(0), 0);
    }
    held.clear();
    Hover(onLower);
    EXPECT_EQ(Score().GetCurStaff(0), 1) << "otherwise the staff follows the mouse";
}

// Adds an open text edit with "abc" typed into it, the caret standing after the c. The tests reach
// the editor in two ways: through the view's handlers, to see what the view lets pass, and through
// Block(), to move the caret without the view.
class TextEditingInputTest : public ScoreViewInputTest {
protected:
    void SetUp() override {
        ScoreViewInputTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function. Without this line the
        // code below would go on with a null view.
        if (HasFatalFailure()) return;
        mainFrame->SetDefaultMenu({}, MainKeys());
        PaletteManager().ResetToolFlags(true);
        PaletteManager().SelectTool(16529);
        const RECT staff = StaffRect(0);
        // The text tool's click, 150 units above the upper staff, opens the editor; the characters
        // then go in through the view's OnChar as typed keys do.
        Click(POINT{staff.left + 500, staff.top - 150});
        for (char c : std::string("abc")) view->OnChar(static_cast<UINT>(c));
    }
    CTextBlock& Block() const { return EditStateOf(Score())->m_textBlock; }
    bool Enabled(UINT id) {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        // A handler that leaves the state undecided counts as disabled here. A test that must tell
        // the two apart has to look at Enabled() itself.
        return ui.Enabled().value_or(false);
    }
};

TEST_F(TextEditingInputTest, ClipboardShortcutsReachTheViewOtherKeysTheEditor) {
    ASSERT_TRUE(view->IsTextEditOpen());
    QClipboard& clipboard = *QApplication::clipboard();
    // Sends one key press through PreTranslateMessage, with the modifiers in the message and not
    // in held. With Alt the message is WM_SYSKEYDOWN, as Windows sends it. The view must report
    // each of these keys as handled, whether it becomes a command or goes to the editor.
    const auto key = [&](UINT vk, bool shift, bool ctrl, bool alt = false) {
        KeyMsg msg;
        msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.nChar = vk;
        msg.bShift = shift;
        msg.bControl = ctrl;
        msg.bAlt = alt;
        msg.pWnd = view;
        EXPECT_TRUE(view->PreTranslateMessage(msg));
    };
    // "bc" selected with Shift+Left twice.
    const auto selectLastTwo = [&] {
        // The editor takes Shift from the key state, so held has to name it during the two moves.
        // The selection grows leftward from the caret, over c and then b, and so needs the caret
        // at the end of the text.
        held = {kVkShiftKey};
        Block().OnKey(VK_LEFT);
        Block().OnKey(VK_LEFT);
        held.clear();
    };
    // Cuts off whatever the block holds before the typed characters. The 'a' has to stay in the
    // text throughout, since substr throws when find comes back empty-handed.
    const auto text = [&] { return Block().Text().substr(Block().Text().find('a')); };
    for (const auto& [vk, shift] : {std::pair<UINT, bool>{'C', false}, {VK_INSERT, false}}) {
        // The "-" is a marker: if the shortcut does not copy, it is still there and the comparison
        // fails, instead of passing on the text left by the round before.
        clipboard.setText(QStringLiteral("-"));
        selectLastTwo();
        key(vk, shift, true);
        EXPECT_EQ(clipboard.text(), QStringLiteral("bc")) << "Copy " << vk;
        // Drops the selection and puts the caret back after the c, where the next selectLastTwo
        // has to start.
        Block().OnKey(VK_END);
    }
    clipboard.setText(QStringLiteral("-"));
    selectLastTwo();
    key('C', false, true, true);
    EXPECT_EQ(clipboard.text(), QStringLiteral("-")) << "Ctrl+Alt+C goes to the editor";
    Block().OnKey(VK_END);
    // The two ways to cut are Ctrl+X and Shift+Delete; the same Delete key without Shift is tried
    // at the end and belongs to the editor.
    for (const auto& [vk, shift, ctrl] : {std::tuple<UINT, bool, bool>{'X', false, true}, {VK_DELETE, true, false}}) {
        selectLastTwo();
        key(vk, shift, ctrl);
        EXPECT_EQ(clipboard.text(), QStringLiteral("bc")) << "Cut " << vk;
        EXPECT_EQ(text(), "a") << "Cut " << vk;
        // Types the cut characters again, so the next round and the paste checks start from "abc"
        // with the caret at the end.
        for (char c : std::string("bc")) view->OnChar(static_cast<UINT>(c));
    }
    for (const auto& [vk, shift] : {std::pair<UINT, bool>{'V', false}, {VK_INSERT, true}}) {
        clipboard.setText(QStringLiteral("Q"));
        // Ctrl is the opposite of Shift in both rows, which gives Ctrl+V and Shift+Insert.
        // Backspace then takes the pasted Q away again.
        key(vk, shift, !shift);
        EXPECT_EQ(text(), "abcQ") << "Paste " << vk;
        Block().OnKey(VK_BACK);
    }
    // Ctrl+R reaches the view as Paste Replace, which is off while a text is edited.
    key('R', false, true);
    EXPECT_EQ(text(), "abc");
    // Delete alone is the editor's: the character after the caret goes.
    Block().OnKey(VK_LEFT);
    clipboard.setText(QStringLiteral("-"));
    key(VK_DELETE, false, false);
    EXPECT_EQ(text(), "ab") << "Delete is the editor's";
    EXPECT_EQ(clipboard.text(), QStringLiteral("-"));
}

TEST_F(TextEditingInputTest, AShiftDragInChangeModeMovesTheTextThroughTheProgramsTextDrag) {
    ASSERT_TRUE(view->IsTextEditOpen());
    KeyMsg escape;
    escape.message = WM_KEYDOWN;
    escape.nChar = VK_ESCAPE;
    escape.pWnd = view;
    // Escape closes the editor and leaves the text in the score as a record, which the drag needs.
    // The return value does not matter here.
    view->PreTranslateMessage(escape);
    ASSERT_FALSE(view->IsTextEditOpen());
    // Gives the top of the text's box relative to its staff, with -1 for no text. The text stands
    // about 150 units above the staff, so its own value is near -150 and cannot be taken for -1.
    const auto textTop = [&] {
        test::FirstPageStaffRect(*doc, 0);
        int top = -1;
        ForEachStaffRecord(Score(), 3, [&](int, const std::uint8_t* record) {
            if (top < 0 && RecordTag(record) == tag::kText) top = BoxOf(record).top;
        });
        return top;
    };
    const int before = textTop();
    ASSERT_NE(before, -1) << "the text was committed";
    // Cleared after the text was committed, so that the flag checked at the end can come only from
    // the drag.
    doc->SetModifiedFlag(false);
    PaletteManager().ResetToolFlags(true);
    PaletteManager().SetToolBits(0x30BFF8, 0x20);
    const RECT staff = StaffRect(0);
    const POINT at{staff.left + 500, staff.top - 150};
    EXPECT_NEAR(staff.top + before, at.y, 40) << "the text stands where it was clicked (its box is staff-relative)";
    Hover(at);
    held = {kVkShiftKey, kVkLButton};
    view->OnLButtonDown(MK_LBUTTON | MK_SHIFT, Client(at));
    // Four moves of 10 units each bring the pointer 40 units up, the distance by which the text's
    // top must have changed.
    for (int i = 1; i <= 4; ++i) view->OnMouseMove(MK_LBUTTON | MK_SHIFT, Client(POINT{at.x, at.y - 10 * i}));
    // The button leaves the key state before the release is sent while Shift stays, as when a hand
    // lets go of the mouse first.
    held = {kVkShiftKey};
    view->OnLButtonUp(MK_SHIFT, Client(POINT{at.x, at.y - 40}));
    held.clear();
    // A pixel of the view is several page units.
    EXPECT_NEAR(textTop(), before - 40, view->Zoom().Unscale(1) + 1) << "the text follows the mouse up";
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(TextEditingInputTest, ControlCharactersTypedOrPastedNeverReachTheTextAndPasteReplaceIsOff) {
    ASSERT_TRUE(view->IsTextEditOpen());
    const std::string before = Block().Text();
    ASSERT_NE(before.find("abc"), std::string::npos);
    view->OnChar(0x07);
    view->OnChar(0x1B);
    EXPECT_EQ(Block().Text(), before);
    // The hex escape ends before the z, which is no hex digit, so the string is x, bell, y, 0x01,
    // z. Pasting drops the two control characters and keeps the rest, and "abc" becomes "abcxyz".
    QApplication::clipboard()->setText(QStringLiteral("x\ay\x01z"));
    view->OnCommand(ID_EDIT_PASTE);
    EXPECT_NE(Block().Text().find("abcxyz"), std::string::npos) << Block().Text();
    EXPECT_FALSE(Enabled(57639)) << "Paste Replace is off while a text is edited";
}

TEST_F(ScoreViewInputTest, CopyIsEnabledByARubberBandLeftOnScreenButNotByAFrameStillDragged) {
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false);
    };
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    EXPECT_FALSE(enabled(ID_EDIT_CLEAR)) << "Delete with nothing selected";
    PaletteManager().SetToolBits(0x30BFF8, 0x100);
    // A right-button band stays on screen when released.
    held = {kVkRButton};
    view->OnRButtonDown(MK_RBUTTON, POINT{40, 40});
    // The band shows as track state 0x11 and the selecting frame further down as 0x3. The state
    // tells Copy which of the two is on screen.
    EXPECT_EQ(view->TrackState(), 0x11);
    view->OnMouseMove(MK_RBUTTON, POINT{90, 80});
    // The band's release also goes in through OnLButtonUp, with the button already up in the
    // message flags.
    view->OnLButtonUp(0, POINT{90, 80});
    held.clear();
    EXPECT_TRUE(enabled(ID_EDIT_COPY));
    // A selecting frame under way over empty paper does not enable it.
    view->OnLButtonDown(MK_LBUTTON, POINT{40, 40});
    view->OnMouseMove(MK_LBUTTON, POINT{60, 50});
    EXPECT_EQ(view->TrackState(), 0x3);
    EXPECT_FALSE(enabled(ID_EDIT_COPY));
    view->OnLButtonUp(0, POINT{60, 50});
}

TEST_F(ScoreViewInputTest, PasteWithNothingSelectedTogglesThePendingModeAndAClickPlacesIt) {
    const RECT staff = StaffRect(0);
    const int mid = (staff.top + staff.bottom) / 2;
    Click(POINT{staff.left + 300, mid});
    RECT r{staff.left + 240, staff.top - 40, staff.left + 360, staff.bottom + 40};
    view->SelectInRect(0, &r, 4);
    view->OnCommand(ID_EDIT_COPY);
    ASSERT_TRUE(IsEmfClipboardAvailable());
    // Copying leaves the note selected. The selection has to go first, because the pending mode is
    // what Paste does with nothing selected.
    ClearSelection(Score(), 0, nullptr);
    view->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x1000u);
    view->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u) << "Paste again leaves it";
    // The Paste before this one switched the pending mode off, so a third is needed to have it on,
    // 0x1000, for the click. The click then adds the second chord and ends the mode.
    view->OnCommand(ID_EDIT_PASTE);
    Click(POINT{staff.left + 900, mid});
    EXPECT_EQ(Count(Tag("vrte")), 2) << "the click placed the copy";
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u);
}

TEST_F(ScoreViewInputTest, OptionCommandsSetTheirViewField) {
    namespace vv = vovviewblock;
    ViewSettingsBlock& v = ViewSettings();
    // Several options share a byte or word, so each row masks out its own bits: in the page-number
    // word 33181 sets bits 0 and 1 and 33184 bits 2 and 3. The getters read the settings at the
    // time of the check, after the command has run.
    const struct {
        UINT id;
        std::function<int()> field;
        int expected;
    } cases[] = {
        {211, [&] { return v.bytes[vv::kChordDisplay] & 3; }, 1},
        {212, [&] { return v.bytes[vv::kChordDisplay] & 3; }, 2},
        {210, [&] { return v.bytes[vv::kChordDisplay] & 3; }, 3},
        {339, [&] { return v.bytes[vv::kRehearsalLetters] & 1; }, 1},
        {338, [&] { return v.bytes[vv::kRehearsalLetters] & 1; }, 0},
        {32858, [&] { return int{v.bytes[vv::kMeasureNumbers]}; }, 0},
        {32860, [&] { return int{v.bytes[vv::kMeasureNumbers]}; }, 1},
        {32859, [&] { return int{v.bytes[vv::kMeasureNumbers]}; }, 2},
        {33181, [&] { return v.Word(vv::kPageNumbers) & 3; }, 2},
        {33184, [&] { return (v.Word(vv::kPageNumbers) >> 2) & 3; }, 2},
        {32942, [&] { return (v.Word(vv::kFlags) >> 2) & 3; }, 2},
        {116, [&] { return v.Word(vv::kFlags) & 3; }, 1},
        {117, [&] { return v.Word(vv::kFlags) & 3; }, 2},
        {33189, [&] { return v.Word(vv::kFlags) & 3; }, 0},
        {33189, [&] { return v.Word(vv::kFlags) & 3; }, 1},
    };
    // The rows run in order and build on each other. Command 33189 switches to and fro: after 117
    // has left 2 it gives 0, and the second time 1. That is also why it has no radio mark to
    // check.
    for (const auto& c : cases) {
        view->OnCommand(c.id);
        EXPECT_EQ(c.field(), c.expected) << c.id;
        CCmdUI ui(c.id);
        view->OnCmdMsg(c.id, CmdCode::UpdateUI, &ui);
        if (c.id != 33189) {
            EXPECT_TRUE(ui.Radio().value_or(false)) << c.id;
        }
    }
    // Toggles: the active staff line, the record frames.
    for (const auto& [id, bit] : {std::pair<UINT, int>{32918, 0x40}, {32902, 0x2000}}) {
        const int before = v.Word(vv::kFlags) & bit;
        // Run twice, each toggle must come back to where it began, whatever the settings held
        // before, and so leaves them as they were.
        view->OnCommand(id);
        EXPECT_NE(v.Word(vv::kFlags) & bit, before) << id;
        view->OnCommand(id);
        EXPECT_EQ(v.Word(vv::kFlags) & bit, before) << id;
    }
    // 213 shows the long minor when bit 4 is clear; a chord mode leaves it.
    view->OnCommand(213);
    // The chord mode writes the two low bits of the same byte in which 213 set bit 4, so the check
    // shows that it does not overwrite its neighbour.
    view->OnCommand(211);
    EXPECT_EQ(v.bytes[vv::kChordDisplay] & 0x10, 0x10);
}

// Score playback's cross-measure beam passes, counted per staff.
class CountingBeamPasses : public ScoreMidiHooks {
public:
    int UpdateCrossMeasureBeams(ScoreData, int row) override {
        // Calls for other rows are let through uncounted, so passes compares directly with the
        // number of staves.
        passes += row == 0 ? 1 : 0;
        return 1;
    }
    void UpdateCrossMeasureBeamsActive(ScoreData, int) override { ++active; }
    int passes = 0;
    int active = 0;
};

TEST_F(ScoreViewInputTest, DoNotBreakRunsTheCrossMeasureBeamPassesOnEveryStaff) {
    CountingBeamPasses midi;
    ScopedHook<ScoreMidiHooks> hook{ScoreMidiSlot(), &midi};
    namespace vv = vovviewblock;
    const int before = ViewSettings().Word(vv::kFlags) & 0x80;
    view->OnCommand(63002);
    EXPECT_NE(ViewSettings().Word(vv::kFlags) & 0x80, before);
    SetCurrentScore(doc->GetHeader());
    int staves = 0;
    {
        CScorePos keep(&Score(), 0, 0);
        ForEachStaffOfPart(Score(), [&](const StaffMarks&) { ++staves; });
    }
    // With one staff alone, equal counts would not show that the passes went beyond the first.
    EXPECT_GE(staves, 2);
    EXPECT_EQ(midi.passes, staves) << "each staff of the score part once";
    EXPECT_EQ(midi.active, staves) << "and on the active score";
    // The option is a toggle in the view settings, so a second run puts it back for later tests.
    // The counts have been checked by then.
    view->OnCommand(63002);
}

// Do Not Break with the program's score calls, on a beam of four eighths
// that runs across a barline: off splits it at the barline, on again joins
// it back into one beam numbered from 1.
class DoNotBreakTest : public ScoreViewInputTest {
protected:
    // What stands after a stem: the record type, the id that ties a beam together, the number of
    // its stems, and the place within it. All zero means no beam record there. Equality compares
    // all four fields.
    struct Found {
        int type = 0;
        int id = 0;
        int count = 0;
        int index = 0;
        bool operator==(const Found&) const = default;
    };
    // Row 0 on the first system's upper staff; its rectangle.
    RECT OnStaff() {
        // The score is made current first and the cursor then goes from coarse to fine: part,
        // page, system, staff. Each step of the tests calls this again, so none depends on where
        // the edit before it left row 0.
        SetCurrentScore(doc->GetHeader());
        const ScoreData data = Score().GetData();
        EmfResetCursor(data, 0);
        EmfSeekPart(data, 0, 0);
        EmfSeekPage(data, 0, 0);
        // EXPECT and not ASSERT, because an ASSERT contains a bare return and does not compile in
        // a function that returns a value.
        EXPECT_TRUE(Score().SeekSystem(0, 0));
        EXPECT_TRUE(Score().SeekStaff(0, 0));
        RECT r{};
        Score().GetStaffRect(0, &r);
        return r;
    }
    // Gives the offsets of the stems in the staff's stream, from left to right. An edit that adds
    // or removes records shifts those behind it, so the list is good only until the next edit and
    // callers fetch it again.
    std::vector<int> Stems() {
        OnStaff();
        const StaffStreamView stream = EmfStaffStreamView(Score().GetData(), 0);
        std::vector<int> stems;
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            if (stream.TagAt(at) == tag::kStem) stems.push_back(at);
        }
        return stems;
    }
    Found RecordAfter(int stem) {
        OnStaff();
        const std::span<const std::uint8_t> block = EmfCurrentStaffBlock(Score().GetData(), 0);
        // A beam record follows its stem directly, so its offset is the stem's offset plus the
        // size of a stem.
        const int at = stem + TypeSize(kTypeStem);
        const StaffStreamView stream(block);
        const int type = stream.TypeAt(at);
        const auto bytes = stream.Stream().subspan(static_cast<std::size_t>(at));
        // The count lies at different offsets: byte 18 in the record that heads the beam, byte 10
        // in a member, whose place follows in byte 11. The head has no place of its own and
        // reports 0.
        if (type == kTypeBeam) return {type, EmfBeamOrTupletId(block, at, type), bytes[18], 0};
        if (type == kTypeBeaMember) return {type, EmfBeamOrTupletId(block, at, type), bytes[10], bytes[11]};
        return {};
    }
    // Builds the beam by hand in four stages: four separate chords, a barline between them,
    // removal of the record each chord brought along, and one beam over all four stems. The
    // ASSERTs return from here only, so the caller has to ask HasFatalFailure.
    void BeamAcrossABarline() {
        const RECT staff = OnStaff();
        const ScoreData data = Score().GetData();
        const int width = staff.right - staff.left;
        const int middle = staff.top + (staff.bottom - staff.top) / 2;
        // Places in percent of the staff's width, with the barline to come at 36. On a staff 1000
        // units wide the chords stand at 300, 330, 390 and 420 and the barline at 360, two chords
        // on either side.
        for (int percent : {30, 33, 39, 42}) {
            OnStaff();
            const int chord = EmfPutNoteAtPoint(data, PackStaffPoint(staff.left + width * percent / 100, middle), 5, 0,
                                                rec::stem::kStemUp | rec::stem::kBeamFollows, 1, 0x11, kPlaceByPitch, 0);
            // The low word of the result is 0xFFFF when nothing was placed; the barline call below
            // reports failure in the same way.
            ASSERT_NE(chord & 0xFFFF, 0xFFFF);
        }
        OnStaff();
        ASSERT_NE(EmfInsertBarlineAtPoint(data, PackStaffPoint(staff.left + width * 36 / 100, middle), 1) & 0xFFFF,
                  0xFFFF);
        std::vector<int> stems = Stems();
        ASSERT_EQ(stems.size(), 4u);
        // Goes from the last stem to the first. Removing a record moves only what lies behind it,
        // so the offsets still to be used stay right.
        for (int n = 3; n >= 0; --n) {
            const int at = stems[n] + TypeSize(kTypeStem);
            const int type = EmfStaffStreamView(data, 0).TypeAt(at);
            ASSERT_EQ(EmfRemoveBeamOrTuplet(data, 0, stems[n], at, type), 1);
        }
        // The removals have shifted the stems, so their offsets are read again before the beam is
        // added.
        stems = Stems();
        const int id = EmfNextId();
        // Again from back to front, for the same reason: adding behind a stem leaves the earlier
        // offsets alone. The stems at places 3, 2 and 1 become members with the shared id and a
        // count of 4; the first stem gets the heading record last.
        for (int n = 3; n >= 1; --n) ASSERT_NE(EmfAddBeamOrTuplet(data, 0, stems[n], kTypeBeaMember, id, 4, n, 5), 0xFFFF);
        ASSERT_NE(EmfAddBeamOrTuplet(data, 0, stems[0], kTypeBeam, id, 4, 0, 5), 0xFFFF);
        ASSERT_EQ(EmfRenumberBeam(data, 0, stems[0] + TypeSize(kTypeStem)), 1);
    }
};

TEST_F(DoNotBreakTest, OffSplitsTheBeamAtTheBarlineAndOnJoinsItAgain) {
    namespace vv = vovviewblock;
    const std::uint16_t flags = ViewSettings().Word(vv::kFlags);
    // The command only toggles, so bit 0x80 is set beforehand to make the first run switch it off,
    // whatever an earlier test left in the settings.
    ViewSettings().SetWord(vv::kFlags, static_cast<std::uint16_t>(flags | 0x80));
    BeamAcrossABarline();
    ASSERT_FALSE(HasFatalFailure());

    view->OnCommand(63002);
    EXPECT_EQ(ViewSettings().Word(vv::kFlags) & 0x80, 0);
    std::vector<int> stems = Stems();
    // Two of the four stems lie before the barline, so the first beam counts 2. The third stem,
    // stems[2], is the first one after it and must now head a beam.
    const Found first = RecordAfter(stems[0]);
    EXPECT_EQ(first.count, 2);
    EXPECT_EQ(RecordAfter(stems[2]).type, kTypeBeam) << "a beam of its own after the barline";

    view->OnCommand(63002);
    EXPECT_NE(ViewSettings().Word(vv::kFlags) & 0x80, 0);
    // Splitting and joining change the records in the stream, so the offsets from the split state
    // no longer apply.
    stems = Stems();
    const Found joined = RecordAfter(stems[0]);
    EXPECT_EQ(joined.type, kTypeBeam);
    EXPECT_EQ(joined.count, 4);
    // All members must carry the head's id, the full count of 4 and the places 1, 2 and 3, which a
    // join that merely kept the two halves side by side would not give.
    for (int n = 1; n < 4; ++n) EXPECT_EQ(RecordAfter(stems[n]), (Found{kTypeBeaMember, joined.id, 4, n})) << n;
    ViewSettings().SetWord(vv::kFlags, flags);
}

// The guitar-chord dialog: shows the display it was given, answers another.
class ChordDialogAnswering : public GuitarChordDialogHooks {
public:
    // The edit is changed even when the answer is Cancel. That makes the Cancel case count: the
    // view has to throw the new values away by itself.
    bool RunDialog(GuitarChordEdit& edit, bool) override {
        shown = {edit.flags, edit.percent};
        edit.flags = 0x11;
        edit.percent = 75;
        return accept;
    }
    std::pair<int, int> shown{};
    bool accept = true;
};

TEST_F(ScoreViewInputTest, TheGuitarChordLibraryEditsTheViewsChordDisplayAndSize) {
    namespace vv = vovviewblock;
    // References into the shared settings, so the checks below see what the command wrote. The old
    // values are put back at the end, because the settings outlive the test.
    std::uint8_t& display = ViewSettings().bytes[vv::kChordDisplay];
    std::uint8_t& size = ViewSettings().bytes[vv::kGuitarChordSize];
    const std::uint8_t keptDisplay = display, keptSize = size;
    display = 3;
    size = 90;
    ChordDialogAnswering dialog;
    ScopedHook<GuitarChordDialogHooks> hook{GuitarChordDialogSlot(), &dialog};
    dialog.accept = false;
    view->OnCommand(149);
    EXPECT_EQ(dialog.shown, std::make_pair(3, 90)) << "the dialog opens on the views' display";
    EXPECT_EQ(display, 3) << "Cancel keeps it";
    dialog.accept = true;
    view->OnCommand(149);
    EXPECT_EQ(display, 0x11);
    EXPECT_EQ(size, 75);
    display = keptDisplay;
    size = keptSize;
}

// A colour dialog that answers with a fixed colour.
class FixedColour : public ViewDialogs {
public:
    bool ChooseColour(COLORREF& colour) override {
        ++asked;
        colour = 0x123456;
        return true;
    }
    int asked = 0;
};

// A voice-colour dialog that reports a change.
class ChangingVoiceColours : public ViewDialogs {
public:
    bool HasVoiceColours() const override { return true; }
    // Returning true reports that a colour was changed, which makes the view redraw what depends
    // on it. The argument is kept to tell the voice command from the one for hidden symbols.
    bool VoiceColours(bool hiddenSymbols) override {
        asked.push_back(hiddenSymbols);
        return true;
    }
    std::vector<bool> asked;
};

TEST_F(ScoreViewInputTest, TheVoiceAndHiddenColourCommandsOpenTheVoiceColourDialog) {
    ChangingVoiceColours dialog;
    ScopedHook<ViewDialogs> hook{ViewDialogsSlot(), &dialog};
    RecordingShell shell;
    ScopedHook<ViewShellHooks> shellHook{ViewShellHooksSlot(), &shell};
    view->OnCommand(32933);
    EXPECT_EQ(shell.buttons.size(), 1u) << "the voice buttons are redrawn in the new colours";
    view->OnCommand(32944);
    view->OnCommand(116);  // the Voice Color button works with voice colours
    held = {kVkControlKey};
    view->OnCommand(32839);  // Ctrl: the dialog instead of the pop-up
    // In order: 32933 asks for the voices, 32944 for the hidden symbols, and the Voice Color
    // button with Ctrl for the voices again.
    EXPECT_EQ(dialog.asked, (std::vector<bool>{false, true, false}));
    held.clear();
    view->OnCommand(115);
}

// Until the voice-colour dialog is there its commands are disabled, and
// Ctrl on the Voice Color button opens the voice pop-up as without Ctrl.
TEST_F(ScoreViewInputTest, WithoutTheVoiceColourDialogItsCommandsAreDisabled) {
    ViewDialogs absent;
    ScopedHook<ViewDialogs> hook{ViewDialogsSlot(), &absent};
    for (const UINT id : {32933u, 32944u}) {
        CCmdUI state(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &state);
        // An undecided state would also look disabled, so the test first insists that the view
        // gave an answer.
        ASSERT_TRUE(state.Enabled().has_value()) << id;
        EXPECT_FALSE(*state.Enabled()) << id;
    }
    ChangingVoiceColours offered;
    // Installed over the empty dialog object, and the commands are enabled at once: the view asks
    // at each update and does not keep an earlier answer.
    ScopedHook<ViewDialogs> offeredHook{ViewDialogsSlot(), &offered};
    CCmdUI state(32933);
    view->OnCmdMsg(32933, CmdCode::UpdateUI, &state);
    EXPECT_TRUE(state.Enabled().value_or(false));
}

std::vector<ImageInfoRequest>* g_infoRequests = nullptr;
// Stands in for the window that would show the information. It is a plain function with no test
// object at hand, so the requests go through the global pointer and are dropped while that is
// null.
void RecordImageInfo(ImageBuffer&, const ImageInfoRequest& request) {
    if (g_infoRequests != nullptr) g_infoRequests->push_back(request);
}

TEST_F(ScoreViewInputTest, ImageInformationDescribesThePagesScannedImage) {
    std::vector<ImageInfoRequest> requests;
    g_infoRequests = &requests;
    ScopedHook<ImageInfoShowFunction> info{ImageInfoShowSlot(), &RecordImageInfo};
    const auto enabled = [&] {
        CCmdUI ui(32815);
        view->OnCmdMsg(32815, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false);
    };
    EXPECT_FALSE(enabled()) << "a page without an image";
    view->OnCommand(32815);
    EXPECT_TRUE(requests.empty());

    const std::filesystem::path scan = folder / "scan.tif";
    ImageObject page{};
    // A small two-colour image is written to disk because the command reads the page's scan from a
    // file. The bits are cleared over all 64 lines, and the memory is freed as soon as the file is
    // saved.
    ASSERT_EQ(ImgAlloc(&page, 64, 64, kImgBilevel), 0);
    std::memset(page.m_pBits, 0, static_cast<std::size_t>(ImgGetBytesPerLine(&page)) * 64);
    ASSERT_EQ(ImgSaveTiffG4(scan, &page), 0);
    ImgFreeData(&page);
    SetCurrentScore(doc->GetHeader());
    const ScoreData data = Score().GetData();
    auto field = EmfPageImagePath(data, view->CursorRow());
    // The path is written straight into the page's own field. Zeroing it first clears any longer
    // earlier path, and the strict length check below leaves at least one zero after the new one.
    std::fill(field.begin(), field.end(), std::uint8_t{0});
    const std::string path = scan.string();
    ASSERT_LT(path.size(), field.size());
    std::copy(path.begin(), path.end(), field.begin());
    EmfSetPageFlags(data, view->CursorRow(), 1);
    EXPECT_TRUE(enabled());
    view->OnCommand(32815);
    ASSERT_EQ(requests.size(), 1u);
    // Title and extension both come from the file name scan.tif, split at the dot and with the
    // extension in capitals.
    EXPECT_EQ(requests[0].title, "scan");
    EXPECT_EQ(requests[0].extension, "TIF");
    EXPECT_EQ(requests[0].value, 1) << "its page in the file";
    g_infoRequests = nullptr;
}

TEST_F(ScoreViewInputTest, ThePaneColourCommandsStoreTheChosenColour) {
    FixedColour dialog;
    ScopedHook<ViewDialogs> hook{ViewDialogsSlot(), &dialog};
    namespace vv = vovviewblock;
    // One answer from the dialog fills two colour places, 1 and 9. The dialog count of 2 at the
    // end, for two commands, shows that the second place did not ask again.
    view->OnCommand(32932);
    EXPECT_EQ(ViewSettings().DWord(vv::ColourAt(1)), 0x123456u);
    EXPECT_EQ(ViewSettings().DWord(vv::ColourAt(9)), 0x123456u) << "the lanes' background follows";
    held = {kVkShiftKey, kVkControlKey};
    view->OnCommand(32931);
    EXPECT_EQ(ViewSettings().DWord(vv::ColourAt(2)), 0x123456u) << "Shift+Ctrl: the image pane's ink";
    EXPECT_EQ(dialog.asked, 2);
}

TEST_F(ScoreViewInputTest, InPropertiesModeTheRightButtonShowsTheSystemAndStaffMenuWithItsStates) {
    PaletteManager().SetToolBits(0x30BFF8, 0x100000);
    std::vector<std::pair<QString, std::vector<UINT>>> seen;
    std::vector<std::pair<UINT, bool>> states;
    // The menu runs its own event loop inside OnRButtonDown, which does not return until the menu
    // closes. The timer is therefore set beforehand and fires within that loop. If no menu is up
    // it returns, and the size check on seen fails.
    QTimer::singleShot(0, [&] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) return;
        for (QAction* item : popup->actions()) {
            if (item->menu() == nullptr) continue;
            // The update-UI pass runs as the submenu opens.
            Q_EMIT item->menu()->aboutToShow();
            std::vector<UINT> ids;
            for (QAction* command : item->menu()->actions()) {
                ids.push_back(CommandIdOf(command));
                states.emplace_back(CommandIdOf(command), command->isEnabled());
            }
            seen.emplace_back(item->text(), ids);
        }
        // Ends the menu's loop; without it the press below would not return and the test would
        // hang.
        popup->close();
    });
    const RECT staff = StaffRect(0);
    held = {kVkRButton};
    view->OnRButtonDown(MK_RBUTTON, Client(POINT{staff.left + 400, staff.top}));
    held.clear();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QStringLiteral("System"), std::vector<UINT>{32827, 32830, 32833}));
    EXPECT_EQ(seen[1], std::make_pair(QStringLiteral("Staff"), std::vector<UINT>{32917, 32919, 32921}));
    int decided = 0;
    for (const auto& [id, enabled] : states) {
        CCmdUI ui(id);
        mainFrame->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        // A command that no handler decides has nothing to compare with. Counting the others makes
        // sure that the loop did not skip them all.
        if (!ui.Enabled()) continue;
        ++decided;
        EXPECT_EQ(enabled, *ui.Enabled()) << "the route's state " << id;
    }
    EXPECT_GT(decided, 0);
    EXPECT_EQ(Count(Tag("vrte")), 0) << "the right button inserted nothing";
}

TEST_F(ScoreViewInputTest, SelectPropertiesAndHandAreEditModes) {
    const struct {
        UINT id;
        std::uint32_t mode;
    } cases[] = {{33207, 0x200000}, {33186, 0x100000}, {32855, 0x100}};
    for (const auto& c : cases) {
        PaletteManager().SetToolBits(0x30BFF8, 0x10);
        view->OnCommand(c.id);
        EXPECT_EQ(PaletteManager().State() & 0x30BFF8, c.mode) << c.id;
    }
    // The last row has left mode 0x100, which was entered from 0x10, so the same command now acts
    // as a switch back.
    view->OnCommand(32855);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u) << "Select again gives the mode before back";
}

TEST_F(ScoreViewInputTest, VoiceItemsChooseTheVoiceOrGiveItToTheSelectedStems) {
    for (UINT id = 300; id <= 304; ++id) {
        view->OnCommand(id);
        // The ids run from 300 for voice 1 to 304 for voice 5. The loop ends with voice 5, which
        // is the value the check after 302 expects to find unchanged.
        EXPECT_EQ(Score().m_nVoiceButton, static_cast<int>(id - 299));
    }
    const RECT staff = StaffRect(0);
    Click(POINT{staff.left + 300, (staff.top + staff.bottom) / 2});
    RECT r{staff.left + 240, staff.top - 40, staff.left + 360, staff.bottom + 40};
    view->SelectInRect(0, &r, 4);
    ASSERT_NE(EmfHasSelectedStems(Score().GetData()), 0);
    view->OnCommand(302);
    EXPECT_EQ(Score().m_nVoiceButton, 5) << "with stems selected the current voice stays";
    EXPECT_EQ(EmfHasSelectedStems(Score().GetData()), 0) << "the stems got the voice (the command ends the selection)";
}


// A linked MIDI document that plays until paused.
class PlayingMidiLink : public MidiLinkHooks {
public:
    bool IsRunning(ScoreHeader, ScoreData) override { return running; }
    void Play(ScoreHeader, ScoreData, int play) override {
        plays.push_back(play);
        // After a pause the link reports that it no longer runs, so a drag that asks at each move
        // pauses it once and not four times.
        running = play != 0;
    }
    bool running = true;
    std::vector<int> plays;
};

TEST_F(ScoreViewInputTest, TheProgramsDragsTakeTheViewsPressesAShiftDragMovesANote) {
    // Makes sure that the program's own drag objects are installed, since the rest of the test is
    // about their effect on the score.
    ASSERT_NE(dynamic_cast<ScoreViewDrags*>(ViewDragObjectsSlot().Installed()), nullptr);
    const RECT staff = StaffRect(0);
    const int mid = (staff.top + staff.bottom) / 2;
    const POINT at{staff.left + 400, mid};
    Click(at);
    const int before = FirstNoteStep();
    ASSERT_GT(before, 0);
    doc->SetModifiedFlag(false);
    // Change mode with Shift held: the note follows the mouse two spaces up,
    // and the playing MIDI document pauses for the edit.
    PlayingMidiLink playback;
    ScopedHook<MidiLinkHooks> link{MidiLinkSlot(), &playback};
    SetPlaybackFollowState(2);  // played from a split frame
    PaletteManager().SetToolBits(0x30BFF8, 0x20);
    held = {kVkShiftKey, kVkLButton};
    // A staff of five lines has four spaces. A step of pitch is half a space, so the moves below,
    // half a space each, raise the note by one step apiece and by 4 in all.
    const int space = (staff.bottom - staff.top) / 4;
    // The press takes the head off its centre, as a hand does.
    const POINT press{at.x + space / 2, mid + space / 4};
    view->OnLButtonDown(MK_LBUTTON | MK_SHIFT, Client(press));
    for (int i = 1; i <= 4; ++i) view->OnMouseMove(MK_LBUTTON | MK_SHIFT, Client(POINT{press.x, mid - space * i / 2}));
    EXPECT_EQ(FirstNoteStep(), before + 4) << "the drag previews the pitch";
    EXPECT_EQ(playback.plays, std::vector<int>{0}) << "playback paused once";
    EXPECT_EQ(PlaybackFollowState(), 1) << "nothing is put back after a pause for an edit";
    // The follow state is not part of the view, so it is put back by hand once it has been
    // checked.
    SetPlaybackFollowState(0);
    held = {kVkShiftKey};
    view->OnLButtonUp(MK_SHIFT, Client(POINT{press.x, mid - 2 * space}));
    EXPECT_EQ(FirstNoteStep(), before + 4) << "the release moves the note through the store";
    EXPECT_EQ(Count(Tag("vrte")), 1);
    EXPECT_TRUE(doc->IsModified());
    // Without Shift the press is no drag: Change mode changes the chord at the point.
    held = {kVkLButton};
    view->OnLButtonDown(MK_LBUTTON, Client(at));
    view->OnMouseMove(MK_LBUTTON, Client(POINT{at.x, mid + space}));
    held.clear();
    view->OnLButtonUp(0, Client(POINT{at.x, mid + space}));
    EXPECT_EQ(FirstNoteStep(), before + 4);
}

TEST_F(ScoreViewInputTest, ACtrlClickPicksUpTheToolOfTheSymbolThroughTheProgramsDrags) {
    const RECT staff = StaffRect(0);
    const POINT at{staff.left + 400, (staff.top + staff.bottom) / 2};
    Click(at);
    // A tool other than the clicked symbol's is chosen first; otherwise the quarter note would be
    // checked at the end even if nothing had been picked up.
    PaletteManager().SelectTool(tool::kEighthNote);
    PaletteManager().SetToolBits(0x30BFF8, 0x40);
    held = {kVkControlKey, kVkLButton};
    view->OnLButtonDown(MK_LBUTTON | MK_CONTROL, Client(at));
    held = {kVkControlKey};
    view->OnLButtonUp(MK_CONTROL, Client(at));
    EXPECT_TRUE(PaletteManager().IsChecked(tool::kQuarterNote)) << "the quarter note's tool";
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u);
    EXPECT_EQ(Count(Tag("vrte")), 1);
}


TEST_F(ScoreViewInputTest, TheActiveStaffTakesTheThruTargetAlongUnlessCapsLockHoldsIt) {
    RecordingShell shell;
    ScopedHook<ViewShellHooks> hook{ViewShellHooksSlot(), &shell};
    const RECT upper = StaffRect(0), lower = StaffRect(1);
    Hover(POINT{upper.left + 500, (upper.top + upper.bottom) / 2});
    // The move onto the upper staff may itself set a target. It is forgotten here, so that the
    // calls counted below belong to the change to the lower staff.
    shell.thru.clear();
    held = {0x100 + static_cast<int>(VK_CAPITAL)};
    Hover(POINT{lower.left + 500, (lower.top + lower.bottom) / 2});
    EXPECT_TRUE(shell.thru.empty()) << "Caps Lock keeps the thru target";
    held.clear();
    Hover(POINT{lower.left + 500, (lower.top + lower.bottom) / 2});
    ASSERT_EQ(shell.thru.size(), 1u);
    // A channel lies between 0 and 15, and -1 is accepted as well; which one comes depends on the
    // staff, so only the range is checked.
    EXPECT_GE(shell.thru[0].first, -1);
    EXPECT_LT(shell.thru[0].first, 16);
    EXPECT_GE(shell.thru[0].second, 0);
}

TEST_F(ScoreViewInputTest, TheVoicePopUpListsFourVoicesWithTheCurrentCheckedAndItsColour) {
    RecordingShell shell;
    ScopedHook<ViewShellHooks> hook{ViewShellHooksSlot(), &shell};
    namespace vv = vovviewblock;
    // The places count from zero, so voice 3 is kVoiceColours + 2. A COLORREF has red in its
    // lowest byte, so 0x0000FF is the red that the icon check expects as QColor(255, 0, 0).
    ViewSettings().SetDWord(vv::ColourAt(vv::kVoiceColours + 2), 0x0000FF);  // voice 3 red
    view->OnCommand(302);
    EXPECT_EQ(Score().m_nVoiceButton, 3);
    ASSERT_FALSE(shell.buttons.empty());
    EXPECT_EQ(shell.buttons.back().first, 3) << "the tool bar's voice buttons follow";
    for (UINT id = 300; id <= 304; ++id) {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        // The default of -1 makes an undecided check mark fail for each id, including those
        // expected to be unchecked.
        EXPECT_EQ(ui.Check().value_or(-1), id == 302 ? 1 : 0) << "the update pass checks the current voice " << id;
    }
    std::unique_ptr<QMenu> menu = view->MakeVoiceMenu();
    const QList<QAction*> items = menu->actions();
    // The menu offers four voices although the commands run to 304, so the fifth can be reached by
    // command but not from here.
    ASSERT_EQ(items.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[i]->text(), QStringLiteral("Voice %1").arg(i + 1));
        EXPECT_EQ(CommandIdOf(items[i]), static_cast<UINT>(300 + i));
        EXPECT_EQ(items[i]->isChecked(), i == 2) << "the current voice is checked";
    }
    const QImage square = items[2]->icon().pixmap(16, 16).toImage();
    EXPECT_EQ(square.pixelColor(8, 8), QColor(255, 0, 0)) << "the voice's colour square";

    // The Voice Color button: enabled only with voice colours; it switches
    // to voice mode and its pop-up's items choose the voice.
    const auto enabled = [&] {
        CCmdUI ui(32839);
        view->OnCmdMsg(32839, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false);
    };
    view->OnCommand(115);
    EXPECT_FALSE(enabled());
    view->OnCommand(116);
    EXPECT_TRUE(enabled());
    EXPECT_EQ(shell.buttons.back(), std::make_pair(3, true)) << "coloured voice buttons";
    // The pop-up blocks inside OnCommand just as a context menu does, so its item is triggered
    // from a timer set beforehand. Voice 1 is chosen because voice 3 is current, which makes the
    // change visible.
    QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr) return;
        if (QAction* item = FindMenuAction(popup, 300)) item->trigger();
        popup->close();
    });
    view->OnCommand(32839);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x400u) << "voice mode";
    EXPECT_EQ(Score().m_nVoiceButton, 1) << "the item chose voice 1";
    view->OnCommand(115);
}

TEST_F(ScoreViewInputTest, ControllerCommandsChooseTheLanesTheirHeightsAndRefreshEveryScore) {
    RecordingShell shell;
    ScopedHook<ViewShellHooks> hook{ViewShellHooksSlot(), &shell};
    namespace vv = vovviewblock;
    std::uint8_t& lanes = ViewSettings().bytes[vv::kControllers];
    std::uint8_t& heights = ViewSettings().bytes[vv::kLaneHeights];
    const std::uint8_t keptLanes = lanes, keptHeights = heights;
    const auto enabled = [&](UINT id) {
        CCmdUI ui(id);
        view->OnCmdMsg(id, CmdCode::UpdateUI, &ui);
        return ui.Enabled().value_or(false);
    };
    // The high digit of this byte is the kind of lane and the low one how it is shown. Tempo as
    // lines therefore reads 0x23 below: kind 2, view 3.
    lanes = 0x10;  // velocity, invisible
    heights = 0x66;
    // Tempo chosen while nothing shows: line view.
    view->OnCommand(32989);
    EXPECT_EQ(lanes, 0x23);
    EXPECT_EQ(shell.tempoRefreshes, 1);
    EXPECT_EQ(shell.barShown, 1) << "the controllers tool bar comes with the lines";
    EXPECT_NE(PaletteManager().State() & 0x30BFF8, 0x10u) << "the tools are put away";
    // Tempo again while shown as lines: hidden; again: lines.
    view->OnCommand(32989);
    EXPECT_EQ(lanes & 0x0F, 0);
    EXPECT_EQ(PaletteManager().State() & 0x30BFF8, 0x10u) << "and come back";
    view->OnCommand(32989);
    EXPECT_EQ(lanes & 0x0F, 3);
    EXPECT_FALSE(shell.refreshes.empty());
    // Heights: at 6 Increase does nothing and is off.
    EXPECT_FALSE(enabled(32968));
    view->OnCommand(32968);
    EXPECT_EQ(heights, 0x66);
    view->OnCommand(32969);
    // Each kind of lane has its own digit of the byte. Going one step down from 0x66 gives 0x56:
    // the tempo digit falls from 6 to 5 and the other stays.
    EXPECT_EQ(heights, 0x56) << "the tempo lane's height";
    EXPECT_TRUE(enabled(32968));
    view->OnCommand(32981);
    EXPECT_TRUE(enabled(32990)) << "Update Graphical Controllers with tempo lanes as background";
    view->OnCommand(32980);
    EXPECT_FALSE(enabled(32969)) << "no heights while the lanes are invisible";
    // With no kind chosen there is no digit to write, so setting a height changes nothing and the
    // increase answers 0.
    lanes = 0;
    SetControllerLaneHeight(9);
    EXPECT_EQ(heights, 0x56) << "no lane kind chosen";
    EXPECT_EQ(IncreaseControllerLaneHeight(), 0);
    // The references point into the shared settings, so both bytes get their old values back for
    // the tests that follow.
    lanes = keptLanes;
    heights = keptHeights;
}

}  // namespace
}  // namespace lyr::test
