/*
 * Keeps the arrangement as columns of items, where an item names its parent in the column to the
 * left by id. An item's array index, row and id are separate things: removal and sorting change
 * indices, opening and arranging change rows, while the id stays. AddCollected fills the model,
 * InsertItem, DuplicateItem and RemoveItem edit it, and Arrange gives new rows that follow the
 * parent links. Validate and CheckVoiceSources then look for the first fault, whose code
 * StructureFaultMessage turns into text. Pointers to items hold only until their column is next
 * changed in size or order.
 */
#include "structure/arranger/StructureModel.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace lyr {

using namespace structure;

namespace {
// The parents' limits on their children, by the fault code that reports them.
constexpr int kScorePartsPerDocument = 32;
// The limit itself is allowed: 36 parts pass, and the 37th brings fault 4.
constexpr int kPartsPerScorePartLimit = 36;
constexpr int kVoicesPerPartLimit = 4;
}  // namespace

bool CStructureModel::ValidPos(ItemPos pos) const {
    return ValidColumn(pos.column) && pos.index >= 0 && pos.index < static_cast<int>(Items(pos.column).size());
}

// Null for an invalid position, so the result of a finder can be passed in directly and tested
// once.
StructureItem* CStructureModel::At(ItemPos pos) {
    return ValidPos(pos) ? &Items(pos.column)[static_cast<std::size_t>(pos.index)] : nullptr;
}
const StructureItem* CStructureModel::At(ItemPos pos) const {
    return ValidPos(pos) ? &Items(pos.column)[static_cast<std::size_t>(pos.index)] : nullptr;
}

// Only shown columns count. The result is the lowest used row plus one, so a single item on row 7
// gives 8 even with empty rows above it.
int CStructureModel::RecountRows() {
    int rows = 0;
    for (int c = 0; c < m_nColumns && c < kColumnCount; ++c) {
        for (const StructureItem& item : Items(c)) rows = std::max(rows, item.row + 1);
    }
    m_nRows = rows;
    return m_nRows;
}

StructureItem* CStructureModel::FindItemById(int column, int id) {
    // The cast is sound because this overload runs on a model that is not const.
    return const_cast<StructureItem*>(std::as_const(*this).FindItemById(column, id));
}
const StructureItem* CStructureModel::FindItemById(int column, int id) const {
    if (!ValidColumn(column)) return nullptr;
    const std::vector<StructureItem>& items = Items(column);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->id == id) return &*it;
    }
    return nullptr;
}

int CStructureModel::IndexOfId(int column, int id) const {
    if (!ValidColumn(column) || id < 0) return -1;
    const std::vector<StructureItem>& items = Items(column);
    // Collected items sit at the index of their id until something is removed.
    if (id < static_cast<int>(items.size()) && items[static_cast<std::size_t>(id)].id == id) return id;
    // Removal and sorting both break the shortcut: once item 2 is removed, id 5 sits at index 4
    // and only this scan finds it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

ItemPos CStructureModel::FindItemAtRow(int column, int row) const {
    if (!ValidColumn(column) || row < 0) return {};
    const std::vector<StructureItem>& items = Items(column);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].row == row) return {column, static_cast<int>(i)};
    }
    return {};
}

ItemCell CStructureModel::RowOfItem(ItemPos pos) const {
    const StructureItem* item = At(pos);
    return item ? ItemCell{pos.column, item->row} : ItemCell{};
}

// `parent` holds an id, not an index, so it must be looked up. An item without a parent and one
// whose parent id is no longer there both give the empty position.
ItemPos CStructureModel::FindParent(ItemPos pos) const {
    const StructureItem* item = At(pos);
    if (!item || pos.column == 0 || item->parent < 0) return {};
    const int index = IndexOfId(pos.column - 1, item->parent);
    return index < 0 ? ItemPos{} : ItemPos{pos.column - 1, index};
}

