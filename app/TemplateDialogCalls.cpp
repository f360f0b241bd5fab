// The structure table's template dialogs: Instrument Templates on the
// score's instrument table, with the score's cursor to navigate, and Stave
// Templates on its staff types.
#include "app/DialogParent.h"
#include "app/StructureDialogCalls.h"
#include "document/EMFDoc.h"
#include "structure/dialogs/InstrumentTemplatesDlg.h"
#include "structure/dialogs/StaveTemplatesDlg.h"

namespace lyr {

bool ProgramStructureTools::InstrumentTemplates(CEMFDoc& doc, std::vector<std::uint8_t>& instruments, int preselect) {
    return RunInstrumentTemplatesDialog(instruments, preselect, doc.GetScore(), ProgramDialogParent());
}

bool ProgramStructureTools::StaveTemplates(std::vector<std::uint8_t>& staffTypes) {
    return RunStaveTemplatesDialog(staffTypes, ProgramDialogParent());
}

}  // namespace lyr
