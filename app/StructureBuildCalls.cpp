/*
 * Lets the score structure code work on open documents through links that forward to CEMFDoc.
 * OpenScores keeps one link per open document in a map, while BuildNewScore makes a short-lived
 * link and hands it to the active builder. NewScore goes through the application's File New
 * command and judges the result by the number of open documents.
 */
#include "app/StructureBuildCalls.h"

#include <algorithm>

#include "app/StructureDialogCalls.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "model/score/EditScore.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/undo/UndoRing.h"
#include "structure/arranger/ScoreStructureBuilder.h"

namespace lyr {

std::string ScoreDocumentLink::Title() const { return m_doc.GetTitle(); }
void ScoreDocumentLink::SetTitle(const std::string& title) { m_doc.SetTitle(title); }
CEMFScore* ScoreDocumentLink::Score() { return m_doc.GetScore(); }

bool ScoreDocumentLink::WorkCopyStep() {
    CEMFScore work(m_doc.GetHeader(), {});
    if (!m_doc.BeginWorkCopy(work)) return false;
    const bool committed = m_doc.CommitWorkCopy(work);
    // A commit alone is not enough: the step also fails when the document marks the work copy as
    // undone.
    return committed && !m_doc.m_bWorkCopyUndone;
}

void ScoreDocumentLink::RenderMidi(int progressText) {
    CEMFScore* score = m_doc.GetScore();
    // Without a score nothing is rendered and the undo baseline is not taken.
    if (!score) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    ScoreMidiCalls().Rebuild(data, 0, progressText);
    MidiLink().SetModifiedFlag(m_doc.GetHeader(), data, true);
    // The build is where the new score's history starts.
    EmfTakeUndoBaseline(m_doc.GetHeader());
}

std::vector<StructureDocument*> ProgramScoreDocuments::OpenScores() {
    const std::vector<CEMFDoc*>& open = OpenScoreDocuments();
    // A link holds a reference to its document, so links of closed documents are dropped first.
    // Pointers handed out earlier for them end here and may no longer be followed.
    std::erase_if(m_links, [&open](const auto& link) { return std::find(open.begin(), open.end(), link.first) == open.end(); });
    std::vector<StructureDocument*> documents;
    for (CEMFDoc* doc : open) {
        std::unique_ptr<ScoreDocumentLink>& link = m_links[doc];
        if (!link) link = std::make_unique<ScoreDocumentLink>(*doc);
        documents.push_back(link.get());
    }
    return documents;
}

bool ProgramScoreDocuments::NewScore() {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    const std::size_t before = OpenScoreDocuments().size();
    app->m_nAppFlags |= appflag::kFromScoreStructure;
    app->OnCmdMsg(ID_FILE_NEW, CmdCode::Command, nullptr);
    // The new document clears the bit; a File New that never reached it must not leave it set.
    app->m_nAppFlags &= ~appflag::kFromScoreStructure;
    // The command's own result is not used: going from 2 open documents to 3 is success, while
    // staying at 2 is not.
    return OpenScoreDocuments().size() > before;
}

bool ProgramScoreDocuments::TitleTaken(const std::string& title) {
    const std::vector<CEMFDoc*>& open = OpenScoreDocuments();
    return std::any_of(open.begin(), open.end(), [&title](const CEMFDoc* doc) { return doc->GetTitle() == title; });
}

bool ProgramStructureTools::BuildNewScore(CEMFDoc& doc) {
    ScoreStructureBuilder* builder = ActiveStructureBuilder();
    if (!builder) return false;
    // This link lives only for the call and is not the one OpenScores returns for the same
    // document.
    ScoreDocumentLink target(doc);
    return builder->BuildNewScore(target);
}

}  // namespace lyr