// Hidden columns are cleared as well. A keepColumn of -1 matches no column, so everything is
// deselected.
void CStructureModel::ClearSelection(int keepColumn) {
    for (int c = 0; c < kColumnCount; ++c) {
        if (c == keepColumn) continue;
        for (StructureItem& item : Items(c)) item.flags &= static_cast<std::uint16_t>(~kSelected);
    }
}

int CStructureModel::SelectRange(ItemPos from, ItemPos to) {
    if (!ValidPos(from) || !ValidPos(to) || from.column != to.column || from.column >= m_nColumns) return 0;
    std::vector<StructureItem>& items = Items(from.column);
    if (from.index == to.index) {
        items[static_cast<std::size_t>(from.index)].flags |= kSelected;
        return 1;
    }
    // The range runs over rows, not array indices, because the array need not be in row order. The
    // ends may come in either order, and items already selected stay so.
    const int a = items[static_cast<std::size_t>(from.index)].row;
    const int b = items[static_cast<std::size_t>(to.index)].row;
    for (StructureItem& item : items) {
        if (item.row >= std::min(a, b) && item.row <= std::max(a, b)) item.flags |= kSelected;
    }
    return 1;
}

ItemPos CStructureModel::FirstSelected() const {
    for (int c = 0; c < m_nColumns && c < kColumnCount; ++c) {
        const ItemPos found = NextSelected({c, 0});
        if (found.Valid()) return found;
    }
    return {};
}

// The item at `from` itself is tested, so a caller that keeps the item must go on from index + 1.
ItemPos CStructureModel::NextSelected(ItemPos from) const {
    if (!ValidColumn(from.column) || from.index < 0) return {};
    const std::vector<StructureItem>& items = Items(from.column);
    for (std::size_t i = static_cast<std::size_t>(from.index); i < items.size(); ++i) {
        if (items[i].Selected()) return {from.column, static_cast<int>(i)};
    }
    return {};
}

// Stops at the leftmost shown column that has a selection; selected items further right are not
// added.
int CStructureModel::CountSelected() const {
    for (int c = 0; c < m_nColumns && c < kColumnCount; ++c) {
        const auto count = std::count_if(Items(c).begin(), Items(c).end(), [](const StructureItem& item) { return item.Selected(); });
        if (count > 0) return static_cast<int>(count);
    }
    return 0;
}

bool CStructureModel::OpenRow(ItemCell cell) {
    if (!ValidColumn(cell.column) || cell.row < 0 || cell.row >= kRowLimit) return false;
    // The run of occupied rows from the cell down; a hidden column may reach
    // below the shown rows, and its rows must stay distinct too.
    int end = cell.row;
    while (FindItemAtRow(cell.column, end).Valid()) ++end;
    // Tested before any item moves, so a refused call leaves the column as it was.
    if (end >= kRowLimit) return false;
    // With rows 3, 4 and 6 taken, opening row 3 moves 4 to 5 and then 3 to 4; row 6 stays. Going
    // from the bottom up keeps each target row free. From the top, two items would share row 4 and
    // the lookup could pick the wrong one.
    for (int r = end - 1; r >= cell.row; --r) At(FindItemAtRow(cell.column, r))->row = static_cast<std::int16_t>(r + 1);
    return true;
}

// The item goes to the end of the array whatever its row, and the caller has to connect it to a
// parent. The id counter is not turned back by removal, so a new item does not take over the id of
// a removed one.
int CStructureModel::InsertItem(ItemCell cell) {
    if (!ValidColumn(cell.column) || !OpenRow(cell)) return -1;
    StructureColumn& column = m_columns[static_cast<std::size_t>(cell.column)];
    StructureItem item;
    item.id = static_cast<std::int16_t>(column.nextId++);
    item.row = static_cast<std::int16_t>(cell.row);
    column.items.push_back(std::move(item));
    RecountRows();
    return static_cast<int>(column.items.size()) - 1;
}

