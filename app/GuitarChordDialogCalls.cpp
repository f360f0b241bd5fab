#include "app/GuitarChordDialogCalls.h"

#include <QApplication>

#include "app/GuitarChordLibraryCalls.h"
#include "model/elements/GuitarChordElement.h"
#include "tools/dialogs/GuitarChordDlg.h"

namespace lyr {

bool ProgramGuitarChordDialog::RunDialog(GuitarChordEdit& edit, bool lookup) {
    const bool accepted = RunGuitarChordDialog(edit, lookup, QApplication::activeWindow());
    // The dialog may have rewritten the library's file: the look-ups read it anew.
    ReadProgramChordLibrary();
    return accepted;
}

bool RunGuitarChordToolDialog(CGuitarChordElement& chord) { return chord.EditProperties() != nullptr; }

}  // namespace lyr
