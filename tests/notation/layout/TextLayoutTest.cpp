#include <gtest/gtest.h>

#include "model/score/EditScore.h"
#include "model/score/ScoreCompanions.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextItemLayout.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr {
namespace {

using namespace layout;

class TextLayoutTest : public test::TextEditFixture {
protected:
    void SetUp() override {
        TextEditFixture::SetUp();
        // A fatal failure in the base SetUp returns only from the function it happened in, so it
        // is checked before anything is built on it.
        if (HasFatalFailure()) return;
        Build({2});
        MakeEditedScore(2);
    }
    // Reads through row 0, so the offset has to belong to the staff that row 0 stands on.
    RECT BoxOf(int offset) {
        RECT box{};
        CTextElement(score.get(), 0, offset).GetRect(&box);
        return box;
    }
};

TEST_F(TextLayoutTest, ANewDocumentScoreObjectStartsEmpty) {
    EXPECT_EQ(score->m_wFileVersion, 0);
    EXPECT_EQ(score->GetView(), nullptr);
    EXPECT_EQ(score->GetSelectedCount(), 0);
    EXPECT_EQ(score->m_nChangeCount, 0);
    EXPECT_EQ(score->m_nVoiceButton, 1);
    EXPECT_EQ(score->m_nDragRecord, -1);
    EXPECT_EQ(score->m_nDragState, 0);
    // An empty guitar chord: its tag and length, nothing else.
    EXPECT_EQ(RecordTag(score->m_guitarChord.data()), tag::kGuch);
    // Four tag bytes, this length byte and the 67 zeros after it add up to 72.
    EXPECT_EQ(score->m_guitarChord[4], 72);
    EXPECT_EQ(std::count(score->m_guitarChord.begin() + 5, score->m_guitarChord.end(), 0), 67);
    EXPECT_FALSE(state->IsEditing());
    EXPECT_EQ(state->m_marks.Head(), 0);

    tools.state = editmode::kEditShape;  // Edit Shape mode arms the drag state of the next one
    // The drag state is taken from the tool state during construction, so the tool is set first;
    // `score`, made earlier, keeps its 0.
    CEMFEditScore armed(header, data);
    EXPECT_EQ(armed.m_nDragState, 1);
}

TEST_F(TextLayoutTest, TheEditStateHooksAnswerWhileAnEditIsOpen) {
    EXPECT_EQ(EditState().DragState(*score), 0);
    score->BeginUndoStep(512);
    // An edit offset other than -1 counts as an open edit: DragState then answers 1 although
    // m_nDragState is still 0.
    state->m_nEditOffset = 44;
    EXPECT_EQ(EditState().DragState(*score), 1);
    EXPECT_EQ(score->EndUndoStep(1), kUndoStepBusy);  // the step waits for the edit to end
    EXPECT_EQ(score->PendingUndoLevel(), 512);
    state->m_nEditOffset = -1;
    // With no edit open the answer follows m_nDragState: 2 is passed on, while 1 is reported as 0.
    score->m_nDragState = 2;
    EXPECT_EQ(EditState().DragState(*score), 2);
    score->m_nDragState = 1;  // armed only
    EXPECT_EQ(EditState().DragState(*score), 0);
    // The same call that was refused during the edit now closes the step, and the pending level
    // drops from 512 to 0.
    score->EndUndoStep(1);
    EXPECT_EQ(score->PendingUndoLevel(), 0);

    CEMFScore plain(header, data);  // not a document's
    EXPECT_EQ(EditState().DragState(plain), 0);
}

// RecordRect returns 0 and clears the rectangle when the box is empty. Otherwise it returns the
// record's word at byte 6, scaled like the box: 8 at a quarter gives 2.
TEST_F(TextLayoutTest, RecordRectangles) {
    CStaffGeometry flat, quarter;
    const ZoomRatio zoom{1, 4};
    ASSERT_EQ(flat.Init(score.get(), 0, nullptr), 1);
    ASSERT_EQ(quarter.Init(score.get(), 0, &zoom), 1);
    const struct {
        std::int16_t left, top, right, bottom, word;
        const CStaffGeometry* geometry;
        int result;
        RECT rect;
    } cases[] = {
        {10, 5, 10, 20, 7, &flat, 0, {}},                   // no width
        {10, 20, 30, 20, 7, &flat, 0, {}},                  // no height
        {10, 5, 30, 20, 7, &flat, 7, {60, 0, 80, 0}},       // moved by the origin (top below)
        {10, 5, 11, 6, 8, &quarter, 2, {0, 0, 1, 1}},       // a unit box stays a pixel
    };
    for (const auto& c : cases) {
        // The record is laid out by hand, low byte first: the tag in bytes 0 to 3, the word at 6,
        // then left, top, right and bottom at 8, 10, 12 and 14.
        std::array<std::uint8_t, 20> record{};
        const std::uint32_t text = tag::kText;
        for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text >> (8 * i));
        const std::int16_t words[] = {c.word, c.left, c.top, c.right, c.bottom};
        for (int i = 0; i < 5; ++i) {
            record[static_cast<std::size_t>(6 + 2 * i)] = static_cast<std::uint8_t>(words[i] & 0xFF);
            record[static_cast<std::size_t>(7 + 2 * i)] = static_cast<std::uint8_t>((words[i] >> 8) & 0xFF);
        }
        // Filled with ones, so that a cleared rectangle proves it was written.
        RECT rect{1, 1, 1, 1};
        EXPECT_EQ(RecordRect(record, &rect, *c.geometry), c.result) << c.left << "," << c.right;
        if (c.result == 0) {
            EXPECT_EQ(rect, RECT{});
        } else if (c.geometry == &flat) {
            EXPECT_EQ(rect.left, c.rect.left);
            EXPECT_EQ(rect.right, c.rect.right);
            // The top depends on where the staff lies, so only the height is checked: 20 - 5.
            EXPECT_EQ(rect.bottom - rect.top, 15);
        } else {
            // A side of 1 at a quarter would round to 0 and the box would vanish, hence the
            // minimum of one pixel.
            EXPECT_GE(rect.right - rect.left, 1);
            EXPECT_GE(rect.bottom - rect.top, 1);
        }
    }
    std::array<std::uint8_t, 20> boxless{'n', 'o', 't', '~'};
    RECT rect{};
    EXPECT_EQ(RecordRect(boxless, &rect, flat), 0);
}

