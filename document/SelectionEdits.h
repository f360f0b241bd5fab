#pragma once
// What Edit > Delete, Cut and Paste of a score need beyond the document's
// own calls: the undo level of deleting the selected records of row 0's
// system, and the command that removes a selected score part.

namespace lyr {

class CEMFEditScore;

// The undo level for deleting the selected records of row 0's system: the
// store's level for the selection (`withPrevious` set, and 256, when the
// previous system must be saved too), 32 when a tie of the row reaches less
// than 256 ahead.
int SelectionDeleteUndoLevel(CEMFEditScore& score, bool& withPrevious);

}  // namespace lyr
