#pragma once
// The System Manager: the parts of the current system (ticked beside the
// list), the voices shown, the parts' names, programs, staff heights and
// spacings, and the parts of the score part itself, edited on the copies
// SystemManagerModel holds and applied to the score with a chosen scope
// through the document's work copies. "Apply to New" ends the dialog with
// kSystemManagerNewScore; the command then builds a new score from it.

#include <array>
#include <string>

#include "document/StructureChoices.h"
#include "structure/apply/SystemManagerHost.h"
#include "structure/apply/SystemManagerModel.h"
#include "structure/dialogs/NavigateDlg.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QLineEdit;
class QMouseEvent;
class QPushButton;

namespace lyr {

class CColumnHeading;
class CColumnListBox;
class CEMFDoc;

// The host of the apply over a score document: its work copies, the
// starting signatures of new staves, the loss question through the shell.
class DocumentApplyHost : public SystemManagerHost {
public:
    explicit DocumentApplyHost(CEMFDoc& doc) : m_doc(doc) {}
    bool BeginWorkCopy(CEMFScore& work) override;
    bool CommitWorkCopy(CEMFScore& work) override;
    bool WorkCopyAbandoned() const override;
    void CompleteShownStaves(CEMFScore& score, std::span<const std::uint8_t> kept,
                             std::span<const std::uint8_t> added) override;
    LossAnswer AskDataLoss(bool& dontAskAgain) override;
    void SetApplying(bool on) override;
    void UpdateViews() override;

private:
    CEMFDoc& m_doc;
};

class CSystemManagerDlg : public CNavigateDlg {
public:
    // `super` opens it on the parts of the score part ("Open Super System").
    CSystemManagerDlg(CEMFDoc& doc, bool super, QWidget* parent = nullptr);

    SystemManagerModel& Model() { return m_model; }
    // The template "Apply to New" asks for.
    void FillChoices(SystemManagerChoices& choices) const;

    // The controls, for the owner's tests.
    CColumnListBox* List() const { return m_list; }
    CColumnHeading* Heading() const { return m_heading; }
    QComboBox* Controlling() const { return m_controlling; }
    QComboBox* ApplyTo() const { return m_applyTo; }
    QCheckBox* ApplyBox(ApplyBox box) const { return m_applyBoxes[static_cast<std::size_t>(box)]; }
    QCheckBox* VoiceBox(int voice) const { return m_voiceBoxes[static_cast<std::size_t>(voice)]; }
    QPushButton* InsertAboveButton() const { return m_insertAbove; }
    QPushButton* InsertBelowButton() const { return m_insertBelow; }
    QPushButton* RemoveButton() const { return m_remove; }
    QPushButton* ApplyButton() const { return m_apply; }
    QPushButton* ApplyToNewButton() const { return m_applyToNew; }
    QPushButton* OkButton() const { return m_ok; }
    QComboBox* NameEditor() const { return m_name; }
    QLineEdit* AbbreviationEditor() const { return m_abbreviation; }
    QLineEdit* ValueEditor() const { return m_value; }
    // The MIDI document's instrument picker; null when the score has none.
    QComboBox* ProgramEditor() const { return m_program; }
    QWidget* OpenEditor() const;

    // A click on a cell: the row selected, its editor opened when the cell may change.
    void ClickCell(int column, int row);
    // Closes an open edit, committing its value when `keep`; false when the
    // value is refused and the edit stays open.
    bool CloseCellEdit(bool keep);
    // A click on a part's box beside the list.
    void ClickPartBox(int row);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool CanLeaveSystem() override;
    void OnSystemChanged() override;
    void ApplySystemChanges() override;
    std::string FormatRow(int row) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillList();
    void RefreshList();
    void UpdateControls();
    int SelectedPart() const;
    void Insert(bool below);
    void Remove();
    void ApplyToNew();
    // Runs the apply; ends the dialog when it asks for a new score.
    bool Apply(bool ask);
    void AddNewPart();
    void MakeProgramPicker(CEMFScore& score);

    CEMFDoc& m_doc;
    DocumentApplyHost m_host;
    SystemManagerModel m_model;
    bool m_bSuper;
    CColumnListBox* m_list;
    CColumnHeading* m_heading;
    QComboBox* m_controlling;
    QComboBox* m_applyTo;
    std::array<QCheckBox*, kApplyBoxes> m_applyBoxes{};
    std::array<QCheckBox*, 4> m_voiceBoxes{};
    QPushButton* m_insertAbove;
    QPushButton* m_insertBelow;
    QPushButton* m_remove;
    QPushButton* m_applyToNew;
    QPushButton* m_apply;
    QPushButton* m_ok;
    QComboBox* m_name;
    QLineEdit* m_abbreviation;
    QLineEdit* m_value;
    QComboBox* m_program = nullptr;
    CellRef m_edited;
    QWidget* m_editor = nullptr;
    bool m_bApplyFailed = false;
    bool m_bFilling = false;
};

// Runs the dialog on `doc`'s score; its end code (IDOK, IDCANCEL or
// kSystemManagerNewScore with `choices` filled for the new score).
int RunSystemManagerDialog(CEMFDoc& doc, SystemManagerChoices& choices, QWidget* parent = nullptr);

}  // namespace lyr
