#include "notation/layout/TextEditHooks.h"

#include <algorithm>

#include "model/elements/ChordElements.h"
#include "model/score/EditScore.h"
#include "model/score/TextStyleLib.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/ZoomRatio.h"
#include "store/records/RecordTags.h"

namespace lyr {

HookSlot<ToolStateHooks>& ToolStateSlot() {
    // Declared before the slot that points to it, so it is built first and destroyed last.
    static ToolStateHooks noPalette;
    static HookSlot<ToolStateHooks> slot(&noPalette);
    return slot;
}

HookSlot<TextEditServices>& TextEditServicesSlot() {
    static TextEditServices standIns;
    static HookSlot<TextEditServices> slot(&standIns);
    return slot;
}

FontDesc TextEditServices::ScaleLogFont(const TextStyle& style, int /*row*/, DeviceContext* /*dc*/,
                                        const ZoomRatio* zoom) {
    FontDesc font;
    font.face = std::string(style.FaceName());
    font.weight = style.Weight();
    font.italic = style.Italic();
    const int width = style.Width();
    font.height = zoom ? zoom->Scale(style.Height()) : style.Height();
    font.width = zoom ? zoom->Scale(width) : width;
    // Zooming can shrink a small height to 0, which GDI takes as a request for its default height.
    if (font.height == 0) font.height = -1;
    return font;
}

int TextEditServices::MaxLyricVerses(CEMFScore& score, int row) {
    int most = 0;
    CVrteElement chord(&score, row, 0);
    while (chord.FindNext(tag::kVrte) >= 0) {
        // Chords without a lyric are passed over, so a row with none gives 0.
        if (const char* lyric = chord.GetLyric()) most = std::max(most, CTextBlock::GetLineCount(CStringItem(lyric)));
    }
    return most;
}

int TextEditServices::EndTextEdit(CEMFEditScore& score) {
    ScoreEditState* state = EditStateOf(score);
    if (!state || !state->IsEditing()) return 0;
    state->m_textBlock.Close();
    state->m_nEditOffset = -1;
    // An undo step is ended only if one is pending; an edit may close without one.
    if (score.PendingUndoLevel() != 0) score.EndUndoStep(1);
    return 1;
}

}  // namespace lyr
