// Text styles over the score, lyric hyphens of a staff, the verse count and
// the commit of an in-place text; on the editing fixture.

#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "model/elements/TaggedElements.h"
#include "notation/edit/text/TextCommit.h"
#include "notation/edit/records/TextStyles.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/ZoomRatio.h"
#include "platform/core/MulDiv.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "tests/notation/support/EditingFixture.h"

namespace lyr::test {
namespace {

// These tests check text style renumbering and application, lyric hyphen correction, verse
// counting, the end of an in-place edit and font scaling, all on the score that EditingFixture
// supplies. The helpers write texts and lyrics as styled runs and read back a style index or a
// line code. Each helper puts row 0 on its staff with OnStaff before it looks up a record by
// offset, so a call to one also moves the row for whatever follows. The edit state and the style
// library belong to the score, so a test arranges them there before it calls the service.
class TextCommitTest : public EditingFixture {
protected:
    EditingTextServices services;

    // A text at a staff point with a style; its offset.
    int Text(int system, int x, int style) {
        OnStaff(system, 0);
        const POINT p = PagePoint(system, 0, x, -40);
        CTextElement text(score.get(), 0, -1);
        std::string run;
        CTextBlock::WriteStyleRun(&run, 0, nullptr);
        run += "word";
        const int offset = text.InsertText(RECT{p.x, p.y, p.x + 40, p.y + 15}, run.c_str());
        // A non-fatal check, because gtest's ASSERT macros can only be used in functions that
        // return void.
        EXPECT_GT(offset, 0);
        text.SetStyle(style);
        return offset;
    }
    int StyleOf(int system, int n) {
        OnStaff(system, 0);
        return CTextElement(score.get(), 0, At(system, 0, tag::kText, n)).GetStyleIndex(false);
    }
    // A lyric of one verse with its code.
    void Lyric(int chord, const char* text, int code) {
        OnStaff(0, 0);
        CStringItem lyric;
        const char c = static_cast<char>(code);
        CTextBlock::ReplaceLine(lyric, 0, text, &c);
        CVrteElement(score.get(), 0, At(0, 0, tag::kVrte, chord)).SetLyric(lyric.m_text.c_str());
    }
    int CodeOf(int chord) {
        OnStaff(0, 0);
        const char* text = CVrteElement(score.get(), 0, At(0, 0, tag::kVrte, chord)).GetLyric();
        // Keeps "no lyric at all" apart from a real code, which lies in 0 to 255.
        if (!text) return -1;
        char code = 0;
        CTextBlock::GetLineCode(CStringItem(text), &code, 0);
        // Without the cast a code of 0x80 or more would come out negative where char is signed,
        // and 0xFF would look like the -1 above.
        return static_cast<unsigned char>(code);
    }
};

TEST_F(TextCommitTest, DeletingAStyleRenumbersTheTextsAfterIt) {
    CTextStyleLib& library = score->TextStyles();
    while (library.GetSize() < 9) library.Add(library.GetAt(0));
    // The three styles lie above, at and below index 7, which is deleted further down, so each way
    // of renumbering is covered.
    Text(0, 600, 8);
    Text(1, 700, 7);
    Text(1, 900, 3);
    // Both refusals must leave the nine styles in place; index 9 is the first one past the valid 0
    // to 8.
    EXPECT_EQ(DeleteTextStyle(*score, 4), 0) << "a standard style";
    EXPECT_EQ(DeleteTextStyle(*score, 9), 0) << "past the end";
    EXPECT_EQ(library.GetSize(), 9);

    EXPECT_EQ(DeleteTextStyle(*score, 7), 1);
    EXPECT_EQ(library.GetSize(), 8);
    EXPECT_EQ(StyleOf(0, 0), 7) << "8 becomes 7";
    EXPECT_EQ(StyleOf(1, 0), 0) << "7 becomes 0";
    EXPECT_EQ(StyleOf(1, 1), 3);
}

TEST_F(TextCommitTest, ApplyingToSelectedTextsInTestModeChangesNothing) {
    const int first = Text(0, 600, 1);
    Text(1, 700, 1);
    EXPECT_EQ(ApplyToSelectedTexts(*score, 3, true), 0) << "nothing selected";
    OnStaff(0, 0);
    // The selection is made by setting the header bit directly. Row 0 has to be back on the first
    // text's staff, since the offset only has meaning there.
    RecordAt(first)[5] |= rec::hdr::kRecordSelected;
    // Test mode still reports that there is a selected text to change; the style read next shows
    // that nothing was written.
    EXPECT_EQ(ApplyToSelectedTexts(*score, 3, true), 1);
    EXPECT_EQ(StyleOf(0, 0), 1);
    EXPECT_EQ(ApplyToSelectedTexts(*score, 3, false), 1);
    EXPECT_EQ(StyleOf(0, 0), 3);
    EXPECT_EQ(StyleOf(1, 0), 1) << "not selected";
}

TEST_F(TextCommitTest, AContinuationTurnsTheHyphenBeforeItIntoAWordEnd) {
    // A carries "la" with a hyphen, B nothing, C a melisma.
    Lyric(0, "la", 14);
    // Chord 1 is left without a lyric between the two, so the call has to create one there.
    Lyric(2, "", 12);
    services.FixLyricHyphens(*score, 0);
    // The low four bits hold the hyphen code and the high four the marker, so they are checked
    // apart: 14 has become 13 here.
    EXPECT_EQ(CodeOf(0) & 0x0F, 13);
    EXPECT_EQ(CodeOf(0) & 0xF0, 0x10) << "the first chord's marker";
    // A missing lyric would give -1 & 0x0F = 15, so 12 also proves that a lyric was made for B.
    EXPECT_EQ(CodeOf(1) & 0x0F, 12) << "B continues the syllable";
    EXPECT_EQ(CodeOf(2) & 0x0F, 12);
    EXPECT_EQ(CodeOf(3), -1) << "D has no lyric";
}

TEST_F(TextCommitTest, VersesAreCountedFromOne) {
    // A staff without lyrics still answers 1, so a caller gets a usable verse count.
    OnStaff(1, 1);
    EXPECT_EQ(services.MaxLyricVerses(*score, 0), 1) << "no lyrics";
    Lyric(1, "a", 13);
    OnStaff(0, 0);
    CStringItem two;
    CTextBlock::ReplaceLine(two, 0, "one", nullptr);
    CTextBlock::ReplaceLine(two, 1, "two", nullptr);
    CTextBlock::ReplaceLine(two, 2, "three", nullptr);
    // Chord 1 has one line and chord 3 has three; the answer is the largest count on the staff,
    // not that of the first lyric.
    CVrteElement(score.get(), 0, At(0, 0, tag::kVrte, 3)).SetLyric(two.m_text.c_str());
    EXPECT_EQ(services.MaxLyricVerses(*score, 0), 3);
}

TEST_F(TextCommitTest, AnEmptiedTextIsDeletedWhenTheEditEnds) {
    const int offset = Text(1, 700, 1);
    ScoreEditState* state = EditStateOf(*score);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(services.EndTextEdit(*score), 0) << "no edit open";
    // GetPackedPos(0) below reads the position of row 0, so the row must stand on the edited
    // text's staff before the block is opened.
    OnStaff(1, 0);
    std::string empty;
    // An emptied text still has its style run; it is the absence of characters after the run that
    // makes it empty.
    CTextBlock::WriteStyleRun(&empty, 0, nullptr);
    state->m_textBlock.Open(offset, static_cast<int>(score->GetPackedPos(0)), empty.c_str());
    state->m_nEditOffset = offset;
    state->m_nLyricMode = 0;
    EXPECT_EQ(services.EndTextEdit(*score), 1);
    EXPECT_EQ(At(1, 0, tag::kText), -1);
    EXPECT_FALSE(state->IsEditing());
}

TEST_F(TextCommitTest, AFontIsScaledToTheFrameResolutionForTheDevice) {
    OnStaff(0, 0);
    const auto frame = score->GetFrameInfo(0);
    // The resolution is a two-byte field, so the frame must reach two bytes past its offset before
    // it is written.
    ASSERT_GE(frame.size(), layout::frame::kResolution + 2);
    constexpr int resolution = 300;
    fld::SetU16(frame, layout::frame::kResolution, resolution);
    TextStyle style;
    style.SetHeight(-24);
    style.SetWidth(10);
    RecordingDC screen;
    screen.SetLogPixelsY(96);
    // Height is scaled by frame resolution over device resolution: -24 * 300 / 96 = -75.
    EXPECT_EQ(services.ScaleLogFont(style, 0, &screen, nullptr).height, MulDiv(-24, resolution, 96));
    screen.SetLogPixelsY(192);
    EXPECT_EQ(services.ScaleLogFont(style, 0, &screen, nullptr).height, MulDiv(-24, resolution, 192));
    RecordingDC printer;
    printer.SetPrinting(true);
    printer.SetLogPixelsY(600);
    // The printer's own 600 would give -12; with 96 in its place the height is -75, the same as on
    // the screen.
    EXPECT_EQ(services.ScaleLogFont(style, 0, &printer, nullptr).height, MulDiv(-24, resolution, 96))
        << "a printer counts 96 dots per inch";
    const ZoomRatio half{1, 2};
    screen.SetLogPixelsY(96);
    const FontDesc zoomed = services.ScaleLogFont(style, 0, &screen, &half);
    // The zoom is applied to the height after the resolution scaling. The width takes the zoom
    // alone, so 10 is not multiplied by 300 / 96.
    EXPECT_EQ(zoomed.height, half.Scale(MulDiv(-24, resolution, 96)));
    EXPECT_EQ(zoomed.width, half.Scale(10));
    style.SetHeight(0);
    // A height of 0 becomes -1, so the scaled font does not get a zero height.
    EXPECT_EQ(services.ScaleLogFont(style, 0, &screen, nullptr).height, -1);
}

}  // namespace
}  // namespace lyr::test
