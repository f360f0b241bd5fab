// What a linked MIDI document gets of its score through the program: the
// score document is found by its header among the open score documents, its
// title and path name the MIDI document, the Refresh MIDI question is the
// program's three-button message box, Refresh MIDI renders the score again,
// a renamed track names its part, Play/Pause plays the score, and a drum
// style is made from the document's drum notes.

#include "app/AppMessageBox.h"
#include "app/AppStrings.h"
#include "app/MidiViewSeams.h"
#include "app/ProgramMidiLink.h"
#include "document/EMFDoc.h"
#include "document/view/EMFView.h"
#include "midi/document/MidDoc.h"
#include "midi/playback/render/PartRename.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/views/dialogs/DrumStyleFromTrackDlg.h"
#include "model/score/EditScore.h"
#include "store/cursor/ScoreCursor.h"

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

bool ProgramMidiSeams::PlayPauseScore(const CMidDoc& document) {
    auto* score = dynamic_cast<CEMFDoc*>(document.FindScoreDoc());
    if (score == nullptr || score->GetViews().empty()) return false;
    auto* view = dynamic_cast<CEMFView*>(score->GetViews().front());
    if (view == nullptr) return false;
    view->PlayPause(1);
    return true;
}

void ProgramMidiSeams::RefreshScoreViews(CDocument& score) { MidiLink_RefreshScoreViews(&score); }

// Voice tracks: the part takes its track's new name.
void ProgramMidiSeams::RenameScorePart(CDocument& score, int scorePart, int part, const std::string& name) {
    const auto* document = dynamic_cast<const CEMFDoc*>(&score);
    if (!document) return;
    const ScoreHeader header = document->GetHeader();
    ScoreMidi_RenamePart(ScoreMidiContext{header, EmfActiveScore(header)}, kScratchRow, scorePart, part, name);
}

// Refresh MIDI: the score renders into its document again, from the start,
// on the score's context (the piano roll's command reaches here without it).
bool ProgramMidiSeams::RenderScore(CMidDoc& /*document*/, CDocument& score) {
    auto* document = dynamic_cast<CEMFDoc*>(&score);
    if (!document || !document->GetScore()) return false;
    CEMFEditScore& object = *document->GetScore();
    object.SelectContext();
    return ScoreMidi_Refresh(document->GetHeader(), object.GetData(), kEditRow) == 1;
}

int ProgramMidiSeams::AskRefreshMidi(bool defaultRefresh) {
    // The second button ("Refresh and Continue") or the first is the default.
    return AppMessageBoxThreeButtons(ids::kAppTitle, ids::kRefreshMidiQuestion, ids::kCaptionSaveAsMidi,
                                     ids::kCaptionRefreshAndContinue, ids::kCaptionKeepMidi, defaultRefresh ? 2 : 1, 7);
}

bool ProgramMidiSeams::RunDrumStyleDialog(CMidDoc& document) { return RunDrumStyleFromTrackDialog(document); }

}  // namespace lyr
