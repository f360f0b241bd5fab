#include <gtest/gtest.h>

#include <string>

#include "model/score/DocumentSettings.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/TextBlockHost.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

std::string BlockBytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// Keys held, a clipboard and the caret, as the score view would give them.
class FakeTextHost : public TextBlockHost {
public:
    bool ShiftHeld() override { return shift; }
    bool ControlHeld() override { return control; }
    bool ClipboardHasText() override { return clipboard.has_value(); }
    std::optional<std::string> ClipboardText() override { return clipboard; }
    bool SetClipboardText(std::string_view text) override {
        clipboard = std::string(text);
        return true;
    }
    void ShowCaret(int x, int y, int height) override { caret = {x, y, height}; }
    void HideCaret() override { caret = {-1, -1, -1}; }

    bool shift = false;
    bool control = false;
    std::optional<std::string> clipboard;
    std::array<int, 3> caret{};
};

class TextBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedOption = DocumentSettings().Byte(44);
        DocumentSettings().SetByte(44, static_cast<std::uint8_t>(m_savedOption & ~0x20));
        block.SetHost(&host);
    }
    void TearDown() override { DocumentSettings().SetByte(44, m_savedOption); }

    void OpenText(const std::string& text) { block.Open(40, 0x01020304, text.c_str()); }
    void Type(const std::string& text) {
        for (char c : text) block.InsertChar(static_cast<unsigned char>(c));
    }
    bool CtrlKey(unsigned key) {
        host.control = true;
        const bool handled = block.OnKey(key);
        host.control = false;
        return handled;
    }
    // The text without the run marker of run 0.
    std::string Shown() const { return block.Text().substr(2); }

    FakeTextHost host;
    CTextBlock block;
    std::uint8_t m_savedOption = 0;
};

TEST_F(TextBlockTest, TwentyFiveCharactersKeepTwentyUndoSteps) {
    OpenText(BlockBytes({4, 0x0D}));
    const std::string typed = "abcdefghijklmnopqrstuvwxy";
    Type(typed);
    EXPECT_EQ(Shown(), typed);
    EXPECT_EQ(block.UndoCount(), 20);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(CtrlKey('Z'));
    EXPECT_EQ(Shown(), "abcde");
    EXPECT_FALSE(block.CanUndo());
    CtrlKey('Z');  // nothing left
    EXPECT_EQ(Shown(), "abcde");

    EXPECT_TRUE(CtrlKey('Y'));
    EXPECT_EQ(Shown(), "abcdef");
    EXPECT_TRUE(block.CanRedo());
    Type("!");  // an edit after undo empties the redo stack
    EXPECT_FALSE(block.CanRedo());
    EXPECT_EQ(Shown(), "abcdef!");
}

TEST_F(TextBlockTest, KeysMoveTheCaretInsideTheRunAndBackspaceStopsAtItsStart) {
    OpenText(BlockBytes({4, 0x0D, 'a', 'b'}));
    EXPECT_EQ(block.Column(), 4);
    EXPECT_TRUE(block.OnKey(0x24));  // Home: just after the code byte
    EXPECT_EQ(block.Caret(), 2);
    const std::string before = block.Text();
    EXPECT_TRUE(block.OnKey(0x08));  // Backspace at column 2
    EXPECT_EQ(block.Text(), before);
    EXPECT_FALSE(block.CanUndo());
    EXPECT_TRUE(block.OnKey(0x2E));  // Delete takes the 'a'
    EXPECT_EQ(Shown(), "b");
    EXPECT_TRUE(block.OnKey(0x23));  // End
    EXPECT_EQ(block.Caret(), 3);
    EXPECT_TRUE(block.OnKey(0x25));
    EXPECT_EQ(block.Column(), 2);
    EXPECT_FALSE(block.OnKey(0x09));  // Tab goes to the framework
}

TEST_F(TextBlockTest, ShiftSelectsAndControlBytesAreNeverInserted) {
    OpenText(BlockBytes({4, 0x0D, 'a', 'b', 'c'}));
    host.shift = true;
    block.OnKey(0x25);
    block.OnKey(0x25);
    host.shift = false;
    std::string selected;
    EXPECT_EQ(*block.GetSelectedText(&selected), "bc");
    block.Copy();
    EXPECT_EQ(host.clipboard, "bc");
    block.Cut();
    EXPECT_EQ(Shown(), "a");

    EXPECT_FALSE(block.InsertChar(0x04));
    EXPECT_FALSE(block.InsertChar(31));
    EXPECT_FALSE(block.InsertChar(0x104));  // would become a marker byte
    host.clipboard = BlockBytes({'x', 4, 'y', 0x0D, 0x0E, 'z'});
    block.Paste();
    EXPECT_EQ(Shown(), "axyz");
    EXPECT_EQ(CTextBlock::GetLineCount(block.Item()), 1);  // no stray runs
    EXPECT_TRUE(block.CanUndo());
    EXPECT_FALSE(block.CanPasteReplace());
}

TEST_F(TextBlockTest, AVerseOpensAsAWordEndAndGetsItsExtenderBack) {
    block.SetVerseMode(1);
    block.SetCurrentRun(1);
    block.Open(10, 7, BlockBytes({4, 0x0D, 'l', 'a', 4, 0x0F, 'l', 'o'}).c_str());
    char code = 0;
    EXPECT_EQ(*CTextBlock::GetLineCode(block.Item(), &code, 1), 0x0D);
    EXPECT_EQ(block.PendingConnector(), 15);
    EXPECT_EQ(block.Caret(), 8);  // the end of verse 1
    ASSERT_NE(block.SetRunConnector(0, false, false), nullptr);  // another kind
    EXPECT_EQ(*CTextBlock::GetLineCode(block.Item(), &code, 1), 0x0F);
    std::string sample;
    EXPECT_EQ(*block.GetSampleText(&sample, -1), "lo");
    block.Close();
    EXPECT_EQ(*block.GetSampleText(&sample, -1), "Aa Bb Cc Dd Ee");
}

