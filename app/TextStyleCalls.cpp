/*
 * Opens the text style dialog on a score's styles, and chains the font and colour dialogs into one
 * choice that is taken whole or not at all.
 */
#include "app/TextStyleCalls.h"

#include <QApplication>

#include "app/ColorDlg.h"
#include "model/score/EditScore.h"
#include "notation/edit/records/TextStyles.h"
#include "notation/layout/ScoreEditState.h"
#include "tools/dialogs/TextFontChooser.h"
#include "tools/dialogs/TextStyleDlg.h"

namespace lyr {

int ProgramTextServices::ChooseTextStyle(CEMFEditScore& score, int preset) {
    const ScoreEditState* state = EditStateOf(score);
    // A score without an edit state counts as not being edited: the dialog then gets an empty text
    // and lyric mode 0.
    const bool editing = state != nullptr && state->IsEditing();
    CTextStyleDlg dialog(&score.TextStyles(), editing ? state->m_textBlock.Text() : std::string(),
                         QApplication::activeWindow());
    dialog.m_current = preset;
    dialog.m_lyricMode = editing && state->m_nLyricMode == 1 ? 1 : 0;
    if (dialog.DoModal() != IDOK) return -1;
    for (int index : dialog.Deleted()) DeleteTextStyle(score, index);
    return dialog.m_current;
}

bool ChooseProgramTextFont(TextFontChoice& choice, QWidget* parent) {
    // Works on a copy, so cancelling the colour dialog after a font was picked still leaves the
    // caller's font and colour unchanged.
    TextFontChoice chosen = choice;
    if (!ChooseTextFontFace(chosen, parent)) return false;
    CColorDlg colour(choice.colour, parent);
    if (colour.DoModal() != IDOK) return false;
    chosen.colour = colour.GetColor();
    choice = chosen;
    return true;
}

ProgramTextServices& ProgramTextServiceCalls() {
    static ProgramTextServices services;
    return services;
}

}  // namespace lyr
