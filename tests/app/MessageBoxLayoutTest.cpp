/*
 * Checks the geometry LayoutMessageBox computes for a message box, and the codes
 * MessageBoxReturnCode gives for its buttons. The layout tests build a content with Content, lay
 * it out with the fixed measures of Metrics, and compare the resulting rectangles with sums
 * written out by hand. Since widths come from a character count instead of a real font, the
 * expected pixels are the same on every machine. The cases run from a plain box, through custom
 * captions that make buttons taller or wider, to a window larger than its desktop.
 */
#include "app/MessageBoxLayout.h"

#include <gtest/gtest.h>

#include "platform/ui/WinDefs.h"

namespace lyr::test {
namespace {

// Every character 7 pixels wide, text 16 high, classic system sizes.
MessageBoxMetrics Metrics() {
    MessageBoxMetrics m;
    m.tmHeight = 16;
    m.cxMenuCheck = m.cyMenuCheck = 13;
    m.cxEdge = m.cyEdge = 2;
    m.cxIcon = m.cyIcon = 32;
    m.cxDlgFrame = m.cyDlgFrame = 3;
    m.cyCaption = 19;
    m.button = SIZE{78, 23};
    m.desktop = SIZE{1024, 768};
    // Counts bytes, so a control character such as '\r' is as wide as a letter.
    m.textWidth = [](std::string_view text) { return static_cast<int>(text.size()) * 7; };
    return m;
}

MessageBoxContent Content(std::string text, int nSet = 0) {
    MessageBoxContent content;
    content.text = std::move(text);
    content.nButtonSet = nSet;
    return content;
}

int Width(const RECT& rc) { return rc.right - rc.left; }
int Height(const RECT& rc) { return rc.bottom - rc.top; }

TEST(MessageBoxLayoutTest, SizesAndPlacesTheWindowFromItsTexts) {
    MessageBoxContent content = Content("Save changes?", 3);  // 13 characters: 91 pixels
    content.check = "Don't ask again";                         // 15 characters: 105 pixels
    const MessageBoxLayout layout = LayoutMessageBox(content, Metrics());

    // W = max(32 + 32 + 91, 105 + 2 * 15 + 2, 3 * 78 + 2 * 16) = 266.
    EXPECT_EQ(Width(layout.window), 266 + 2 * (3 + 16));
    // checkH = 2 * (13 + 2) + 2 = 32 exceeds tmH; bodyH = max(16, 32).
    EXPECT_EQ(Height(layout.window), 19 + 6 + 64 + 32 + 23 + 32);
    // The window is centred on the desktop: (1024 - 304) >> 1 = 360 and (768 - 176) >> 1 = 296.
    EXPECT_EQ(layout.window.left, (1024 - 304) >> 1);
    EXPECT_EQ(layout.window.top, (768 - 176) >> 1);
    // The client area loses a 3 pixel frame on each side, and the caption in height only: 304 - 6
    // = 298 and 176 - 25 = 151.
    EXPECT_EQ(layout.client.cx, 298);
    EXPECT_EQ(layout.client.cy, 176 - 19 - 6);

    // The one-line text is centred on the icon.
    const int x0 = (304 - 32 - 32 - 91) >> 1;
    // Centring uses the outer width 304, not the client's 298, so x0 is 149 >> 1 = 74. The centred
    // block counts two text heights beside icon and text, but only one of them lies between the
    // two: the text runs from 122 to 213.
    EXPECT_EQ(layout.icon, (RECT{x0, 16, x0 + 32, 48}));
    EXPECT_EQ(layout.text, (RECT{x0 + 32 + 16, 16 + 8, x0 + 48 + 91, 24 + 16}));
    EXPECT_EQ(layout.check, (RECT{(304 - 137) >> 1, 32 + 32, ((304 - 137) >> 1) + 137, 64 + 32}));

    // Three buttons in a row, tmH apart, tmH above the bottom.
    const int top = 151 - 23 - 16;
    const int bx = (304 - 266) >> 1;
    EXPECT_EQ(layout.nButtons, 3);
    // The lefts are 19, 113 and 207: each step is a button of 78 and a gap of 16.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.buttons[static_cast<std::size_t>(i)],
                  (RECT{bx + i * 94, top, bx + i * 94 + 78, top + 23}))
            << i;
    }
}

TEST(MessageBoxLayoutTest, TallTextCentresTheIconAndCountsEveryLine) {
    MessageBoxContent content = Content("one\ntwo\nthree\nfour\nfive");
    content.bShowCheck = false;
    const MessageBoxLayout layout = LayoutMessageBox(content, Metrics());
    EXPECT_EQ(layout.nTextLines, 5);
    EXPECT_EQ(Height(layout.text), 5 * 16);
    EXPECT_EQ(layout.text.top, 16);
    EXPECT_EQ(layout.icon.top, 16 + ((80 - 32) >> 1));
    EXPECT_EQ(Height(layout.check), 0);
    EXPECT_EQ(Width(layout.text), 5 * 7);  // the widest line

    // "\r\n" line ends keep the '\r' in the measured line.
    const MessageBoxLayout crlf = LayoutMessageBox(Content("abc\r\nde"), Metrics());
    // The measured first line is "abc\r", four characters or 28 pixels.
    EXPECT_EQ(crlf.nTextLines, 2);
    EXPECT_EQ(crlf.maxLineWidth, 4 * 7);
}