int CStructureModel::DuplicateItem(ItemPos pos, ItemCell target) {
    if (!ValidPos(pos) || target.column != pos.column) return -1;
    // Taken by value, because InsertItem appends to the same vector and may move its items in
    // memory.
    const StructureItem original = *At(pos);
    const int index = InsertItem(target);
    if (index < 0) return -1;
    StructureItem& copy = Items(pos.column)[static_cast<std::size_t>(index)];
    // The source is passed on, not the original's id, so a copy of a copy still points to the
    // first collected item. Selection and parent are not copied; the caller sets the parent.
    copy.source = original.source;
    copy.color = original.color;
    copy.name = original.name;
    const int copyId = copy.id;
    if (pos.column == kVoices) return index;
    const int next = pos.column + 1;
    // The ids are gathered first because the loop below appends to the very column searched here.
    std::vector<int> children;
    for (const StructureItem& item : Items(next)) {
        if (item.parent == original.id) children.push_back(item.id);
    }
    for (int child : children) {
        // Rows move as copies open theirs: find the child again each time.
        const int at = IndexOfId(next, child);
        if (at < 0) continue;
        const int row = Items(next)[static_cast<std::size_t>(at)].row;
        // The child's copy goes on the row directly below the child and brings its own descendants
        // through the recursion. It is then tied to the new parent.
        const int made = DuplicateItem({next, at}, {next, row + 1});
        if (made >= 0) Items(next)[static_cast<std::size_t>(made)].parent = static_cast<std::int16_t>(copyId);
    }
    return index;
}

// Descendants go first, and the count includes them: a document with two score parts of one empty
// part each gives 5. Rows are not closed up, and m_nRows stays as it was until RecountRows or
// Arrange runs.
int CStructureModel::RemoveItem(ItemPos pos) {
    if (!ValidPos(pos)) return 0;
    const int id = At(pos)->id;
    int count = 0;
    if (pos.column + 1 < kColumnCount) {
        // Runs backwards, since erasing item i shifts only the items behind it, which are already
        // done.
        for (int i = static_cast<int>(Items(pos.column + 1).size()) - 1; i >= 0; --i) {
            if (Items(pos.column + 1)[static_cast<std::size_t>(i)].parent == id) count += RemoveItem({pos.column + 1, i});
        }
    }
    Items(pos.column).erase(Items(pos.column).begin() + pos.index);
    return count + 1;
}

void CStructureModel::StepSelected(ItemCell cell, int direction) {
    StructureItem* item = At(FindItemAtRow(cell.column, cell.row));
    const int to = cell.row + direction;
    if (!item || !item->Selected() || to < 0 || to >= kRowLimit) return;
    // An item on the target row changes places with the moved one, so no two items end up sharing
    // a row; a free row is simply taken.
    if (StructureItem* neighbour = At(FindItemAtRow(cell.column, to))) neighbour->row = static_cast<std::int16_t>(cell.row);
    item->row = static_cast<std::int16_t>(to);
}

// Only the sign of `direction` matters; the selection moves by one row.
int CStructureModel::MoveSelection(int column, int direction) {
    if (column < 0 || column >= m_nColumns || direction == 0 || direction <= -kRowLimit || direction >= kRowLimit) return 0;
    int first = kRowLimit, last = -1, bottom = m_nRows;
    for (const StructureItem& item : Items(column)) {
        // m_nRows may be older than the last edit, so the column's own rows are taken into account
        // too.
        bottom = std::max(bottom, item.row + 1);
        if (!item.Selected()) continue;
        first = std::min<int>(first, item.row);
        last = std::max<int>(last, item.row);
    }
    if (direction > 0) {
        // The lowest selected item goes first so that a block stays together. With 3 and 4
        // selected and 5 not, 4 swaps with 5, then 3 with 4, and the unselected item ends on row
        // 3.
        for (int r = last; r >= 0; --r) StepSelected({column, r}, +1);
    } else {
        // With an item already on the top row the whole move is refused; otherwise the items below
        // would close up on it.
        if (first == 0) return 0;
        for (int r = first; r < bottom; ++r) StepSelected({column, r}, -1);
    }
    RecountRows();
    return 1;
}

