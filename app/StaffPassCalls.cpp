// The structure table's passes: the clean-up of a recognised score, Join
// Voices' dialog and its marking pass, and the orphan tie ends' removal.
#include "app/StaffPassCalls.h"

#include <memory>

#include "app/StructureDialogCalls.h"
#include "document/EMFDoc.h"
#include "platform/ui/WinApp.h"
#include "structure/dialogs/JoinVoicesDlg.h"
#include "structure/passes/CleanUpPasses.h"
#include "structure/passes/JoinVoicesPass.h"
#include "structure/passes/OrphanTieEndPass.h"

namespace lyr {

namespace {

// The enumerators and the pass classes have unrelated names, so this switch is where to look up
// which pass a value runs. The caller owns the result.
std::unique_ptr<CStaffPass> MakePass(StructurePass pass, CEMFScore* score) {
    switch (pass) {
        case StructurePass::ChordLayout: return std::make_unique<CRelayoutEmptyChordsPass>(score, 0);
        case StructurePass::StaffGeometry: return std::make_unique<CSignatureChordPass>(score, 0);
        case StructurePass::TieLink: return std::make_unique<CBreakSlurTiePass>(score, 0);
        case StructurePass::ElementRect: return std::make_unique<CSlurBeamPass>(score, 0);
        case StructurePass::StaffScan: return std::make_unique<CSplitStemAccidentalPass>(score, 0);
    }
    // Reached only by a value that none of the cases names; RunPass then does nothing.
    return nullptr;
}

}  // namespace

void ProgramStructureTools::RunPass(CEMFDoc& doc, StructurePass pass) {
    if (doc.GetScore() == nullptr) return;
    if (const auto run = MakePass(pass, doc.GetScore())) run->RunAll();
}

bool ProgramStructureTools::JoinVoices(int& distance) {
    // Without a main window the dialog opens with no parent.
    CWnd* main = AfxGetMainWnd();
    return RunJoinVoicesDialog(distance, main != nullptr ? main->GetWidget() : nullptr);
}

void ProgramStructureTools::RunJoinVoices(CEMFScore& score, int distance, int flag, int spacing) {
    // The limits and the width are set before RunAll so that the run uses the caller's values. The
    // spacing argument serves as the notehead width.
    CJoinVoicesPass pass(&score, 0);
    pass.SetLimits(distance, flag);
    pass.SetNoteheadWidth(spacing);
    pass.RunAll();
}

void RemoveOrphanTieEnds(CEMFScore& score) {
    // The pass lives just for this call and is given the caller's own score.
    COrphanTieEndPass pass(&score, 0);
    pass.RunAll();
}

}  // namespace lyr
