// The structure table's Re-link Parts: the dialog on the tables the Part
// Linking command copied from the current system, applying through the
// document's work copy.
#include "app/DialogParent.h"
#include "app/StructureDialogCalls.h"
#include "structure/dialogs/RelinkPartsDlg.h"

namespace lyr {

bool ProgramStructureTools::RelinkParts(CEMFDoc& doc, CEMFScore& /*score*/, RelinkPartsTables& tables) {
    return RunRelinkPartsDialog(doc, tables, ProgramDialogParent());
}

}  // namespace lyr
