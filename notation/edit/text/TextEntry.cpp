/*
 * Carries out the Text tool's click and the choice of a text style. A click first commits the edit
 * in progress, then the tool class picks insert, change, delete or move. Insert and change open an
 * undo step and leave it open with the text block, so that EndTextEdit can close it when typing is
 * done; delete and move close theirs before they return. The shared ScoreEditState remembers which
 * record or chord is being edited and whether it is a lyric.
 */
#include "notation/edit/text/TextEntry.h"

#include <string>

#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EditScore.h"
#include "notation/edit/text/EntryCommon.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/TextEditHooks.h"
#include "notation/layout/TextItemLayout.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordTags.h"
#include "store/undo/UndoRing.h"

namespace lyr {
namespace {


// Staff coordinates become page coordinates by adding the staff's origin: with an origin of (100,
// 400), the point (10, 5) becomes (110, 405).
RECT ToPage(CEMFEditScore& score, RECT rect) {
    POINT origin{};
    score.GetStaffOrigin(&origin, 0);
    return RECT{rect.left + origin.x, rect.top + origin.y, rect.right + origin.x, rect.bottom + origin.y};
}

int InsertText(CEMFEditScore& score, ScoreEditState& state, const RECT& rect) {
    score.BeginUndoStep(kUndoStaff);
    std::string empty;
    CTextBlock::WriteStyleRun(&empty, 0, nullptr);
    // The box is widened by one unit on each side, so a plain click still gives a box with some
    // extent.
    const RECT box = ToPage(score, RECT{rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1});
    CTextElement text(&score, 0, -1);
    const int offset = text.InsertText(box, empty.c_str());
    if (offset <= 0) {
        score.EndUndoStep(0);
        return 0;
    }
    const int tool = ToolState().ToolState();
    if (tool & editmode::kHiddenSymbols) text.SetHidden(1);
    // The tool switches to change so that the next click edits texts. The saved class lets
    // ChangeText go back to insert when a click hits no text.
    state.m_nSavedToolClass = tool & kTextToolClasses;
    ToolState().SetToolClass(editmode::kChange);
    text.SetStyle(0);
    OpenBlockOn(score, state, 0, text.Offset(), empty.c_str(), false);
    LayoutTextItem(score, 0, text.Offset());
    ScoreMidiCalls().RenderStaffFrom(score.GetData(), 0, text.Offset());
    return 3;
}

int ChangeText(CEMFEditScore& score, ScoreEditState& state, const RECT& rect, const ZoomRatio* zoom) {
    CTextElement text(&score, 0, -1);
    if (text.FindAt(rect.left, rect.top, tag::kText) < 0) {
        // A click beside all texts ends a round of typing that began with insert. The saved class
        // is cleared so this happens once.
        if (state.m_nSavedToolClass & editmode::kInsert) {
            ToolState().SetToolClass(editmode::kInsert);
            state.m_nSavedToolClass = 0;
        }
        return 3;
    }
    score.BeginUndoStep(kUndoStaff);
    const char* stored = text.GetText();
    OpenBlockOn(score, state, 0, text.Offset(), stored ? stored : "", false);
    LayoutTextItem(score, 0, text.Offset());
    CTextBlock& block = state.m_textBlock;
    text.GetRect(&block.Box());
    block.SetMousePoint(rect.left, rect.top, true);
    const TextStyle* style = text.GetStyleRecord();
    // The caret can only be placed from the click with the text's own font selected for measuring.
    // Without a device or a style record this step is skipped.
    if (std::unique_ptr<DeviceContext> dc = ClientDC(state); dc && style) {
        dc->SelectFont(TextEditing().ScaleLogFont(*style, 0, dc.get(), zoom), nullptr);
        block.ApplyMousePoint(dc.get(), zoom);
    }
    return 3;
}

int DeleteText(CEMFEditScore& score, const RECT& rect) {
    score.BeginUndoStep(kUndoStaff);
    CTextElement text(&score, 0, -1);
    // DeleteTextAt is given page coordinates, whereas FindAt in ChangeText takes the click as it
    // comes.
    const RECT page = ToPage(score, rect);
    const bool deleted = text.DeleteTextAt(POINT{page.left, page.top}) > 0;
    score.EndUndoStep(deleted ? 1 : 0);
    if (!deleted) return 0;
    ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0), score.GetCurPage(0),
                                 score.GetCurPart(0));
    return 3;
}

