#pragma once
// The program's part of the score document's structure commands: whether a
// recognised score's key and time signatures call for unification (they
// change somewhere: HasSignatureChanges), the velocity lane's passes behind
// Reset and Normalize Velocity, and the Automatic Drum Track dialog (CDrumTrackDlg, midi/views/dialogs). The other
// calls keep the table's defaults until their owners are built.

namespace lyr {

class StructureCommandHooks;

StructureCommandHooks& NotationStructureCalls();

}  // namespace lyr
