#pragma once
// The arrangement the Score Structure command works on: four columns of
// items (documents, score parts, parts, voices), each item connected to a
// parent in the column to its left and placed on a row of its own column.
// The dialog edits it (selection, insertion, removal, duplication, moves,
// sorting, automatic arrangement) and validates it before the builder turns
// it into new scores.
//
// Out-of-range positions, columns and rows make the operations answer 0, -1
// or the empty position without changing anything.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GdiTypes.h"

namespace lyr {

namespace structure {
inline constexpr int kDocuments = 0;
inline constexpr int kScoreParts = 1;
inline constexpr int kParts = 2;
inline constexpr int kVoices = 3;
inline constexpr int kColumnCount = 4;
// Rows stay below this.
inline constexpr int kRowLimit = 0x4000;
inline constexpr std::uint16_t kSelected = 0x01;
inline constexpr std::uint16_t kMarked = 0x02;  // only while arranging
inline constexpr COLORREF kWindowText = 0x000000;
}  // namespace structure

struct StructureItem {
    std::int16_t id = -1;
    std::int16_t source = -1;  // the collected item it copies; -1 inserted by the user
    std::int16_t parent = -1;  // id in the column to the left; -1 unconnected
    std::int16_t row = 0;
    std::uint16_t flags = 0;
    COLORREF color = structure::kWindowText;
    std::string name;

    bool Selected() const { return (flags & structure::kSelected) != 0; }
};

struct StructureColumn {
    std::vector<StructureItem> items;
    int nextId = 0;  // the id the next item made in this column takes
};

// An item by column and index into the column's items; a cell by column and row.
struct ItemPos {
    int column = -1;
    int index = -1;
    bool Valid() const { return column >= 0; }
    friend bool operator==(const ItemPos&, const ItemPos&) = default;
};
struct ItemCell {
    int column = -1;
    int row = -1;
    friend bool operator==(const ItemCell&, const ItemCell&) = default;
};

// What Validate and CheckVoiceSources found: code 0 valid, else the item at fault.
struct StructureFault {
    int code = 0;
    ItemPos at;
};

class CStructureModel {
public:
    int m_nColumns = 3;  // 3 with voices hidden, else 4
    int m_nRows = 0;
    std::array<StructureColumn, structure::kColumnCount> m_columns;

    // Copies the items and next ids of all columns, not the shown counts.
    void CopyItemsFrom(const CStructureModel& other) { m_columns = other.m_columns; }

    std::vector<StructureItem>& Items(int column) { return m_columns[static_cast<std::size_t>(column)].items; }
    const std::vector<StructureItem>& Items(int column) const { return m_columns[static_cast<std::size_t>(column)].items; }
    StructureItem* At(ItemPos pos);
    const StructureItem* At(ItemPos pos) const;

    int RecountRows();
    StructureItem* FindItemById(int column, int id);
    const StructureItem* FindItemById(int column, int id) const;
    int IndexOfId(int column, int id) const;
    ItemPos FindItemAtRow(int column, int row) const;
    ItemCell RowOfItem(ItemPos pos) const;
    ItemPos FindParent(ItemPos pos) const;

    void ClearSelection(int keepColumn);
    int SelectRange(ItemPos from, ItemPos to);
    ItemPos FirstSelected() const;
    ItemPos NextSelected(ItemPos from) const;
    int CountSelected() const;

    bool OpenRow(ItemCell cell);
    int InsertItem(ItemCell cell);
    int DuplicateItem(ItemPos pos, ItemCell target);
    int RemoveItem(ItemPos pos);
    void StepSelected(ItemCell cell, int direction);
    int MoveSelection(int column, int direction);
    void SortColumn(int column);
    void SortAll();
    void OrderChildren(int column);
    void Arrange();
    StructureFault Validate();
    StructureFault CheckVoiceSources(const CStructureModel& collected);

    // A collected item: id and source the column's next id.
    int AddCollected(int column, int parent, int row, std::string name, COLORREF color = structure::kWindowText);

private:
    static bool ValidColumn(int column) { return column >= 0 && column < structure::kColumnCount; }
    bool ValidPos(ItemPos pos) const;
    int CountChildren(int column, int id) const;
};

// The text of a fault code, with the limit filled in for codes 3 to 5; empty for 0.
std::string StructureFaultMessage(int code);

}  // namespace lyr
