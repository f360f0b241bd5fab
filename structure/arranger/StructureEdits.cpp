/*
 * Carries out edits of the arrangement by chaining CStructureModel's own operations. Removing and
 * joining start from the selection flags: FirstSelected finds the leftmost shown column with a
 * selection, and only selected items of that column are picked. Indices shift when items go, and
 * rows shift when items come, so steps that span several changes hold ids and look the index up
 * again. Joining ends with Arrange; removing leaves the gaps in the rows as they are.
 */
#include "structure/arranger/StructureEdits.h"

#include <algorithm>
#include <vector>

namespace lyr {

using namespace structure;

namespace {

void Select(CStructureModel& model, ItemPos pos) {
    if (StructureItem* item = model.At(pos)) item->flags |= kSelected;
}

// Ids of the items of `column` whose parent is `id`, in array order.
std::vector<int> ChildrenOf(const CStructureModel& model, int column, int id) {
    std::vector<int> children;
    for (const StructureItem& item : model.Items(column)) {
        if (item.parent == id) children.push_back(item.id);
    }
    return children;
}

}  // namespace

int InsertConnected(CStructureModel& model, ItemCell cell) {
    model.ClearSelection(-1);
    const int index = model.InsertItem(cell);
    if (index < 0) return -1;
    const int column = cell.column;
    std::vector<StructureItem>& items = model.Items(column);
    if (column > kDocuments) {
        int parent = -1;
        for (int i = static_cast<int>(items.size()) - 1; i >= 0 && parent < 0; --i) {
            // The new item is skipped, and the search runs from the array's end, so the connected
            // item that stands last in the array gives the parent, whatever its row.
            if (i != index && items[static_cast<std::size_t>(i)].parent >= 0) parent = items[static_cast<std::size_t>(i)].parent;
        }
        // If the column to the left is empty too, the parent stays -1, which Validate reports as
        // fault 1.
        if (parent < 0 && !model.Items(column - 1).empty()) parent = model.Items(column - 1).front().id;
        items[static_cast<std::size_t>(index)].parent = static_cast<std::int16_t>(parent);
    } else {
        // A document comes with a score part, so that it is never empty.
        const int id = items[static_cast<std::size_t>(index)].id;
        const int scorePart = model.InsertItem({kScoreParts, index});
        if (scorePart >= 0) model.Items(kScoreParts)[static_cast<std::size_t>(scorePart)].parent = static_cast<std::int16_t>(id);
    }
    Select(model, {column, index});
    model.RecountRows();
    return index;
}

int RemoveSelected(CStructureModel& model) {
    ItemPos at = model.FirstSelected();
    int removed = 0;
    while (at.Valid()) {
        // RemoveItem closes the gap in the array, so the next item now has this same index.
        // NextSelected tests its start index too, so the search must go on from `at`, not from the
        // one after it.
        removed += model.RemoveItem(at);
        at = model.NextSelected(at);
    }
    return removed;
}

void JoinSelected(CStructureModel& model) {
    const ItemPos first = model.FirstSelected();
    StructureItem* target = model.At(first);
    if (!target || first.column >= kVoices) return;
    // Deselected first, so that the target is not collected below and merged into itself.
    target->flags &= static_cast<std::uint16_t>(~kSelected);
    const int targetId = target->id;
    const int column = first.column;
    const int next = column + 1;
    // Ids, not indices: each RemoveItem below shifts the indices behind it.
    std::vector<int> joined;
    for (const StructureItem& item : model.Items(column)) {
        if (item.Selected()) joined.push_back(item.id);
    }
    for (int id : joined) {
        int copied = 0;
        for (int child : ChildrenOf(model, next, id)) {
            const int at = model.IndexOfId(next, child);
            if (at < 0) continue;
            const int row = model.Items(next)[static_cast<std::size_t>(at)].row;
            // The copy opens the row of its original and pushes that one down. It has a new id and
            // no parent link yet, so the next line ties it to the target.
            const int made = model.DuplicateItem({next, at}, {next, row});
            if (made < 0) continue;
            model.Items(next)[static_cast<std::size_t>(made)].parent = static_cast<std::int16_t>(targetId);
            ++copied;
        }
        const int index = model.IndexOfId(column, id);
        if (index < 0) continue;
        if (copied > 0) {
            // The original children still name this item as parent, so they go with it and only
            // the copies remain.
            model.RemoveItem({column, index});
        } else {
            model.Items(column)[static_cast<std::size_t>(index)].flags &= static_cast<std::uint16_t>(~kSelected);
        }
    }
    model.Arrange();
}

std::string ItemInfo(const CStructureModel& model, ItemPos pos) {
    const StructureItem* item = model.At(pos);
    if (!item) return {};
    std::string info;
    // AddCollected sets source to the item's own id. A duplicate gets a new id but keeps the
    // source: id 7 with source 2 is reported as derived from item 2.
    if (item->source == item->id) {
        info = "Item is original.\n";
    } else if (item->source < 0) {
        info = "Item is new (inserted by user).\n";
    } else if (const StructureItem* source = model.FindItemById(pos.column, item->source)) {
        info = "Item is derived from \"" + source->name + "\".\n";
    } else {
        info = "Item is derived from item wich has been removed.\n";
    }
    const StructureItem* parent = model.At(model.FindParent(pos));
    info += parent ? "Item is child of \"" + parent->name + "\"." : std::string("Item has no parent.");
    return info;
}

StructureCommandStates CommandStates(const CStructureModel& model) {
    const int selected = model.CountSelected();
    const auto& voices = model.Items(kVoices);
    // CountSelected looks only at the leftmost column with a selection, so voices selected beside
    // items of another column need this check of their own.
    const bool voice = std::any_of(voices.begin(), voices.end(), [](const StructureItem& item) { return item.Selected(); });
    const int firstColumn = model.FirstSelected().column;
    StructureCommandStates states;
    states.add = selected <= 1 && !voice;
    states.remove = selected > 0;
    states.duplicate = selected == 1 && !voice;
    states.join = selected >= 2 && !voice && (firstColumn == kDocuments || firstColumn == kScoreParts);
    return states;
}

}  // namespace lyr
