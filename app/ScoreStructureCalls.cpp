// The structure table's Score Structure dialog: the open scores collected
// into an arrangement, the dialog run on it, and on "Apply to New" one new
// score built for every document of the final arrangement. The document the
// command ran on shows its part names afterwards, whatever the answer.
#include "app/DialogParent.h"
#include "app/StructureBuildCalls.h"
#include "app/StructureDialogCalls.h"
#include "document/EMFDoc.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"
#include "structure/arranger/BuildPlan.h"
#include "structure/arranger/ScoreStructureBuilder.h"
#include "structure/arranger/StructureSource.h"
#include "structure/dialogs/ScoreStructureDlg.h"

namespace lyr {

namespace {

constexpr UINT kPartNamesOnly = 32942;

}  // namespace

bool ProgramStructureTools::ScoreStructure(CEMFDoc& doc) {
    ProgramScoreDocuments documents;
    CScoreStructureDlg dialog(ProgramDialogParent());
    const StructureSource source(documents, dialog.m_collected);
    int built = 0;
    if (dialog.DoModal() == IDOK) {
        BuildPlan plan;
        const std::string refused = MakeBuildPlan(dialog.m_collected, source, documents, plan);
        if (refused.empty()) {
            ScoreStructureBuilder builder(documents);
            built = builder.Run(plan);
        } else {
            ShowMessage(Message{AfxGetAppName(), refused, MsgIcon::Exclamation, MsgButtons::Ok});
        }
    }
    if (!doc.GetViews().empty()) {
        doc.GetViews().front()->OnCmdMsg(kPartNamesOnly, CmdCode::Command, nullptr);
        doc.UpdateAllViews(nullptr);
    }
    return built > 0;
}

}  // namespace lyr
