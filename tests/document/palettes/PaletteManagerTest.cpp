/*
 * Drives the palette manager with in-memory windows and scripted dialogs, so the effects of
 * choosing a tool can be read back as plain data. Ids go in through SelectTool or the hooks, and
 * the tests then look at the checked tools, the state bits, the cursor id and what the fakes
 * recorded. A manager that shows or moves palettes is given its windows first, and the mode bits
 * are set before a cursor is chosen. The later tests need no manager: they check the packing and
 * positioning of placements and the tables that map a tool id to its name, symbol and palette.
 */
#include "document/palettes/PaletteManager.h"

#include <gtest/gtest.h>

#include "document/palettes/ToolNames.h"
#include "document/palettes/ToolSymbols.h"
#include "notation/layout/GlyphTables.h"
#include "tests/support/RecordingMessageSink.h"

#include <map>
#include <set>
#include <vector>

namespace lyr {
namespace {

using namespace tool;

// Palettes that show when asked and keep their corners; the dialogs answered are recorded.
class FakeWindows : public PaletteWindows {
public:
    bool IsVisible(int p) override { return visible.count(p) != 0; }
    void Show(int p, bool show) override {
        if (show)
            visible.insert(p);
        else
            visible.erase(p);
    }
    // A palette that was never floated has no corner: the result is false and x and y keep the
    // caller's values. Hiding a palette leaves its corner in the map, so visibility and position
    // are independent here.
    bool FrameCorner(int p, int& x, int& y) override {
        const auto it = corners.find(p);
        if (it == corners.end()) return false;
        x = it->second[0];
        y = it->second[1];
        return true;
    }
    void FloatAt(int p, int x, int y) override { corners[p] = {x, y}; }
    bool TrackPalettesMenu(int x, int y) override {
        menus.push_back({x, y});
        return hasMenu;
    }
    void FocusActiveView() override { ++focused; }
    void ShowButton(int tool, bool show) override { buttonShown[tool] = show; }
    void SetButtonsPerRow(int p, int perRow) override { rows[p] = perRow; }
    std::set<int> visible;
    std::map<int, std::array<int, 2>> corners;
    std::vector<std::array<int, 2>> menus;
    std::map<int, bool> buttonShown;
    std::map<int, int> rows;
    bool hasMenu = true;
    int focused = 0;
};

// Covers both ways out of a dialog: the multi-rest one is accepted with a count of 9, the time
// signature one is cancelled and leaves its arguments alone. The order of the ids in `asked` is
// the order in which the dialogs opened.
class RecordingDialogs : public PaletteToolDialogs {
public:
    bool MultiRest(int& count) override {
        asked.push_back(kMultiRest);
        count = 9;
        return true;
    }
    bool TimeSignature(int&, int&) override {
        asked.push_back(kUserTimeSignature);
        return false;
    }
    std::vector<int> asked;
};

class PaletteManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager.SetWindows(&windows); }
    // Walks the ids upwards, both ends included, so the result is in id order and not in the order
    // the tools were chosen. Expected lists have to be written the same way.
    std::vector<int> Checked() const {
        std::vector<int> ids;
        for (int id = kFirst; id <= kLast; ++id)
            if (manager.IsChecked(id)) ids.push_back(id);
        return ids;
    }
    CPaletteManager manager;
    FakeWindows windows;
    RecordingDialogs dialogs;
    // Takes the address of `dialogs`, so it is declared after it. Members are destroyed in
    // reverse, which ends the guard while the dialogs object still exists.
    ScopedHook<PaletteToolDialogs> dialogGuard{PaletteToolDialogsSlot(), &dialogs};
};

