#pragma once
// The New Score dialog: titles, the system type with its staves, systems
// and spacings (editable for Custom only, the other types fill them from
// their preset), the page through Page Setup and the initial tempo through
// the Tempo dialog. For a new score part it offers only the one-part types
// and shows the score's title and composer greyed. OK refuses a layout the
// page cannot hold; for a new score it stores the choices as the defaults
// of the next one.

#include <array>
#include <vector>

#include "platform/ui/Dialog.h"
#include "tools/setup/NewScoreForm.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lyr {

class CEMFScore;

class CNewScoreDlg : public CDialog {
public:
    // The five numbers, in the order of their controls.
    enum Number { kStaves, kSystems, kStaffSpacing, kSystemSpacing, kLineSpacing, kNumberCount };

    // Opens on the defaults; in new-score mode OK stores into them.
    CNewScoreDlg(NewScoreMode mode, VovDocumentSettings& defaults, QWidget* parent = nullptr);

    NewScoreForm form;

    // What opening does (OnInitDialog), for the dialog's own tests.
    void Open();
    QComboBox* SystemType() const { return m_type; }
    QSpinBox* NumberBox(Number number) const { return m_numbers[number]; }
    QLineEdit* Title() const { return m_title; }
    QLineEdit* Composer() const { return m_composer; }
    QLineEdit* PartName() const { return m_partName; }
    QLabel* TypeLabel() const { return m_typeLabel; }
    QPushButton* PageSetupButton() const { return m_pageSetup; }
    QPushButton* TempoButton() const { return m_tempo; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ReadControls();
    void FillControls();
    void TypeChosen(int line);
    void PageSetupClicked();
    void TempoClicked();

    VovDocumentSettings& m_defaults;
    std::vector<int> m_offered;
    QLineEdit* m_title;
    QLineEdit* m_composer;
    QLineEdit* m_partName;
    QCheckBox* m_useTitle;
    QCheckBox* m_useComposer;
    QCheckBox* m_usePartName;
    QLabel* m_typeLabel;
    QComboBox* m_type;
    std::array<QSpinBox*, kNumberCount> m_numbers{};
    QCheckBox* m_autoClefs;
    QPushButton* m_pageSetup;
    QPushButton* m_tempo;
};

// Runs the dialog for a new score (`score` none) or a new score part of
// `score` (its title and composer shown); true for OK with `settings` what
// to build.
bool RunNewScoreDialog(NewScoreMode mode, const CEMFScore* score, NewScoreSettings& settings,
                       QWidget* parent = nullptr);

}  // namespace lyr