void CStructureModel::SortColumn(int column) {
    if (!ValidColumn(column)) return;
    // Puts the array in row order, so positions taken before are stale afterwards. Items on the
    // same row keep their order.
    std::stable_sort(Items(column).begin(), Items(column).end(),
                     [](const StructureItem& a, const StructureItem& b) { return a.row < b.row; });
}

void CStructureModel::SortAll() {
    for (int c = 0; c < kColumnCount; ++c) SortColumn(c);
}

// Numbers the children from row 0 parent by parent, in the order of the parents' rows, and within
// a parent in the order of their old rows. If the first parent's children are on rows 1 and 2 and
// the second's is on 0, they get 0 and 1, and the other gets 2.
void CStructureModel::OrderChildren(int column) {
    if (column < 0 || column > kParts) return;
    SortColumn(column);
    SortColumn(column + 1);
    std::vector<StructureItem>& children = Items(column + 1);
    int counter = 0;
    for (const StructureItem& parent : Items(column)) {
        for (StructureItem& child : children) {
            if (child.parent != parent.id || (child.flags & kMarked) != 0) continue;
            child.row = static_cast<std::int16_t>(counter++);
            child.flags |= kMarked;
        }
    }
    for (StructureItem& child : children) {
        // Children that matched no parent follow after all the others. The mark is cleared here
        // because Arrange uses the same flag for another purpose.
        if ((child.flags & kMarked) == 0) child.row = static_cast<std::int16_t>(counter++);
        child.flags &= static_cast<std::uint16_t>(~kMarked);
    }
}

void CStructureModel::Arrange() {
    // From left to right, since each step sorts its parents by the rows that the step before gave
    // them.
    for (int c = kDocuments; c <= kParts; ++c) OrderChildren(c);
    // From right to left, so that a column is placed by the final rows of its children. The last
    // shown column has no shown children and keeps its rows from the first pass.
    for (int a = std::min(m_nColumns, kColumnCount) - 2; a >= 0; --a) {
        SortColumn(a);
        int largest = 0;
        for (StructureItem& item : Items(a)) {
            int sum = 0, count = 0;
            for (const StructureItem& child : Items(a + 1)) {
                if (child.parent != item.id) continue;
                sum += child.row;
                ++count;
            }
            if (count == 0) continue;
            // The parent sits at the middle of its children, rounded down: rows 2, 3 and 5 give 10
            // / 3 = 3.
            item.row = static_cast<std::int16_t>(sum / count);
            item.flags |= kMarked;
            largest = std::max<int>(largest, item.row);
        }
        for (StructureItem& item : Items(a)) {
            // Items without children go below the lowest placed parent: if that is on row 3, they
            // get 4, 5 and so on.
            if ((item.flags & kMarked) == 0) item.row = static_cast<std::int16_t>(++largest);
            item.flags &= static_cast<std::uint16_t>(~kMarked);
        }
    }
    RecountRows();
}

int CStructureModel::CountChildren(int column, int id) const {
    if (column + 1 >= kColumnCount) return 0;
    return static_cast<int>(std::count_if(Items(column + 1).begin(), Items(column + 1).end(),
                                          [id](const StructureItem& item) { return item.parent == id; }));
}