TEST_F(PaletteManagerTest, ChoosingToolsChecksAndUnchecksTheRightOnes) {
    struct Case {
        const char* what;
        std::vector<int> chosen;
        std::vector<int> checked;
    };
    // Notes replace one another, while dots and beams sit beside the note. In the second row the
    // quarter note replaces the eighth and also clears the dot, but in the fifth the eighth is
    // clicked again, which unchecks only the note and leaves the dot. The seventh row shows that a
    // beam, unlike a dot, survives the change to tool 16405.
    const Case cases[] = {
        {"a dot joins an eighth", {kEighthNote, kDot}, {kEighthNote, kDot}},
        {"the next note drops the dot", {kEighthNote, kDot, kQuarterNote}, {kQuarterNote}},
        {"a dot again keeps the quarter", {kEighthNote, kDot, kQuarterNote, kDot}, {kQuarterNote, kDot}},
        {"the 2/1 note takes no dot", {kDot, kFirstNote}, {kFirstNote}},
        {"unchecking a dotted note keeps the dot", {kEighthNote, kDot, kEighthNote}, {kDot}},
        {"beams exclude each other", {kEighthNote, kRightBeam, kLeftBeam}, {kEighthNote, kLeftBeam}},
        {"a beam is a modifier of the note", {kEighthNote, kRightBeam, 16405}, {16405, kRightBeam}},
        {"Parenthesis toggles on its own", {kEighthNote, 16421, 16421}, {kEighthNote}},
    };
    for (const Case& c : cases) {
        // A new manager for each row keeps checked tools from leaking into the next one. The
        // windows are shared, since only the checks are compared.
        CPaletteManager fresh;
        fresh.SetWindows(&windows);
        // The result is 1 for a click that unchecks a tool too, as with the second 16421 in the
        // last row. It tells that the id was accepted, not that the tool is now checked.
        for (int id : c.chosen) EXPECT_EQ(fresh.SelectTool(id), 1) << c.what;
        std::vector<int> got;
        for (int id = kFirst; id <= kLast; ++id)
            if (fresh.IsChecked(id)) got.push_back(id);
        EXPECT_EQ(got, c.checked) << c.what;
    }
}

TEST_F(PaletteManagerTest, ShortNotesEnableTheBeamAndGraceTools) {
    manager.SelectTool(kEighthNote);
    // Relies on the beam tools and the grace note having consecutive ids, with kRightBeam first
    // and kGraceNote last.
    for (int id = kRightBeam; id <= kGraceNote; ++id) EXPECT_TRUE(manager.IsEnabled(id)) << id;
    manager.SelectTool(16407);  // 1/64: beams yes, grace no
    EXPECT_TRUE(manager.IsEnabled(kLeftBeam));
    EXPECT_FALSE(manager.IsEnabled(kGraceNote));
    // A beam is checked before the half note is chosen, so the loop below also shows that a
    // checked beam does not keep its button enabled under a note too long for beams.
    manager.SelectTool(kRightBeam);
    manager.SelectTool(kHalfNote);
    for (int id = kRightBeam; id <= kGraceNote; ++id) EXPECT_FALSE(manager.IsEnabled(id)) << id;
    EXPECT_EQ(manager.m_lastDurationTool, kHalfNote);
    // 16399 lies outside kFirst..kLast, and such an id is refused with 0.
    EXPECT_EQ(manager.SelectTool(16399), 0);
}

TEST_F(PaletteManagerTest, ARehearsalLetterIsReportedAsItsNumber) {
    manager.SelectTool(kFirstRehearsalLetter);
    // Letters and numbers are two faces of the same tools, so callers see the number id whichever
    // face was clicked.
    EXPECT_EQ(manager.GetCurrentPaletteTool(), kFirstRehearsalNumber);
    EXPECT_TRUE(windows.IsVisible(9)) << "the tool's palette is shown";
}

TEST_F(PaletteManagerTest, TheRehearsalOptionShowsLettersOrNumbersAndMovesTheCheckedTool) {
    // With false no row layout is sent, which is why `rows` is still empty below. The buttons
    // follow m_bRehearsalLetters, so the option has to be set before each refresh.
    manager.RefreshRehearsalButtons(false);
    EXPECT_TRUE(windows.buttonShown[kFirstRehearsalNumber]);
    EXPECT_FALSE(windows.buttonShown[kFirstRehearsalLetter]);
    EXPECT_TRUE(windows.rows.empty());

    manager.m_bRehearsalLetters = true;
    manager.SelectTool(kFirstRehearsalNumber + 9);  // Finger 10
    // Loaded before the refresh because the row count expected below, 2, comes from the stored
    // placement of palette 9.
    manager.LoadDefaultPlacements(Area{0, 0, 1023, 739});
    manager.RefreshRehearsalButtons(true);
    EXPECT_FALSE(windows.buttonShown[kFirstRehearsalNumber]);
    EXPECT_TRUE(windows.buttonShown[kFirstRehearsalLetter + 9]);
    // The position is kept when the face changes: offset 9 from the first number becomes offset 9
    // from the first letter, and J is the tenth letter.
    EXPECT_TRUE(manager.IsChecked(kFirstRehearsalLetter + 9)) << "the letter J takes over";
    EXPECT_EQ(manager.GetCurrentPaletteTool(), kFirstRehearsalNumber + 9);
    EXPECT_EQ(windows.rows[9], 2) << "the stored buttons per row";

    manager.m_bRehearsalLetters = false;
    manager.SelectTool(kFirstRehearsalLetter);
    manager.RefreshRehearsalButtons(false);
    EXPECT_TRUE(manager.IsChecked(kFirstRehearsalNumber)) << "switching letters off selects Rehearsal 1";
    EXPECT_FALSE(manager.IsChecked(kFirstRehearsalLetter));
}

