// The score document's Titles and Starting Measure dialogs and the score
// view's Go To dialog, as the program runs them.

#include <QApplication>

#include <algorithm>

#include "app/ScoreToolDialogCalls.h"
#include "app/program/MainStatusBar.h"
#include "platform/ui/WinApp.h"
#include "tools/dialogs/GoToDlg.h"
#include "tools/dialogs/StartMeasureDlg.h"
#include "tools/dialogs/TitlesDlg.h"

namespace lyr {

namespace {

constexpr std::uint32_t kGoToRequest = kGoToPart | kGoToPage;  // bits 8-9 of the application flag word: kind + 1

// The colour of a title font is held in its value field.
TextFontChoice ChoiceOf(const TitleFont& font) {
    TextFontChoice choice;
    choice.logFont = font.logFont;
    choice.colour = font.value;
    return choice;
}

TitleFont FontOf(const TextFontChoice& choice) { return TitleFont{choice.logFont, choice.colour}; }

}  // namespace

int TakeGoToRequest() {
    CWinApp* app = AfxGetApp();
    // With no application the answer is -1, the same as for no request.
    if (app == nullptr) return -1;
    // The field holds the kind plus one so that 0 can mean no request: 0x200 shifted down gives 2
    // and answers kind 1, while 0 answers -1.
    const int request = static_cast<int>((app->m_nAppFlags & kGoToRequest) >> 8);
    // Clearing the bits makes the request good for one opening only.
    app->m_nAppFlags &= ~kGoToRequest;
    return request - 1;
}

bool ProgramScoreTools::Titles(TitlesChoices& choices) {
    CTitlesDlg dialog(QApplication::activeWindow());
    // The dialog edits its own copies; choices is written only after OK, so Cancel leaves every
    // field as it was.
    dialog.m_title = choices.title;
    dialog.m_composer = choices.composer;
    dialog.m_partName = choices.partName;
    dialog.m_useTitle = choices.showTitle ? 1 : 0;
    dialog.m_useComposer = choices.showComposer ? 1 : 0;
    dialog.m_usePartName = choices.showPartName ? 1 : 0;
    dialog.m_titleFont = ChoiceOf(choices.titleFont);
    dialog.m_composerFont = ChoiceOf(choices.composerFont);
    if (dialog.DoModal() != IDOK) return false;
    choices.title = dialog.m_title;
    choices.composer = dialog.m_composer;
    choices.partName = dialog.m_partName;
    choices.showTitle = dialog.m_useTitle != 0;
    choices.showComposer = dialog.m_useComposer != 0;
    choices.showPartName = dialog.m_usePartName != 0;
    choices.titleFont = FontOf(dialog.m_titleFont);
    choices.composerFont = FontOf(dialog.m_composerFont);
    return true;
}

bool ProgramScoreTools::GoTo(GoToChoices& choices) {
    // A click on a pane of the status bar asks for its kind; the request is taken once.
    if (const int requested = TakeGoToRequest(); requested >= 0) CGoToDlg::Kind() = requested;
    // The kind is kept outside the dialog object, so with no request pending the dialog starts
    // from the kind last set there.
    CGoToDlg dialog(QApplication::activeWindow());
    // Keeps the lower bound from passing the upper one: a first measure of 1 with a last measure
    // of 0 gives the range 0 to 0.
    const int firstMeasure = std::min(choices.firstMeasure, choices.lastMeasure);
    dialog.m_min[CGoToDlg::kScorePart] = 1;
    // A count of 0 still gives the valid range 1 to 1, here and for the pages.
    dialog.m_max[CGoToDlg::kScorePart] = std::max(1, choices.partCount);
    dialog.m_value[CGoToDlg::kScorePart] = choices.currentPart;
    dialog.m_min[CGoToDlg::kPage] = 1;
    dialog.m_max[CGoToDlg::kPage] = std::max(1, choices.pageCount);
    dialog.m_value[CGoToDlg::kPage] = choices.currentPage;
    dialog.m_min[CGoToDlg::kMeasure] = firstMeasure;
    dialog.m_max[CGoToDlg::kMeasure] = choices.lastMeasure;
    dialog.m_value[CGoToDlg::kMeasure] = choices.currentMeasure;
    dialog.m_newView = choices.newViewAllowed ? 1 : 0;
    if (dialog.DoModal() != IDOK) return false;
    // The kind is read again after OK because the user may have switched it; it then selects which
    // of the three values is answered.
    choices.location = CGoToDlg::Kind();
    choices.number = dialog.m_value[choices.location];
    // The check counts only when a new view was allowed to begin with.
    choices.openInNewView = choices.newViewAllowed && dialog.m_newView != 0;
    return true;
}

bool ProgramScoreTools::StartingMeasure(int& number) {
    CStartMeasureDlg dialog(QApplication::activeWindow());
    dialog.m_firstNumber = number;
    if (dialog.DoModal() != IDOK) return false;
    // The number is both the starting value and the answer, and it changes only on OK.
    number = dialog.m_firstNumber;
    return true;
}

}  // namespace lyr
