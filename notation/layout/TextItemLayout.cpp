/*
 * Measures text items with the editing view's client DC and writes the resulting boxes back to
 * their records. LayoutTextItem handles one item: it takes over the text being edited, turns a
 * baseline or bottom anchor into an ordinary box, and updates the edit state's rectangles.
 * LayoutAllTextItems runs it over each staff of the score. Without an edit state and its measuring
 * provider nothing is laid out.
 */
#include "notation/layout/TextItemLayout.h"

#include <cstdlib>

#include "model/elements/TaggedElements.h"
#include "model/score/EditScore.h"
#include "model/score/ScorePos.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/DeviceContext.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {
namespace {

constexpr int kBaselineBit = rec::text::kTopIsBaseline;
constexpr int kBottomAnchorBit = rec::text::kBottomAnchored;

bool FitsToWidth(const TextStyle& style) { return style.bytes[7] == ' '; }

int TextWidth(DeviceContext* dc, const std::string& text) {
    SIZE size;
    dc->AttributeDC()->GetTextExtent(text, &size);
    return size.cx;
}

// Steps the character width towards the box's width: one unit at a time
// while the overflow keeps its sign, stopping as well when a step no longer
// changes the extent (a face that ignores the width) or the width reaches 1.
// Answers the width whose overflow is smallest.
int FitWidth(DeviceContext* dc, FontDesc font, const std::string& text, int left, int right) {
    TextMetrics metrics;
    dc->AttributeDC()->GetTextMetrics(&metrics);
    // A font width of 0 leaves the choice to the face, so stepping starts from its average
    // character width.
    int width = font.width > 0 ? font.width : metrics.aveCharWidth;
    int extent = TextWidth(dc, text);
    int overflow = left + extent - right;
    const int step = overflow > 0 ? -1 : 1;
    // If no trial comes closer, the original width is returned, even 0, and the caller leaves the
    // style alone.
    int best = font.width;
    int bestOverflow = overflow;
    while (overflow != 0 && !(step < 0 && width <= 1)) {
        font.width = width + step;
        if (!dc->SelectFont(font, nullptr)) break;
        const int nextExtent = TextWidth(dc, text);
        const int next = left + nextExtent - right;
        if (std::abs(next) < std::abs(bestOverflow)) {
            best = font.width;
            bestOverflow = next;
        }
        if (nextExtent == extent || (next > 0) != (overflow > 0)) break;
        width = font.width;
        extent = nextExtent;
        overflow = next;
    }
    return best;
}

}  // namespace

// Runs are joined with nothing between them. Using GetRunCount keeps an empty word end in the
// count.
std::string AllLines(const CStringItem& item) {
    std::string lines;
    std::string line;
    for (int n = 0, runs = CTextBlock::GetRunCount(item); n < runs; ++n) lines += *CTextBlock::GetLine(item, &line, n);
    return lines;
}

// Returns the offset on success and -1 when the item cannot be measured. The box is written only
// at the end, so a failure leaves it as it was.
int LayoutTextItem(CEMFEditScore& score, int row, int offset) {
    ScoreEditState* state = EditStateOf(score);
    if (offset == -1 || !state || !state->m_pMeasuring) return -1;
    std::unique_ptr<DeviceContext> dc = state->m_pMeasuring->ClientDC();
    if (!dc) return -1;
    CTextElement text(&score, row, offset);
    if (!text.GetText20()) return -1;

    const bool edited = state->IsEditing() && state->m_nLyricMode == 0 && state->m_nEditOffset == offset &&
                        state->m_dwEditPos == score.GetPackedPos(row);
    // The edit's text goes into the record before measuring, so the stored text and the new box
    // belong together.
    if (edited) text.SetText(state->m_textBlock.Text().c_str());

    const char* stored = text.GetText();
    const std::string measured = AllLines(CStringItem(stored ? stored : "")) + " ";
    const TextStyle* style = text.GetStyleRecord();
    if (!style) return -1;
    FontDesc font = TextEditing().ScaleLogFont(*style, row, dc.get(), nullptr);
    FontDesc previous;
    if (!dc->SelectFont(font, &previous)) return -1;

    RECT old{};
    text.GetRect(&old);
    RECT box = old;
    // The flag word is stored low byte first: bytes 0x34 and 0x12 give 0x1234.
    int word = RecordByte(text, 6) | RecordByte(text, 7) << 8;
    if (word & kBaselineBit) {
        // Clearing the bit makes the conversion happen once; left set, each new layout would raise
        // the box by another ascent. A baseline at 200 with ascent 30 and descent 8 gives top 170
        // and bottom 208.
        word &= ~kBaselineBit;
        TextMetrics metrics;
        dc->AttributeDC()->GetTextMetrics(&metrics);
        const int y = box.top;
        box.top = y - metrics.ascent;
        box.bottom = y + metrics.descent;
        if (FitsToWidth(*style)) {
            const int width = FitWidth(dc.get(), font, measured, box.left, box.right);
            if (width != font.width) {
                // The fitted width is stored in the score's style, not in this record, so it also
                // affects other items that use the style.
                score.TextStyles().ElementAt(text.GetStyleIndex(false)).SetWidth(width);
                font.width = width;
            }
            // Needed even when the width is unchanged, because FitWidth leaves a trial font
            // selected and the extent below must come from the final one.
            dc->SelectFont(font, nullptr);
        }
    }
    SIZE size;
    dc->AttributeDC()->GetTextExtent(measured, &size);
    box.right = box.left + size.cx + 1;
    if (word & kBottomAnchorBit) {
        // Here the bottom stays and the top moves: bottom 300 with a text height of 20 gives top
        // 279. This bit too is used up, and later layouts keep the top.
        word &= ~kBottomAnchorBit;
        box.top = box.bottom - size.cy - 1;
    } else {
        box.bottom = box.top + size.cy + 1;
    }
    text.SetRect(box, word);
    dc->SelectFont(previous, nullptr);

    if (edited) {
        POINT origin{};
        score.GetStaffOrigin(&origin, row);
        state->m_editRect = RECT{box.left + origin.x, box.top + origin.y, box.right + origin.x, box.bottom + origin.y};
        // The repaint area comes from the old box, so that the previous drawing is covered, with a
        // tenth of its width added on the right: 20 more for a width of 200.
        const int widen = (old.right - old.left) / 10;
        state->m_repaintRect = RECT{old.left + state->m_scroll.x, old.top + state->m_scroll.y,
                                    old.right + state->m_scroll.x + widen, old.bottom + state->m_scroll.y};
    }
    return offset;
}

void LayoutAllTextItems(CEMFEditScore& score) {
    CScorePos keep(&score, kScratchRow, 0);
    score.SelectContext();
    const ScoreData data = score.GetData();
    // Each seek returns 0 past the last index, which ends that level. The indexes restart at 0
    // inside every parent.
    for (int part = 0; EmfSeekPart(data, kScratchRow, part) != 0; ++part) {
        for (int page = 0; EmfSeekPage(data, kScratchRow, page) != 0; ++page) {
            for (int system = 0; EmfSeekSystem(data, kScratchRow, system) != 0; ++system) {
                for (int staff = 0; EmfSeekStaff(data, kScratchRow, staff) != 0; ++staff) {
                    CTextElement text(&score, kScratchRow, 0);
                    while (text.FindNext(tag::kText) >= 0) LayoutTextItem(score, kScratchRow, text.Offset());
                }
            }
        }
    }
}

}  // namespace lyr
