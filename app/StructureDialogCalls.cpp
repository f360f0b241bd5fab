#include "app/StructureDialogCalls.h"

namespace lyr {

bool ProgramStructureTools::Has(Kind dialog) const {
    switch (dialog) {
    // A dialog this program builds answers true here.
    case Kind::JoinVoices:
    case Kind::InstrumentTemplates:
    case Kind::StaveTemplates:
    case Kind::RelinkParts:
    case Kind::ScoreStructure:
    case Kind::SystemManager:
        return true;
    default:
        return false;
    }
}

StructureDialogs& ProgramStructureDialogs() {
    static ProgramStructureTools dialogs;
    return dialogs;
}

}  // namespace lyr