TEST_F(PaletteManagerTest, ToolDialogsOpenWhenChosenButNotWhenRestored) {
    manager.SelectTool(kMultiRest);
    EXPECT_EQ(manager.m_nMultiRestCount, 9);
    manager.SelectTool(kUserTimeSignature);
    EXPECT_EQ(manager.m_nTimeNumerator, 4) << "Cancel keeps the values";
    EXPECT_TRUE(manager.IsChecked(kUserTimeSignature)) << "the tool stays chosen";
    EXPECT_EQ(dialogs.asked, (std::vector<int>{kMultiRest, kUserTimeSignature}));

    // The time signature tool is the one saved, so restoring has to check a tool that opens a
    // dialog when chosen by hand. The record is cleared just before the restore, and whatever it
    // holds afterwards can only come from there.
    manager.SaveToolState();
    manager.SelectTool(kQuarterNote);
    dialogs.asked.clear();
    manager.RestoreToolState();
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(manager.GetCurrentPaletteTool(), kUserTimeSignature);
    // The restoring bit must be down again once the call returns, or later choices would still
    // look like part of a restore.
    EXPECT_EQ(manager.State() & editmode::kRestoring, 0u);
}

// The tool pick-up checks a tool with the values of the symbol it came from:
// no dialog asks for them, and a tool already checked stays checked.
TEST_F(PaletteManagerTest, APickedUpToolIsCheckedWithoutItsDialog) {
    ToolStateHooks& hooks = manager;
    // The count is set before the tool is checked. Had the dialog opened, the recording one would
    // have replaced 5 with 9.
    hooks.SetMultiRestCount(5);
    hooks.CheckTool(kMultiRest);
    EXPECT_TRUE(manager.IsChecked(kMultiRest));
    EXPECT_EQ(hooks.MultiRestCount(), 5);
    hooks.CheckTool(kMultiRest);
    EXPECT_TRUE(manager.IsChecked(kMultiRest)) << "not toggled off";
    hooks.SetCustomTimeSignature(5, 8);
    hooks.CheckTool(kUserTimeSignature);
    EXPECT_EQ(manager.m_nTimeNumerator, 5);
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(manager.State() & editmode::kRestoring, 0u);
    hooks.ResetToolFlags();
    EXPECT_FALSE(manager.IsChecked(kUserTimeSignature));
}

TEST_F(PaletteManagerTest, SavingAndRestoringBringsBackToolBeamDotAndMode) {
    manager.SelectTool(kEighthNote);
    manager.SelectTool(kLeftBeam);
    manager.SelectTool(kDot);
    // The first argument selects the bits to replace and the second gives their new value, so the
    // bits outside kClassMask stay as they are.
    manager.SetToolBits(editmode::kClassMask, 0x20);
    manager.SaveToolState();

    // Mode and tool are both changed after the save, so the values checked below cannot simply be
    // left over.
    manager.SetToolBits(editmode::kClassMask, 0x800);
    manager.SelectTool(16508);
    manager.RestoreToolState();
    EXPECT_EQ(Checked(), (std::vector<int>{kEighthNote, kLeftBeam, kDot}));
    EXPECT_EQ(manager.State() & editmode::kClassMask, 0x20u);
}

