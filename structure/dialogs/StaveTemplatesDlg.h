#pragma once
// Stave Templates: a score's staff types (up to 16: lines, height, line
// distance) edited on a copy. A double click on a cell opens an edit box
// over it when the cell may change: the height always, the lines and the
// line distance only of a type with its own line distance. OK with an
// edit open stores the value clamped to its column's range and keeps the
// dialog open; "&Add" appends a default type while there is room.

#include <cstdint>
#include <string>
#include <vector>

#include "model/score/StaffTypeTable.h"
#include "structure/dialogs/CellEditDlg.h"

class QLineEdit;
class QMouseEvent;
class QPushButton;

namespace lyr {

class CColumnListBox;

namespace stavecolumn {
inline constexpr int kNumber = 0;
inline constexpr int kHeight = 1;
inline constexpr int kLines = 2;
inline constexpr int kLineDistance = 3;
}  // namespace stavecolumn

// Whether a cell of the type may be edited, and the range its value is clamped to.
struct StaveCellRule {
    bool editable = false;
    int low = 0, high = 0;
};
StaveCellRule StaveCellRuleOf(const CStaffTypeTable& table, int type, int column);

class CStaveTemplatesDlg : public CCellEditDlg {
public:
    explicit CStaveTemplatesDlg(QWidget* parent = nullptr);

    // The working copy of the whole staff-type table.
    StaffTypeTableImage m_table{};

    CColumnListBox* List() const { return m_list; }
    QLineEdit* ValueEdit() const { return m_edit; }
    QPushButton* AddButton() const { return m_add; }
    // A double click on a cell of the list.
    void DoubleClickCell(int column, int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    std::string FormatRow(int row) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CStaffTypeTable Table() { return CStaffTypeTable(m_table); }
    void Add();
    // Stores the edit's value; false (the edit stays open) when it is no number.
    bool CloseEdit();

    CColumnListBox* m_list;
    QLineEdit* m_edit;
    QPushButton* m_add;
    CellRef m_edited;
};

// Runs the dialog on a copy of the staff-type table; true for OK with it edited.
bool RunStaveTemplatesDialog(std::vector<std::uint8_t>& staffTypes, QWidget* parent = nullptr);

}  // namespace lyr
