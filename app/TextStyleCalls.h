#pragma once
// The text services the program installs: notation editing's, with the
// text and lyric tools' style command opening the "Text style" dialog on the
// score's styles.

#include "notation/edit/text/TextCommit.h"

class QWidget;

namespace lyr {

class ProgramTextServices final : public EditingTextServices {
public:
    // The dialog with `preset` chosen (a lyric being edited: lyric mode);
    // on OK the score's styles take the dialog's, the styles deleted there
    // go (their texts to the default style, the later ones renumbered) and
    // the chosen index is answered; -1 on Cancel.
    int ChooseTextStyle(CEMFEditScore& score, int preset) override;
};

ProgramTextServices& ProgramTextServiceCalls();

struct TextFontChoice;
// The font step of the text style and Titles dialogs in the program: the
// font dialog, then the program's colour dialog; false when either is cancelled.
bool ChooseProgramTextFont(TextFontChoice& choice, QWidget* parent);

}  // namespace lyr
