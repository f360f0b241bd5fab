#pragma once
// Instrument Templates: a score's instrument table edited on a copy. One
// row per template with its colour bar, name, abbreviation, instrument
// (program name, or for a drum template its drum key's name in red) and
// transposition; a click on a cell opens its editor over it, Enter keeps
// and Escape drops the value. A double click on the colour bar picks the
// template's colour. "&Add" appends a template (up to 256), "&Default"
// loads "instemp.def" and "&Reset Default" the built-in table, and OK may
// write the table as the templates of future files. The navigation
// buttons move the score's cursor: the table is the same for every system.

#include <cstdint>
#include <string>
#include <vector>

#include "model/score/InstrumentTable.h"
#include "structure/dialogs/NavigateDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMouseEvent;
class QPushButton;

namespace lyr {

class CColumnListBox;

// The list's columns.
namespace templatecolumn {
inline constexpr int kColour = 0;
inline constexpr int kName = 1;
inline constexpr int kAbbreviation = 2;
inline constexpr int kInstrument = 3;
inline constexpr int kTranspose = 4;
}  // namespace templatecolumn

// The question before "&Default" replaces an unreadable template file.
inline constexpr const char* kReplaceUnreadableTemplates =
    "The instrument template file \"instemp.def\" cannot be read.\n"
    "Do you want to replace it with the built-in templates?";

class CInstrumentTemplatesDlg : public CNavigateDlg {
public:
    explicit CInstrumentTemplatesDlg(QWidget* parent = nullptr);

    // The working copy of the instrument table: filled before DoModal, read after OK.
    std::vector<std::uint8_t> m_table;
    // A template is added as soon as the dialog opens.
    bool m_bAddAtStart = false;
    int m_nInitialRow = 0;

    // Whether a row was selected at OK, with its template's name.
    bool GetChosenName(std::string& name) const;

    // The controls, for the owner's tests.
    CColumnListBox* List() const { return m_list; }
    QLineEdit* TextEditor() const { return m_edit; }
    QComboBox* ProgramEditor() const { return m_programs; }
    QComboBox* DrumKeyEditor() const { return m_drumKeys; }
    QComboBox* TransposeEditor() const { return m_transpose; }
    QComboBox* NamingSystem() const { return m_namingSystem; }
    QComboBox* DrumSet() const { return m_drumSet; }
    QPushButton* AddButton() const { return m_add; }
    QCheckBox* FutureFiles() const { return m_future; }
    // The editor shown over a cell, null while no edit is open.
    QWidget* OpenEditor() const;

    // A click on a cell: the row selected and its editor opened (none for
    // the colour bar, nor for the transposition of a drum template).
    void ClickCell(int column, int row);
    // Closes an open edit, writing its value when `keep`.
    void CloseCellEdit(bool keep);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool CanLeaveSystem() override;
    std::string FormatRow(int row) override;
    // A click elsewhere while an edit is open (the list is disabled then)
    // closes it keeping its value; on a row of the list it edits that cell.
    void mousePressEvent(QMouseEvent* event) override;

private:
    CInstrumentTable Table() const;
    void FillList();
    void FillNameCombos();
    void NamingSystemChosen(int item);
    void DrumSetChosen(int item);
    void PickColour(int row);
    void Add();
    void LoadDefault();
    void ResetDefault();
    void InstrumentSettings();
    void UpdateAdd();
    // Writes the table to "instemp.def"; false after telling the user why not.
    bool WriteFile();

    CColumnListBox* m_list;
    QLineEdit* m_edit;
    QComboBox* m_programs;
    QComboBox* m_drumKeys;
    QComboBox* m_transpose;
    QComboBox* m_namingSystem;
    QComboBox* m_drumSet;
    QPushButton* m_add;
    QCheckBox* m_future;
    CellRef m_edited;
    QWidget* m_editor = nullptr;
    bool m_bChosen = false;
    std::string m_chosenName;
};

// Runs the dialog on a copy of the instrument table; true for OK with the
// copy edited. With a score its cursor can be moved through the systems.
bool RunInstrumentTemplatesDialog(std::vector<std::uint8_t>& table, int initialRow, CEMFScore* score,
                                  QWidget* parent = nullptr);

}  // namespace lyr
