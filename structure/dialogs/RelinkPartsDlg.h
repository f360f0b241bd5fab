#pragma once
// Re-link Parts: which parts of the score part the staves of the current
// system belong to. One row per part with its box, name and abbreviation;
// the user ticks as many parts as the system has staves, and the apply (OK,
// or Apply when navigating away) links the staves top to bottom to the ticked
// parts, in this system or also in the following ones linked alike ("System
// +"), through one work copy of the score. A double click edits a part's name
// or abbreviation in place; the edit goes into the dialog's copy of the part
// table, which the apply writes with the staves. With "Merge with" ticked the
// Previous and Next System buttons merge the system with that neighbour
// instead of moving to it.

#include <array>
#include <string>

#include "document/StructureDialogs.h"
#include "structure/dialogs/NavigateDlg.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QLineEdit;
class QMouseEvent;

namespace lyr {

class CColumnListBox;
class CEMFDoc;

namespace relinkcolumn {
inline constexpr int kBox = 0;
inline constexpr int kName = 1;
inline constexpr int kAbbreviation = 2;
}  // namespace relinkcolumn

// Said when the score cannot be copied for the change; the dialog stays open.
inline constexpr const char* kRelinkNotApplied =
    "The parts could not be re-linked: there is not enough memory to copy the score for the change.\n"
    "Nothing has been changed.";

// The rows that have a box beside them without scrolling.
inline constexpr int kRelinkVisibleRows = 10;

class CRelinkPartsDlg : public CNavigateDlg {
public:
    // Works on `tables` (copies of the current system's staff table, of the
    // score part's part table and of the instrument table) for `doc`'s score.
    CRelinkPartsDlg(CEMFDoc& doc, RelinkPartsTables& tables, QWidget* parent = nullptr);

    // The controls, for the owner's tests.
    CColumnListBox* List() const { return m_list; }
    QComboBox* ApplyTo() const { return m_applyTo; }
    QComboBox* NameEditor() const { return m_name; }
    QLineEdit* AbbreviationEditor() const { return m_abbreviation; }
    QCheckBox* MergeBox() const { return m_merge; }
    // The editor open over a cell, null when none is.
    QWidget* OpenEditor() const;

    bool IsTicked(int part) const;
    int TickedCount() const { return m_nTicked; }
    // A click on the box of a row.
    void ClickBox(int row);
    // A double click on a cell: its editor opened over it (name or abbreviation).
    void DoubleClickCell(int column, int row);
    // Closes an open edit, writing its text into the part table copy when `keep`.
    void CloseCellEdit(bool keep);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool CanLeaveSystem() override;
    void OnSystemChanged() override;
    void ApplySystemChanges() override;
    std::string FormatRow(int row) override;
    // A click outside the editor closes an open edit keeping its text.
    void mousePressEvent(QMouseEvent* event) override;
    // The focus reaching the apply-to box does so too.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void BoxToggled(int row, bool ticked);
    // The Previous or Next System button: a move, or with "Merge with" a merge.
    void PreviousOrNext(NavMove move);
    // "Add New Part..." chosen in the name editor: a new instrument template.
    void AddNewPart();
    // Re-links the system; false (told why, nothing changed) when it cannot.
    bool Apply();

    CEMFDoc& m_doc;
    RelinkPartsTables& m_tables;
    CColumnListBox* m_list;
    QComboBox* m_applyTo;
    QComboBox* m_name;
    QLineEdit* m_abbreviation;
    QCheckBox* m_merge;
    std::array<bool, 36> m_ticked{};
    std::array<bool, 36> m_tickedAtLoad{};
    int m_nTicked = 0;
    int m_nStaves = 0;
    int m_nParts = 0;
    CellRef m_edited;
    QWidget* m_editor = nullptr;
    bool m_bApplyFailed = false;
};

// Runs the dialog on `doc`'s score; true when it ended with OK (the apply done).
bool RunRelinkPartsDialog(CEMFDoc& doc, RelinkPartsTables& tables, QWidget* parent = nullptr);

}  // namespace lyr