int MoveText(CEMFEditScore& score) {
    score.BeginUndoStep(kUndoStaff);
    // -1 means that no record was dragged, so the step is closed with 0.
    if (score.m_nDragRecord == -1) {
        score.EndUndoStep(0);
        return 0;
    }
    ElementLayout().MoveRecordIntoOrder(&score, 0, score.m_nDragRecord, 1);
    score.EndUndoStep(1);
    return 3;
}

}  // namespace

// The verse mode and current verse are set before the block opens. The offset and mode kept in the
// state tell EndTextEdit later where the string belongs.
void OpenBlockOn(CEMFEditScore& score, ScoreEditState& state, int row, int offset, const char* text, bool lyric) {
    CTextBlock& block = state.m_textBlock;
    block.SetVerseMode(lyric ? 1 : 0);
    if (lyric) block.SetCurrentRun(state.m_nVerse);
    const std::uint32_t packed = score.GetPackedPos(row);
    block.Open(offset, static_cast<int>(packed), text);
    state.m_nEditOffset = offset;
    state.m_dwEditPos = packed;
    state.m_nLyricMode = lyric ? 1 : 0;
}

std::unique_ptr<DeviceContext> ClientDC(ScoreEditState& state) {
    return state.m_pMeasuring ? state.m_pMeasuring->ClientDC() : nullptr;
}

int TextToolClick(CEMFEditScore& score, const RECT& rect, const ZoomRatio* zoom) {
    ScoreEditState* state = EditStateOf(score);
    if (!state) return 0;
    // The old edit must be committed before its mode is cleared, since EndTextEdit chooses between
    // lyric and text record by m_nLyricMode.
    TextEditing().EndTextEdit(score);
    state->m_nLyricMode = 0;
    switch (ToolState().ToolState() & kTextToolClasses) {
        case editmode::kInsert: return InsertText(score, *state, rect);
        case editmode::kChange: return ChangeText(score, *state, rect, zoom);
        case editmode::kDeleteGroup: return DeleteText(score, rect);
        case editmode::kEditShape: return MoveText(score);
        default: return 0;
    }
}

int EditTextStyle(CEMFEditScore& score, int applyToSelection) {
    ScoreEditState* state = EditStateOf(score);
    if (!state || (!state->IsEditing() && applyToSelection == 0)) return 0;
    // A lyric being edited takes precedence over the selection. A negative choice leaves
    // everything unchanged in all three branches.
    if (state->IsEditing() && state->m_nLyricMode == 1) {
        const int chosen = TextEditing().ChooseTextStyle(score, state->m_nLyricStyle);
        if (chosen < 0) return 0;
        state->m_nLyricStyle = chosen;
        UpdateLyricEditRect(score, 0, state->m_nEditOffset);
        return 1;
    }
    if (applyToSelection != 0) {
        const int chosen = TextEditing().ChooseTextStyle(score, 0);
        if (chosen < 0) return 0;
        TextEditing().ApplyToSelectedTexts(score, chosen);
        LayoutAllTextItems(score);
        return 1;
    }
    // This point is reached only while a text is being edited, so the offset names its record.
    CTextElement text(&score, 0, state->m_nEditOffset);
    const int chosen = TextEditing().ChooseTextStyle(score, text.GetStyleIndex(false));
    if (chosen < 0) return 0;
    text.SetStyle(chosen);
    LayoutAllTextItems(score);
    return 1;
}

}  // namespace lyr
