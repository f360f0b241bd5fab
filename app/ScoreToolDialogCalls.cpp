#include "app/ScoreToolDialogCalls.h"

namespace lyr {

bool ProgramScoreTools::Has(Kind dialog) const {
    switch (dialog) {
    // A dialog this program builds answers true here.
    case Kind::Bracketing:
    case Kind::Transpose:  // the Transpose sheet (app/TransposeCalls.cpp)
    case Kind::ErrorCheck:
    // The option dialogs (app/ScoreOptionDialogCalls.cpp).
    case Kind::DrumSet:
    case Kind::AssociateImageFiles:
    case Kind::ArrangeSystems:
    case Kind::AutoSaveOptions:
    case Kind::PastePart:
    case Kind::PageSetup:  // app/PageSetupCalls.cpp
    case Kind::Tempo:      // app/TempoCalls.cpp
    case Kind::UnifyScore:
    case Kind::SystemReport:
    case Kind::Titles:  // Titles, Go To and Starting Measure (app/TitlesGoToCalls.cpp)
    case Kind::GoTo:
    case Kind::StartingMeasure:
        return true;
    default:
        return false;
    }
}

ScoreToolDialogs& ProgramScoreToolDialogs() {
    static ProgramScoreTools dialogs;
    return dialogs;
}

}  // namespace lyr