TEST(MessageBoxLayoutTest, ButtonRowsFollowTheButtonSet) {
    struct Case {
        int nSet;
        int nButtons;
    };
    // Sets 6 and 15 fall back to a single button, as set 0 has.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 2}, {5, 2}, {6, 1}, {15, 1}};
    for (const Case& c : cases) {
        const MessageBoxLayout layout = LayoutMessageBox(Content("x", c.nSet), Metrics());
        EXPECT_EQ(layout.nButtons, c.nButtons) << c.nSet;
        // The row is centred in the window.
        const int rowW = c.nButtons * 78 + (c.nButtons - 1) * 16;
        EXPECT_EQ(layout.buttons[0].left, (Width(layout.window) - rowW) >> 1) << c.nSet;
    }
}

TEST(MessageBoxLayoutTest, ReturnCodesFollowSetAndPosition) {
    struct Case {
        int nSet;
        int codes[3];
    };
    const Case cases[] = {
        {0, {IDOK, 0, 0}},           {1, {IDOK, IDCANCEL, 0}},         {2, {IDABORT, IDRETRY, IDIGNORE}},
        {3, {IDYES, IDNO, IDCANCEL}}, {4, {IDYES, IDNO, 0}},           {5, {IDRETRY, IDCANCEL, 0}},
        {6, {IDOK, 0, 0}},           {15, {IDOK, 0, 0}},
    };
    for (const Case& c : cases) {
        // A position past the last button of its set gives 0, for example position 2 of set 4.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(MessageBoxReturnCode(c.nSet, i), c.codes[i]) << c.nSet << " " << i;
    }
}

TEST(MessageBoxLayoutTest, MultiLineCustomCaptionsMakeEveryButtonTaller) {
    MessageBoxContent content = Content("Keep?", 4);
    content.bCustomButtons = true;
    content.captions = {"Keep", "Save as\nMIDI", ""};
    const MessageBoxLayout layout = LayoutMessageBox(content, Metrics());
    // One line break adds three quarters of the standard height, rounded: 23 + 71 / 4 = 40. The
    // one-line "Keep" grows along with its neighbour.
    const int btnH = 23 + (23 * 1 * 3 + 2) / 4;
    EXPECT_EQ(Height(layout.buttons[0]), btnH);
    EXPECT_EQ(Height(layout.buttons[1]), btnH);

    // Standard captions are not counted for line breaks.
    content.bCustomButtons = false;
    EXPECT_EQ(Height(LayoutMessageBox(content, Metrics()).buttons[0]), 23);
}

TEST(MessageBoxLayoutTest, AWideCaptionWidensItsButtonAndSpreadsTheRow) {
    MessageBoxContent content = Content(std::string(60, 'x'), 4);  // a window wide enough for any row
    content.bCustomButtons = true;
    content.captions = {"Reset the scanner now", "No", ""};  // 147 pixels + btnH 23 > 78
    const MessageBoxLayout layout = LayoutMessageBox(content, Metrics());
    EXPECT_TRUE(layout.bWidened);
    const int DW = Width(layout.window);
    EXPECT_EQ(DW, 32 + 32 + 420 + 2 * 19);  // the window keeps its size
    EXPECT_EQ(Width(layout.buttons[0]), 147 + 23);
    EXPECT_EQ(Width(layout.buttons[1]), 78);
    // The free width is shared out in sixths: (522 - 248) / 6 = 45. Two shares go before the first
    // button and one between the buttons, so they start at 90 and 305.
    const int s = (DW - 170 - 78) / 6;
    EXPECT_EQ(layout.buttons[0].left, 2 * s);
    EXPECT_EQ(layout.buttons[1].left, layout.buttons[0].right + s);
    EXPECT_EQ(layout.buttons[0].top, layout.buttons[1].top);

    // One-button boxes keep their width.
    content.nButtonSet = 0;
    // The first caption is still 147 pixels wide here, yet the lone button stays at 78.
    const MessageBoxLayout single = LayoutMessageBox(content, Metrics());
    EXPECT_FALSE(single.bWidened);
    EXPECT_EQ(Width(single.buttons[0]), 78);
}

TEST(MessageBoxLayoutTest, AWindowTooNarrowForItsWidenedButtonsGrowsToHoldThem) {
    MessageBoxContent content = Content("Reset?", 3);
    content.bCustomButtons = true;
    content.captions = {"Reset the scanner now", "Ignore this time", "Cancel"};
    const MessageBoxLayout layout = LayoutMessageBox(content, Metrics());
    const int sum = (147 + 23) + (112 + 23) + 78;
    // Half a text line between the buttons at least.
    EXPECT_EQ(Width(layout.window), sum + 6 * 8);
    EXPECT_EQ(layout.client.cx, Width(layout.window) - 6);
    EXPECT_EQ(layout.buttons[0].left, 16);
    EXPECT_EQ(layout.buttons[1].left, layout.buttons[0].right + 8);
    EXPECT_EQ(layout.buttons[2].left, layout.buttons[1].right + 8);
    EXPECT_LE(layout.buttons[2].right, layout.client.cx);
    // Text and icon are centred in the wider window.
    EXPECT_EQ(layout.icon.left, (Width(layout.window) - 32 - 32 - 42) >> 1);
}

TEST(MessageBoxLayoutTest, ABoxLargerThanTheDesktopStartsAboveItsCorner) {
    MessageBoxMetrics metrics = Metrics();
    // The window is 78 + 38 = 116 wide, so an odd desktop width leaves an odd difference of -15.
    // The shift gives -8 where a division by 2 would give -7; an even difference could not tell
    // them apart.
    metrics.desktop = SIZE{101, 50};
    const MessageBoxLayout layout = LayoutMessageBox(Content("x"), metrics);
    // Halving by an arithmetic shift rounds towards minus infinity.
    EXPECT_EQ(layout.window.left, (101 - Width(layout.window)) >> 1);
    EXPECT_LT(layout.window.left, 0);
    EXPECT_EQ(layout.window.left, -((Width(layout.window) - 101 + 1) / 2));
}

}  // namespace
}  // namespace lyr::test
