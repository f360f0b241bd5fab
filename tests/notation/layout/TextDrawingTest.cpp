/*
 * Checks where and in which colour lyrics and text items are drawn, by building chords with verses
 * in a score and reading the recorded device calls. Expected positions are computed from a font
 * with fixed character widths, so each one follows from the chord's edges and the length of the
 * text. A run's code decides its alignment and what connects it to the next syllable. Tests of
 * editing also fill the shared edit state, where the text block replaces the stored text once the
 * offset and packed position match the item drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextBlockHost.h"
#include "notation/layout/TextDrawing.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr {
namespace {

using namespace layout;

// Makes arrow keys extend the selection, so a test can select text without a real keyboard.
class ShiftHeldHost : public TextBlockHost {
public:
    bool ShiftHeld() override { return true; }
};

// Lyrics in style 1: 20 units high, characters 10 wide, ascent 16.
class TextDrawingTest : public test::TextEditFixture {
protected:
    // The geometry is taken from the finished score, so it is initialised last. A fatal failure in
    // the base only leaves the base's own SetUp, hence the check before going on.
    void SetUp() override {
        TextEditFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeEditedScore();
        ASSERT_EQ(geometry.Init(score.get(), 0, nullptr), 1);
    }
    int Draw(const TextDrawSettings& settings = {}) { return DrawStaffLyrics(*score, 0, &dc, geometry, settings); }
    // The x of a chord's left and right in view coordinates.
    static int ViewX(int x) { return kLeft + x; }
    // The top of verse 0, 20 below the staff. Each further verse lies one line height, another 20,
    // lower.
    int FirstLine() {
        RECT staff{};
        score->GetStaffRect(0, &staff);
        return staff.bottom + 20;
    }
    std::string TextAt(int x, int y, const std::string& text) {
        return "TextOut(" + std::to_string(x) + "," + std::to_string(y) + ",\"" + text + "\")";
    }

    CStaffGeometry geometry;
    RecordingDC dc;
};

// Text with an extender starts half a character left of its chord, whereas a word end is centred
// under the chord, trailing space included.
TEST_F(TextDrawingTest, AnExtenderRunsFromTheSyllableToTheLastContinuingChord) {
    PutSung(100, 120, Run(15, "love"));
    PutSung(200, 220, Run(15));
    PutSung(300, 320, Run(15));
    const int third = PutSung(400, 420, Run(15));
    PutSung(500, 520, Run(13, "you"));
    (void)third;
    EXPECT_EQ(Draw(), 1);
    // "love " (50 wide) from the first chord's left - 5; the third empty
    // syllable " " centred under its chord ends at (450 + 470 + 10) / 2.
    const int loveEnd = ViewX(100) - 5 + 50;
    const int lastContinuation = (ViewX(400) + ViewX(420) + 10) / 2;
    const int y = FirstLine();
    EXPECT_EQ(dc.CountCalls(TextAt(ViewX(100) - 5, y, "love ")), 1);
    const auto lines = dc.CallsStartingWith("LineTo(");
    // One line spans all the continuing chords instead of one piece per chord. It lies on the
    // baseline, 16 below the top of the text.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "LineTo(" + std::to_string(lastContinuation) + "," + std::to_string(y + 16) + ")");
    EXPECT_EQ(dc.CountCalls("MoveTo(" + std::to_string(loveEnd) + ","), 1);
    EXPECT_EQ(dc.CountCalls(TextAt((ViewX(500) + ViewX(520) - 40) / 2, y, "you ")), 1);
}

TEST_F(TextDrawingTest, AHyphenAtTheStaffEndTakesThreeSpaces) {
    PutSung(100, 120, Run(14, "sing"));
    Draw();
    const int end = ViewX(100) - 5 + 50;
    // With no next syllable the gap is taken as three characters, 30 wide, and the hyphen of 10 is
    // centred in it, which puts it 10 after the text.
    EXPECT_EQ(dc.CountCalls(TextAt(end + (30 - 10) / 2, FirstLine(), "-")), 1);
}

TEST_F(TextDrawingTest, AHyphenBetweenTwoSyllablesIsCentredInTheGap) {
    PutSung(100, 120, Run(14, "sing"));
    PutSung(300, 320, Run(13, "ing"));
    Draw();
    const int end = ViewX(100) - 5 + 50;
    // The gap ends where the next syllable's text begins, not at its chord: "ing " is 40 wide and
    // centred, so it starts left of the chord at 300.
    const int next = (ViewX(300) + ViewX(320) - 40) / 2;
    EXPECT_EQ(dc.CountCalls(TextAt((end + next - 10) / 2, FirstLine(), "-")), 1);
}

TEST_F(TextDrawingTest, MelismasAreUnderlinedOrDashed) {
    PutSung(100, 120, Run(12, "ah"));
    PutSung(300, 320, Run(13, "oh"));
    Draw();
    EXPECT_EQ(dc.CountCalls("LineTo("), 1);

    dc.ClearLog();
    TextDrawSettings dashes;
    dashes.melismaDashes = true;
    Draw(dashes);
    EXPECT_GT(dc.CountCalls("LineTo("), 1);  // a row of dashes
}

TEST_F(TextDrawingTest, PrintInBlackAndPlayMarks) {
    // Two runs on one chord are two verses, so black must be set at least twice.
    const int chord = PutSung(100, 120, Run(13, "one") + Run(13, "two"));
    TextDrawSettings black;
    black.printInBlack = true;
    Draw(black);
    EXPECT_GE(dc.CountCalls("SetTextColor(0x000000)"), 2);
    EXPECT_EQ(dc.CountCalls("SetTextColor(0xFF0000)"), 0);  // the lyric style's blue

    // Playback marks verse 1 of the chord.
    dc.ClearLog();
    // The key names the chord by offset, position and staff, and the slot is the verse, so verse 0
    // stays unmarked.
    const PlayMarkEntry key{static_cast<std::int16_t>(chord), static_cast<std::int16_t>(chord),
                            static_cast<std::int32_t>(score->GetPackedPos(0)),
                            static_cast<std::int16_t>(score->GetCurStaff(0))};
    state->m_marks.SetSlot(key, 1);
    Draw();
    const auto calls = dc.Calls();
    const auto two = std::find_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("TextOut(", 0) == 0 && c.find("\"two \"") != std::string::npos; });
    ASSERT_NE(two, calls.end());
    // Searches backwards from the drawn text for the last colour set before it, which is the one
    // in force. Merely finding the colour somewhere in the log would not tie it to this verse.
    const auto colour = std::find_if(std::make_reverse_iterator(two), calls.rend(),
                                     [](const std::string& c) { return c.rfind("SetTextColor(", 0) == 0; });
    ASSERT_NE(colour, calls.rend());
    EXPECT_EQ(*colour, "SetTextColor(0xFF00FF)");
}

TEST_F(TextDrawingTest, TheEditedVerseIsDrawnOnGreyWithItsSelectionInverted) {
    const int chord = PutSung(100, 120, Run(13, "la"));
    state->m_textBlock.SetVerseMode(1);
    // The block holds "lab" while the chord still holds "la", which shows that the edited verse is
    // drawn from the block.
    state->m_textBlock.Open(chord, static_cast<int>(score->GetPackedPos(0)), Run(13, "lab").c_str());
    state->m_nEditOffset = chord;
    state->m_dwEditPos = score->GetPackedPos(0);
    state->m_nLyricMode = 1;
    Draw();
    // The edited verse starts at the chord's left - 5 although its code is a word end; centred,
    // its 40 units would start at 90 instead of 95.
    const int left = ViewX(100) - 5;
    EXPECT_EQ(dc.CountCalls("FillRect(" + std::to_string(left) + "," + std::to_string(FirstLine()) + "," +
                            std::to_string(left + 40) + "," + std::to_string(FirstLine() + 20) + ",solid,0xD0D0D0)"),
              1);
    EXPECT_EQ(dc.CountCalls(TextAt(left, FirstLine(), "lab ")), 1);
    // Drawing also stores the rectangle of the edited text in the shared state, and it must match
    // the grey box.
    EXPECT_EQ(state->m_editRect, (RECT{left, FirstLine(), left + 40, FirstLine() + 20}));
}

TEST_F(TextDrawingTest, TextItemsAndTheEditedOneLast) {
    const int text = PutText(100, 140, Run(13, "hi"));
    CTextElement(score.get(), 0, text).SetRect(RECT{100, 10, 140, 31}, 0);
    // Receives the offset of an edited item that was put off; for other items it stays as it was.
    int deferred = -1;
    EXPECT_EQ(DrawTextItem(*score, 0, &dc, text, geometry, &deferred, {}), 1);
    EXPECT_EQ(dc.CountCalls(TextAt(ViewX(100), geometry.m_nZoomTop + 10, "hi ")), 1);
    EXPECT_EQ(deferred, -1);

    // Edited with "bc" of "abc" selected: deferred while the others are drawn, then drawn on grey.
    state->m_textBlock.Open(text, static_cast<int>(score->GetPackedPos(0)), Run(13, "abc").c_str());
    state->m_nEditOffset = text;
    state->m_dwEditPos = score->GetPackedPos(0);
    ShiftHeldHost shift;
    state->m_textBlock.SetHost(&shift);
    // The caret starts at the end of "abc", so two steps left select "bc".
    state->m_textBlock.OnKey(0x25);  // Shift+Left twice
    state->m_textBlock.OnKey(0x25);
    // The host is a local object and the text block outlives it, so it is detached before the test
    // ends.
    state->m_textBlock.SetHost(nullptr);
    dc.ClearLog();
    // With somewhere to store the offset, the edited item is reported and left undrawn; the null
    // pointer further down makes the same call draw it at once.
    EXPECT_EQ(DrawTextItem(*score, 0, &dc, text, geometry, &deferred, {}), 1);
    EXPECT_EQ(deferred, text);
    EXPECT_EQ(dc.CountCalls("TextOut("), 0);
    EXPECT_EQ(DrawTextItem(*score, 0, &dc, text, geometry, nullptr, {}), 1);
    EXPECT_EQ(dc.CountCalls("FillRect("), 2);
    EXPECT_EQ(dc.CallsStartingWith("FillRect(")[0].find("0xD0D0D0") != std::string::npos, true);
    // The selection's background is the grey inverted: 0xFFFFFF - 0xD0D0D0 = 0x2F2F2F.
    EXPECT_EQ(dc.CallsStartingWith("FillRect(")[1].find("0x2F2F2F") != std::string::npos, true);
    const auto inverted = dc.CallsStartingWith("SetTextColor(");
    ASSERT_GE(inverted.size(), 2u);
    EXPECT_EQ(inverted[1], "SetTextColor(0xFFFFFF)");  // the style's black inverted
}

TEST_F(TextDrawingTest, OneVerseOfOneChord) {
    const int chord = PutSung(100, 120, Run(15, "la") + Run(29, "lo"));
    // A verse number past the end falls back to the last verse. The final offsets 2 and 3 shift
    // the text right and down from its usual place.
    EXPECT_EQ(DrawLyricVerse(*score, 0, &dc, chord, 3, 1, geometry, 2, 3, {}), 1);  // verse 3 of 2: verse 1
    EXPECT_EQ(dc.CountCalls(TextAt(ViewX(100) - 5 + 2, FirstLine() + 20 + 3, "lo ")), 1);
    EXPECT_EQ(dc.CountCalls("SetTextColor(0xFF00FF)"), 1);
    dc.ClearLog();
    EXPECT_EQ(DrawLyricVerse(*score, 0, &dc, chord, 0, 0, geometry, 0, 0, {}), 1);
    // Drawn alone, the extender becomes an underscore in the text, and "la_ " is centred under the
    // chord instead of starting at its left.
    EXPECT_EQ(dc.CountCalls(TextAt((ViewX(100) + ViewX(120) - 40) / 2, FirstLine(), "la_ ")), 1);
    // A chord without lyrics gives 0.
    EXPECT_EQ(DrawLyricVerse(*score, 0, &dc, PutChord(300, 320), 0, 0, geometry, 0, 0, {}), 0);
}

}  // namespace
}  // namespace lyr