TEST_F(TextLayoutTest, TheBoxComesFromTheFontMetrics) {
    const int baseline = PutText(100, 110, Run(13, "ab"));
    Set(baseline, rec::hdr::kAnchor, 0x01);
    // With anchor 1 the given top of 50 is the baseline, so the box runs from 34 to 55.
    CTextElement(score.get(), 0, baseline).SetRect(RECT{100, 50, 110, 60}, 0x01);
    EXPECT_EQ(LayoutTextItem(*score, 0, baseline), baseline);
    // The top from the ascent above the baseline, then the height from there.
    EXPECT_EQ(BoxOf(baseline), (RECT{100, 50 - 16, 100 + 30 + 1, 50 - 16 + 20 + 1}));  // "ab " at 10 a character
    // The anchor is cleared once it is applied. If it stayed, a second layout would take the new
    // top for a baseline and move the text up again.
    EXPECT_EQ(Field(baseline, rec::hdr::kAnchor), 0);

    const int bottom = PutText(200, 210, Run(13, "abc"));
    // Anchor 2 keeps the bottom at 90 and sets the top from the text height, giving 69.
    CTextElement(score.get(), 0, bottom).SetRect(RECT{200, 10, 210, 90}, 0x02);
    LayoutTextItem(*score, 0, bottom);
    EXPECT_EQ(BoxOf(bottom), (RECT{200, 90 - 20 - 1, 200 + 40 + 1, 90}));

    const int plain = PutText(300, 310, Run(13, "a"));
    // Without an anchor the top stays at 10, and the old right and bottom edges have no effect.
    CTextElement(score.get(), 0, plain).SetRect(RECT{300, 10, 310, 90}, 0);
    LayoutTextItem(*score, 0, plain);
    EXPECT_EQ(BoxOf(plain), (RECT{300, 10, 300 + 20 + 1, 10 + 20 + 1}));

    EXPECT_EQ(LayoutTextItem(*score, 0, -1), -1);
    state->m_pMeasuring = nullptr;  // no view
    EXPECT_EQ(LayoutTextItem(*score, 0, plain), -1);
}