TEST_F(PaletteManagerTest, TheCursorFollowsModeAndTool) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        std::vector<int> chosen;
        int tool;
        int cursor;
        bool arrowBit;
    };
    // Some modes decide the cursor alone: zoom and a pending paste give 20603 and 165 although a
    // quarter note is passed. Otherwise the id is the tool plus an offset: 256 for change, 512 for
    // delete, 2048 for a forced stem, 768 or 896 for a right or left beam. Modes combine by bits,
    // so 0x12 is insert (0x10) with the stem bit 0x02, and 0x10010 is insert with hidden symbols.
    // The lyric tool takes the 256 even in insert mode.
    const Case cases[] = {
        {"zoom", 0x800, {}, kQuarterNote, 20603, true},
        {"paste pending", 0x1000, {}, kQuarterNote, 165, false},
        {"select", 0x200, {}, 0, 19353, false},
        {"hand grabbing", 0x200000, {}, 0, 306, false},
        {"insert", 0x10, {}, kQuarterNote, kQuarterNote, false},
        {"change", 0x20, {}, kQuarterNote, kQuarterNote + 256, false},
        {"lyric in insert", 0x10, {}, kLyric, kLyric + 256, false},
        {"delete by group", 0x40, {}, 16447, 16447 + 512, false},
        {"note, forced stem", 0x12, {}, kHalfNote, kHalfNote + 2048, false},
        {"eighth under right beam", 0x10, {kEighthNote, kRightBeam}, kEighthNote, kEighthNote + 768, false},
        {"eighth under left beam", 0x10, {kEighthNote, kLeftBeam}, kEighthNote, kEighthNote + 896, false},
        {"no tool", 0x10, {}, 0, 0, true},
        {"properties", 0x100000, {}, kQuarterNote, 0, true},
        {"hidden symbols, no tool", 0x10010, {}, 0, 20607, false},
    };
    for (const Case& c : cases) {
        CPaletteManager fresh;
        // Tools are chosen first because the next line overwrites the whole state word, leaving
        // exactly the bits of the row. No windows are attached here; choosing notes and beams
        // works without them.
        for (int id : c.chosen) fresh.SelectTool(id);
        fresh.SetToolBits(0xFFFFFFFF, c.mode);
        // The second argument matters for the hand: 1 gives 306 here, while the next test passes 0
        // and gets 305.
        EXPECT_EQ(fresh.ChooseCursor(c.tool, 1), c.cursor) << c.what;
        EXPECT_EQ((fresh.State() & editmode::kArrowShown) != 0, c.arrowBit) << c.what;
    }
    CPaletteManager letters;
    letters.m_bRehearsalLetters = true;
    // With letters on, the cursor id moves up by 26, so offset 3 ends at 29 above the first
    // number.
    EXPECT_EQ(letters.ChooseCursor(kFirstRehearsalNumber + 3, 0), kFirstRehearsalNumber + 3 + 26);
}

// Besides its id the cursor keeps the tool it shows and the marks of its mode.
TEST_F(PaletteManagerTest, TheCursorKeepsTheToolItShowsAndItsMarks) {
    manager.SelectTool(kEighthNote);
    manager.SelectTool(kMiddleBeam);
    // Replacing the full state word does not uncheck the middle beam: its 832 still appears in the
    // id below, next to the 2048 of the stem bit.
    manager.SetToolBits(0xFFFFFFFF, 0x12);
    manager.ChooseCursor(kEighthNote, 0);
    CursorChoice c = manager.Cursor();
    EXPECT_EQ(c.id, kEighthNote + 2048 + 832);
    EXPECT_EQ(c.tool, kEighthNote);
    EXPECT_TRUE(c.stemDown);
    EXPECT_EQ(c.beam, CursorChoice::kMiddleBeam);
    EXPECT_FALSE(c.change || c.deleting);

    manager.SetToolBits(editmode::kClassMask, 0x40);
    manager.m_bRehearsalLetters = true;
    manager.ChooseCursor(kFirstRehearsalNumber + 2, 0);
    c = manager.Cursor();
    // The offsets add up: 2 for the third tool, 512 for deleting and 26 for letters give 540 above
    // the first number.
    EXPECT_EQ(c.id, kFirstRehearsalNumber + 2 + 512 + 26);
    EXPECT_EQ(c.tool, kFirstRehearsalLetter + 2) << "the letter it shows";
    EXPECT_TRUE(c.deleting);

    manager.SetToolBits(editmode::kClassMask, 0x200000);
    manager.ChooseCursor(kEighthNote, 0);
    EXPECT_EQ(manager.Cursor().tool, 0) << "a mode cursor shows no tool";
    EXPECT_EQ(manager.Cursor().id, 305);
}

