#pragma once
// Notation editing's part of the score document's structure commands:
// whether a recognised score's key and time signatures call for
// unification (they change somewhere: HasSignatureChanges), and the
// velocity lane's passes behind Reset and Normalize Velocity. The other
// calls keep the table's defaults until their owners are built.

namespace lyr {

class StructureCommandHooks;

StructureCommandHooks& NotationStructureCalls();

}  // namespace lyr