TEST_F(TextLayoutTest, TheEditedTextIsStoredFirstAndItsRectanglesKept) {
    const int text = PutText(100, 110, Run(13, "a"));
    CTextElement(score.get(), 0, text).SetRect(RECT{100, 10, 200, 30}, 0);
    // The record still holds "a" while the open edit holds "abcd"; the edit is tied to this text
    // by its offset and row 0's packed position.
    state->m_textBlock.Open(text, static_cast<int>(score->GetPackedPos(0)), Run(13, "abcd").c_str());
    state->m_nEditOffset = text;
    state->m_dwEditPos = score->GetPackedPos(0);
    state->m_scroll = POINT{5, 7};
    LayoutTextItem(*score, 0, text);
    EXPECT_STREQ(CTextElement(score.get(), 0, text).GetText(), Run(13, "abcd").c_str());
    // Five characters with the space, so the width comes from the edited text and not from the
    // stored "a".
    EXPECT_EQ(BoxOf(text).right, 100 + 50 + 1);
    POINT origin{};
    score->GetStaffOrigin(&origin, 0);
    EXPECT_EQ(state->m_editRect.left, 100 + origin.x);
    // This is the box from before the layout, moved by the scroll of (5, 7) and widened by 10 on
    // the right.
    EXPECT_EQ(state->m_repaintRect, (RECT{105, 17, 200 + 5 + 10, 37}));
}

// A face whose characters keep their width whatever width is asked for.
class FixedWidthDC : public RecordingDC {
public:
    bool GetTextExtent(std::string_view text, SIZE* out) override {
        *out = SIZE{static_cast<std::int32_t>(text.size()) * 10, 20};
        return true;
    }
};

class FixedWidthMeasuring : public MeasuringDcProvider {
public:
    std::unique_ptr<DeviceContext> ClientDC() override { return std::make_unique<FixedWidthDC>(); }
};

TEST_F(TextLayoutTest, FittingToTheBoxChangesTheStyleWidthAndAlwaysEnds) {
    TextStyle& fitted = score->TextStyles().ElementAt(0);
    fitted.SetName("Fitting Text");  // byte 7 is ' '
    const int text = PutText(0, 0, Run(13, "abcd"));
    CTextElement(score.get(), 0, text).SetRect(RECT{0, 50, 100, 60}, 0x01);
    LayoutTextItem(*score, 0, text);
    EXPECT_EQ(fitted.Width(), 20);  // "abcd " five characters over 100 units
    EXPECT_EQ(BoxOf(text).right, 101);

    // Far too narrow: the width stops at 1.
    fitted.SetWidth(0);
    CTextElement(score.get(), 0, text).SetRect(RECT{0, 50, 1, 60}, 0x01);
    // Even at width 1 the five characters need 5 units in a box of 1, so the search needs a floor
    // to end.
    LayoutTextItem(*score, 0, text);
    EXPECT_EQ(fitted.Width(), 1);

    // A face that ignores the width: the loop ends at once and nothing changes.
    FixedWidthMeasuring fixed;
    state->m_pMeasuring = &fixed;
    fitted.SetWidth(0);
    // The five characters stay 50 wide against a box of 1000, so no style width could ever fill
    // it.
    CTextElement(score.get(), 0, text).SetRect(RECT{0, 50, 1000, 60}, 0x01);
    LayoutTextItem(*score, 0, text);
    EXPECT_EQ(fitted.Width(), 0);
}

TEST_F(TextLayoutTest, LayingOutAllTextsPutsRowThreeBack) {
    const int first = PutText(100, 100, Run(13, "a"));
    CTextElement(score.get(), 0, first).SetRect(RECT{100, 10, 100, 90}, 0);
    ASSERT_TRUE(OnStaff(1));
    const int second = PutText(100, 100, Run(13, "ab"));
    CTextElement(score.get(), 0, second).SetRect(RECT{100, 10, 100, 90}, 0);
    // Row 3 is put on staff 1 so that a layout pass ending on another staff would show.
    EXPECT_NE(score->SyncRow(3, 0, kDepthStaff), 0);  // row 3 on staff 1

    LayoutAllTextItems(*score);
    EXPECT_EQ(EmfCurStaff(data, 3), 1);
    EXPECT_EQ(BoxOf(second).right, 100 + 30 + 1);
    // Row 0 has to move to staff 0 before BoxOf can read the first text.
    ASSERT_TRUE(OnStaff(0));
    EXPECT_EQ(BoxOf(first).right, 100 + 20 + 1);
}

}  // namespace
}  // namespace lyr
