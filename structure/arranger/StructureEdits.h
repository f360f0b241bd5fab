#pragma once
// The Score Structure dialog's edits of its working arrangement, each a few
// model operations: inserting a connected item, removing the selection,
// joining selected documents or score parts, and where an item comes from.

#include <string>

#include "structure/arranger/StructureModel.h"

namespace lyr {

namespace structure {
// The parts column takes no more items from Add and Insert once it holds this many.
inline constexpr int kAddedPartsLimit = 36;
}  // namespace structure

// Inserts an item at the cell and selects it alone. A score part, part or
// voice takes the parent of the last connected item of its column, else
// the first item of the column to its left; a document gets a score part of
// its own. The new item's index, -1 when the cell cannot be opened.
int InsertConnected(CStructureModel& model, ItemCell cell);

// Removes every selected item of the first column that has one, with
// descendants; the number of items removed.
int RemoveSelected(CStructureModel& model);

// The first selected item becomes the parent of the children of every other
// selected item of its column, which goes away once its children are copied
// (an item without children is only deselected); then the model is arranged.
void JoinSelected(CStructureModel& model);

// Whether the item copies a collected one, was inserted or derives from
// another, and whose child it is; lines end with '\n'.
std::string ItemInfo(const CStructureModel& model, ItemPos pos);

// Which of the dialog's selection commands apply now.
struct StructureCommandStates {
    bool add = false, remove = false, duplicate = false, join = false;
};
StructureCommandStates CommandStates(const CStructureModel& model);

}  // namespace lyr
