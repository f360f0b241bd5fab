// The structure table's System Manager: the dialog applies its edits to the
// document's score itself and answers how it ended.
#include "app/DialogParent.h"
#include "app/StructureDialogCalls.h"
#include "structure/dialogs/SystemManagerDlg.h"

namespace lyr {

int ProgramStructureTools::SystemManager(CEMFDoc& doc, SystemManagerChoices& choices) {
    return RunSystemManagerDialog(doc, choices, ProgramDialogParent());
}

}  // namespace lyr
