/*
 * Runs the view's dialogs modally over the main window, or with no parent while there is no main
 * window. Colour and play-range choices are worked on in copies, so a cancelled dialog leaves the
 * caller's values as they were.
 */
#include "app/ViewColourChooser.h"

#include <array>
#include <cstdint>

#include "app/AppStrings.h"
#include "app/ColorDlg.h"
#include "app/SettingsBlocks.h"
#include "midi/views/dialogs/PlayRangeDlg.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/Wnd.h"
#include "tools/dialogs/VoiceColorsDlg.h"

namespace lyr {

bool ChooseProgramColour(COLORREF& colour) {
    CWnd* main = AfxGetMainWnd();
    CColorDlg dialog(colour, main != nullptr ? main->GetWidget() : nullptr);
    if (dialog.DoModal() != IDOK) return false;
    colour = dialog.GetColor();
    return true;
}

bool ViewColourChooser::ChooseColour(COLORREF& colour) { return ChooseProgramColour(colour); }

bool ViewColourChooser::VoiceColours(bool hiddenSymbols) {
    CWnd* main = AfxGetMainWnd();
    std::array<std::uint8_t, vovviewblock::kSize> builtin{};
    // The dialog gets the built-in block beside the flag; the array is zeroed first, so its bytes
    // are defined before the load.
    RcDataResource().Load(ids::kProfileVovView, builtin);
    return RunVoiceColorsDialog(hiddenSymbols, builtin, main != nullptr ? main->GetWidget() : nullptr);
}

bool ViewColourChooser::PlayRange(PlayRangeChoice& choice) {
    CWnd* main = AfxGetMainWnd();
    PlayRangeFields fields;
    fields.first = choice.first;
    fields.last = choice.last;
    fields.from = choice.from;
    fields.to = choice.to;
    fields.wholeSong = choice.wholeScore;
    fields.loop = choice.loop;
    if (!RunPlayRangeDialog(fields, main != nullptr ? main->GetWidget() : nullptr)) return false;
    // The first and last values only go in; the dialog's answer is the range, the whole-song
    // choice and the loop.
    choice.from = fields.from;
    choice.to = fields.to;
    choice.wholeScore = fields.wholeSong;
    choice.loop = fields.loop;
    return true;
}

ViewColourChooser& ProgramViewColourChooser() {
    static ViewColourChooser chooser;
    return chooser;
}

}  // namespace lyr