TEST_F(PaletteManagerTest, APalettesContextMenuIsViewPalettesOrAMessage) {
    test::RecordingMessageSink sink;
    manager.ShowPaletteMenu(kFirstPaletteId + 3, 40, 50);
    EXPECT_EQ(windows.menus, (std::vector<std::array<int, 2>>{{40, 50}}));
    EXPECT_EQ(manager.m_lastPaletteId, 0) << "replacing palettes is off";
    EXPECT_EQ(windows.focused, 1) << "the focus goes back to the view";
    EXPECT_TRUE(sink.Messages().empty());

    // With replacing on, the palette is remembered even though the menu then fails to appear. The
    // focus returns to the view on this path as well, so the count reaches 2.
    manager.m_bReplacePalettes = true;
    windows.hasMenu = false;
    manager.ShowPaletteMenu(kFirstPaletteId + 3, 0, 0);
    EXPECT_EQ(manager.m_lastPaletteId, kFirstPaletteId + 3) << "the next palette shown takes its place";
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "Can't find menu.");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(windows.focused, 2);
}

TEST_F(PaletteManagerTest, APaletteShownWhereAnotherIsMovesBy16Pixels) {
    manager.LoadDefaultPlacements(Area{0, 0, 1919, 1051});
    // Palettes 2 and 3 stored at the same corner.
    manager.Placements()[2] = PackPlacement({false, 2, 58, 74});
    manager.Placements()[3] = PackPlacement({false, 2, 58, 74});
    manager.TogglePalette(kFirstPaletteId + 2);
    // Palette 2 already occupies (58, 74), so palette 3 is moved by 16 both ways to (74, 90).
    // Toggling it once more hides it.
    manager.TogglePalette(kFirstPaletteId + 3);
    EXPECT_EQ(windows.corners[2], (std::array<int, 2>{58, 74}));
    EXPECT_EQ(windows.corners[3], (std::array<int, 2>{74, 90}));
    manager.TogglePalette(kFirstPaletteId + 3);
    EXPECT_FALSE(windows.IsVisible(3));
}

TEST(PalettePlacementTest, PackingDefaultsAndTheStoredValue) {
    // 4095 is the largest x that fits in 12 bits, so a field one bit too narrow would show up
    // here.
    const Placement p{true, 2, 4095, 316};
    const Placement back = UnpackPlacement(PackPlacement(p));
    EXPECT_EQ(back.visible, true);
    EXPECT_EQ(back.perRow, 2);
    EXPECT_EQ(back.x, 4095);
    EXPECT_EQ(back.y, 316);

    const PlacementSet defaults = DefaultPlacements(10, 20);
    EXPECT_EQ(UnpackPlacement(defaults[1]).y, 336);
    EXPECT_EQ(UnpackPlacement(defaults[7]).perRow, 1);
    // 58 + 4090 is 4148, which wraps to 52.
    EXPECT_EQ(UnpackPlacement(DefaultPlacements(4090, 0)[2]).x, (58 + 4090) & 0xFFF) << "x wraps in 12 bits";

    const auto bytes = PlacementBytes(defaults);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(ReadPlacements(bytes), defaults);
    // Only the exact length is accepted. The sizes tried include one byte less, one byte more and
    // twice the right length, so neither a prefix nor a multiple passes.
    for (std::size_t size : {0u, 40u, 43u, 45u, 88u})
        EXPECT_FALSE(ReadPlacements(std::vector<std::uint8_t>(size, 1))) << size;
}

