#pragma once
// Bracketing Options: the bracket, brace and barline groups of a score
// part's parts, edited on a copy of its part table (the staff table and the
// part names after it). A multi-selection list shows one row per part with
// its groups drawn beside its number and name; the buttons set or clear a
// grouping on the selected rows, clear the barline groups, derive barline
// groups from the brackets, and, with "Groups Correction" checked, keep the
// bracket and brace runs consistent after every edit. OK refuses a table
// whose bracket or brace runs are inconsistent, naming the first such part
// (Retry stays, Cancel closes as cancelled).

#include <cstdint>
#include <span>
#include <vector>

#include "model/score/StaffTable.h"
#include "platform/ui/Dialog.h"

class QCheckBox;
class QListView;
class QPushButton;
class QStandardItemModel;

namespace lyr {

enum class GroupField;

class CBracketingDlg : public CDialog {
public:
    // `workCopy` is the part table copy the dialog edits in place; the
    // instrument table names the parts that take their instrument's name.
    CBracketingDlg(std::span<std::uint8_t> workCopy, std::span<std::uint8_t> instruments, QWidget* parent = nullptr);

    int m_nBreakBarlines = 0;  // "Brea&k Barline by Brackets"

    QListView* PartList() const { return m_list; }
    // The rows selected, ascending.
    std::vector<int> SelectedRows() const;
    // Selects exactly these rows.
    void SelectRows(const std::vector<int>& rows);
    // Enables the buttons for the selection and the barline choice.
    void UpdateButtons();
    // With apply 0 the OK check: true when the bracket and brace runs are
    // consistent, else the offending row is selected and the user told.
    bool CheckGroups();

protected:
    void OnOK() override;

private:
    // One row per entry of the copy, the fields without their member bit cleared.
    void FillList();
    void SetSelection(GroupField field);
    void ClearSelection(GroupField field);
    void ClearSelectedParts();
    void ClearAllBarlines();
    void BreakBarlinesToggled(bool checked);
    void CorrectionToggled(bool checked);
    // After an edit of the selection: the correction and the barline rule, then the list redrawn.
    void AfterEdit(bool barlinesSet);

    std::span<std::uint8_t> m_workCopy;
    std::span<std::uint8_t> m_instruments;
    CStaffTable m_table;
    QListView* m_list;
    QStandardItemModel* m_model;
    QPushButton* m_setBracket;
    QPushButton* m_clearBracket;
    QPushButton* m_setBrace;
    QPushButton* m_clearBrace;
    QPushButton* m_setBarline;
    QPushButton* m_clearBarlines;
    QPushButton* m_clearParts;
    QCheckBox* m_breakBarlines;
    QCheckBox* m_correction;
};

// Runs the dialog on the part table copy; true for OK with the copy edited.
// `breakBarlines` gets "Brea&k Barline by Brackets".
bool RunBracketingDialog(std::vector<std::uint8_t>& partTable, std::span<std::uint8_t> instruments,
                         bool* breakBarlines, QWidget* parent = nullptr);

}  // namespace lyr