// Replaces the selection by the faulty item, so the user sees which one is meant. Missing parents
// are looked for in all columns before children are counted, and the first fault found ends the
// check.
StructureFault CStructureModel::Validate() {
    ClearSelection(-1);
    auto fault = [this](int code, int column, std::size_t index) {
        Items(column)[index].flags |= kSelected;
        return StructureFault{code, {column, static_cast<int>(index)}};
    };
    for (int c = kScoreParts; c <= kVoices; ++c) {
        for (std::size_t i = 0; i < Items(c).size(); ++i) {
            if (Items(c)[i].parent == -1) return fault(1, c, i);
        }
    }
    static constexpr std::array<int, 3> kLimits = {kScorePartsPerDocument, kPartsPerScorePartLimit, kVoicesPerPartLimit};
    for (int c = kDocuments; c <= kParts; ++c) {
        for (std::size_t i = 0; i < Items(c).size(); ++i) {
            const int children = CountChildren(c, Items(c)[i].id);
            // A part without voices is accepted; a document or score part without children is not.
            if (children == 0 && c != kParts) return fault(2, c, i);
            // The column gives the code: a document with 33 score parts gives 3, a score part with
            // 37 parts 4, and a part with 5 voices 5.
            if (children > kLimits[static_cast<std::size_t>(c)]) return fault(3 + c, c, i);
        }
    }
    return {};
}

StructureFault CStructureModel::CheckVoiceSources(const CStructureModel& collected) {
    const std::vector<StructureItem>& sources = collected.Items(kVoices);
    for (std::size_t p = 0; p < Items(kParts).size(); ++p) {
        const int id = Items(kParts)[p].id;
        // -2 stands for no voice seen yet; -1 would not do, as it can be the parent value of an
        // unconnected voice.
        int origin = -2;
        for (const StructureItem& voice : Items(kVoices)) {
            // Inserted voices have no source and fit in any part. The source id is used as an
            // index into the collected voices, so `collected` must still be in the order in which
            // it was filled.
            if (voice.parent != id || voice.source < 0 || voice.source >= static_cast<int>(sources.size())) continue;
            const int parent = sources[static_cast<std::size_t>(voice.source)].parent;
            if (origin == -2) {
                // The first voice with a source sets the origin for the part. If its source
                // belongs to collected part 1 and a later voice's to part 2, the part is reported
                // with code 6.
                origin = parent;
            } else if (parent != origin) {
                Items(kParts)[p].flags |= kSelected;
                return {6, {kParts, static_cast<int>(p)}};
            }
        }
    }
    return {};
}

// The column must be valid, and the row is taken as given without moving other items. The returned
// id is what the item's children need as their `parent`.
int CStructureModel::AddCollected(int column, int parent, int row, std::string name, COLORREF color) {
    StructureColumn& target = m_columns[static_cast<std::size_t>(column)];
    StructureItem item;
    item.id = static_cast<std::int16_t>(target.nextId++);
    // Source equal to id marks a collected item; ItemInfo relies on this to call it original.
    item.source = item.id;
    item.parent = static_cast<std::int16_t>(parent);
    item.row = static_cast<std::int16_t>(row);
    item.color = color;
    item.name = std::move(name);
    target.items.push_back(std::move(item));
    return target.items.back().id;
}

std::string StructureFaultMessage(int code) {
    switch (code) {
    case 1:
        return "This item has no parent.\nEvery ScorePart, Part & Voice should have a parent.";
    case 2:
        return "This item has no child.\nEvery VOV Document & ScorePart should have a child.";
    case 6:
        return "This part contains voices from different parts.\nMixing of voices from different parts is impossible.";
    default:
        break;
    }
    // Codes outside the known range give an empty text. The rest index both tables by code - 3, so
    // 4 takes the score part text with the limit 36.
    if (code < 3 || code > 5) return {};
    static constexpr std::array<const char*, 3> kTexts = {
        "This item has too much child.\nVOV Document should not exceed %d children.",
        "This item has too much child.\nVOV ScorePart should not exceed %d children.",
        "This item has too much child.\nVOV Part should not exceed %d children.",
    };
    static constexpr std::array<int, 3> kLimits = {kScorePartsPerDocument, kPartsPerScorePartLimit, kVoicesPerPartLimit};
    const auto at = static_cast<std::size_t>(code - 3);
    char text[128];
    std::snprintf(text, sizeof text, kTexts[at], kLimits[at]);
    return text;
}

}  // namespace lyr
