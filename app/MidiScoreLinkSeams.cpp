// What a linked MIDI document gets of its score through the program: the
// score document is found by its header among the open score documents, its
// title and path name the MIDI document, and the Refresh MIDI question is
// the program's three-button message box.

#include "app/AppMessageBox.h"
#include "app/AppStrings.h"
#include "app/MidiViewSeams.h"
#include "app/ProgramMidiLink.h"
#include "document/EMFDoc.h"
#include "midi/document/MidDoc.h"

namespace lyr {

ScoreHeader ProgramMidiSeams::ScoreHeaderOf(const CDocument& document) {
    const auto* score = dynamic_cast<const CEMFDoc*>(&document);
    return score ? score->GetHeader() : ScoreHeader{};
}

bool ProgramMidiSeams::LinkedScore(const CMidDoc& document, std::string& title, std::string& path) {
    const CDocument* score = document.FindScoreDoc();
    if (!score) return false;
    title = score->GetTitle();
    path = score->GetPathName();
    return true;
}

void ProgramMidiSeams::RefreshScoreViews(CDocument& score) { MidiLink_RefreshScoreViews(&score); }

int ProgramMidiSeams::AskRefreshMidi(bool defaultRefresh) {
    // The second button ("Refresh and Continue") or the first is the default.
    return AppMessageBoxThreeButtons(ids::kAppTitle, ids::kRefreshMidiQuestion, ids::kCaptionSaveAsMidi,
                                     ids::kCaptionRefreshAndContinue, ids::kCaptionKeepMidi, defaultRefresh ? 2 : 1, 7);
}

}  // namespace lyr
