#pragma once
// The list of the structure dialogs: rows of tab-separated cells in columns
// bounded by tab stops, each item and each column with a colour and an
// enabled mark, drawn by the list's style bits (ColumnCells.h). Besides text
// a column can show the item's colour as a bar (the colour strip beside a
// list of templates), a filled dot (the marker column) or a check box that
// every row has and a click toggles (kept level with its row by being in
// it). Clicks and double clicks report the cell they hit.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QListView>

#include "platform/gfx/GdiTypes.h"
#include "structure/dialogs/ColumnCells.h"

class QStandardItemModel;

namespace lyr {

enum class ColumnKind { Text, Colour, Marker, Check };

class CColumnListBox : public QListView {
public:
    explicit CColumnListBox(QWidget* parent = nullptr);

    // Rows. A new item has the window text colour and is enabled.
    int AddString(const std::string& text);
    int InsertString(int index, const std::string& text);
    // The count left, or -1 for an index outside the list.
    int DeleteString(int index);
    void ResetContent();
    int GetCount() const;
    std::string GetText(int index) const;
    // Replaces an item's text keeping its colour, marks, check and the
    // selection; the index, or -1 outside the list.
    int ReplaceItemText(int index, const std::string& text);

    // The selected row, -1 when none.
    int GetCurSel() const;
    void SetCurSel(int row);

    // Column boundaries in pixels, ascending; resets every column to the
    // window text colour, enabled, drawn as text.
    void SetTabStops(std::vector<int> stops);
    const std::vector<int>& TabStops() const { return m_stops; }
    int ColumnCount() const { return static_cast<int>(m_stops.size()) + 1; }

    // -1 for an item outside the list (the enabled getter 0 as well).
    int SetItemColour(int index, COLORREF colour);
    long long ItemColour(int index) const;
    int SetItemEnabled(int index, bool enabled);
    int ItemEnabled(int index) const;
    // A colour for one cell of an item, over the item's and column's.
    int SetCellColour(int index, int column, COLORREF colour);
    // -1 when the cell has no colour of its own.
    long long CellColour(int index, int column) const;
    // -1 for a column outside 0..tab count (the enabled getter 0).
    int SetColumnColour(int column, COLORREF colour);
    long long ColumnColour(int column) const;
    int SetColumnEnabled(int column, bool enabled);
    int ColumnEnabled(int column) const;
    int SetColumnKind(int column, ColumnKind kind);

    void SetBackground(COLORREF colour);
    COLORREF Background() const { return m_background; }
    // Pixels blanked at the left of every column but the first; the old
    // gap, or -1 (unchanged) for a negative one.
    int SetGap(int gap);
    int Gap() const { return m_gap; }
    void SetStyle(std::uint32_t style);
    std::uint32_t Style() const { return m_style; }

    // Check column.
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);

    // A cell's rectangle in the list's viewport; empty outside the list.
    QRect CellRect(int index, int column) const;
    // The column under a point of the viewport.
    int ColumnAtPoint(const QPoint& point) const;

    // Reports: a press on a cell (column, row); a double click; a check toggled.
    std::function<void(int column, int row)> onCellPressed;
    std::function<void(int column, int row)> onCellDoubleClicked;
    std::function<void(int row, bool checked)> onCheckToggled;

    struct ColumnAttr {
        COLORREF colour = 0;
        bool enabled = true;
        ColumnKind kind = ColumnKind::Text;
    };
    // For the row delegate: a column's attributes (the last one's beyond).
    const ColumnAttr& Column(int column) const;
    ListColours DesktopColours() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool ValidItem(int index) const { return index >= 0 && index < GetCount(); }
    bool ValidColumn(int column) const { return column >= 0 && column < ColumnCount(); }

    QStandardItemModel* m_model;
    std::vector<int> m_stops;
    std::vector<ColumnAttr> m_columns;
    std::uint32_t m_style = 0;
    COLORREF m_background;
    int m_gap = 0;
};

}  // namespace lyr