TEST_F(TextBlockTest, RunConnectorTable) {
    const struct {
        int code;         // of the verse opened
        std::string syllable;
        char kind;
        bool keep;
        int newCode;
        std::string after;  // the verse's text afterwards
    } cases[] = {
        {0x0D, "la", 14, false, 0x0E, "la"},      // hyphen
        {0x0E, "la", 13, false, 0x0D, "la"},      // a hyphen back to a word end
        {0x0E, "la", 13, true, 0x0E, "la"},
        {0x0D, "la", 15, false, 0x0F, ""},        // extender: text cut
        {0x0D, "la", 15, true, 0x0D, "la"},
        {0x0D, "la", 11, true, 0x0B, "la"},       // extender to the staff end
        {0x0D, "la", 12, false, 0x0C, ""},        // melisma
        {0x0E, "", 0, false, 0x0D, ""},           // other kind on an empty hyphen run
        {0x0E, "la", 0, false, 0x0E, "la"},       // other kind keeps a run with text
        {0x0F, "", 12, true, 0x0C, ""},           // a pending connector overrides keep
    };
    for (const auto& c : cases) {
        CTextBlock verse;
        verse.SetVerseMode(1);
        verse.Open(1, 1, (BlockBytes({4, c.code}) + c.syllable).c_str());
        ASSERT_NE(verse.SetRunConnector(c.kind, false, c.keep), nullptr);
        char code = 0;
        std::string text;
        EXPECT_EQ(*CTextBlock::GetLineCode(verse.Item(), &code, 0), static_cast<char>(c.newCode))
            << int{c.kind} << " keep " << c.keep << " code " << c.code;
        EXPECT_EQ(*CTextBlock::GetLine(verse.Item(), &text, 0), c.after) << int{c.kind};
    }
}

TEST_F(TextBlockTest, TrimmingAnEmptyWordEndEmptiesTheText) {
    block.SetVerseMode(1);
    block.Open(1, 1, BlockBytes({4, 0x0D}).c_str());
    EXPECT_EQ(block.SetRunConnector(13, true, false), nullptr);
    EXPECT_TRUE(block.Text().empty());
    EXPECT_EQ(block.Caret(), 0);  // never beyond the text
    EXPECT_FALSE(block.OnKey(0x41));

    // Trimming the verse being edited: the caret goes to the end of the last verse left.
    block.SetCurrentRun(1);
    block.Open(1, 1, BlockBytes({4, 0x0E, 'l', 'a', 4, 0x0D}).c_str());
    ASSERT_NE(block.SetRunConnector(13, true, false), nullptr);
    EXPECT_EQ(block.Text(), BlockBytes({4, 0x0E, 'l', 'a'}));
    EXPECT_EQ(block.CurrentRun(), 0);
    EXPECT_EQ(block.Caret(), 4);
}

TEST_F(TextBlockTest, MousePointsPlaceTheCaretAtTheNearestBoundary) {
    OpenText(BlockBytes({4, 0x0D, 'a', 'b', 'c', 'd'}));
    block.Box() = RECT{100, 50, 200, 70};
    RecordingDC dc;
    dc.SelectFont(FontDesc{"Arial", -16, 400, false}, nullptr);  // 8 units a character
    const struct {
        POINT point;
        int column;
    } cases[] = {
        {{100, 60}, 2},  // at the left edge: the start
        {{150, 40}, 2},  // above the box
        {{200, 60}, 6},  // at the right edge: the end
        {{111, 60}, 3},  // 11 units in: nearer the boundary after 'a' (8) than after 'b' (16)
        {{112, 60}, 3},  // a tie goes left
        {{113, 60}, 4},
    };
    for (const auto& c : cases) {
        block.SetMousePoint(c.point.x, c.point.y, true);
        block.ApplyMousePoint(&dc, nullptr);
        EXPECT_EQ(block.Column(), c.column) << c.point.x << "," << c.point.y;
        EXPECT_EQ(block.Caret(), c.column);
    }
    EXPECT_FALSE(block.ApplyMousePoint(&dc, nullptr));  // the point was used

    block.UpdateCaretPos(&dc);
    EXPECT_EQ(block.CaretX(), 16);
    EXPECT_EQ(block.CaretHeight(), 16);
    block.SetOrigin(2, 3);
    const ZoomRatio half{1, 2};
    block.UpdateCaret(&dc, true, &half);
    EXPECT_EQ(host.caret, (std::array<int, 3>{51 + 16, 27, 16}));
    block.UpdateCaret(&dc, false, &half);
    EXPECT_EQ(host.caret[0], -1);
}

TEST_F(TextBlockTest, ADragStartsASelectionAtTheCaret) {
    OpenText(BlockBytes({4, 0x0D, 'a', 'b'}));
    block.SetMousePoint(5, 5, false);
    EXPECT_EQ(block.Anchor(), 4);
    block.SetMousePoint(5, 5, true);
    EXPECT_EQ(block.Anchor(), -1);
}

}  // namespace
}  // namespace lyr