TEST(PalettePlacementTest, AFrameIsKeptInsideTheDesktop) {
    const Area area{0, 0, 1000, 800};
    struct Case {
        int x, y, w, h, wantX, wantY;
    };
    // The right limit is the area width less the frame width, 1000 - 100 = 900. The lower limit
    // uses half the height, 800 - 100 = 700, so a frame may hang halfway out at the bottom. In the
    // last row the same sums give 1000 - 1200 and 800 - 1000, both -200, and these win over the
    // left and top edges.
    const Case cases[] = {
        {-30, -5, 100, 200, 0, 0},      // raised to the left and top
        {950, 790, 100, 200, 900, 700},  // right edge, half the frame below the bottom
        {100, 100, 100, 200, 100, 100},  // inside
        {10, 10, 1200, 2000, -200, -200}, // larger than the area: the upper bounds win
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        KeepInArea(x, y, c.w, c.h, area);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
}

TEST(PalettePlacementTest, CascadingRescansAfterEveryMove) {
    // The order is chosen so that one pass is not enough. (0, 0) matches the second entry and
    // moves to (16, 16), which is the first entry, already passed. Only a new scan finds it, moves
    // on to (32, 32) and from there to (48, 48).
    const std::array<int, 2> taken[] = {{16, 16}, {0, 0}, {32, 32}};
    int x = 0, y = 0;
    CascadeCorner(x, y, taken);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(y, 48);
}

TEST(ToolIdsTest, EveryToolHasANameAndSomethingToShow) {
    // Stops before kLast, which is reserved: it has a name, checked below, but is not required to
    // show a symbol.
    for (int id = kFirst; id < kLast; ++id) {
        EXPECT_STRNE(ToolName(id), "") << id;
        const ToolSymbol symbol = ToolSymbolOf(id);
        switch (symbol.kind) {
            case ToolSymbol::Kind::Label: EXPECT_STRNE(symbol.label, "") << id; break;
            case ToolSymbol::Kind::Stacked:
                EXPECT_TRUE(IsGlyphCode(symbol.code) && IsGlyphCode(symbol.count)) << id;
                break;
            case ToolSymbol::Kind::Note:
                // For a note the count is the flag glyph, and 0 means no flag, so it is exempt
                // from the glyph check.
                EXPECT_TRUE(IsGlyphCode(symbol.code) && (symbol.count == 0 || IsGlyphCode(symbol.count))) << id;
                break;
            default: EXPECT_TRUE(IsSymbolCode(symbol.code)) << id;
        }
    }
    EXPECT_STREQ(ToolName(kQuarterNote), "Note 1/4");
    EXPECT_STREQ(ToolName(kFirstRehearsalLetter), "Rehearsal A");
    EXPECT_STREQ(ToolName(kLast), "Reserved");
    EXPECT_STREQ(ToolName(16399), "");
    EXPECT_EQ(ToolSymbolOf(kQuarterNote).code, 13) << "the black notehead";
    EXPECT_EQ(ToolSymbolOf(kQuarterNote).count, 0) << "no flag";
    EXPECT_EQ(ToolSymbolOf(kEighthNote).count, 14) << "one flag";
    EXPECT_EQ(ToolSymbolOf(16489).count, 7) << "seven sharps";
    EXPECT_EQ(ToolSymbolOf(16481).code, 6) << "6 over 8";
    EXPECT_EQ(ToolSymbolOf(16481).count, 8);
}

TEST(ToolIdsTest, PlainInsertAndDragDrawnTools) {
    for (int id : {16414, 16415, kMultiRest, kDot, kDoubleDot}) EXPECT_EQ(IsPlainInsertTool(id), 0) << id;
    for (int id : {kQuarterNote, 16413, 16434, kLast}) EXPECT_EQ(IsPlainInsertTool(id), 1) << id;
    // The ids form three closed ranges, 16504 to 16507, 16436 to 16440 and 16546 to 16547. The
    // next line tests the neighbours just outside them, so a range that grows or shrinks by one
    // fails.
    for (int id : {16504, 16505, 16506, 16507, 16436, 16440, 16546, 16547}) EXPECT_EQ(IsDragDrawnTool(id), 1) << id;
    for (int id : {16503, 16508, 16435, 16441, 16545, 16548}) EXPECT_EQ(IsDragDrawnTool(id), 0) << id;
}

TEST(ToolIdsTest, EveryToolSitsOnAPalette) {
    for (int id = kFirst; id <= kLast; ++id) EXPECT_GE(PaletteOfTool(id), 0) << id;
    EXPECT_EQ(PaletteOfTool(16548), 2);
    EXPECT_EQ(PaletteOfTool(16561), 6);
    EXPECT_EQ(PaletteOfTool(kLast), 10);
    // An id that is no tool gives -1, which is why the loop above accepts palette 0 as a valid
    // answer.
    EXPECT_EQ(PaletteOfTool(16399), -1);
}

}  // namespace
}  // namespace lyr
